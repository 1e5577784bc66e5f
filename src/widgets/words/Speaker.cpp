#include "Speaker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

namespace {

// QTextToSpeech on the speech-dispatcher engine (espeak-ng voices), created on first use.
class SpeechEngineSpeaker final : public Speaker {
public:
    bool isAvailable() override
    {
        if (m_failed)
            return false;
        // Reading the plugin list loads no engine.
        static const bool installed = !QTextToSpeech::availableEngines().isEmpty();
        return installed;
    }

    void speak(const QObject* owner, const QString& text, const QString& languageCode) override
    {
        QTextToSpeech* engine = this->engine();
        if (!engine)
            return;
        engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        m_owner = owner;
        const QLocale wanted(QString(languageCode).replace(QLatin1Char('-'), QLatin1Char('_')));
        QLocale chosen = wanted;
        bool found = false;
        const QList<QLocale> locales = engine->availableLocales();
        for (const QLocale& locale : locales) {
            if (locale == wanted) {
                chosen = locale;
                found = true;
                break;
            }
        }
        for (qsizetype i = 0; !found && i < locales.size(); ++i) {
            if (locales.at(i).language() == wanted.language()) {
                chosen = locales.at(i);
                found = true;
            }
        }
        // Without a voice for the language the engine keeps its default voice.
        if (found && engine->locale() != chosen)
            engine->setLocale(chosen);
        // A little slower than normal (-1 ... 1, 0 normal) at the normal pitch, so that a
        // learner hears each sound.
        engine->setRate(-0.14);
        engine->setPitch(0.0);
        engine->say(text);
    }

    void stop(const QObject* owner) override
    {
        if (!m_engine || owner != m_owner)
            return;
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        m_owner = nullptr;
    }

private:
    QTextToSpeech* engine()
    {
        if (m_engine)
            return m_engine;
        if (!isAvailable() || !QCoreApplication::instance())
            return nullptr;
        const QStringList engines = QTextToSpeech::availableEngines();
        const QString name =
            engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : QString();
        // The application owns the engine, so that it goes before the application does.
        m_engine = new QTextToSpeech(name, QCoreApplication::instance());
        if (m_engine->state() == QTextToSpeech::Error) {
            m_failed = true;
            delete m_engine;
            return nullptr;
        }
        return m_engine;
    }

    QPointer<QTextToSpeech> m_engine;
    const QObject* m_owner = nullptr;
    bool m_failed = false;
};

std::shared_ptr<Speaker>& replacement()
{
    static std::shared_ptr<Speaker> speaker;
    return speaker;
}

} // namespace

Speaker& Speaker::shared()
{
    if (replacement())
        return *replacement();
    static SpeechEngineSpeaker real;
    return real;
}

void Speaker::setSharedForTesting(std::shared_ptr<Speaker> speaker)
{
    replacement() = std::move(speaker);
}
