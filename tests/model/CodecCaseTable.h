#pragma once

// Table-driven checks of a value type's stored JSON form: each row decodes an input and either
// encodes it again (expecting the input itself or a given form) or expects the decoding to fail
// at a key path such as "points[1].value" (for a missing key, the path of the key itself).

#include "model/JsonCoder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>
#include <vector>

namespace codeccases {

struct Case {
    std::string label;
    std::function<QJsonValue(const QJsonValue&)> roundTrip;
    QJsonValue input;
    QJsonValue expected; // undefined: the input itself
    bool fails = false;
    QString path;
};

template <class T> QJsonValue reencode(const QJsonValue& value)
{
    return json::encode(json::decode<T>(value));
}

template <class T>
Case makeCase(std::string label, QJsonValue input, QJsonValue expected, bool fails, QString path)
{
    return {std::move(label),    &reencode<T>, std::move(input),
            std::move(expected), fails,        std::move(path)};
}

// Decoding and encoding again gives the input back.
template <class T> Case same(std::string label, QJsonValue input)
{
    return makeCase<T>(std::move(label), std::move(input), QJsonValue(QJsonValue::Undefined), false,
                       {});
}

// Decoding and encoding again gives this form (defaults filled in, nulls dropped).
template <class T> Case gives(std::string label, QJsonValue input, QJsonValue expected)
{
    return makeCase<T>(std::move(label), std::move(input), std::move(expected), false, {});
}

// Decoding fails at this key path.
template <class T> Case fails(std::string label, QJsonValue input, const char* path)
{
    return makeCase<T>(std::move(label), std::move(input), QJsonValue(QJsonValue::Undefined), true,
                       QString::fromLatin1(path));
}

// The key path of a decoding error: a missing key is reported at its record with the key named
// in the message, which is joined to the path here.
inline QString failurePath(const json::DecodeError& error)
{
    static const QString prefix = QStringLiteral("No value for key \"");
    if (!error.message().startsWith(prefix))
        return error.path();
    const QString key = error.message().mid(prefix.size()).section(QLatin1Char('"'), 0, 0);
    return error.path().isEmpty() ? key : error.path() + QLatin1Char('.') + key;
}

inline void run(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            const QJsonValue out = c.roundTrip(c.input);
            if (c.fails) {
                ADD_FAILURE() << "decoded, expected a failure at " << c.path.toStdString();
                continue;
            }
            const QJsonValue& want = c.expected.isUndefined() ? c.input : c.expected;
            EXPECT_EQ(out, want) << json::toBytes(out, false).toStdString() << "\nexpected\n"
                                 << json::toBytes(want, false).toStdString();
        } catch (const json::DecodeError& e) {
            if (!c.fails)
                ADD_FAILURE() << "failed: " << e.what();
            else
                EXPECT_EQ(failurePath(e).toStdString(), c.path.toStdString()) << e.what();
        }
    }
}

inline QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

inline QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

// Replaces one member of the object at index of the array under key.
inline QJsonObject withElement(QJsonObject object, const QString& key, qsizetype index,
                               const std::function<QJsonObject(QJsonObject)>& change)
{
    QJsonArray array = object.value(key).toArray();
    array.replace(index, change(array.at(index).toObject()));
    object.insert(key, array);
    return object;
}

inline QJsonObject parse(const char* text)
{
    return json::parseBytes(QByteArray(text)).toObject();
}

// tests/fixtures/types/<name>. Read here rather than through FixtureServer so that these
// tests need no HTTP server library.
inline QJsonObject fixture(const char* name)
{
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/types/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return json::parseBytes(file.readAll()).toObject();
}

} // namespace codeccases
