#include "NetError.h"

NetError::NetError(Kind kind, int curlCode, const QString& message)
    : m_kind(kind), m_curlCode(curlCode), m_message(message), m_what(message.toUtf8())
{
}
