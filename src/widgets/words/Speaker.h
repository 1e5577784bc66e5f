#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// The speech engine itself. Every call runs on the speaker's own thread, never on the main
// thread, and each may block for as long as the speech server takes to answer.
class SpeechBackend {
public:
    virtual ~SpeechBackend() = default;

    // Starts the engine: the locales of its voices, or none when there is no engine.
    virtual std::optional<QList<QLocale>> start() = 0;
    // Cuts off what is being spoken, then speaks text in the voice of the locale (the
    // engine's default voice without one).
    virtual void say(const QString& text, const std::optional<QLocale>& locale) = 0;
    virtual void stop() = 0;
};

// Speaks short texts aloud in the voice of a language. One speaker serves the whole process;
// the real one starts its speech engine on a thread of its own the first time it is asked
// whether it can speak, never at start. Tests install a fake, so that nothing speaks. Main
// thread only: no call waits for the engine.
class Speaker {
public:
    virtual ~Speaker() = default;

    // Whether text in `languageCode` ("de-DE") can be spoken now: the engine has started in
    // time and has a voice for the language. Starts the engine in the background when it has
    // not been started; until it answers, false.
    virtual bool isAvailable(const QString& languageCode) = 0;
    // Whether the engine is still starting, so that isAvailable may still turn true.
    virtual bool isStarting() const { return false; }
    // Cuts off whatever is being spoken, then speaks `text` in the voice of `languageCode`
    // ("de-DE"), or in the default voice where there is none for it. Returns at once; does
    // nothing while speech is not available. `owner` is remembered as the one speaking.
    virtual void speak(const QObject* owner, const QString& text, const QString& languageCode) = 0;
    // Stops at once when what is being spoken was asked for by `owner`; another caller's
    // speech goes on.
    virtual void stop(const QObject* owner) = 0;
    // Runs `changed` on the main thread, while `context` lives, each time what isAvailable
    // and isStarting answer may have changed.
    virtual void onAvailabilityChange(QObject* context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }

    static Speaker& shared();
    // Replaces the shared speaker; null puts the real one back.
    static void setSharedForTesting(std::shared_ptr<Speaker> speaker);

    // A speaker whose backend is made and used on a thread of its own. A start that has not
    // answered within `startLimit` counts as no engine; a later answer is still taken.
    static std::unique_ptr<Speaker>
    threaded(std::function<std::unique_ptr<SpeechBackend>()> makeBackend,
             std::chrono::milliseconds startLimit);
    // The backend on QTextToSpeech (speech-dispatcher with espeak-ng voices).
    static std::unique_ptr<SpeechBackend> systemBackend();
};
