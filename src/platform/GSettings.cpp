/*
 * Runs gsettings as a child process and passes its output to a callback. A normal finish, a failed
 * start and the timeout all lead to the shared `finish`, and the first to arrive delivers the
 * answer.
 */
#include "GSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <memory>

void GSettings::get(const QString& schema, const QString& key, QObject* context,
                    std::function<void(std::optional<QString>)> done, int timeoutMs)
{
    // The callback is taken out before it runs, so that every way of ending calls it once.
    auto pending = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    const auto finish = [pending](std::optional<QString> answer) {
        if (!*pending)
            return;
        const auto callback = std::move(*pending);
        *pending = nullptr;
        callback(std::move(answer));
    };

    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        QTimer::singleShot(0, context, [finish] { finish(std::nullopt); });
        return;
    }
    // As a child of `context` the process is destroyed with it, and the handlers and timer bound
    // to the process go too, so no callback follows.
    auto* process = new QProcess(context);
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::finished, process,
        [process, finish](int code, QProcess::ExitStatus status) {
            const bool ok = status == QProcess::NormalExit && code == 0;
            finish(ok ? std::optional<QString>(QString::fromUtf8(process->readAllStandardOutput()))
                      : std::nullopt);
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish](QProcess::ProcessError error) {
                         // After a failed start finished() is not emitted, so this branch must
                         // both answer and delete the process.
                         if (error != QProcess::FailedToStart)
                             return; // a crash or a kill ends in finished()
                         finish(std::nullopt);
                         process->deleteLater();
                     });
    // The process is the timer's context, so a timeout still pending when the process is deleted
    // never fires. On a real timeout the answer is sent first, and the finished() caused by the
    // kill finds the callback already taken.
    QTimer::singleShot(timeoutMs, process, [process, finish] {
        finish(std::nullopt);
        process->kill(); // finished() follows and deletes it
    });
    process->start(program, {QStringLiteral("get"), schema, key});
}
