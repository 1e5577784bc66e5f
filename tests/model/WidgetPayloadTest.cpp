/*
 * Checks how a widget's loaded data is stored: as an object with one key naming the alternative
 * and the data under "_0", for example {"news":{"_0":[]}}. A fixture file supplies one stored
 * payload per alternative, in the order of WidgetPayload::caseNames, and the tests decode it,
 * compare kinds and encode it back. The failure tests take valid pieces from the same fixture and
 * wrap them wrongly, so that only the wrapping can be at fault. A last test covers equality of
 * LoadState.
 */
#include "model/WidgetPayload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

QJsonArray payloadFixtures()
{
    // The directory macro is joined to the path at compile time, so it must expand to a string
    // literal.
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/dashboard/payloads.json"));
    // ASSERT_TRUE cannot be used here, since it returns without a value; a failed open is recorded
    // and the function goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return json::parseBytes(file.readAll()).toArray();
}

// Turns the outcome of decoding into text: the error's message, or "(read)" on success. Other
// exception types are not caught and fail the calling test.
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
    // Stops before caseNames is indexed past its end when the fixture has more entries than there
    // are alternatives.
    ASSERT_EQ(std::size_t(fixtures.size()), WidgetPayload::caseNames.size());
    QSet<WidgetKind> kinds;
    for (qsizetype i = 0; i < fixtures.size(); ++i) {
        const QJsonObject stored = fixtures.at(i).toObject();
        const QString name = QLatin1String(WidgetPayload::caseNames[std::size_t(i)]);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(stored.keys(), QStringList{name});

        const WidgetPayload payload = json::decode<WidgetPayload>(stored);
        // Fixture position, name and variant index must agree, so a new alternative goes into the
        // fixture at its own index.
        EXPECT_EQ(payload.value.index(), std::size_t(i));
        EXPECT_EQ(payload.kind().rawValue(), name);
        EXPECT_TRUE(payload.kind().hasPayload());
        EXPECT_EQ(json::encode(payload), QJsonValue(stored));
        kinds.insert(payload.kind());
    }
    // As many distinct kinds as alternatives means that no two alternatives map to the same kind.
    EXPECT_EQ(std::size_t(kinds.size()), WidgetPayload::caseNames.size());
}

TEST(WidgetPayload, KindsComeFromTheTableNotFromPositions)
{
    // The payloads are built from a data type alone, so the kind has to follow from that type;
    // HackerNewsStories gives pulse.
    EXPECT_EQ((WidgetPayload{HackerNewsStories{}}.kind()), WidgetKind::pulse);
    EXPECT_EQ((WidgetPayload{Headlines{}}.kind()), WidgetKind::news);
    EXPECT_EQ((WidgetPayload{NewsWireItems{}}.kind()), WidgetKind::newsTicker);
    EXPECT_EQ((WidgetPayload{SeismicSnapshot{}}.kind()), WidgetKind::seismicPulse);
    EXPECT_EQ((WidgetPayload{TemplateSnapshot{}}.kind()), WidgetKind::template_);
    EXPECT_EQ(json::encode(WidgetPayload{Headlines{}}), parse(R"({"news":{"_0":[]}})"));
    EXPECT_EQ(json::encode(WidgetPayload{std::vector<StockQuote>{}}),
              parse(R"({"stocks":{"_0":[]}})"));
}

// The stored snapshot of one alternative, from the fixture.
QJsonValue carried(const char* name)
{
    // Searches by key rather than by index, so the callers do not depend on the fixture's order.
    for (const QJsonValue& payload : payloadFixtures())
        if (payload.toObject().contains(QLatin1String(name)))
            return payload.toObject().value(QLatin1String(name)).toObject().value("_0");
    // The null value returned after this is not an object, so the caller's isObject() assertion
    // ends its test.
    ADD_FAILURE() << "no fixture for " << name;
    return {};
}

TEST(WidgetPayload, ReadingNeedsExactlyOneAlternative)
{
    const QJsonValue weather = carried("weather");
    const QJsonValue moon = carried("moon");
    ASSERT_TRUE(weather.isObject());
    ASSERT_TRUE(moon.isObject());

    // None or two give the same error. "clock" counts as none because that kind has no payload,
    // and "Weather", "waether" and "seismic" because keys must match exactly.
    for (const QJsonValue& value : {
             QJsonValue(QJsonObject{}),
             QJsonValue(QJsonObject{{"weather", QJsonObject{{"_0", weather}}},
                                    {"moon", QJsonObject{{"_0", moon}}}}),
             QJsonValue(QJsonObject{{"clock", QJsonObject{{"_0", QJsonObject{}}}}}),
             QJsonValue(QJsonObject{{"Weather", QJsonObject{{"_0", weather}}}}),
             QJsonValue(QJsonObject{{"waether", QJsonObject{{"_0", weather}}}}),
             QJsonValue(QJsonObject{{"seismic", QJsonObject{{"_0", weather}}}}),
         }) {
        SCOPED_TRACE(json::toBytes(value, false).toStdString());
        EXPECT_EQ(decodeError(value), wrongCount);
    }

    // Members that name no alternative do not count, and only "_0" is read.
    const WidgetPayload beside = json::decode<WidgetPayload>(
        QJsonObject{{"clock", 1},
                    {"weather", QJsonObject{{"_0", weather}, {"_1", 5}}},
                    {"Moon", QJsonObject{{"_0", moon}}}});
    EXPECT_EQ(beside.kind(), WidgetKind::weather);
    // Writing back keeps only the alternative that was read; "clock", "Moon" and "_1" are dropped.
    EXPECT_EQ(json::encode(beside),
              QJsonValue(QJsonObject{{"weather", QJsonObject{{"_0", weather}}}}));
}

TEST(WidgetPayload, TheCarriedValueMustBeThere)
{
    EXPECT_EQ(decodeError(parse(R"({"weather":{}})")), "No value for key \"_0\".");
    EXPECT_EQ(decodeError(parse(R"({"pulse":{"_1":[]}})")), "No value for key \"_0\".");
    // The carried value's own errors come through unchanged.
    EXPECT_EQ(decodeError(parse(R"({"weather":{"_0":{}}})")),
              decodeError(QJsonObject{{"weather", QJsonObject{{"_0", QJsonObject{}}}}}));
    // From here only the failure matters, not its wording: an empty object, an array or an
    // incomplete element where other data belongs, then two values that are not objects at all.
    EXPECT_NE(decodeError(parse(R"({"weather":{"_0":{}}})")), "(read)");
    EXPECT_NE(decodeError(parse(R"({"weather":[]})")), "(read)");
    EXPECT_NE(decodeError(parse(R"({"pulse":{"_0":{}}})")), "(read)");
    EXPECT_NE(decodeError(parse(R"({"stocks":{"_0":[{}]}})")), "(read)");
    EXPECT_NE(decodeError(parse(R"(["weather"])")), "(read)");
    EXPECT_NE(decodeError(parse(R"("weather")")), "(read)");
}

TEST(LoadState, Equality)
{
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_EQ(LoadState::idle(), LoadState::idle());
    EXPECT_NE(LoadState::idle(), LoadState::loading());
    // Idle and failed stay different even when the failure carries no text, so the state itself
    // takes part in the comparison.
    EXPECT_NE(LoadState::idle(), LoadState::failed(""));
    EXPECT_EQ(LoadState::loaded(first), LoadState::loaded(first));
    // The load time counts as well: one second apart is unequal.
    EXPECT_NE(LoadState::loaded(first), LoadState::loaded(first.addSecs(1)));
    EXPECT_EQ(LoadState::failed("Server returned 503"), LoadState::failed("Server returned 503"));
    EXPECT_NE(LoadState::failed("a"), LoadState::failed("b"));
    EXPECT_EQ(LoadState::loaded(first).loadedState()->date, first);
    EXPECT_EQ(LoadState::failed("x").failedState()->message, "x");
    EXPECT_TRUE(LoadState{}.isIdle());
}

} // namespace
