#include "StartupTrace.h"

#include "dashboard/BoardView.h"
#include "look/AnimationVisibilityMonitor.h"
#include "tiles/SkeletonTile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcStartup, "vantobel.startup", QtWarningMsg)

namespace {

QElapsedTimer sinceMain;

// A board that never gets all its content (a host that does not answer) ends the watch.
constexpr std::chrono::seconds watchLimit{30};

// Installed on the application only while waiting: an application-wide filter sees every
// event of the process, so it removes itself at the first board whose tiles in sight all
// hold their content, or after the limit.
class FirstBoardWatcher final : public QObject {
public:
    explicit FirstBoardWatcher(QObject* parent) : QObject(parent)
    {
        QTimer::singleShot(watchLimit, this, [this] {
            qCInfo(lcStartup).nospace()
                << "no board with every tile's content within " << watchLimit.count() << " s; "
                << std::max(m_lastWaiting, 0) << " still loading";
            finish();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !m_sawExpose && !m_done) {
            m_sawExpose = true;
            StartupTrace::mark("window exposed");
        }
        // A frame is painted and flushed within one turn of the loop: the first queued call
        // delivered after its paints marks its end, before whatever work the turn after it
        // does (the tiles out of sight being built, say).
        if (m_inFrame && (event->type() == QEvent::MetaCall || event->type() == QEvent::Timer)) {
            m_inFrame = false;
            m_frameEndedAt = QDateTime::currentMSecsSinceEpoch();
            m_frameEndedAfterMain = sinceMain.elapsed();
        }
        if (event->type() != QEvent::Paint || m_done)
            return false;
        // A board paints under a tile that is drawn anew; a tile may paint on its own.
        const auto* board = qobject_cast<BoardView*>(watched);
        const auto* tile = board ? nullptr : qobject_cast<TileView*>(watched);
        if (tile)
            board = qobject_cast<const BoardView*>(tile->parentWidget());
        if (!board || board->items().empty())
            return false;
        const QWidget* window = board->window();
        if (!m_sawPaint) {
            m_sawPaint = true;
            StartupTrace::mark("first board paint event");
        }
        m_inFrame = true;
        if (m_checkPending)
            return false;
        // Counted once the paints of this turn are done, when the frame is whole.
        m_checkPending = true;
        QTimer::singleShot(0, this, [this, window = QPointer<const QWidget>(window)] {
            m_checkPending = false;
            if (!window || m_done)
                return;
            const int waiting = StartupTrace::placeholdersInSight(window);
            if (m_inFrame) {
                m_inFrame = false;
                m_frameEndedAt = QDateTime::currentMSecsSinceEpoch();
                m_frameEndedAfterMain = sinceMain.elapsed();
            }
            const qint64 at = m_frameEndedAt;
            if (waiting == 0) {
                qCInfo(lcStartup).nospace()
                    << "first board painted at " << at << " ms (" << m_frameEndedAfterMain
                    << " ms after main), every tile with its content";
                finish();
                return;
            }
            if (waiting != m_lastWaiting)
                qCInfo(lcStartup).nospace()
                    << "board painted at " << at << " ms (" << m_frameEndedAfterMain
                    << " ms after main) with " << waiting << " tiles still loading";
            m_lastWaiting = waiting;
        });
        return false;
    }

private:
    void finish()
    {
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    bool m_done = false;
    bool m_checkPending = false;
    bool m_sawPaint = false;
    bool m_sawExpose = false;
    bool m_inFrame = false;           // board paints seen, the turn that drew them not over
    qint64 m_frameEndedAt = 0;        // wall clock, ms
    qint64 m_frameEndedAfterMain = 0; // ms
    int m_lastWaiting = -1;
};

} // namespace

void StartupTrace::markProcessStart()
{
    sinceMain.start();
    if (lcStartup().isInfoEnabled())
        qCInfo(lcStartup).nospace() << "main at " << QDateTime::currentMSecsSinceEpoch() << " ms";
}

void StartupTrace::mark(const char* step)
{
    if (lcStartup().isInfoEnabled())
        qCInfo(lcStartup).nospace() << step << " at " << sinceMain.elapsed() << " ms after main";
}

void StartupTrace::watchFirstBoard()
{
    if (!lcStartup().isInfoEnabled() || !qApp)
        return;
    qApp->installEventFilter(new FirstBoardWatcher(qApp));
}

int StartupTrace::placeholdersInSight(const QWidget* window)
{
    if (!window)
        return 0;
    int count = 0;
    for (const SkeletonTile* tile : window->findChildren<SkeletonTile*>()) {
        if (AnimationVisibilityMonitor::isVisible(tile))
            ++count;
    }
    // A tile not built yet shows nothing at all.
    for (const PendingTileView* pending : window->findChildren<PendingTileView*>()) {
        if (AnimationVisibilityMonitor::isVisible(pending))
            ++count;
    }
    return count;
}
