/*
 * Checks that a now-playing reading keeps its content when it is written to JSON and read back,
 * both with a track and without one. The first test runs a table of edited readings, the second
 * looks at the decoded fields and at the exact set of keys written.
 */
#include "TypeCaseTable.h"

#include "model/NowPlayingTypes.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace typecases;

TEST(NowPlayingTypes, JsonForms)
{
    const QJsonValue playing = fixture("now-playing.json");
    // The idle reading still has its texts, times and flag, only empty, zero or false; the hint is
    // the one part a later case takes away.
    const QJsonValue idle = parse(
        R"({"hasTrack":false,"title":"","artist":"","album":"","duration":0,"position":0,
            "isPlaying":false,"updated":739000000,
            "hint":"Allow Automation access in System Settings → Privacy & Security."})");
    // The accent is checked by element type and not by length: a list with a single number passes,
    // while a text at index 2 fails under accent[2].
    run({
        same<NowPlayingSnapshot>("playing track", playing),
        same<NowPlayingSnapshot>("no track, with the automation hint", idle),
        same<NowPlayingSnapshot>("no track and no hint", without(idle, "hint")),
        missing<NowPlayingSnapshot>("reading without updated", without(playing, "updated"),
                                    "updated"),
        missing<NowPlayingSnapshot>("reading without title", without(playing, "title"), "title"),
        fails<NowPlayingSnapshot>("artwork that is no Base64", with(playing, "artwork", "@@"),
                                  "artwork", "Base64"),
        fails<NowPlayingSnapshot>("fractional volume", with(playing, "volume", 50.5), "volume",
                                  wrongType),
        fails<NowPlayingSnapshot>("volume beyond 64 bits", with(playing, "volume", 1e20), "volume"),
        fails<NowPlayingSnapshot>("accent component as text", with(playing, "accent[2]", "0.7"),
                                  "accent[2]", wrongType),
        same<NowPlayingSnapshot>("accent of any length", with(playing, "accent", QJsonArray{1})),
    });
}

TEST(NowPlayingTypes, KeepsArtworkAccentAndHint)
{
    const auto s = json::decode<NowPlayingSnapshot>(fixture("now-playing.json"));
    EXPECT_EQ(s.artwork, QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"));
    EXPECT_EQ(s.accent, (std::vector{0.25, 0.5, 0.75}));

    NowPlayingSnapshot idle;
    idle.updated = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    idle.hint = QStringLiteral("Allow Automation access in System Settings → Privacy & Security.");
    // Going through bytes instead of a JSON value also covers serialising and parsing the text,
    // including the arrow in the hint, which is not ASCII.
    const auto back = json::decode<NowPlayingSnapshot>(json::parseBytes(json::encodeBytes(idle)));
    EXPECT_EQ(back.hint, idle.hint);
    EXPECT_EQ(back.updated, idle.updated);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Artwork, accent
    // and volume were never set and must not appear, while the empty title, artist and album are
    // still written.
    EXPECT_EQ(json::encode(idle).toObject().keys(),
              (QStringList{"album", "artist", "duration", "hasTrack", "hint", "isPlaying",
                           "position", "title", "updated"}));
}
