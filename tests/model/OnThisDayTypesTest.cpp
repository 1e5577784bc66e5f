#include "JsonTypeCases.h"

#include "model/OnThisDayTypes.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace typecases;

TEST(OnThisDayTypes, JsonForms)
{
    const QJsonValue snapshot = fixture("on-this-day.json");
    const QJsonValue item = at(snapshot, "items[0]");
    run({
        reads("snapshot", as<OnThisDaySnapshot>(), snapshot),
        reads("snapshot without events", as<OnThisDaySnapshot>(),
              with(snapshot, "items", QJsonArray())),
        fails("snapshot without items", as<OnThisDaySnapshot>(), without(snapshot, "items"), "",
              R"(key "items")"),
        fails("snapshot without credit", as<OnThisDaySnapshot>(), without(snapshot, "credit"), "",
              R"(key "credit")"),
        fails("bad item fails the snapshot", as<OnThisDaySnapshot>(),
              with(snapshot, "items[1].year", 1969.5), "items[1].year", wrongType),
        reads("event", as<OnThisDaySnapshot::Item>(), item),
        reads("event without text, link and picture", as<OnThisDaySnapshot::Item>(),
              without(without(without(item, "eventText"), "link"), "image")),
        fails("event without summary", as<OnThisDaySnapshot::Item>(), without(item, "summary"), "",
              R"(key "summary")"),
        fails("picture that is no Base64", as<OnThisDaySnapshot::Item>(),
              with(item, "image", "not base64!"), "image", "Base64"),
        fails("link as number", as<OnThisDaySnapshot::Item>(), with(item, "link", 7), "link",
              wrongType),
    });
}

TEST(OnThisDayTypes, KeepsPictureBytesAndOrder)
{
    const auto snapshot = json::decode<OnThisDaySnapshot>(fixture("on-this-day.json"));
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(snapshot.items[0].image,
              QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"));
    EXPECT_EQ(snapshot.items[1].year, -44);
    EXPECT_EQ(snapshot.date, QDateTime(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc()));
}
