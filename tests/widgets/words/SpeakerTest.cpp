#include "widgets/words/Speaker.h"
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordTileControls.h"

#include "UiEvents.h"
#include "WordTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace WordTesting;

namespace {

// What the backends were asked, from the speech thread.
struct Calls {
    QMutex lock;
    std::vector<std::pair<QString, QString>> said; // text, locale name
    bool onMainThread = false;
};

// A speech server that never answers: start() blocks until the test lets it go.
class StuckBackend final : public SpeechBackend {
public:
    explicit StuckBackend(QSemaphore& release) : m_release(release) {}
    std::optional<QList<QLocale>> start() override
    {
        m_release.acquire();
        return std::nullopt;
    }
    void say(const QString&, const std::optional<QLocale>&) override {}
    void stop() override {}

private:
    QSemaphore& m_release;
};

// An engine with English and German voices that records what it says.
class RecordingBackend final : public SpeechBackend {
public:
    explicit RecordingBackend(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}
    std::optional<QList<QLocale>> start() override
    {
        return QList<QLocale>{QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE"))};
    }
    void say(const QString& text, const std::optional<QLocale>& locale) override
    {
        const QMutexLocker locker(&m_calls->lock);
        m_calls->said.emplace_back(text, locale ? locale->name() : QString());
        m_calls->onMainThread |= QThread::currentThread() == qApp->thread();
    }
    void stop() override {}

private:
    std::shared_ptr<Calls> m_calls;
};

// How long an event posted from a timer waits to be handled, while the window goes on.
qint64 timerEventLatency()
{
    QElapsedTimer clock;
    qint64 latency = -1;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, [&] {
        clock.start();
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                latency = clock.elapsed();
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return latency;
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

} // namespace

// A speech server that never answers leaves the window answering: the buttons say speech is
// not there yet, a press and the quiz's reveal return at once, and at the time limit the
// buttons say speech is not available.
TEST(SpeakerTest, ABackendThatNeverAnswersLeavesTheWindowAnswering)
{
    QSemaphore release;
    SharedSpeaker shared(
        Speaker::threaded([&release] { return std::make_unique<StuckBackend>(release); },
                          std::chrono::milliseconds(200)));
    WordOfDayConfig quiz;
    quiz.quizMode = true;
    const auto made = tile(apple(), quiz);
    for (WordAudioButton* button : {made->wordAudio(), made->translationAudio()}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Speech isn\u2019t available yet"));
    }
    QElapsedTimer pressed;
    pressed.start();
    UiEvents::click(made->wordAudio(), QPointF(13, 13));
    UiEvents::click(made->cover(), QPointF(10, 10));
    EXPECT_LT(pressed.elapsed(), 100);
    const qint64 latency = timerEventLatency();
    EXPECT_GE(latency, 0);
    EXPECT_LT(latency, 100);

    // The time limit is a timer of the speaker's: the buttons change when it fires.
    ASSERT_TRUE(UiEvents::waitFor([&] { return !shared.speaker->isStarting(); }, 5000));
    for (WordAudioButton* button : {made->wordAudio(), made->translationAudio()}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Speech isn\u2019t available:")));
    }
    release.release();
}

// Once the engine answers, the buttons of the languages it has voices for turn on with
// tooltips of their own, and what they say is spoken on the speech thread.
TEST(SpeakerTest, TheButtonsFollowTheEnginesAnswerAndSpeakOffTheMainThread)
{
    auto calls = std::make_shared<Calls>();
    SharedSpeaker shared(Speaker::threaded(
        [calls] { return std::make_unique<RecordingBackend>(calls); }, std::chrono::seconds(5)));
    const auto german = tile(apple(WordLanguage::german));
    const auto french = tile(apple(WordLanguage::french));
    ASSERT_TRUE(UiEvents::waitFor([&] { return german->wordAudio()->isEnabled(); }, 5000));
    EXPECT_EQ(german->wordAudio()->toolTip(), QStringLiteral("Say \u201Capple\u201D aloud"));
    EXPECT_TRUE(german->translationAudio()->isEnabled());
    EXPECT_EQ(german->translationAudio()->toolTip(),
              QStringLiteral("Say \u201Cder Apfel\u201D aloud"));
    EXPECT_TRUE(french->wordAudio()->isEnabled());
    EXPECT_FALSE(french->translationAudio()->isEnabled()); // no French voice
    EXPECT_TRUE(french->translationAudio()->toolTip().contains(QStringLiteral("espeak-ng")));

    UiEvents::click(german->translationAudio(), QPointF(13, 13));
    ASSERT_TRUE(UiEvents::waitFor(
        [&] {
            const QMutexLocker locker(&calls->lock);
            return !calls->said.empty();
        },
        5000));
    const QMutexLocker locker(&calls->lock);
    EXPECT_EQ(calls->said[0], std::make_pair(QStringLiteral("der Apfel"), QStringLiteral("de_DE")));
    EXPECT_FALSE(calls->onMainThread);
}
