#pragma once

// Table-driven checks of a value type's stored JSON form. Each row decodes an input as one type
// and either encodes it again, expecting the input itself or a given form, or expects decoding
// to fail at the coder path of the value at fault, such as "days[1].high".
//
// Inputs are built from a fixture or inline JSON, edited at coder paths:
//     const QJsonValue weather = fixture("weather_snapshot.json");
//     run({
//         same<WeatherSnapshot>("snapshot", weather),
//         missing<WeatherSnapshot>("day without high", without(weather, "days[1].high"),
//                                  "days[1].high"),
//         fails<WeatherSnapshot>("date as text", with(weather, "days[0].date", "today"),
//                                "days[0].date", wrongType),
//     });

#include "FixtureServer.h"
#include "model/JsonCoder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace typecases {

// tests/fixtures/types/<name>, parsed.
inline QJsonValue fixture(const char* name)
{
    return json::parseBytes(
        FixtureServer::fixture(QStringLiteral("types/") + QString::fromLatin1(name)));
}

inline QJsonValue parse(const char* text)
{
    return json::parseBytes(QByteArray(text));
}

namespace detail {

// "days[1].high" as keys (strings) and indexes (numbers); "" is the value itself.
inline std::vector<QJsonValue> steps(const QString& path)
{
    std::vector<QJsonValue> out;
    static const QRegularExpression token(QStringLiteral("([^.\\[\\]]+)|\\[(\\d+)\\]"));
    for (auto it = token.globalMatch(path); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(1))
            out.emplace_back(m.captured(1));
        else
            out.emplace_back(m.captured(2).toInt());
    }
    return out;
}

// Undefined `value` removes the key or element at the end of the path.
inline QJsonValue edit(const QJsonValue& node, const std::vector<QJsonValue>& steps, std::size_t i,
                       const QJsonValue& value)
{
    if (i == steps.size())
        return value;
    const QJsonValue& step = steps[i];
    const bool last = i + 1 == steps.size();
    if (step.isString()) {
        QJsonObject object = node.toObject();
        const QString key = step.toString();
        if (last && value.isUndefined())
            object.remove(key);
        else
            object.insert(key, edit(object.value(key), steps, i + 1, value));
        return object;
    }
    QJsonArray array = node.toArray();
    const int index = step.toInt();
    if (last && value.isUndefined())
        array.removeAt(index);
    else
        array.replace(index, edit(array.at(index), steps, i + 1, value));
    return array;
}

inline const QString missingPrefix = QStringLiteral("No value for key \"");

} // namespace detail

// A copy of `root` with the value at `path` replaced.
inline QJsonValue with(const QJsonValue& root, const QString& path, const QJsonValue& value)
{
    return detail::edit(root, detail::steps(path), 0, value);
}

// A copy of `root` without the key (or element) at `path`.
inline QJsonValue without(const QJsonValue& root, const QString& path)
{
    return with(root, path, QJsonValue(QJsonValue::Undefined));
}

// The value at `path` inside `root`.
inline QJsonValue at(const QJsonValue& root, const QString& path)
{
    QJsonValue node = root;
    for (const QJsonValue& step : detail::steps(path))
        node = step.isString() ? node.toObject().value(step.toString())
                               : node.toArray().at(step.toInt());
    return node;
}

// Parts of the coder's messages, for rows that say why a value is wrong.
inline const char* const wrongType = "Expected";
inline const char* const unknownCase = "Unknown case";

enum class Expect {
    Reads,   // encodes again to `expected`
    Missing, // the key at `path` has no value (absent or null)
    Invalid, // the value at `path` is there but wrong; the message contains `text`
};

struct Case {
    std::string label;
    QJsonValue (*roundTrip)(const QJsonValue&); // decodes as the row's type, encodes again
    QJsonValue input;
    Expect expect = Expect::Reads;
    QJsonValue expected; // Reads
    QString path;        // Missing, Invalid: the coder path of the value at fault
    QString text;        // Invalid
};

// Also checks that the text the coder writes directly is the text of the encoded value.
template <class T> QJsonValue reencode(const QJsonValue& value)
{
    const T decoded = json::decode<T>(value);
    const QJsonValue encoded = json::encode(decoded);
    EXPECT_EQ(json::encodeText(decoded).toStdString(), json::toBytes(encoded, false).toStdString());
    return encoded;
}

// Decoding and encoding again gives the input back.
template <class T> Case same(std::string label, const QJsonValue& input)
{
    return {std::move(label), &reencode<T>, input, Expect::Reads, input, {}, {}};
}

// Decoding and encoding again gives this form (defaults filled in, nulls and extra keys dropped).
template <class T> Case gives(std::string label, const QJsonValue& input, QJsonValue expected)
{
    return {std::move(label), &reencode<T>, input, Expect::Reads, std::move(expected), {}, {}};
}

// Decoding fails because the key at `path` has no value. The coder reports that at the record
// that lacks it, naming the key.
template <class T> Case missing(std::string label, const QJsonValue& input, const char* path)
{
    return {
        std::move(label), &reencode<T>, input, Expect::Missing, {}, QString::fromLatin1(path), {}};
}

// Decoding fails at the value at `path`, with a message that contains `text`.
template <class T>
Case fails(std::string label, const QJsonValue& input, const char* path, const char* text = "")
{
    return {std::move(label),          &reencode<T>,           input, Expect::Invalid, {},
            QString::fromLatin1(path), QString::fromUtf8(text)};
}

namespace detail {

inline void expectFailure(const Case& c, const json::DecodeError& e)
{
    if (c.expect == Expect::Missing) {
        const qsizetype dot = c.path.lastIndexOf(QLatin1Char('.'));
        EXPECT_EQ(e.path().toStdString(), (dot < 0 ? QString() : c.path.left(dot)).toStdString())
            << e.what();
        EXPECT_EQ(
            e.message().toStdString(),
            (detail::missingPrefix + c.path.mid(dot + 1) + QStringLiteral("\".")).toStdString());
        return;
    }
    EXPECT_EQ(e.path().toStdString(), c.path.toStdString()) << e.what();
    EXPECT_FALSE(e.message().startsWith(detail::missingPrefix))
        << e.what() << " (a missing key is a missing<T> row at the key's own path)";
    EXPECT_TRUE(e.message().contains(c.text)) << e.what();
}

} // namespace detail

inline void run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QJsonValue out;
        try {
            out = c.roundTrip(c.input);
        } catch (const json::DecodeError& e) {
            if (c.expect == Expect::Reads)
                ADD_FAILURE() << "failed: " << e.what();
            else
                detail::expectFailure(c, e);
            continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
            continue;
        }
        if (c.expect != Expect::Reads) {
            ADD_FAILURE() << "decoded, expected a failure at \"" << c.path.toStdString() << '"';
            continue;
        }
        EXPECT_EQ(out, c.expected) << "  got: " << json::toBytes(out, false).toStdString()
                                   << "\n want: " << json::toBytes(c.expected, false).toStdString();
    }
}

// Texts from literals, for comparing lists of codes and symbols.
inline std::vector<QString> texts(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

} // namespace typecases
