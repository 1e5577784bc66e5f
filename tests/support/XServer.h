#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A private X server for one test, without a window manager: what the application asks of the
// desktop stays on its windows as written. display() is empty when none could be started.
class XServer {
public:
    explicit XServer(const QStringList& options = {})
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        ChildProcess::endWithParent(m_process);
        // -displayfd picks a free display and writes its number to the descriptor.
        m_process.start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1600x1000x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")}
                                     << options);
        if (!m_process.waitForStarted())
            return;
        const QByteArray number = ChildProcess::firstLine(m_process, 10000);
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XServer() { ChildProcess::stop(m_process); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
