/*
 * Turns values into JSON text and JSON back into values, with errors that carry the place in the
 * document. The writers append to a string owned by the caller, and writeJson walks a whole tree
 * by calling them and itself. The decoders check the JSON type first, then range or format, and
 * throw DecodeError through fail; encoders refuse a value through failEncode. Dates are converted
 * in a matching pair of functions, so a change to one side needs the same change to the other.
 */
#include "JsonCoder.h"

#include <QJsonParseError>
#include <QTimeZone>

#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace json {

namespace {
// 1 January 2001 00:00:00 UTC, the epoch of stored dates, in Unix milliseconds.
constexpr qint64 referenceEpochMs = 978307200000LL;

QString describe(const QString& path, const QString& message)
{
    return path.isEmpty() ? message : path + QStringLiteral(": ") + message;
}
} // namespace

// Gives text such as boards[0].name: an index is attached directly, and a dot is put before a key
// unless it comes first. A part with an index of 0 or more is an array position; otherwise it is a
// key, held either as a Latin-1 pointer or as a QString.
QString Path::text() const
{
    QString out;
    for (const auto& part : m_parts) {
        if (part.index >= 0) {
            out += QStringLiteral("[%1]").arg(part.index);
            continue;
        }
        if (!out.isEmpty())
            out += QLatin1Char('.');
        out += part.latin1 ? QString::fromLatin1(part.latin1) : part.key;
    }
    return out;
}

void writeLatin1String(std::string& out, const char* text)
{
    // Field and case names are plain identifiers; anything else takes the general way.
    for (const char* c = text; *c; ++c) {
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise be
        // negative and count as below 0x20.
        if (uchar(*c) < 0x20 || uchar(*c) >= 0x80 || *c == '"' || *c == '\\') {
            writeString(out, QString::fromLatin1(text));
            return;
        }
    }
    out += '"';
    out += text;
    out += '"';
}

// Collects characters that need no escape into runs and writes each run in one go when an escape
// or the end is reached. After an escape, run must point past the escaped character, or it would
// be written a second time.
void writeString(std::string& out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    qsizetype run = 0; // start of the characters not written yet
    const auto flush = [&](qsizetype end) {
        if (end == run)
            return;
        const QStringView part = text.mid(run, end - run);
        bool ascii = true;
        for (QChar c : part)
            ascii = ascii && c.unicode() < 0x80;
        // ASCII is the same in UTF-8, so the conversion and its temporary array are needed only
        // for other text.
        if (ascii) {
            for (QChar c : part)
                out += char(c.unicode());
        } else {
            const QByteArray utf8 = part.toUtf8();
            out.append(utf8.constData(), std::size_t(utf8.size()));
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isSurrogate(u)) {
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                QChar::isLowSurrogate(text[i + 1].unicode())) {
                // Both halves stay in the same run, so toUtf8 sees the whole pair.
                ++i;
                continue;
            }
            // A lone half of a pair has no UTF-8 form; Qt keeps it as an escape.
            flush(i);
            run = i + 1;
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(u >> shift) & 0xf];
            continue;
        }
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        flush(i);
        run = i + 1;
        out += '\\';
        switch (u) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += hex[u >> 4];
            out += hex[u & 0xf];
        }
    }
    flush(text.size());
    out += '"';
}

void writeInteger(std::string& out, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters, and to_chars adds no
    // terminator.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

// The value must be finite, since JSON has no form for the others; writeJson checks this before
// calling.
void writeDouble(std::string& out, double value)
{
    // Whole numbers as integers, as QJsonValue keeps them; the rest in the shortest form
    // that reads back exactly.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // The size test also guards the cast, which is undefined for a double outside the range of
    // qint64. 3.0 is written as 3, while 2.5 and 1e300 take the other branch.
    if (value == std::floor(value) && std::abs(value) < exactLimit)
        writeInteger(out, qint64(value));
    else {
        const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        out.append(text.constData(), std::size_t(text.size()));
    }
}

void writeJson(std::string& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // An undefined value has no JSON text of its own and would leave a gap after a comma or
        // colon.
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        // toInteger returns the sentinel when the number is not a whole qint64. A number equal to
        // the sentinel also goes on to the double branch, which loses nothing because -2^63 is
        // exact as a double.
        const qint64 whole = value.toInteger(sentinel);
        if (whole != sentinel)
            writeInteger(out, whole);
        else if (std::isfinite(value.toDouble()))
            writeDouble(out, value.toDouble());
        else
            out += "null";
        return;
    }
    case QJsonValue::String:
        writeString(out, value.toString());
        return;
    case QJsonValue::Array: {
        out += '[';
        bool first = true;
        for (const QJsonValue& element : value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            writeJson(out, element);
        }
        out += ']';
        return;
    }
    case QJsonValue::Object: {
        // Held in a variable because the loop's iterators belong to this object.
        const QJsonObject object = value.toObject();
        out += '{';
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            writeString(out, it.key());
            out += ':';
            writeJson(out, it.value());
        }
        out += '}';
        return;
    }
    }
}

// Closes the object. Members are already in m_out, and m_members records where each one begins and
// ends, so when they were written in key order only the brace is added.
void TextEncoder::finish()
{
    // The order of an object's keys: by UTF-16 code unit, which for Latin-1 names is the
    // order of their bytes.
    const auto compare = [](const Member& a, const Member& b) {
        if (a.latin1 && b.latin1)
            return std::strcmp(a.latin1, b.latin1);
        const QString left = a.latin1 ? QString::fromLatin1(a.latin1) : a.key;
        const QString right = b.latin1 ? QString::fromLatin1(b.latin1) : b.key;
        return QString::compare(left, right);
    };
    const auto inOrder = [&](const Member& a, const Member& b) { return compare(a, b) < 0; };
    bool sorted = true;
    // The comparison is strict, so two equal neighbouring keys also count as unsorted and reach
    // the rewrite that drops one of them.
    for (std::size_t i = 1; i < m_members.size(); ++i)
        sorted = sorted && inOrder(m_members[i - 1], m_members[i]);
    if (!sorted) {
        // Rewrite the members in key order; a key written twice keeps its last value, as an
        // object's insert does.
        std::stable_sort(m_members.begin(), m_members.end(), inOrder);
        const std::size_t base = m_start + 1;
        // A copy is needed because m_out is cut back and refilled while the recorded positions
        // still refer to the old text. The positions leave out the commas, which are put in again
        // below.
        const std::string written = m_out.substr(base);
        m_out.resize(base);
        bool first = true;
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            // Equal keys stand together in the order they were written, so skipping each one that
            // has an equal successor leaves the last.
            if (i + 1 < m_members.size() && compare(m_members[i + 1], m_members[i]) == 0)
                continue;
            if (!first)
                m_out += ',';
            first = false;
            // Positions count from the start of m_out, the copy from base: with base 10, a member
            // beginning at 14 is at 4 in the copy.
            m_out.append(written.data() + (m_members[i].begin - base),
                         m_members[i].end - m_members[i].begin);
        }
    }
    m_out += '}';
}

// what() carries path and message joined, or the message alone when the path is empty; both are
// also stored separately.
DecodeError::DecodeError(const QString& path, const QString& message)
    : std::runtime_error(describe(path, message).toStdString()), m_path(path), m_message(message)
{
}

EncodeError::EncodeError(const QString& path, const QString& message)
    : std::runtime_error(describe(path, message).toStdString()), m_path(path)
{
}

// The path is turned into text only here, so successful reads don't pay for it. Decoders rely on
// the throw to leave them and have no return of their own after this call.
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
    // A list written as "grid, kiosk" leaves a space before the second name, which trimming
    // removes. The names keep the order of the text.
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
        fail(path,
             QStringLiteral("Expected %1 but found %2.").arg(QLatin1String(what), typeName(value)));
}

QJsonValue encodeDouble(double value, const Path& path)
{
    // Refused here because writeJson would turn such a number into null, which decodeDouble does
    // not accept.
    if (!std::isfinite(value))
        failEncode(path, QStringLiteral("A number that is not finite cannot be stored."));
    return value;
}

double decodeDouble(const QJsonValue& value, const Path& path)
{
    expect(value.isDouble(), value, path, "a number");
    return value.toDouble();
}

// Accepts a number by value, not by spelling: 3 and 3.0 both give 3, while 3.5 is refused. Both
// min and max are allowed values.
qint64 decodeInteger(const QJsonValue& value, const Path& path, qint64 min, qint64 max)
{
    expect(value.isDouble(), value, path, "a whole number");
    // Qt keeps integers that were written as integers exactly; anything else is a double.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    // A stored -2^63 equals the sentinel and takes the double path, where it passes the lower
    // bound and comes out unchanged.
    qint64 whole = value.toInteger(sentinel);
    if (whole == sentinel) {
        const double d = value.toDouble();
        // 2^63 itself is out of range; the double nearest below it is not.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            fail(path, QStringLiteral("Expected a whole number but found %1.").arg(d));
        // The checks above must come first, since casting a double that does not fit is undefined.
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

// Stores seconds since the reference epoch with milliseconds as the fraction: 1 January 2001
// 00:01:30.250 UTC becomes 90.25. Earlier dates are negative. The time zone is not stored, and
// decodeDate returns UTC.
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
    // Rounding matters because a decimal fraction may be held slightly too low, and truncation
    // would then lose a millisecond. The limit above keeps the product near 1e17 at most, well
    // within qint64.
    const qint64 ms = referenceEpochMs + qint64(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QByteArray decodeBytes(const QJsonValue& value, const Path& path)
{
    const QString text = decodeString(value, path);
    auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length test demands padding: "QUI=" is read as the bytes AB, "QUI" is refused. Non-ASCII
    // characters are looked for in the original text, since toLatin1 has already replaced those it
    // cannot represent.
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
    // The plain 36-character form, in either case, or the same in braces, as other tools and
    // hand edits write it; it is always written back plain and upper-case.
    const bool braced =
        text.size() == 38 && text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'));
    const QString plain = braced ? text.mid(1, 36) : text;
    const QUuid id = QUuid::fromString(plain);
    // fromString returns the null id both for unreadable text and for the all-zero form, so a null
    // result counts as an error unless the text is exactly that form.
    if (plain.size() != 36 ||
        (id.isNull() && plain != QStringLiteral("00000000-0000-0000-0000-000000000000")))
        fail(path, QStringLiteral("\"%1\" is not a UUID.").arg(text));
    return id;
}

QUrl decodeUrl(const QJsonValue& value, const Path& path)
{
    const QString text = decodeString(value, path);
    // Strict mode rejects text that the tolerant mode would repair, such as a URL with a raw
    // space.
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
    // Removes the two brackets: 5 is written as [5] and returned as 5. Compact output has no other
    // characters around the element, so a scalar is always compact whatever pretty says.
    return wrapped.mid(1, wrapped.size() - 2);
}

QString nestedTooDeeply()
{
    return QStringLiteral("The data is nested too deeply to read.");
}

QJsonValue parseBytes(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Tested before the general error, so that deep nesting keeps its own message and is not tried
    // again as a scalar.
    if (error.error == QJsonParseError::DeepNesting)
        throw DecodeError(QString(), nestedTooDeeply());
    if (error.error != QJsonParseError::NoError) {
        // QJsonDocument takes only objects and arrays; try a bare scalar the same way.
        const QJsonDocument wrapped =
            QJsonDocument::fromJson(QByteArray("[") + bytes + QByteArray("]"), &error);
        // The count rejects text that is valid only inside the added brackets: 1,2 would give two
        // elements and blank text none.
        if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            return wrapped.array().at(0);
        throw DecodeError(QString(), QStringLiteral("The data isn't valid JSON."));
    }
    if (document.isObject())
        return document.object();
    return document.array();
}

} // namespace json
