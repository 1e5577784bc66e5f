#include "Speaker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

#include <optional>

namespace {

// QTextToSpeech on the speech-dispatcher engine (espeak-ng voices), created on first use.
class SpeechEngineSpeaker final : public Speaker {
public:
    bool isAvailable(const QString& languageCode) override
    {
        if (!hasEngine())
            return false;
        // Until the engine has started, its voices are unknown; it is not started to find out.
        return !m_engine || voiceLocale(languageCode).has_value();
    }

    void speak(const QObject* owner, const QString& text, const QString& languageCode) override
    {
        QTextToSpeech* engine = this->engine();
        if (!engine)
            return;
        engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        m_owner = owner;
        // Without a voice for the language the engine keeps its default voice.
        const std::optional<QLocale> chosen = voiceLocale(languageCode);
        if (chosen && engine->locale() != *chosen)
            engine->setLocale(*chosen);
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
    bool hasEngine() const
    {
        // Reading the plugin list loads no engine.
        static const bool installed = !QTextToSpeech::availableEngines().isEmpty();
        return installed && !m_failed;
    }

    // The engine's locale for a language code: the same locale, else one of the same language.
    std::optional<QLocale> voiceLocale(const QString& languageCode) const
    {
        if (!m_engine)
            return std::nullopt;
        const QLocale wanted(QString(languageCode).replace(QLatin1Char('-'), QLatin1Char('_')));
        if (m_locales.contains(wanted))
            return wanted;
        for (const QLocale& locale : m_locales) {
            if (locale.language() == wanted.language())
                return locale;
        }
        return std::nullopt;
    }

    QTextToSpeech* engine()
    {
        if (m_engine)
            return m_engine;
        if (!hasEngine() || !QCoreApplication::instance())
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
        // Asked once: the engine may ask its server.
        m_locales = m_engine->availableLocales();
        return m_engine;
    }

    QPointer<QTextToSpeech> m_engine;
    QList<QLocale> m_locales;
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
