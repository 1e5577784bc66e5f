/*
 * Checks the snapshot of historical events and its items, first through a table of edited JSON and
 * then by looking at the decoded values.
 */
#include "TypeCaseTable.h"

#include "model/OnThisDayTypes.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace typecases;

TEST(OnThisDayTypes, JsonForms)
{
    const QJsonValue snapshot = fixture("on-this-day.json");
    // The item is also tested outside the snapshot, where a fault is reported relative to the
    // item, as summary and not as items[0].summary.
    const QJsonValue item = at(snapshot, "items[0]");
    // One bad item makes the whole snapshot fail instead of being skipped, and the path says which
    // one: the year 1969.5 in the second item is reported as items[1].year.
    run({
        same<OnThisDaySnapshot>("snapshot", snapshot),
        same<OnThisDaySnapshot>("snapshot without events", with(snapshot, "items", QJsonArray())),
        missing<OnThisDaySnapshot>("snapshot without items", without(snapshot, "items"), "items"),
        missing<OnThisDaySnapshot>("snapshot without credit", without(snapshot, "credit"),
                                   "credit"),
        fails<OnThisDaySnapshot>("bad item fails the snapshot",
                                 with(snapshot, "items[1].year", 1969.5), "items[1].year",
                                 wrongType),
        same<OnThisDaySnapshot::Item>("event", item),
        same<OnThisDaySnapshot::Item>(
            "event without text, link and picture",
            without(without(without(item, "eventText"), "link"), "image")),
        missing<OnThisDaySnapshot::Item>("event without summary", without(item, "summary"),
                                         "summary"),
        fails<OnThisDaySnapshot::Item>("picture that is no Base64",
                                       with(item, "image", "not base64!"), "image", "Base64"),
        fails<OnThisDaySnapshot::Item>("link as number", with(item, "link", 7), "link", wrongType),
    });
}

TEST(OnThisDayTypes, KeepsPictureBytesAndOrder)
{
    const auto snapshot = json::decode<OnThisDaySnapshot>(fixture("on-this-day.json"));
    // This has to stop the test on a mismatch, because the lines below index both items.
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(snapshot.items[0].image,
              QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"));
    // Years can be negative, so the field has to keep its sign.
    EXPECT_EQ(snapshot.items[1].year, -44);
    // The date is expected as midnight UTC, independent of the zone of the machine.
    EXPECT_EQ(snapshot.date, QDateTime(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc()));
}
