#pragma once

#include <QString>

#include <memory>

class QObject;

// Speaks short texts aloud in the voice of a language. One speaker serves the whole process;
// the real one starts its speech engine on the first request, never at start. Tests install a
// fake, so that nothing speaks. Main thread only.
class Speaker {
public:
    virtual ~Speaker() = default;

    // Whether text in `languageCode` ("de-DE") can be spoken: an engine is installed and has not
    // failed and, once it has started, it has a voice for the language. Starts nothing.
    virtual bool isAvailable(const QString& languageCode) = 0;
    // Cuts off whatever is being spoken, then speaks `text` in the voice of `languageCode`
    // ("de-DE"), or in the default voice where there is none for it. Returns at once.
    // `owner` is remembered as the one speaking.
    virtual void speak(const QObject* owner, const QString& text, const QString& languageCode) = 0;
    // Stops at once when what is being spoken was asked for by `owner`; another caller's
    // speech goes on.
    virtual void stop(const QObject* owner) = 0;

    static Speaker& shared();
    // Replaces the shared speaker; null puts the real one back.
    static void setSharedForTesting(std::shared_ptr<Speaker> speaker);
};
