#include "model/KindRegistry.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The test main registers the kinds as the app does; each family must have described each of
// its kinds exactly once, and every description must hold together.
TEST(KindRegistry, EveryKindIsRegisteredOnceAndHoldsTogether)
{
    QSet<QString> titles;
    for (const WidgetKind kind : WidgetKind::allCases()) {
        SCOPED_TRACE(kind.rawValue().toStdString());
        EXPECT_EQ(KindRegistry::registrations(kind), 1);
        const KindDescriptor& descriptor = KindRegistry::descriptor(kind);
        EXPECT_EQ(descriptor.kind, kind);
        EXPECT_FALSE(descriptor.title.isEmpty());
        EXPECT_FALSE(descriptor.symbol.isEmpty());
        EXPECT_TRUE(descriptor.blurb.endsWith(QLatin1Char('.')));
        titles.insert(descriptor.title);

        // A kind with data is scheduled and fetched; one without is neither, and has nothing
        // to keep on disk or to report.
        EXPECT_EQ(bool(descriptor.fetch), descriptor.hasPayload);
        EXPECT_EQ(descriptor.refreshInterval > 0, descriptor.hasPayload);
        if (!descriptor.hasPayload) {
            EXPECT_FALSE(descriptor.cached);
            EXPECT_FALSE(descriptor.local);
            EXPECT_FALSE(descriptor.reportsFailure);
            EXPECT_FALSE(descriptor.widgetRefreshInterval);
        }
        // Data that is not kept on disk is computed here: the first painted board waits for
        // the local kinds only, so an uncached kind that fetched from the network would start
        // with a placeholder at every launch.
        if (descriptor.hasPayload) {
            EXPECT_EQ(descriptor.local, !descriptor.cached);
        }
        // A payload that reports its own failure is only ever held back from the cache.
        EXPECT_TRUE(!descriptor.reportsFailure || descriptor.cached);

        EXPECT_FALSE(descriptor.sectionGroup.isEmpty());
        EXPECT_GE(descriptor.span, 2);
        EXPECT_LE(descriptor.span, 12);
    }
    EXPECT_EQ(titles.size(), qsizetype(WidgetKind::count));
}

// What this computer holds, or what changes by the second, is computed again at launch rather
// than restored from the disk; everything fetched from a server is kept.
TEST(KindRegistry, OnlyDataFromServersIsKeptOnDisk)
{
    const QSet<WidgetKind> computedHere{
        WidgetKind::moon,       WidgetKind::tarot,     WidgetKind::calendar,     WidgetKind::system,
        WidgetKind::nowPlaying, WidgetKind::wordOfDay, WidgetKind::fortuneCookie};
    for (const WidgetKind kind : WidgetKind::allCases()) {
        SCOPED_TRACE(kind.rawValue().toStdString());
        const KindDescriptor& descriptor = KindRegistry::descriptor(kind);
        EXPECT_EQ(descriptor.cached, descriptor.hasPayload && !computedHere.contains(kind));
    }
}

} // namespace
