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
// the real one starts its speech engine on a thread of its own the first time it is asked to
// speak, never at start and never to answer whether it can. Tests install a fake, so that
// nothing speaks. Main thread only: no call waits for the engine.
class Speaker {
public:
    virtual ~Speaker() = default;

    // Whether speech can be asked for: an engine is installed and has not failed to start.
    // Looks at what is installed only; starts nothing.
    virtual bool canSpeak() = 0;
    // Whether the engine, started by a first speak, has not answered yet.
    virtual bool isStarting() const { return false; }
    // Cuts off whatever is being spoken, then speaks `text` in the voice of `languageCode`
    // ("de-DE"), or in the default voice where there is none for it. Returns at once. The
    // first call starts the engine and speaks once it has started; a call while it starts
    // replaces what it will say. Does nothing while canSpeak is false. `owner` is remembered
    // as the one speaking.
    virtual void speak(const QObject* owner, const QString& text, const QString& languageCode) = 0;
    // Stops at once when what is being spoken, or waits to be, was asked for by `owner`;
    // another caller's speech goes on.
    virtual void stop(const QObject* owner) = 0;
    // Runs `changed` on the main thread, while `context` lives, each time what canSpeak and
    // isStarting answer may have changed.
    virtual void onAvailabilityChange(QObject* context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }

    static Speaker& shared();
    // Replaces the shared speaker; null puts the real one back.
    static void setSharedForTesting(std::shared_ptr<Speaker> speaker);

    // A speaker whose backend is made and used on a thread of its own. `installed` says,
    // without starting anything, whether there is an engine to start. A start that has not
    // answered within `startLimit` counts as no engine; a later answer is still taken. An
    // engine without a single voice counts as none.
    static std::unique_ptr<Speaker>
    threaded(std::function<bool()> installed,
             std::function<std::unique_ptr<SpeechBackend>()> makeBackend,
             std::chrono::milliseconds startLimit);
    // Whether a QTextToSpeech engine is installed (its plugins listed; none is loaded).
    static bool systemEngineInstalled();
    // The backend on QTextToSpeech (speech-dispatcher with espeak-ng voices).
    static std::unique_ptr<SpeechBackend> systemBackend();
};
