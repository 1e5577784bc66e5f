// The paths, conversions, formats and ordering of the data widgets' snapshot builders.

#include "TemplateService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The em dash shown in place of a value that is missing or can't be written as text.
constexpr QChar missingMark(0x2014);

// Expects text already in lower case; the callers lower the format name first, which makes the
// names case-insensitive in definitions.
bool isRelativeFormat(const QString& lowered)
{
    return lowered == QLatin1String("relativemillis") ||
           lowered == QLatin1String("relativeseconds");
}

// Absent means 0 decimals, 9 becomes 4 and -1 becomes 0. The upper bound also keeps the output of
// fixed() well inside its buffer.
int clampedDecimals(std::optional<qint64> decimals)
{
    return int(std::clamp<qint64>(decimals.value_or(0), 0, 4));
}

// A standard integer parse: digits after one optional sign, nothing else.
std::optional<qint64> integerComponent(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end))
        return std::nullopt;
    qint64 value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // Rejects overflow as well as trailing text: "3x" stops at the x, so ptr is not at the end.
    if (error != std::errc() || ptr != end || text.size() != bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

namespace TemplateService {

// Walks a dotted path one part at a time: "data.items.0.name" goes through two objects, then takes
// element 0, then its key. Empty parts are dropped, so "a..b" equals "a.b" and an empty path gives
// the input itself. A JSON null at the end of the path is a found value, not a missing one; a null
// or scalar in the middle ends the search with nothing.
JsonPick value(const QString& path, const QJsonValue& in)
{
    const QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QJsonValue current = in;
    for (const QString& part : parts) {
        if (current.isObject()) {
            const QJsonObject object = current.toObject();
            // In an object a part is looked up as a key even if it is all digits; only arrays read
            // it as an index.
            const auto it = object.constFind(part);
            if (it == object.constEnd())
                return std::nullopt;
            current = it.value();
        } else if (current.isArray()) {
            const QJsonArray array = current.toArray();
            const std::optional<qint64> index = integerComponent(part);
            // Negative indexes are refused, not counted from the end, and the bounds check must
            // come before the access below.
            if (!index || *index < 0 || *index >= array.size())
                return std::nullopt;
            current = array.at(qsizetype(*index));
        } else {
            return std::nullopt;
        }
    }
    return current;
}

// Writes a number with exactly the given decimals and always a "." as the point, whatever the
// locale: 3.14159 with 2 gives "3.14". Infinity and NaN give the dash.
QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString(missingMark);
    // Fixed notation of the largest double needs about 310 digits before the point.
    char buffer[400];
    const auto [ptr, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return QString(missingMark);
    // to_chars writes no terminating zero, so the length has to be passed.
    return QString::fromLatin1(buffer, ptr - buffer);
}

// Text form of a scalar; null, objects and arrays give nothing, and the caller picks the
// substitute.
std::optional<QString> string(const JsonPick& value)
{
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->toString();
    if (value->isBool())
        return value->toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (value->isDouble()) {
        const double d = value->toDouble();
        // Whole numbers lose their decimals and others get two: 42 gives "42", 42.5 gives "42.50".
        // The size limit keeps the cast to qint64 in range; larger whole numbers go through
        // fixed().
        if (d == std::floor(d) && std::abs(d) < 1e12)
            return QString::number(qint64(d));
        return fixed(d, 2);
    }
    return std::nullopt;
}

// Reads JSON numbers and also numeric text, so " +12.5 " counts as 12.5. Booleans, null, objects
// and arrays are no numbers. The formatters and compare() all decide through this method whether a
// value is treated as a number.
std::optional<double> number(const JsonPick& value)
{
    if (!value)
        return std::nullopt;
    if (value->isDouble()) {
        const double d = value->toDouble();
        return std::isfinite(d) ? std::optional(d) : std::nullopt;
    }
    if (!value->isString())
        return std::nullopt;
    const QString trimmed = value->toString().trimmed();
    const QByteArray bytes = trimmed.toLatin1();
    if (trimmed.isEmpty() || bytes.size() != trimmed.size())
        return std::nullopt;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // The POSIX conversion takes one leading "+"; from_chars does not.
    if (*begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return std::nullopt;
    // Only decimal forms: the words "nan" and "inf" and hex numbers are no numbers here.
    const bool decimalOnly = std::all_of(begin, end, [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    });
    if (!decimalOnly)
        return std::nullopt;
    double d = 0;
    const auto [ptr, error] = std::from_chars(begin, end, d, std::chars_format::general);
    // The whole text must be consumed: "1.2.3" stops at the second point and is refused, and
    // "1e999" fails as out of range.
    if (error != std::errc() || ptr != end || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A path that found nothing gives the bare dash. A found value goes between prefix and suffix,
// even if it has no text form and shows as a dash there. Without decimals a number is rounded to a
// whole one, so 3.7 gives "4"; numeric text is formatted the same way.
QString formatValue(const JsonPick& value, const TemplateDefinition::Render& render)
{
    if (!value)
        return QString(missingMark);
    const QString prefix = render.valuePrefix.value_or(QString());
    const QString suffix = render.valueSuffix.value_or(QString());
    if (const auto n = number(value))
        return prefix + fixed(*n, clampedDecimals(render.valueDecimals)) + suffix;
    return prefix + string(value).value_or(QString(missingMark)) + suffix;
}

QString formatSubtitle(const JsonPick& value, const std::optional<QString>& format,
                       const QDateTime& now)
{
    if (!value)
        return {};
    const QString name = format.value_or(QString()).toLower();
    const std::optional<double> n = number(value);
    if (isRelativeFormat(name) && n) {
        // Both formats are brought to seconds since the epoch here, so the steps below deal with
        // one unit.
        const double seconds = name == QLatin1String("relativemillis") ? *n / 1000 : *n;
        // Positive for the past, negative for the future. The unit is chosen from the absolute
        // value and the sign only picks the wording: 5400 gives "1h ago", -7200 gives "in 2h", and
        // anything under a minute either way is "just now".
        const double delta = double(now.toMSecsSinceEpoch()) / 1000 - seconds;
        const double a = std::abs(delta);
        if (a < 60)
            return QStringLiteral("just now");
        double count = 0;
        QString unit;
        if (a < 3600) {
            count = a / 60;
            unit = QStringLiteral("m");
        } else if (a < 86400) {
            count = a / 3600;
            unit = QStringLiteral("h");
        } else {
            count = a / 86400;
            unit = QStringLiteral("d");
        }
        // A count beyond the integer range saturates rather than overflowing.
        constexpr double limit = 9223372036854775807.0;
        // Converting a double outside the qint64 range is undefined in C++. The limit rounds up to
        // 2^63 as a double, hence ">=" and not ">". Truncation means that only full units count:
        // 1.9 days is "1d".
        const qint64 whole =
            count >= limit ? std::numeric_limits<qint64>::max() : qint64(std::trunc(count));
        const QString text = QString::number(whole) + unit;
        return delta < 0 ? QStringLiteral("in ") + text : text + QStringLiteral(" ago");
    }
    // Also the way out for a relative format whose value is not a number: the text is shown as it
    // came.
    return string(value).value_or(QString());
}

// Returns nothing rather than a dash, so the caller can leave the text out altogether.
std::optional<QString> formatScalar(const JsonPick& value, const std::optional<QString>& format,
                                    std::optional<qint64> decimals, const QDateTime& now)
{
    if (!value)
        return std::nullopt;
    if (isRelativeFormat(format.value_or(QString()).toLower())) {
        const QString text = formatSubtitle(value, format, now);
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    const std::optional<double> n = number(value);
    if (!n)
        return string(value);
    // Without decimals the number takes the form string() gives it, unlike formatValue(), which
    // rounds to whole numbers: 5.25 stays "5.25". Passing the parsed number also normalises
    // numeric text, so "007" becomes "7".
    if (!decimals)
        return string(QJsonValue(*n));
    return fixed(*n, clampedDecimals(decimals));
}

QString formatColumn(const JsonPick& value, const TemplateDefinition::Render::Column& column,
                     const QDateTime& now)
{
    if (!value)
        return QString(missingMark);
    // Relative times return before prefix and suffix are read, so a column's prefix and suffix do
    // not apply to them.
    if (isRelativeFormat(column.format.value_or(QString()).toLower())) {
        const QString text = formatSubtitle(value, column.format, now);
        return text.isEmpty() ? QString(missingMark) : text;
    }
    const QString prefix = column.prefix.value_or(QString());
    const QString suffix = column.suffix.value_or(QString());
    if (const auto n = number(value))
        return prefix + fixed(*n, clampedDecimals(column.decimals)) + suffix;
    return prefix + string(value).value_or(QString(missingMark)) + suffix;
}

std::optional<QString>
thresholdColor(std::optional<double> value,
               const std::optional<std::vector<TemplateDefinition::Threshold>>& thresholds)
{
    if (!value || !thresholds)
        return std::nullopt;
    // The first matching band wins, so their order matters: with a band up to 50 followed by one
    // from 50, the value 50 takes the first. A band without bounds matches every number and hides
    // whatever follows it.
    for (const auto& threshold : *thresholds) {
        if ((!threshold.min || *value >= *threshold.min) &&
            (!threshold.max || *value <= *threshold.max))
            return threshold.color;
    }
    return std::nullopt;
}

// Orders two picks as -1, 0 or 1, with a missing value after a present one. Two numbers, or
// numeric texts, compare by size, so "10" comes after "9"; otherwise both sides are compared as
// text, with an empty string for null, objects and arrays.
int compare(const JsonPick& left, const JsonPick& right, const QCollator& collator)
{
    if (!left && !right)
        return 0;
    if (!left)
        return 1;
    if (!right)
        return -1;
    const auto a = number(left);
    const auto b = number(right);
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    const int order =
        collator.compare(string(left).value_or(QString()), string(right).value_or(QString()));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compare(const JsonPick& left, const JsonPick& right)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return compare(left, right, collator);
}

std::vector<QJsonValue> sortItems(std::vector<QJsonValue> items, const std::optional<QString>& path,
                                  bool descending)
{
    if (!path || path->isEmpty())
        return items;
    // One collator serves the whole sort; the two-argument compare() would set up a new one for
    // each comparison.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key is looked up once.
    std::vector<std::pair<JsonPick, QJsonValue>> keyed;
    keyed.reserve(items.size());
    // std::move is only a cast here: the lookup finishes while the item is intact, and its
    // contents move when the pair is built inside emplace_back.
    for (QJsonValue& item : items)
        keyed.emplace_back(value(*path, item), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int order = compare(a.first, b.first, collator);
        // Both directions use a strict comparison, as stable_sort requires, so equal keys keep
        // their incoming order either way. Descending reverses the whole order, which puts items
        // without a key first.
        return descending ? order > 0 : order < 0;
    });
    std::vector<QJsonValue> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

std::optional<QUrl> resolveURL(const JsonPick& value)
{
    if (!value || !value->isString())
        return std::nullopt;
    const QUrl url(value->toString(), QUrl::StrictMode);
    // A link needs its own scheme, as there is no base address to resolve it against; the check
    // below then leaves only http and https.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<QString> labelText(const TemplateDefinition::Render& render, const QJsonValue& root)
{
    // Fixed text wins over a path into the response, and an empty string counts as absent, so the
    // path is still tried.
    if (render.labelText && !render.labelText->isEmpty())
        return render.labelText;
    if (render.label && !render.label->isEmpty())
        return string(value(*render.label, root));
    return std::nullopt;
}

std::optional<QString> detailText(const TemplateDefinition::Render& render, const QJsonValue& root,
                                  const QDateTime& now)
{
    if (render.detailText && !render.detailText->isEmpty())
        return render.detailText;
    // Unlike a label, the detail goes through formatScalar(), so it can be a relative time or have
    // set decimals.
    if (render.detail && !render.detail->isEmpty())
        return formatScalar(value(*render.detail, root), render.detailFormat, render.detailDecimals,
                            now);
    return std::nullopt;
}

} // namespace TemplateService

namespace TemplateColor {

// Accepts six or eight hex digits, with or without "#" and surrounding spaces; everything else
// gives the fallback.
QColor hex(const std::optional<QString>& text, const QColor& fallback)
{
    if (!text)
        return fallback;
    QString digits = text->trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6 && digits.size() != 8)
        return fallback;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // Needed besides toUInt(), which also takes a base prefix: "0x12ab" has six characters and
    // would pass as a colour.
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    if (!ok || !allHex)
        return fallback;
    if (digits.size() == 6)
        return QColor::fromRgbF(((value >> 16) & 0xff) / 255.f, ((value >> 8) & 0xff) / 255.f,
                                (value & 0xff) / 255.f, 1.f);
    // With eight digits the alpha comes last, unlike in Qt's own "#AARRGGBB" names: "#FF000080" is
    // red at about half opacity.
    return QColor::fromRgbF(((value >> 24) & 0xff) / 255.f, ((value >> 16) & 0xff) / 255.f,
                            ((value >> 8) & 0xff) / 255.f, (value & 0xff) / 255.f);
}

QColor readableText(const QColor& fill)
{
    const QColor rgb = fill.toRgb();
    if (!rgb.isValid())
        return Qt::white;
    // Weighted brightness from 0 to 1, ignoring the fill's alpha. Yellow gives 0.299 + 0.587 =
    // 0.886 and gets the dark text; pure green gives 0.587, below the limit, and gets white.
    const double luminance = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    if (luminance > 0.62) {
        QColor black(Qt::black);
        black.setAlphaF(0.82f);
        return black;
    }
    return Qt::white;
}

} // namespace TemplateColor
