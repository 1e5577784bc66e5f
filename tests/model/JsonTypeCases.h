#pragma once

// Table-driven JSON checks for value types: each row decodes a JSON value as one type and
// either compares the re-encoded value or expects decoding to fail at a path.

#include "model/JsonCoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace typecases {

// tests/fixtures/types/<name>, parsed. Read directly rather than through FixtureServer, so
// that these tests need no HTTP server library.
inline QJsonValue fixture(const char* name)
{
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/types/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return json::parseBytes(file.readAll());
}

inline QJsonValue parse(const char* text)
{
    return json::parseBytes(QByteArray(text));
}

namespace detail {

// "items[0].summary" as keys (strings) and indexes (numbers).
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

inline QJsonValue edit(const QJsonValue& node, const std::vector<QJsonValue>& steps, std::size_t i,
                       const QJsonValue& value)
{
    const QJsonValue& step = steps[i];
    const bool last = i + 1 == steps.size();
    if (step.isString()) {
        QJsonObject object = node.toObject();
        const QString key = step.toString();
        if (last && value.isUndefined())
            object.remove(key);
        else
            object.insert(key, last ? value : edit(object.value(key), steps, i + 1, value));
        return object;
    }
    QJsonArray array = node.toArray();
    const int index = step.toInt();
    if (last && value.isUndefined())
        array.removeAt(index);
    else
        array.replace(index, last ? value : edit(array.at(index), steps, i + 1, value));
    return array;
}

} // namespace detail

// A copy of `root` with the value at `path` replaced (undefined removes the key).
inline QJsonValue with(const QJsonValue& root, const QString& path, const QJsonValue& value)
{
    return detail::edit(root, detail::steps(path), 0, value);
}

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

using RoundTrip = std::function<QJsonValue(const QJsonValue&)>;

template <class T> RoundTrip as()
{
    return [](const QJsonValue& input) { return json::encode(json::decode<T>(input)); };
}

struct Case {
    const char* label;
    RoundTrip type;
    QJsonValue input;
    QJsonValue expected;            // the encoding of the decoded value
    const char* failPath = nullptr; // when set, decoding fails at this path...
    const char* failText = "";      // ...with a message that contains this
};

// Decodes `input` and encodes it again: gives `expected`, or the input itself.
inline Case reads(const char* label, RoundTrip type, const QJsonValue& input,
                  const QJsonValue& expected = QJsonValue(QJsonValue::Undefined))
{
    return {label, std::move(type), input, expected.isUndefined() ? input : expected};
}

// Decoding `input` fails at `path` ("" for the record itself, as for a missing key).
inline Case fails(const char* label, RoundTrip type, const QJsonValue& input, const char* path,
                  const char* text = "")
{
    return {label, std::move(type), input, QJsonValue(), path, text};
}

inline const char* const missingKey = "No value for key";
inline const char* const wrongType = "Expected";
inline const char* const unknownCase = "Unknown case";

inline void run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.failPath) {
            try {
                c.type(c.input);
                ADD_FAILURE() << "decoded although it should fail";
            } catch (const json::DecodeError& e) {
                EXPECT_EQ(e.path().toStdString(), c.failPath);
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.failText)))
                    << e.message().toStdString();
            }
            continue;
        }
        QJsonValue out;
        EXPECT_NO_THROW(out = c.type(c.input));
        EXPECT_EQ(out, c.expected) << "  got: " << json::toBytes(out, false).toStdString()
                                   << "\n want: " << json::toBytes(c.expected, false).toStdString();
    }
}

} // namespace typecases
