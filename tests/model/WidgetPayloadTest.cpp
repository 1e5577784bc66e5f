#include "model/WidgetPayload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

QJsonArray payloadFixtures()
{
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/dashboard/payloads.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return json::parseBytes(file.readAll()).toArray();
}

QString decodeError(const QJsonValue& value)
{
    try {
        json::decode<WidgetPayload>(value);
    } catch (const json::DecodeError& error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

QJsonValue parse(const char* text)
{
    return json::parseBytes(QByteArray(text));
}

const QString wrongCount = QStringLiteral("Invalid number of keys found, expected one.");

TEST(WidgetPayload, EveryAlternativeRoundTripsWithItsKind)
{
    const QJsonArray fixtures = payloadFixtures();
    ASSERT_EQ(std::size_t(fixtures.size()), WidgetPayload::caseNames.size());
    QSet<WidgetKind> kinds;
    for (qsizetype i = 0; i < fixtures.size(); ++i) {
        const QJsonObject stored = fixtures.at(i).toObject();
        const QString name = QLatin1String(WidgetPayload::caseNames[std::size_t(i)]);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(stored.keys(), QStringList{name});

        const WidgetPayload payload = json::decode<WidgetPayload>(stored);
        EXPECT_EQ(payload.value.index(), std::size_t(i));
        EXPECT_EQ(payload.kind().rawValue(), name);
        EXPECT_TRUE(payload.kind().hasPayload());
        EXPECT_EQ(json::encode(payload), QJsonValue(stored));
        kinds.insert(payload.kind());
    }
    EXPECT_EQ(std::size_t(kinds.size()), WidgetPayload::caseNames.size());
}

TEST(WidgetPayload, KindsComeFromTheTableNotFromPositions)
{
    EXPECT_EQ((WidgetPayload{HackerNewsStories{}}.kind()), WidgetKind::pulse);
    EXPECT_EQ((WidgetPayload{Headlines{}}.kind()), WidgetKind::news);
    EXPECT_EQ((WidgetPayload{NewsWireItems{}}.kind()), WidgetKind::newsTicker);
    EXPECT_EQ((WidgetPayload{SeismicSnapshot{}}.kind()), WidgetKind::seismicPulse);
    EXPECT_EQ((WidgetPayload{TemplateSnapshot{}}.kind()), WidgetKind::template_);
    EXPECT_EQ(json::encode(WidgetPayload{Headlines{}}), parse(R"({"news":{"_0":[]}})"));
}

TEST(WidgetPayload, ReadingNeedsExactlyOneAlternative)
{
    const QJsonValue network =
        payloadFixtures().at(10).toObject().value("network").toObject().value("_0");
    const QJsonValue brenitCounters =
        payloadFixtures().at(17).toObject().value("brenitCounters").toObject().value("_0");
    ASSERT_TRUE(network.isObject());
    ASSERT_TRUE(brenitCounters.isObject());

    for (const QJsonValue& value : {
             QJsonValue(QJsonObject{}),
             QJsonValue(QJsonObject{{"network", QJsonObject{{"_0", network}}},
                                    {"brenitCounters", QJsonObject{{"_0", brenitCounters}}}}),
             parse(R"({"clock":{"_0":{}}})"),
             parse(R"({"Network":{"_0":{}}})"),
             parse(R"({"netwrok":{"_0":{}}})"),
             parse(R"({"Weather":{"_0":{}}})"),
         }) {
        SCOPED_TRACE(json::toBytes(value, false).toStdString());
        EXPECT_EQ(decodeError(value), wrongCount);
    }

    // Members that name no alternative do not count.
    const WidgetPayload beside = json::decode<WidgetPayload>(QJsonObject{
        {"clock", 1}, {"network", QJsonObject{{"_0", network}, {"_1", 5}}}, {"Weather", 2}});
    EXPECT_EQ(beside.kind(), WidgetKind::network);
    EXPECT_EQ(json::encode(beside),
              QJsonValue(QJsonObject{{"network", QJsonObject{{"_0", network}}}}));
}

TEST(WidgetPayload, TheCarriedValueMustBeThere)
{
    EXPECT_EQ(decodeError(parse(R"({"network":{}})")), "No value for key \"_0\".");
    EXPECT_EQ(decodeError(parse(R"({"pulse":{"_1":[]}})")), "No value for key \"_0\".");
    EXPECT_NE(decodeError(parse(R"({"network":[]})")), "(read)");
    EXPECT_NE(decodeError(parse(R"({"network":{"_0":{}}})")), "(read)");
    EXPECT_NE(decodeError(parse(R"({"pulse":{"_0":{}}})")), "(read)");
    EXPECT_NE(decodeError(parse(R"(["network"])")), "(read)");
    EXPECT_NE(decodeError(parse(R"("network")")), "(read)");
}

TEST(LoadState, Equality)
{
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_EQ(LoadState::idle(), LoadState::idle());
    EXPECT_NE(LoadState::idle(), LoadState::loading());
    EXPECT_NE(LoadState::idle(), LoadState::failed(""));
    EXPECT_EQ(LoadState::loaded(first), LoadState::loaded(first));
    EXPECT_NE(LoadState::loaded(first), LoadState::loaded(first.addSecs(1)));
    EXPECT_EQ(LoadState::failed("Server returned 503"), LoadState::failed("Server returned 503"));
    EXPECT_NE(LoadState::failed("a"), LoadState::failed("b"));
    EXPECT_EQ(LoadState::loaded(first).loadedState()->date, first);
    EXPECT_EQ(LoadState::failed("x").failedState()->message, "x");
    EXPECT_TRUE(LoadState{}.isIdle());
}

} // namespace
