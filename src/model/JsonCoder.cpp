#include "JsonCoder.h"

#include <QJsonParseError>
#include <QTimeZone>

#include <algorithm>
#include <QTimeZone>

namespace json {

namespace {
// 1 January 2001 00:00:00 UTC, the epoch of stored dates, in Unix milliseconds.
constexpr qint64 referenceEpochMs = 978307200000LL;

QString describe(const QString& path, const QString& message)
{
    return path.isEmpty() ? message : path + QStringLiteral(": ") + message;
}
} // namespace

QString Path::text() const
{
    QString out;
    for (const auto& part : m_parts) {
        if (!out.isEmpty() && !part.startsWith(QLatin1Char('[')))
            out += QLatin1Char('.');
        out += part;
    }
    return out;
}

DecodeError::DecodeError(const QString& path, const QString& message)
    : std::runtime_error(describe(path, message).toStdString()), m_path(path), m_message(message)
{
}

EncodeError::EncodeError(const QString& path, const QString& message)
    : std::runtime_error(describe(path, message).toStdString()), m_path(path)
{
}

void fail(const Path& path, const QString& message)
{
    throw DecodeError(path.text(), message);
}

void failEncode(const Path& path, const QString& message)
{
    throw EncodeError(path.text(), message);
}

std::vector<QString> splitEnumNames(const char* stringified)
{
    std::vector<QString> names;
    for (const QString& part : QString::fromLatin1(stringified).split(QLatin1Char(',')))
        names.push_back(part.trimmed());
    return names;
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

static void expect(bool ok, const QJsonValue& value, const Path& path, const char* what)
{
    if (!ok)
        fail(path, QStringLiteral("Expected %1 but found %2.")
                       .arg(QLatin1String(what), typeName(value)));
}

QJsonValue encodeDouble(double value, const Path& path)
{
    if (!std::isfinite(value))
        failEncode(path, QStringLiteral("A number that is not finite cannot be stored."));
    return value;
}

double decodeDouble(const QJsonValue& value, const Path& path)
{
    expect(value.isDouble(), value, path, "a number");
    return value.toDouble();
}

qint64 decodeInteger(const QJsonValue& value, const Path& path, qint64 min, qint64 max)
{
    expect(value.isDouble(), value, path, "a whole number");
    // Qt keeps integers that were written as integers exactly; anything else is a double.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    qint64 whole = value.toInteger(sentinel);
    if (whole == sentinel) {
        const double d = value.toDouble();
        // 2^63 itself is out of range; the double nearest below it is not.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            fail(path, QStringLiteral("Expected a whole number but found %1.").arg(d));
        whole = qint64(d);
    }
    if (whole < min || whole > max)
        fail(path, QStringLiteral("The number %1 is out of range.").arg(whole));
    return whole;
}

bool decodeBool(const QJsonValue& value, const Path& path)
{
    expect(value.isBool(), value, path, "a boolean");
    return value.toBool();
}

QString decodeString(const QJsonValue& value, const Path& path)
{
    expect(value.isString(), value, path, "a string");
    return value.toString();
}

QJsonValue encodeDate(const QDateTime& date, const Path& path)
{
    if (!date.isValid())
        failEncode(path, QStringLiteral("An invalid date cannot be stored."));
    return double(date.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

QDateTime decodeDate(const QJsonValue& value, const Path& path)
{
    const double seconds = decodeDouble(value, path);
    // Beyond a few million years QDateTime cannot hold the date.
    if (std::abs(seconds) > 1e14)
        fail(path, QStringLiteral("The date is out of range."));
    const qint64 ms = referenceEpochMs + qint64(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QByteArray decodeBytes(const QJsonValue& value, const Path& path)
{
    const QString text = decodeString(value, path);
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.size() % 4 != 0 ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; }))
        fail(path, QStringLiteral("The text is not valid Base64."));
    return *result;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid decodeUuid(const QJsonValue& value, const Path& path)
{
    const QString text = decodeString(value, path);
    // Only the plain 36-character form: braces or other spellings are not identifiers here.
    const QUuid id = QUuid::fromString(text);
    if (text.size() != 36 ||
        (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000")))
        fail(path, QStringLiteral("\"%1\" is not a UUID.").arg(text));
    return id;
}

QUrl decodeUrl(const QJsonValue& value, const Path& path)
{
    const QString text = decodeString(value, path);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        fail(path, QStringLiteral("\"%1\" is not a URL.").arg(text));
    return url;
}

QJsonObject expectObject(const QJsonValue& value, const Path& path)
{
    expect(value.isObject(), value, path, "an object");
    return value.toObject();
}

QJsonArray expectArray(const QJsonValue& value, const Path& path)
{
    expect(value.isArray(), value, path, "an array");
    return value.toArray();
}

QByteArray toBytes(const QJsonValue& value, bool pretty)
{
    const auto format = pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    // A bare scalar: wrap it in an array and take the element's text back out.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue parseBytes(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // QJsonDocument takes only objects and arrays; try a bare scalar the same way.
        const QJsonDocument wrapped =
            QJsonDocument::fromJson(QByteArray("[") + bytes + QByteArray("]"), &error);
        if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            return wrapped.array().at(0);
        throw DecodeError(QString(), QStringLiteral("The data isn't valid JSON."));
    }
    if (document.isObject())
        return document.object();
    return document.array();
}

} // namespace json
