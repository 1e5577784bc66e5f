#include "widgets/words/Speaker.h"
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordTileControls.h"

#include "UiEvents.h"
#include "Waiting.h"
#include "WordTesting.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace WordTesting;

namespace {

// What the backends were asked, from the speech thread.
struct Calls {
    QMutex lock;
    int made = 0;
    std::vector<std::pair<QString, QString>> said; // text, locale name ("" for the default)
    bool onMainThread = false;

    std::vector<std::pair<QString, QString>> saidSoFar()
    {
        const QMutexLocker locker(&lock);
        return said;
    }
};

// An engine that records what it says, with the voices it is given (none: no engine), and
// whose start waits for the test to let it go when given a semaphore.
class RecordingBackend final : public SpeechBackend {
public:
    RecordingBackend(std::shared_ptr<Calls> calls, std::optional<QList<QLocale>> voices,
                     QSemaphore* release = nullptr)
        : m_calls(std::move(calls)), m_voices(std::move(voices)), m_release(release)
    {
    }
    std::optional<QList<QLocale>> start() override
    {
        if (m_release)
            m_release->acquire();
        return m_voices;
    }
    void say(const QString& text, const std::optional<QLocale>& locale) override
    {
        const QMutexLocker locker(&m_calls->lock);
        m_calls->said.emplace_back(text, locale ? locale->name() : QString());
        m_calls->onMainThread |= QThread::currentThread() == qApp->thread();
        // Nothing else tells a test waiting on the main thread that this was said.
        Waiting::wake();
    }
    void stop() override {}

private:
    std::shared_ptr<Calls> m_calls;
    std::optional<QList<QLocale>> m_voices;
    QSemaphore* m_release;
};

const QList<QLocale> englishAndGerman{QLocale(QStringLiteral("en_US")),
                                      QLocale(QStringLiteral("de_DE"))};

// A threaded speaker over recording backends, counting those it makes.
std::shared_ptr<Speaker> recordingSpeaker(std::shared_ptr<Calls> calls,
                                          std::optional<QList<QLocale>> voices,
                                          std::chrono::milliseconds limit = std::chrono::seconds(5),
                                          QSemaphore* release = nullptr, bool installed = true)
{
    return Speaker::threaded([installed] { return installed; },
                             [calls, voices, release] {
                                 {
                                     const QMutexLocker locker(&calls->lock);
                                     ++calls->made;
                                 }
                                 return std::make_unique<RecordingBackend>(calls, voices, release);
                             },
                             limit);
}

int backendsMade(Calls& calls)
{
    const QMutexLocker locker(&calls.lock);
    return calls.made;
}

// Installs a speaker for the life of the object.
struct SharedSpeaker {
    explicit SharedSpeaker(std::shared_ptr<Speaker> speaker) : speaker(std::move(speaker))
    {
        Speaker::setSharedForTesting(this->speaker);
    }
    ~SharedSpeaker() { Speaker::setSharedForTesting(nullptr); }
    std::shared_ptr<Speaker> speaker;
};

bool saysSpeechIsMissing(WordAudioButton* button)
{
    return !button->isEnabled() &&
           button->toolTip().startsWith(QStringLiteral("Speech isn\u2019t available:"));
}

} // namespace

// Nothing of the engine starts with the tiles: the buttons are on as soon as an engine is
// installed, and the first press starts it on its own thread and is spoken once it has.
TEST(SpeakerTest, TheFirstPressStartsTheEngineAndIsSpokenOffTheMainThread)
{
    auto calls = std::make_shared<Calls>();
    SharedSpeaker shared(recordingSpeaker(calls, englishAndGerman));
    const auto german = tile(apple(WordLanguage::german));
    const auto french = tile(apple(WordLanguage::french));
    QCoreApplication::processEvents();
    EXPECT_EQ(backendsMade(*calls), 0);
    EXPECT_FALSE(shared.speaker->isStarting());
    EXPECT_TRUE(german->wordAudio()->isEnabled());
    EXPECT_EQ(german->wordAudio()->toolTip(), QStringLiteral("Say \u201Capple\u201D aloud"));
    EXPECT_TRUE(german->translationAudio()->isEnabled());
    EXPECT_EQ(german->translationAudio()->toolTip(),
              QStringLiteral("Say \u201Cder Apfel\u201D aloud"));
    // No French voice: the engine's default voice speaks it, so the button stays on.
    EXPECT_TRUE(french->translationAudio()->isEnabled());

    UiEvents::click(german->translationAudio(), QPointF(13, 13));
    EXPECT_TRUE(shared.speaker->isStarting());
    ASSERT_TRUE(UiEvents::waitFor([&] { return !calls->saidSoFar().empty(); }, 5000));
    UiEvents::click(french->translationAudio(), QPointF(13, 13));
    UiEvents::click(french->wordAudio(), QPointF(13, 13));
    ASSERT_TRUE(UiEvents::waitFor([&] { return calls->saidSoFar().size() == 3; }, 5000));
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("der Apfel"), QStringLiteral("de_DE")},
        {QStringLiteral("la pomme"), QString()},
        {QStringLiteral("apple"), QStringLiteral("en_US")},
    };
    EXPECT_EQ(calls->saidSoFar(), expected);
    EXPECT_EQ(backendsMade(*calls), 1);
    const QMutexLocker locker(&calls->lock);
    EXPECT_FALSE(calls->onMainThread);
}

// Presses while the engine starts replace what it will say, and a tile that goes takes its
// waiting speech with it.
TEST(SpeakerTest, PressesWhileTheEngineStartsKeepOnlyTheLatest)
{
    for (const bool tileGoes : {false, true}) {
        SCOPED_TRACE(tileGoes ? "the tile goes" : "the tile stays");
        auto calls = std::make_shared<Calls>();
        QSemaphore release;
        SharedSpeaker shared(
            recordingSpeaker(calls, englishAndGerman, std::chrono::seconds(5), &release));
        auto made = tile(apple(WordLanguage::german));
        UiEvents::click(made->wordAudio(), QPointF(13, 13));
        UiEvents::click(made->translationAudio(), QPointF(13, 13));
        if (tileGoes)
            made.reset();
        release.release();
        ASSERT_TRUE(UiEvents::waitFor([&] { return !shared.speaker->isStarting(); }, 5000));
        if (tileGoes) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(calls->saidSoFar().empty());
            continue;
        }
        ASSERT_TRUE(UiEvents::waitFor([&] { return !calls->saidSoFar().empty(); }, 5000));
        const std::vector<std::pair<QString, QString>> expected{
            {QStringLiteral("der Apfel"), QStringLiteral("de_DE")}};
        EXPECT_EQ(calls->saidSoFar(), expected);
        EXPECT_EQ(backendsMade(*calls), 1);
    }
}

// A speech server that never answers leaves the window answering: a press and the quiz's
// reveal return while the engine is stuck in its start, and at the time limit the buttons go
// off and the press shows why. An answer that comes after the limit still turns them on,
// without saying what was asked for long before.
TEST(SpeakerTest, AnEngineThatDoesNotAnswerInTimeTurnsTheButtonsOffAndSaysWhy)
{
    auto calls = std::make_shared<Calls>();
    QSemaphore release;
    SharedSpeaker shared(
        recordingSpeaker(calls, englishAndGerman, std::chrono::milliseconds(200), &release));
    WordOfDayConfig quiz;
    quiz.quizMode = true;
    const auto made = tile(apple(), quiz);
    // Both return while the engine's start is held: nothing on the main thread waits for it.
    UiEvents::click(made->wordAudio(), QPointF(13, 13));
    UiEvents::click(made->cover(), QPointF(10, 10));
    EXPECT_TRUE(shared.speaker->isStarting());
    EXPECT_TRUE(made->wordAudio()->isEnabled());

    ASSERT_TRUE(UiEvents::waitFor([&] { return !shared.speaker->isStarting(); }, 5000));
    EXPECT_TRUE(saysSpeechIsMissing(made->wordAudio()));
    EXPECT_TRUE(saysSpeechIsMissing(made->translationAudio()));
    EXPECT_EQ(QToolTip::text(), made->translationAudio()->toolTip());

    release.release();
    ASSERT_TRUE(UiEvents::waitFor([&] { return made->wordAudio()->isEnabled(); }, 5000));
    EXPECT_TRUE(made->translationAudio()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls->saidSoFar().empty());
    UiEvents::click(made->wordAudio(), QPointF(13, 13));
    ASSERT_TRUE(UiEvents::waitFor([&] { return calls->saidSoFar().size() == 1; }, 5000));
}

// Without an engine to speak with, the buttons are off and say why, from the start where none
// is installed, after the first press where the engine fails or has not a single voice.
TEST(SpeakerTest, WithoutAWorkingEngineTheButtonsAreOffAndSayWhy)
{
    struct Case {
        const char* name;
        bool installed;
        std::optional<QList<QLocale>> voices;
    };
    const Case cases[] = {
        {"nothing installed", false, englishAndGerman},
        {"the engine fails to start", true, std::nullopt},
        {"the engine has no voices", true, QList<QLocale>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        auto calls = std::make_shared<Calls>();
        SharedSpeaker shared(
            recordingSpeaker(calls, c.voices, std::chrono::seconds(5), nullptr, c.installed));
        const auto made = tile(apple());
        EXPECT_EQ(made->wordAudio()->isEnabled(), c.installed);
        UiEvents::click(made->wordAudio(), QPointF(13, 13));
        ASSERT_TRUE(UiEvents::waitFor([&] { return !shared.speaker->isStarting(); }, 5000));
        EXPECT_TRUE(saysSpeechIsMissing(made->wordAudio()));
        EXPECT_TRUE(saysSpeechIsMissing(made->translationAudio()));
        EXPECT_TRUE(made->translationAudio()->toolTip().contains(QStringLiteral("espeak-ng")));
        if (c.installed) {
            EXPECT_EQ(QToolTip::text(), made->wordAudio()->toolTip());
        }
        // Off for good: a later tile starts nothing more.
        const auto later = tile(apple());
        EXPECT_TRUE(saysSpeechIsMissing(later->wordAudio()));
        EXPECT_EQ(backendsMade(*calls), c.installed ? 1 : 0);
        EXPECT_TRUE(calls->saidSoFar().empty());
    }
}
