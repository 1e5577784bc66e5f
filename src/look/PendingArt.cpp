/*
 * Runs a drawing job on a small thread pool and hands its image to whoever takes it. Owner and
 * worker share a State whose stage, guarded by its mutex, settles who draws: the worker moves it
 * from queued to drawing to drawn, while take() and drop() can set it to dropped.
 */
#include "PendingArt.h"

#include "services/WorkerPools.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

struct PendingArt::State {
    enum class Stage { queued, drawing, drawn, dropped };
    std::mutex mutex;
    std::condition_variable finished;
    Stage stage = Stage::queued;
    Draw draw;
    QImage image;
};

namespace {

QThreadPool& artPool()
{
    static QThreadPool* pool = [] {
        QThreadPool* p = WorkerPools::makePool(PendingArt::workerThreads);
        // Fonts and the rest of the GUI go with the application: nothing may still draw then.
        qAddPostRoutine([] {
            artPool().clear();
            artPool().waitForDone();
        });
        return p;
    }();
    return *pool;
}

} // namespace

PendingArt PendingArt::start(Draw draw)
{
    PendingArt pending;
    pending.m_state = std::make_shared<State>();
    pending.m_state->draw = std::move(draw);
    // The job holds the shared state, not the PendingArt, so the owner may be moved or destroyed
    // while it runs.
    artPool().start([state = pending.m_state] {
        Draw work;
        {
            const std::lock_guard lock(state->mutex);
            if (state->stage != State::Stage::queued)
                return;
            state->stage = State::Stage::drawing;
            work = std::move(state->draw);
        }
        // Drawn without the lock, so that drop() need not wait for the picture.
        QImage image = work();
        {
            const std::lock_guard lock(state->mutex);
            if (state->stage != State::Stage::drawing)
                return; // dropped meanwhile: the image goes with this thread
            state->image = std::move(image);
            state->stage = State::Stage::drawn;
        }
        state->finished.notify_all();
    });
    return pending;
}

PendingArt& PendingArt::operator=(PendingArt&& other) noexcept
{
    if (this != &other) {
        drop();
        m_state = std::move(other.m_state);
    }
    return *this;
}

PendingArt::~PendingArt()
{
    drop();
}

QImage PendingArt::take()
{
    if (!m_state)
        return {};
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    std::unique_lock lock(state->mutex);
    if (state->stage == State::Stage::queued) {
        // Marked before unlocking, so the worker finds the job gone and the picture is drawn only
        // once.
        state->stage = State::Stage::dropped;
        Draw work = std::move(state->draw);
        lock.unlock();
        return work();
    }
    state->finished.wait(lock, [&] { return state->stage == State::Stage::drawn; });
    return std::move(state->image);
}

void PendingArt::drop()
{
    if (!m_state)
        return;
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    const std::lock_guard lock(state->mutex);
    state->stage = State::Stage::dropped;
    state->draw = nullptr;
    state->image = QImage();
}

void PendingArt::release(QImage&& image)
{
    if (image.isNull())
        return;
    // If this is the last reference to the pixels, they are freed on the worker.
    artPool().start([image = std::move(image)]() mutable { image = QImage(); });
}

void PendingArt::waitForWorkers()
{
    artPool().waitForDone();
}
