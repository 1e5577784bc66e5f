/*
 * Turns each failure case into one sentence for the user. The factories in the header are the way
 * in: they pass a case, and where needed a payload and reason, to the private constructor, which
 * renders the sentence once and keeps it as UTF-8. errorDescription() builds the text afresh from
 * the same three members, which do not change after construction except by assigning a whole
 * error.
 */
#include "TemplateError.h"

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

} // namespace

TemplateError::TemplateError(Case errorCase, QString payload, QString reason)
    : m_case(errorCase), m_payload(std::move(payload)), m_reason(std::move(reason))
{
    // Rendered here because what() is noexcept and returns a bare pointer: the bytes must already
    // exist and live as long as the error does. The call has to follow the initialisation of case,
    // payload and reason, which it reads.
    m_what = errorDescription().toUtf8();
}

QString TemplateError::errorDescription() const
{
    // There is no default label, so compilers that check enum switches can report a new case that
    // has no sentence yet.
    switch (m_case) {
    case Case::missingDefinition:
        // An empty id means that nothing was chosen, which reads better than a pair of empty
        // quotation marks.
        if (m_payload.isEmpty())
            return QStringLiteral("No widget definition is selected.");
        return QStringLiteral("Widget definition ") + quoted(m_payload) +
               QStringLiteral(" was not found in the Widgets folder.");
    case Case::unsupportedRenderer:
        return QStringLiteral("Unsupported renderer ") + quoted(m_payload) +
               QStringLiteral(". Use list, stat, sparkline, table, image, or panel.");
    case Case::missingItems:
        return QStringLiteral("No array was found at ") + quoted(m_payload) +
               QStringLiteral(" in the response.");
    case Case::missingValue:
        return QStringLiteral("The response didn't include ") + quoted(m_payload) +
               QStringLiteral(".");
    case Case::invalidURL:
        return QStringLiteral("The widget definition's request URL is not valid.");
    case Case::missingColumns:
        return QStringLiteral("The table definition needs at least one column.");
    case Case::missingBlocks:
        return QStringLiteral("The panel definition needs at least one block.");
    case Case::invalidResponse:
        return QStringLiteral("The response was not valid JSON.");
    case Case::deepResponse:
        return QStringLiteral("The response is JSON nested too deeply to read.");
    case Case::invalidMethod:
        return QStringLiteral("The request method ") + quoted(m_payload) +
               QStringLiteral(" is not valid.");
    case Case::invalidHeader:
        return QStringLiteral("The request header ") + quoted(m_payload) +
               QStringLiteral(" is not valid: names are single words and values have no line "
                              "breaks.");
    case Case::insecureHeaders:
        return QStringLiteral("Header values are sent only over https, except to this computer "
                              "or a private network. Use an https address for ") +
               quoted(m_payload) + QStringLiteral(".");
    case Case::unreadableDefinition:
        // The reason is text from elsewhere and may already end in a full stop; one is added only
        // if it doesn't, so "bad key" and "bad key." both end in a single stop.
        return QStringLiteral("Widget definition ") + quoted(m_payload) +
               QStringLiteral(" can't be read: ") + m_reason +
               (m_reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    case Case::unstoredHeader:
        return QStringLiteral("The value of the header ") + quoted(m_payload) +
               QStringLiteral(" is written in the widget's file and the keyring couldn't store "
                              "it, so it isn't sent. Check that the keyring is unlocked and try "
                              "again.");
    case Case::unreadHeader:
        return QStringLiteral("The value of the header ") + quoted(m_payload) +
               QStringLiteral(" couldn't be read from the keyring, so the request isn't sent. "
                              "Check that the keyring is unlocked and try again.");
    }
    // Reached only if m_case holds a value outside the enumerators.
    return {};
}
