#include "NetError.h"

namespace {

// libcurl's texts are phrases ("Couldn't connect to server"); the tiles show them as
// sentences followed by more text.
QString asSentence(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || QStringLiteral(".!?").contains(trimmed.back()))
        return trimmed;
    return trimmed + QLatin1Char('.');
}

} // namespace

NetError::NetError(Kind kind, int curlCode, const QString& message)
    : m_kind(kind), m_curlCode(curlCode), m_message(asSentence(message)), m_what(m_message.toUtf8())
{
}
