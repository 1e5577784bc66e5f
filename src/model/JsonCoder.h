/*
 * Converts C++ values to JSON and back, choosing the form by the value's type at compile time.
 * encodeValue builds a QJsonValue tree, writeValue appends the same JSON as text, and decodeValue
 * reads a tree; all three test the type in the same order and call themselves for nested values. A
 * record's codec member runs against an Encoder, TextEncoder or Decoder, whose field() leads back
 * into these functions. One Path goes by reference through a whole call: a level pushes its key or
 * index before descending and pops it once the nested value is done. encode, decode and encodeText
 * start with an empty Path.
 */
#pragma once

// The one JSON coder of the stored documents. A record lists its fields once, in a member
//
//     template <class V> void codec(V& v)
//     {
//         v.field("city", city);                 // required (an optional may be absent)
//         v.field("units", units, json::Default); // a missing key keeps the default
//     }
//
// that serves both directions. Enums list their case names once with VANTOBEL_JSON_ENUM.
// A type with its own form offers `QJsonValue toJson() const` and
// `static T fromJson(const QJsonValue&, json::Path&)`.
//
// Conventions: keys are the field names; empty optionals are left out; null counts as
// missing; enums by exact case name; dates as seconds since 1 January 2001 UTC; bytes as
// strict Base64; UUIDs as upper-case text; URLs as absolute text; tagged values as
// {"case":{"_0":value}}. Non-finite numbers never reach a file: encoding one throws.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace json {

// Where in a document the coder is, for error messages ("days[2].high").
// Pushing costs no text: the parts are only spelled out when an error needs them.
class Path {
public:
    void push(const QString& key) { m_parts.push_back({key, nullptr, -1}); }
    // A key that lives as long as the push, such as a field name literal.
    void pushLatin1(const char* key) { m_parts.push_back({QString(), key, -1}); }
    void push(qsizetype index) { m_parts.push_back({QString(), nullptr, index}); }
    void pop() { m_parts.pop_back(); }
    QString text() const;

private:
    // One step in one of three forms: latin1 is set for a literal name, index is 0 or more for an
    // array element, and otherwise key holds the text.
    struct Part {
        QString key;
        const char* latin1;
        qsizetype index; // -1 for a key
    };
    std::vector<Part> m_parts;
};

// Keeps the path as finished text, because the Path itself is a local of decode() and is gone by
// the time a caller catches the error.
class DecodeError : public std::runtime_error {
public:
    DecodeError(const QString& path, const QString& message);
    const QString& path() const { return m_path; }
    const QString& message() const { return m_message; }

private:
    QString m_path;
    QString m_message;
};

class EncodeError : public std::runtime_error {
public:
    EncodeError(const QString& path, const QString& message);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Must not return: decodeValue dereferences an optional straight after the check that calls this,
// relying on the throw to stop it when the optional is empty.
[[noreturn]] void fail(const Path& path, const QString& message);
[[noreturn]] void failEncode(const Path& path, const QString& message);

// How a record field treats a missing key (null counts as missing).
enum Mode {
    Required, // fails; for std::optional fields a missing key is simply absent
    Default,  // keeps the default; a present value of the wrong type still fails
    Lenient,  // keeps the default also when the stored value cannot be read
};

// ---------------------------------------------------------------- enums

template <class E> struct EnumTable {
    // Searched from the front by both lookups, so if a value or a name were listed twice the first
    // entry would win.
    std::vector<std::pair<E, QString>> cases; // declaration order

    // A value without an entry gives an empty string, not an error. The static keeps the returned
    // reference valid after the call.
    const QString& name(E value) const
    {
        for (const auto& c : cases)
            if (c.first == value)
                return c.second;
        static const QString none;
        return none;
    }
    std::optional<E> find(const QString& name) const
    {
        for (const auto& c : cases)
            if (c.second == name)
                return c.first;
        return std::nullopt;
    }
};

// Has to give one name per listed enumerator, in the same order: VANTOBEL_JSON_ENUM pairs names[i]
// with values[i] and loops up to names.size(), so a surplus name would index past the values.
std::vector<QString> splitEnumNames(const char* stringified);

// The jsonEnumTable overload is found through the enum's own namespace, so it must be declared
// there. An enum without one matches no later branch either, since enums are not integral types,
// and ends at the static_assert.
template <class E>
concept JsonEnum = std::is_enum_v<E> && requires(E e)
{
    {
        jsonEnumTable(e)
        } -> std::same_as<const EnumTable<E>&>;
};

// E{} serves just to pick the overload of jsonEnumTable; the value looked up is the argument. The
// result refers into the table, so it costs no copy.
template <JsonEnum E> const QString& enumName(E value)
{
    return jsonEnumTable(E{}).name(value);
}

template <JsonEnum E> std::optional<E> enumFromName(const QString& name)
{
    return jsonEnumTable(E{}).find(name);
}

template <JsonEnum E> std::vector<E> allCases()
{
    std::vector<E> out;
    for (const auto& c : jsonEnumTable(E{}).cases)
        out.push_back(c.first);
    return out;
}

// A value without data in a tagged type ({"case":{}}).
struct Empty {
    bool operator==(const Empty&) const = default;
};

// ---------------------------------------------------------------- concepts

class Encoder;
class Decoder;

// With a codec template returning void, this checks that the call is possible and does not look
// into the body. A field of an unsupported type therefore still counts as part of a Record and is
// reported later by the static_assert.
template <class T>
concept Record = requires(T& t, Encoder& e, Decoder& d)
{
    t.codec(e);
    t.codec(d);
};

// Tested before Record in the three dispatch functions, so a type that offers both its own form
// and a codec member uses its own form.
template <class T>
concept CustomCoded = requires(const T& t, const QJsonValue& v, Path& p)
{
    {
        t.toJson()
        } -> std::convertible_to<QJsonValue>;
    {
        T::fromJson(v, p)
        } -> std::same_as<T>;
};

// A struct holding `std::variant<...> value` and `static constexpr std::array caseNames`.
template <class T>
concept Tagged = requires(T t)
{
    // The index of the active alternative selects its name, so caseNames[i] belongs to alternative
    // i. The size comparison below turns away a list of another length, but it cannot notice names
    // in the wrong order.
    t.value.index();
    T::caseNames.size();
}
&&(std::variant_size_v<decltype(T{}.value)> == std::tuple_size_v<decltype(T::caseNames)>);

template <class T> struct IsOptional : std::false_type {
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
};
template <class T> struct IsVector : std::false_type {
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {
};
template <class T> struct IsMap : std::false_type {
};
// Matches a map with any comparator. writeValue emits the entries in map order, so a comparator
// that does not sort by key text would make its output differ from that of encodeValue.
template <class K, class T, class C, class A> struct IsMap<std::map<K, T, C, A>> : std::true_type {
};

// ---------------------------------------------------------------- primitives

QJsonValue encodeDate(const QDateTime& date, const Path& path);
QDateTime decodeDate(const QJsonValue& value, const Path& path);
QJsonValue encodeDouble(double value, const Path& path);
double decodeDouble(const QJsonValue& value, const Path& path);
// The caller passes the limits of the target type and casts the result without another check, so a
// number outside min to max has to be refused here.
qint64 decodeInteger(const QJsonValue& value, const Path& path, qint64 min, qint64 max);
bool decodeBool(const QJsonValue& value, const Path& path);
QString decodeString(const QJsonValue& value, const Path& path);
QByteArray decodeBytes(const QJsonValue& value, const Path& path);
QUuid decodeUuid(const QJsonValue& value, const Path& path);
QUrl decodeUrl(const QJsonValue& value, const Path& path);
QString uuidText(const QUuid& id); // upper case, no braces
QJsonObject expectObject(const QJsonValue& value, const Path& path);
QJsonArray expectArray(const QJsonValue& value, const Path& path);
QString typeName(const QJsonValue& value);

template <class T> QJsonValue encodeValue(const T& value, Path& path);
template <class T> void decodeValue(const QJsonValue& json, T& out, Path& path);

class Encoder {
public:
    explicit Encoder(Path& path) : m_path(path) {}
    // Lets one codec body hold code for a single direction, by testing V::decoding in an if
    // constexpr.
    static constexpr bool decoding = false;

    // The mode is accepted so that the same codec body compiles for both directions, and is
    // otherwise ignored: a field equal to its default is still written.
    template <class T> void field(const char* key, const T& value, Mode = Required)
    {
        if constexpr (IsOptional<T>::value) {
            if (!value)
                return;
        }
        m_path.pushLatin1(key);
        m_object.insert(QLatin1String(key), encodeValue(value, m_path));
        m_path.pop();
    }
    // Writes a key that no field holds (derived or legacy keys).
    void put(const QString& key, const QJsonValue& value) { m_object.insert(key, value); }
    QJsonObject object() const { return m_object; }
    Path& path() { return m_path; }

private:
    Path& m_path;
    QJsonObject m_object;
};

// Compact JSON text of a value, as QJsonDocument writes it (keys sorted, numbers in their
// shortest form), without building the QJsonValue tree first.
void writeJson(std::string& out, const QJsonValue& value);
void writeString(std::string& out, QStringView text);
void writeLatin1String(std::string& out, const char* text);
void writeInteger(std::string& out, qint64 value);
void writeDouble(std::string& out, double value);
template <class T> void writeValue(std::string& out, const T& value, Path& path);

// The encoder of records that writes text: each field goes straight into the output, and
// finish() puts the fields in key order when the record listed them in another.
class TextEncoder {
public:
    // The output may already hold the text of enclosing values, so the position of this record's
    // opening brace is remembered before the brace is added.
    TextEncoder(std::string& out, Path& path) : m_out(out), m_path(path), m_start(out.size())
    {
        m_out += '{';
        // Room for eight members up front saves regrowth in small records; longer ones grow as
        // usual.
        m_members.reserve(8);
    }
    static constexpr bool decoding = false;

    template <class T> void field(const char* key, const T& value, Mode = Required)
    {
        if constexpr (IsOptional<T>::value) {
            if (!value)
                return;
        }
        const std::size_t begin = openMember();
        writeLatin1String(m_out, key);
        m_out += ':';
        m_path.pushLatin1(key);
        writeValue(m_out, value, m_path);
        m_path.pop();
        // Recorded after the value is written, when its end is known. Nested records use a
        // TextEncoder of their own, so their members and commas do not mix with these although the
        // output string is shared.
        m_members.push_back({key, QString(), begin, m_out.size()});
    }
    void put(const QString& key, const QJsonValue& value)
    {
        const std::size_t begin = openMember();
        writeString(m_out, key);
        m_out += ':';
        writeJson(m_out, value);
        m_members.push_back({nullptr, key, begin, m_out.size()});
    }
    Path& path() { return m_path; }
    // Call once, after the last field() or put(): neither the constructor nor writeValue adds the
    // closing brace.
    void finish();

private:
    struct Member {
        const char* latin1; // a field's name, else `key`
        QString key;
        // Offsets rather than pointers, since the output string may reallocate while it grows.
        // They count from the start of the whole output, not from m_start.
        std::size_t begin; // of `"key":value` in the output
        std::size_t end;
    };
    // Adds the comma first and returns the offset behind it, so a member's range leaves the comma
    // out and members can change places without carrying commas along. In {"b":1,"a":2} at the
    // start of the output, the ranges are 1 to 6 and 7 to 12, with the comma at 6.
    std::size_t openMember()
    {
        if (!m_members.empty())
            m_out += ',';
        return m_out.size();
    }

    std::string& m_out;
    Path& m_path;
    std::size_t m_start;
    std::vector<Member> m_members;
};

class Decoder {
public:
    Decoder(const QJsonObject& object, Path& path) : m_object(object), m_path(path) {}
    static constexpr bool decoding = true;

    template <class T> void field(const char* key, T& value, Mode mode = Required)
    {
        const QString name = QString::fromLatin1(key);
        const QJsonValue json = m_object.value(name);
        if (json.isUndefined() || json.isNull()) {
            if constexpr (IsOptional<T>::value) {
                // With Default or Lenient an optional that was given an initial value keeps it
                // when the key is missing; Required empties it.
                if (mode == Required)
                    value.reset();
            } else if (mode == Required) {
                // The key is not on the path yet, so the error points to the enclosing object and
                // names the key in its message.
                fail(m_path, QStringLiteral("No value for key \"%1\".").arg(name));
            }
            return;
        }
        m_path.push(name);
        // Lenient gives up the field as a whole: for a vector of int, [1,"x",3] leaves the default
        // in place and does not yield 1 and 3. Exceptions other than DecodeError still pass
        // through.
        if (mode == Lenient) {
            try {
                T read{};
                decodeValue(json, read, m_path);
                value = std::move(read);
            } catch (const DecodeError&) {
                // keeps the default
            }
        } else {
            // Reads into a new T, so what the field held before is replaced, not merged. For a
            // nested record, keys missing from the stored object take the defaults of T itself,
            // not values the enclosing record had set. If decoding throws, the field is untouched.
            T read{};
            decodeValue(json, read, m_path);
            value = std::move(read);
        }
        m_path.pop();
    }
    const QJsonObject& object() const { return m_object; }
    // Uses the same test as field(), so true means that field() would go on to decode the value,
    // not that decoding would succeed.
    bool has(const char* key) const
    {
        const QJsonValue v = m_object.value(QString::fromLatin1(key));
        return !v.isUndefined() && !v.isNull();
    }
    Path& path() { return m_path; }

private:
    // A reference, so the object must outlive the decoder; decodeValue keeps it in a local
    // declared before the decoder.
    const QJsonObject& m_object;
    Path& m_path;
};

// The first matching branch wins, so the order matters where a type fits several. A new type needs
// a branch here, in writeValue and in decodeValue.
template <class T> QJsonValue encodeValue(const T& value, Path& path)
{
    if constexpr (IsOptional<T>::value) {
        // Encoder::field leaves out empty optionals before getting here, so null appears in places
        // such as array elements and map values, where leaving the entry out would shift or lose
        // it.
        return value ? encodeValue(*value, path) : QJsonValue(QJsonValue::Null);
    } else if constexpr (CustomCoded<T>) {
        return value.toJson();
    } else if constexpr (Record<T>) {
        Encoder encoder(path);
        const_cast<T&>(value).codec(encoder); // the encoder only reads
        return encoder.object();
    } else if constexpr (Tagged<T>) {
        return std::visit(
            [&](const auto& alternative) -> QJsonValue {
                // With caseNames {"none", "limit"} and alternative 1 holding 5, the index 1 gives
                // the name "limit" and the result is {"limit":{"_0":5}}. An Empty alternative 0
                // gives {"none":{}}.
                const QString name = QString::fromLatin1(T::caseNames[value.value.index()]);
                QJsonObject inner;
                using A = std::decay_t<decltype(alternative)>;
                if constexpr (!std::is_same_v<A, Empty>) {
                    path.push(name);
                    path.push(QStringLiteral("_0"));
                    inner.insert(QStringLiteral("_0"), encodeValue(alternative, path));
                    path.pop();
                    path.pop();
                }
                QJsonObject outer;
                outer.insert(name, inner);
                return outer;
            },
            value.value);
    } else if constexpr (JsonEnum<T>) {
        return enumName(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool is an integral type too, so this branch has to precede the integral one, or true
        // would be written as 1.
        return value;
    } else if constexpr (std::is_integral_v<T>) {
        return QJsonValue(qint64(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return encodeDouble(double(value), path);
    } else if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return encodeDate(value, path);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return QString::fromLatin1(value.toBase64());
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return uuidText(value);
    } else if constexpr (std::is_same_v<T, QUrl>) {
        return value.toString(QUrl::FullyEncoded);
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        QJsonArray array;
        qsizetype i = 0;
        for (const auto& element : value) {
            path.push(i++);
            array.append(encodeValue(element, path));
            path.pop();
        }
        return array;
    } else if constexpr (IsMap<T>::value) {
        QJsonObject object;
        for (const auto& [k, v] : value) {
            QString key;
            // JSON keys are text, so UUID keys take the same form as UUID values. Other key types
            // must be assignable to QString.
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, QUuid>)
                key = uuidText(k);
            else
                key = k;
            path.push(key);
            object.insert(key, encodeValue(v, path));
            path.pop();
        }
        return object;
    } else {
        // The condition depends on T, so it is evaluated only when an unsupported type is
        // instantiated; a plain false could be rejected even if this branch were never used.
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// Mirrors encodeValue branch by branch. encodeText promises the same text as the route through the
// tree, so a change to the form of a type has to be made in both.
template <class T> void writeValue(std::string& out, const T& value, Path& path)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            writeValue(out, *value, path);
        else
            out += "null";
    } else if constexpr (CustomCoded<T>) {
        writeJson(out, value.toJson());
    } else if constexpr (Record<T>) {
        TextEncoder encoder(out, path);
        const_cast<T&>(value).codec(encoder); // the encoder only reads
        encoder.finish();
    } else if constexpr (Tagged<T>) {
        std::visit(
            [&](const auto& alternative) {
                const char* name = T::caseNames[value.value.index()];
                out += '{';
                writeLatin1String(out, name);
                out += ":{";
                using A = std::decay_t<decltype(alternative)>;
                if constexpr (!std::is_same_v<A, Empty>) {
                    // The case names are compile-time constants with static storage, so they
                    // outlive the push as pushLatin1 requires, and no QString is built.
                    path.pushLatin1(name);
                    path.pushLatin1("_0");
                    out += "\"_0\":";
                    writeValue(out, alternative, path);
                    path.pop();
                    path.pop();
                }
                out += "}}";
            },
            value.value);
    } else if constexpr (JsonEnum<T>) {
        writeString(out, enumName(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        writeInteger(out, qint64(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        // Goes through encodeDouble for its check on non-finite numbers and then unwraps the
        // result, so both encoders refuse the same values.
        writeDouble(out, encodeDouble(double(value), path).toDouble());
    } else if constexpr (std::is_same_v<T, QString>) {
        writeString(out, value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        writeDouble(out, encodeDate(value, path).toDouble());
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        out += '"';
        const QByteArray base64 = value.toBase64(); // needs no escapes
        out.append(base64.constData(), std::size_t(base64.size()));
        out += '"';
    } else if constexpr (std::is_same_v<T, QUuid>) {
        writeString(out, uuidText(value));
    } else if constexpr (std::is_same_v<T, QUrl>) {
        writeString(out, value.toString(QUrl::FullyEncoded));
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        writeJson(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        qsizetype i = 0;
        for (const auto& element : value) {
            if (i > 0)
                out += ',';
            path.push(i++);
            writeValue(out, element, path);
            path.pop();
        }
        out += ']';
    } else if constexpr (IsMap<T>::value) {
        // A std::map of QString or QUuid keys is in the order a JSON object keeps.
        out += '{';
        bool first = true;
        for (const auto& [k, v] : value) {
            QString key;
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, QUuid>)
                key = uuidText(k);
            else
                key = k;
            if (!first)
                out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            path.push(key);
            writeValue(out, v, path);
            path.pop();
        }
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// Turns the run-time index into a compile-time type by trying I = 0, 1, 2 and so on. For index 1
// of three alternatives, I = 0 does not match, and I = 1 decodes and returns. Past the last
// alternative nothing happens and out stays as it was; the caller's index comes from caseNames,
// which has the same length as the variant.
template <class Variant, std::size_t I = 0>
void decodeAlternative(std::size_t index, const QJsonValue& json, Variant& out, Path& path)
{
    if constexpr (I < std::variant_size_v<Variant>) {
        if (index == I) {
            using A = std::variant_alternative_t<I, Variant>;
            A alternative{};
            if constexpr (!std::is_same_v<A, Empty>) {
                const QJsonObject inner = expectObject(json, path);
                const QJsonValue payload = inner.value(QStringLiteral("_0"));
                if (payload.isUndefined() || payload.isNull())
                    fail(path, QStringLiteral("No value for key \"_0\"."));
                path.push(QStringLiteral("_0"));
                decodeValue(payload, alternative, path);
                path.pop();
            } else {
                // An Empty case must still hold an object, but its members are not looked at.
                expectObject(json, path);
            }
            // Placed by index, not by type, so two alternatives of the same type stay distinct.
            out.template emplace<I>(std::move(alternative));
            return;
        }
        decodeAlternative<Variant, I + 1>(index, json, out, path);
    }
}

// A record is decoded in place: members whose keys are missing may keep what out already holds,
// and an error can leave it partly filled. Callers here therefore pass a newly made value and move
// it on after success.
template <class T> void decodeValue(const QJsonValue& json, T& out, Path& path)
{
    if constexpr (IsOptional<T>::value) {
        if (json.isNull() || json.isUndefined()) {
            out.reset();
        } else {
            typename T::value_type inner{};
            decodeValue(json, inner, path);
            out = std::move(inner);
        }
    } else if constexpr (CustomCoded<T>) {
        out = T::fromJson(json, path);
    } else if constexpr (Record<T>) {
        const QJsonObject object = expectObject(json, path);
        Decoder decoder(object, path);
        // The codec asks for keys by name, so keys in the object that it does not ask about cause
        // no error.
        out.codec(decoder);
    } else if constexpr (Tagged<T>) {
        const QJsonObject object = expectObject(json, path);
        std::optional<std::size_t> found;
        // Counts the keys that are known case names and ignores others. An empty object gives 0
        // and two known cases give 2, and both fail; one known case beside an unknown key gives 1
        // and is accepted. A count of 1 also guarantees that found is set below.
        int matches = 0;
        for (auto it = object.begin(); it != object.end(); ++it) {
            for (std::size_t i = 0; i < T::caseNames.size(); ++i) {
                if (it.key() == QLatin1String(T::caseNames[i])) {
                    found = i;
                    ++matches;
                }
            }
        }
        if (matches != 1)
            fail(path, QStringLiteral("Invalid number of keys found, expected one."));
        const QString name = QString::fromLatin1(T::caseNames[*found]);
        path.push(name);
        decodeAlternative(*found, object.value(name), out.value, path);
        path.pop();
    } else if constexpr (JsonEnum<T>) {
        const QString name = decodeString(json, path);
        const auto value = enumFromName<T>(name);
        if (!value)
            fail(path, QStringLiteral("Unknown case \"%1\".").arg(name));
        out = *value;
    } else if constexpr (std::is_same_v<T, bool>) {
        out = decodeBool(json, path);
    } else if constexpr (std::is_integral_v<T>) {
        // The bounds make the cast lossless: quint8 gives 0 to 255. For quint64 the upper bound is
        // cut to 9223372036854775807, the largest qint64, because converting its own maximum to
        // qint64 would give -1.
        out = T(decodeInteger(json, path, qint64(std::numeric_limits<T>::min()),
                              std::numeric_limits<T>::max() > std::numeric_limits<qint64>::max()
                                  ? std::numeric_limits<qint64>::max()
                                  : qint64(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_floating_point_v<T>) {
        out = T(decodeDouble(json, path));
    } else if constexpr (std::is_same_v<T, QString>) {
        out = decodeString(json, path);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        out = decodeDate(json, path);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        out = decodeBytes(json, path);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        out = decodeUuid(json, path);
    } else if constexpr (std::is_same_v<T, QUrl>) {
        out = decodeUrl(json, path);
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        out = json;
    } else if constexpr (IsVector<T>::value) {
        const QJsonArray array = expectArray(json, path);
        T result;
        for (qsizetype i = 0; i < array.size(); ++i) {
            typename T::value_type element{};
            path.push(i);
            // Checked after the index is pushed, so for [1,null] read as a vector of int the error
            // points to element 1. Optional elements let null through and become empty.
            if (array.at(i).isNull() && !IsOptional<typename T::value_type>::value)
                fail(path, QStringLiteral("Expected a value but found null."));
            decodeValue(array.at(i), element, path);
            path.pop();
            result.push_back(std::move(element));
        }
        // The new list replaces the old one after the last element has been read, so an error on
        // the way leaves out unchanged.
        out = std::move(result);
    } else if constexpr (IsMap<T>::value) {
        const QJsonObject object = expectObject(json, path);
        T result;
        for (auto it = object.begin(); it != object.end(); ++it) {
            typename T::mapped_type element{};
            path.push(it.key());
            decodeValue(it.value(), element, path);
            // The key is decoded while it is on the path, so a malformed UUID is reported at its
            // own entry. emplace does not overwrite: should two key texts decode to the same UUID,
            // the first one met stays.
            if constexpr (std::is_same_v<typename T::key_type, QUuid>)
                result.emplace(decodeUuid(QJsonValue(it.key()), path), std::move(element));
            else
                result.emplace(it.key(), std::move(element));
            path.pop();
        }
        out = std::move(result);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// ---------------------------------------------------------------- entry points

template <class T> QJsonValue encode(const T& value)
{
    Path path;
    return encodeValue(value, path);
}

template <class T> T decode(const QJsonValue& json)
{
    Path path;
    T value{};
    // Settles a null document before any type is asked: an optional comes back empty and other
    // types fail, so a custom fromJson() is not called with a top-level null from here.
    if (json.isUndefined() || json.isNull()) {
        if constexpr (!IsOptional<T>::value)
            fail(path, QStringLiteral("Expected a value but found null."));
        return value;
    }
    decodeValue(json, value, path);
    return value;
}

// The compact text that toBytes(encode(value), false) gives, written directly; throws
// EncodeError as encode() does.
template <class T> QByteArray encodeText(const T& value)
{
    Path path;
    std::string out;
    writeValue(out, value, path);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray toBytes(const QJsonValue& value, bool pretty);
QJsonValue parseBytes(const QByteArray& bytes); // throws DecodeError on malformed JSON
// The message of the DecodeError for a document nested deeper than QJsonDocument reads.
QString nestedTooDeeply();

// Goes through the tree because the pretty layout is left to toBytes; encodeText covers the
// compact form without it.
template <class T> QByteArray encodeBytes(const T& value, bool pretty = false)
{
    return toBytes(encode(value), pretty);
}

// Shares its name with the function that reads a Base64 string from a QJsonValue. This one parses
// a whole document and needs T spelled out, since T cannot be deduced from the bytes.
template <class T> T decodeBytes(const QByteArray& bytes)
{
    return decode<T>(parseBytes(bytes));
}

} // namespace json

// Declares the JSON case names of an enum, in declaration order:
//     enum class AppTheme { system, light, dark };
//     VANTOBEL_JSON_ENUM(AppTheme, system, light, dark)
// Case names that differ from the identifiers use a hand-written jsonEnumTable instead.
#define VANTOBEL_JSON_ENUM(Type, ...)                                                              \
    inline const ::json::EnumTable<Type>& jsonEnumTable(Type)                                      \
    {                                                                                              \
        static const ::json::EnumTable<Type> table = [] {                                          \
            using enum Type;                                                                       \
            const Type values[] = {__VA_ARGS__};                                                   \
            const auto names = ::json::splitEnumNames(#__VA_ARGS__);                               \
            ::json::EnumTable<Type> t;                                                             \
            for (std::size_t i = 0; i < names.size(); ++i)                                         \
                t.cases.emplace_back(values[i], names[i]);                                         \
            return t;                                                                              \
        }();                                                                                       \
        return table;                                                                              \
    }
