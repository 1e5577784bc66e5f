#include "CustomConfig.h"

QString CustomConfig::effectiveTitle() const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Custom") : trimmed;
}

std::vector<CustomConfig::Header> CustomConfig::effectiveHeaders() const
{
    std::vector<Header> sent;
    for (const Header& header : headers)
        if (header.hasSecret && !header.name.trimmed().isEmpty())
            sent.push_back(header);
    return sent;
}
