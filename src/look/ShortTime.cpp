#include "ShortTime.h"

#include <QRegularExpression>

namespace ShortTime {

QString pattern(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds with the separator before them, and any fraction after them.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}(?:[.,]?z+)?"));
    format.remove(seconds);
    return format.trimmed();
}

QString text(QTime time, const QLocale& locale)
{
    return locale.toString(time, pattern(locale));
}

} // namespace ShortTime
