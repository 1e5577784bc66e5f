/*
 * Each factory fixes the case and fills only the field that case needs, and errorDescription()
 * builds the message from them.
 */
#include "ServiceError.h"

ServiceError::ServiceError(Case errorCase, qint64 status, QString text)
    : m_case(errorCase), m_status(status), m_text(std::move(text))
{
    // The bytes are kept in the object because what() returns a pointer into them; this runs after
    // the members it reads are set.
    m_what = errorDescription().toUtf8();
}

ServiceError ServiceError::badStatus(qint64 statusCode)
{
    return ServiceError(Case::badStatus, statusCode, {});
}

ServiceError ServiceError::message(const QString& text)
{
    return ServiceError(Case::message, 0, text);
}

ServiceError ServiceError::empty()
{
    return ServiceError(Case::empty, 0, {});
}

ServiceError ServiceError::parse()
{
    return ServiceError(Case::parse, 0, {});
}

QString ServiceError::errorDescription() const
{
    switch (m_case) {
    case Case::badStatus:
        return QStringLiteral("Server returned ") + QString::number(m_status) + QLatin1Char('.');
    case Case::message:
        return m_text;
    case Case::empty:
        return QStringLiteral("No data available right now.");
    case Case::parse:
        return QStringLiteral("Couldn't read the response.");
    }
    return m_text;
}
