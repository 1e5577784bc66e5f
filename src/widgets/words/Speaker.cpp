#include "Speaker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// QTextToSpeech on the speech-dispatcher engine (espeak-ng voices). Made, used and destroyed
// on the speaker's thread: speech-dispatcher can take seconds to answer, or never answer.
class SystemSpeechBackend final : public SpeechBackend {
public:
    std::optional<QList<QLocale>> start() override
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty())
            return std::nullopt;
        const QString name =
            engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : QString();
        m_engine = std::make_unique<QTextToSpeech>(name);
        if (m_engine->state() == QTextToSpeech::Error) {
            m_engine.reset();
            return std::nullopt;
        }
        return m_engine->availableLocales();
    }

    void say(const QString& text, const std::optional<QLocale>& locale) override
    {
        if (!m_engine)
            return;
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        if (locale && m_engine->locale() != *locale)
            m_engine->setLocale(*locale);
        // A little slower than normal (-1 ... 1, 0 normal) at the normal pitch, so that a
        // learner hears each sound.
        m_engine->setRate(-0.14);
        m_engine->setPitch(0.0);
        m_engine->say(text);
    }

    void stop() override
    {
        if (m_engine)
            m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

private:
    std::unique_ptr<QTextToSpeech> m_engine;
};

// Runs the backend on a thread of its own; the main thread only ever posts to it and hears
// back through posted calls, so nothing here waits for the speech server.
class ThreadedSpeaker final : public Speaker {
public:
    ThreadedSpeaker(std::function<bool()> installed,
                    std::function<std::unique_ptr<SpeechBackend>()> makeBackend,
                    std::chrono::milliseconds startLimit)
        : m_installedCheck(std::move(installed)),
          m_engine(std::make_shared<Engine>(Engine{std::move(makeBackend), nullptr})),
          m_startLimit(startLimit)
    {
    }

    ~ThreadedSpeaker() override { shutDown(); }

    bool canSpeak() override
    {
        if (!m_installed)
            m_installed = m_installedCheck && m_installedCheck();
        return *m_installed && m_state != State::failed;
    }

    bool isStarting() const override { return m_state == State::starting; }

    void speak(const QObject* owner, const QString& text, const QString& languageCode) override
    {
        if (!canSpeak())
            return;
        m_owner = owner;
        if (m_state == State::ready) {
            say(text, languageCode);
            return;
        }
        // Said once the engine has started; a newer press replaces it.
        m_pending = Pending{text, languageCode};
        if (m_state == State::idle)
            startEngine();
    }

    void stop(const QObject* owner) override
    {
        if (owner != m_owner)
            return;
        m_owner = nullptr;
        m_pending.reset();
        if (m_state == State::ready)
            post([](SpeechBackend& backend) { backend.stop(); });
    }

    void onAvailabilityChange(QObject* context, std::function<void()> changed) override
    {
        std::erase_if(m_watchers, [](const Watcher& w) { return !w.context; });
        m_watchers.push_back({context, std::move(changed)});
    }

    // Ends the thread when it can end in a moment; a thread stuck in the speech server is
    // left to the end of the process rather than waited for.
    void shutDown()
    {
        if (!m_thread)
            return;
        QObject* worker = m_worker;
        QMetaObject::invokeMethod(
            worker,
            [engine = m_engine] {
                engine->backend.reset();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (m_thread->wait(500)) {
            delete m_worker;
            delete m_thread;
        }
        delete m_relay.data();
        m_worker = nullptr;
        m_thread = nullptr;
        m_state = State::failed;
    }

private:
    enum class State { idle, starting, ready, failed };
    struct Pending {
        QString text;
        QString languageCode;
    };
    struct Watcher {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    // What the speech thread touches; shared, so that a thread left running past the speaker
    // still finds it.
    struct Engine {
        std::function<std::unique_ptr<SpeechBackend>()> make;
        std::unique_ptr<SpeechBackend> backend;
    };

    // Every start reports once: its locales, none, or the time limit.
    void startEngine()
    {
        if (!QCoreApplication::instance()) {
            fail();
            return;
        }
        m_state = State::starting;
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("Speech"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        m_thread->start();
        m_relay = new QObject(QCoreApplication::instance());
        QPointer<QObject> relay = m_relay;
        QMetaObject::invokeMethod(
            m_worker,
            [this, relay, engine = m_engine] {
                engine->backend = engine->make ? engine->make() : nullptr;
                std::optional<QList<QLocale>> locales =
                    engine->backend ? engine->backend->start() : std::nullopt;
                if (locales && locales->isEmpty())
                    locales.reset(); // nothing could be heard
                if (!locales)
                    engine->backend.reset();
                QMetaObject::invokeMethod(
                    relay, [this, locales] { answered(locales); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        notify();
        QTimer::singleShot(m_startLimit, m_relay, [this] {
            if (m_state == State::starting)
                fail();
        });
    }

    void answered(const std::optional<QList<QLocale>>& locales)
    {
        if (m_state == State::ready || !m_thread)
            return;
        if (!locales) {
            if (m_state != State::failed)
                fail();
            return;
        }
        // An engine that answers after the limit is taken all the same, but what was asked
        // for before the limit is no longer said.
        const bool inTime = m_state == State::starting;
        m_locales = *locales;
        m_state = State::ready;
        const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
        if (inTime && pending)
            say(pending->text, pending->languageCode);
        notify();
    }

    void fail()
    {
        m_state = State::failed;
        m_pending.reset();
        notify();
    }

    void say(const QString& text, const QString& languageCode)
    {
        // Without a voice for the language the engine keeps its default voice.
        const std::optional<QLocale> locale = voiceLocale(languageCode);
        post([text, locale](SpeechBackend& backend) { backend.say(text, locale); });
    }

    void notify()
    {
        // A watcher may add watchers or go away while it runs.
        const std::vector<Watcher> watchers = m_watchers;
        for (const Watcher& watcher : watchers)
            if (watcher.context && watcher.changed)
                watcher.changed();
    }

    void post(std::function<void(SpeechBackend&)> call)
    {
        if (!m_worker)
            return;
        QMetaObject::invokeMethod(
            m_worker,
            [engine = m_engine, call = std::move(call)] {
                if (engine->backend)
                    call(*engine->backend);
            },
            Qt::QueuedConnection);
    }

    // The engine's locale for a language code: the same locale, else one of the same language.
    std::optional<QLocale> voiceLocale(const QString& languageCode) const
    {
        const QLocale wanted(QString(languageCode).replace(QLatin1Char('-'), QLatin1Char('_')));
        if (m_locales.contains(wanted))
            return wanted;
        for (const QLocale& locale : m_locales) {
            if (locale.language() == wanted.language())
                return locale;
        }
        return std::nullopt;
    }

    std::function<bool()> m_installedCheck;
    std::optional<bool> m_installed; // asked once
    std::shared_ptr<Engine> m_engine;
    std::chrono::milliseconds m_startLimit;
    State m_state = State::idle;
    std::optional<Pending> m_pending;
    QList<QLocale> m_locales; // main thread
    const QObject* m_owner = nullptr;
    std::vector<Watcher> m_watchers;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr; // lives on m_thread
    QPointer<QObject> m_relay;   // main thread: receives the answers
};

std::shared_ptr<Speaker>& replacement()
{
    static std::shared_ptr<Speaker> speaker;
    return speaker;
}

ThreadedSpeaker*& realSpeaker()
{
    static ThreadedSpeaker* speaker = nullptr;
    return speaker;
}

} // namespace

Speaker& Speaker::shared()
{
    if (replacement())
        return *replacement();
    if (!realSpeaker()) {
        // The first press starts speech-dispatcher itself, which then loads its voice module:
        // seconds on a busy machine, so the limit leaves room for that.
        realSpeaker() =
            new ThreadedSpeaker([] { return systemEngineInstalled(); },
                                [] { return systemBackend(); }, std::chrono::seconds(10));
        // The engine goes before the application does.
        qAddPostRoutine([] {
            if (realSpeaker())
                realSpeaker()->shutDown();
        });
    }
    return *realSpeaker();
}

void Speaker::setSharedForTesting(std::shared_ptr<Speaker> speaker)
{
    replacement() = std::move(speaker);
}

std::unique_ptr<Speaker>
Speaker::threaded(std::function<bool()> installed,
                  std::function<std::unique_ptr<SpeechBackend>()> makeBackend,
                  std::chrono::milliseconds startLimit)
{
    return std::make_unique<ThreadedSpeaker>(std::move(installed), std::move(makeBackend),
                                             startLimit);
}

bool Speaker::systemEngineInstalled()
{
    // Reads the plugins' metadata; loads none of them and talks to no speech server.
    return !QTextToSpeech::availableEngines().isEmpty();
}

std::unique_ptr<SpeechBackend> Speaker::systemBackend()
{
    return std::make_unique<SystemSpeechBackend>();
}
