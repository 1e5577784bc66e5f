#pragma once

// Table-driven checks of a value type's JSON form: each row takes a fixture (a file under
// tests/fixtures/types/ or inline JSON), optionally removes or replaces one value in it, and
// expects the result either to read back to the same JSON or to fail at that value's path.

#include "model/JsonCoder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace typetable {

using Coder = std::function<QJsonValue(const QJsonValue&)>;

// Decodes as T, then encodes again.
template <class T> Coder as()
{
    return [](const QJsonValue& input) { return json::encode(json::decode<T>(input)); };
}

enum class Outcome { Reads, Fails };

struct Row {
    const char* label;
    Coder coder;
    const char* source;                // "name.json" under tests/fixtures/types/, or inline JSON
    const char* path = nullptr;        // the value to change, as coder paths spell it
    std::optional<QJsonValue> value{}; // nullopt removes the key
    Outcome outcome = Outcome::Reads;
};

inline Row same(const char* label, Coder coder, const char* source)
{
    return {label, std::move(coder), source};
}
inline Row removed(const char* label, Coder coder, const char* source, const char* path,
                   Outcome outcome)
{
    return {label, std::move(coder), source, path, std::nullopt, outcome};
}
inline Row replaced(const char* label, Coder coder, const char* source, const char* path,
                    QJsonValue value, Outcome outcome)
{
    return {label, std::move(coder), source, path, std::move(value), outcome};
}

inline QJsonValue load(const char* source)
{
    const QByteArray text(source);
    if (text.startsWith('{') || text.startsWith('[') || text.startsWith('"'))
        return json::parseBytes(text);
    // Read directly: FixtureServer's file helper drags its HTTP server into the link.
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/types/") + QString::fromLatin1(text));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << source;
    return json::parseBytes(file.readAll());
}

using Step = std::variant<QString, qsizetype>;

// "days[1].high" -> days, 1, high
inline std::vector<Step> steps(const QString& path)
{
    std::vector<Step> out;
    for (const QString& part : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const qsizetype bracket = part.indexOf(QLatin1Char('['));
        const QString name = bracket < 0 ? part : part.left(bracket);
        if (!name.isEmpty())
            out.emplace_back(name);
        for (qsizetype at = bracket; at >= 0; at = part.indexOf(QLatin1Char('['), at + 1))
            out.emplace_back(
                part.mid(at + 1, part.indexOf(QLatin1Char(']'), at) - at - 1).toLongLong());
    }
    return out;
}

inline QJsonValue edit(const QJsonValue& node, const std::vector<Step>& path, std::size_t at,
                       const std::optional<QJsonValue>& value)
{
    if (at == path.size())
        return value.value_or(QJsonValue::Undefined);
    if (const auto* key = std::get_if<QString>(&path[at])) {
        QJsonObject object = node.toObject();
        const QJsonValue changed = edit(object.value(*key), path, at + 1, value);
        if (changed.isUndefined())
            object.remove(*key);
        else
            object.insert(*key, changed);
        return object;
    }
    QJsonArray array = node.toArray();
    const qsizetype index = std::get<qsizetype>(path[at]);
    array.replace(index, edit(array.at(index), path, at + 1, value));
    return array;
}

// What a stored value reads back as: members holding null are left out.
inline QJsonValue withoutNulls(const QJsonValue& node)
{
    if (node.isObject()) {
        QJsonObject out;
        const QJsonObject object = node.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isNull())
                out.insert(it.key(), withoutNulls(it.value()));
        }
        return out;
    }
    if (node.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : node.toArray())
            out.append(withoutNulls(element));
        return out;
    }
    return node;
}

inline void check(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QJsonValue input = load(row.source);
        const QString path = row.path ? QString::fromLatin1(row.path) : QString();
        if (row.path)
            input = edit(input, steps(path), 0, row.value);

        if (row.outcome == Outcome::Reads) {
            try {
                EXPECT_EQ(row.coder(input), withoutNulls(input));
            } catch (const json::DecodeError& e) {
                ADD_FAILURE() << "failed: " << e.what();
            }
            continue;
        }
        try {
            row.coder(input);
            ADD_FAILURE() << "decoded";
        } catch (const json::DecodeError& e) {
            if (row.value && !row.value->isNull()) {
                EXPECT_EQ(e.path(), path) << e.what();
                continue;
            }
            // A missing key fails its record, naming the key.
            const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
            const QString key = path.mid(dot + 1);
            EXPECT_EQ(e.path(), dot < 0 ? QString() : path.left(dot)) << e.what();
            EXPECT_EQ(e.message(), QStringLiteral("No value for key \"%1\".").arg(key));
        }
    }
}

} // namespace typetable
