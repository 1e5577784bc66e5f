#include "StartupTrace.h"

#include "dashboard/BoardView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStartup, "vantobel.startup", QtWarningMsg)

namespace {

QElapsedTimer sinceMain;

// Installed on the application only while waiting: an application-wide filter sees every
// event of the process, so it removes itself at the first board that paints tiles.
class FirstBoardWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            const auto* board = qobject_cast<BoardView*>(watched);
            if (board && !board->items().empty()) {
                m_seen = true;
                // The window's flush follows the paint on the same turn of the event loop.
                QTimer::singleShot(0, this, [this] {
                    qCInfo(lcStartup).nospace()
                        << "first board painted at " << QDateTime::currentMSecsSinceEpoch()
                        << " ms (" << sinceMain.elapsed() << " ms after main)";
                    qApp->removeEventFilter(this);
                    deleteLater();
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void StartupTrace::markProcessStart()
{
    sinceMain.start();
    if (lcStartup().isInfoEnabled())
        qCInfo(lcStartup).nospace() << "main at " << QDateTime::currentMSecsSinceEpoch() << " ms";
}

void StartupTrace::watchFirstBoard()
{
    if (!lcStartup().isInfoEnabled() || !qApp)
        return;
    qApp->installEventFilter(new FirstBoardWatcher(qApp));
}
