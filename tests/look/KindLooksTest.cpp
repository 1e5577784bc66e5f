#include "look/KindLooks.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class KindLooksTest : public ::testing::Test {
protected:
    void TearDown() override { Typography::setOffsetOverride(std::nullopt); }
};

std::string key(WidgetKind kind)
{
    return kind.rawValue().toStdString();
}

} // namespace

// The families add their looks at start: each kind exactly once, each with its own tile.
TEST_F(KindLooksTest, EveryKindIsAddedOnceWithATileOfItsOwn)
{
    for (const WidgetKind kind : WidgetKind::allCases()) {
        EXPECT_EQ(KindLooks::registrations(kind), 1) << key(kind);
        EXPECT_EQ(KindLooks::of(kind).kind, kind) << key(kind);
        EXPECT_NE(KindLooks::of(kind).build, nullptr) << key(kind);
        // A kind with a settings window has an editor to fill it; the others have none, so no
        // window opens empty.
        EXPECT_EQ(KindLooks::of(kind).editor != nullptr, kind.hasSettings()) << key(kind);
    }
}

// Heights and widths a board and the gallery can hold: a tile between a short card and the
// tallest chart, previews as wide as the gallery's panel allows, and every step of the text
// offset adding eight points.
TEST_F(KindLooksTest, SizesStayWithinWhatTheViewsHold)
{
    for (const WidgetKind kind : WidgetKind::allCases()) {
        const KindLook& look = KindLooks::of(kind);
        Typography::setOffsetOverride(0);
        const qreal base = TileMetrics::height(kind);
        EXPECT_GE(base, 150) << key(kind);
        EXPECT_LE(base, 520) << key(kind);
        Typography::setOffsetOverride(2);
        EXPECT_DOUBLE_EQ(TileMetrics::height(kind), base + 16) << key(kind);
        EXPECT_GE(look.previewWidth, 360) << key(kind);
        EXPECT_LE(look.previewWidth, 560) << key(kind);
        EXPECT_DOUBLE_EQ(TileMetrics::previewWidth(kind), look.previewWidth) << key(kind);
        // The settings window holds its heading, hint and footer.
        EXPECT_GE(look.windowSize.width(), 440) << key(kind);
        EXPECT_LE(look.windowSize.width(), 700) << key(kind);
        EXPECT_GE(look.windowSize.height(), 260) << key(kind);
        EXPECT_LE(look.windowSize.height(), 720) << key(kind);
    }
}

// Every kind but the data widget (shown with the user's own definitions) sits in one group;
// the kinds built without data are the ones that read none, plus custom with its sample.
TEST_F(KindLooksTest, GroupsAndPreviewsWithoutData)
{
    std::map<GalleryGroup, int> members;
    for (const WidgetKind kind : WidgetKind::allCases()) {
        const KindLook& look = KindLooks::of(kind);
        ++members[look.group];
        const bool sampled = kind == WidgetKind::custom;
        EXPECT_EQ(look.previewsWithoutFetching, !kind.hasPayload() || sampled) << key(kind);
    }
    EXPECT_EQ(members[GalleryGroup::none], 1);
    EXPECT_EQ(KindLooks::of(WidgetKind::template_).group, GalleryGroup::none);
    for (const GalleryGroup group :
         {GalleryGroup::briefing, GalleryGroup::markets, GalleryGroup::brenit,
          GalleryGroup::tamsholt, GalleryGroup::desk, GalleryGroup::advanced})
        EXPECT_GT(members[group], 0);
}
