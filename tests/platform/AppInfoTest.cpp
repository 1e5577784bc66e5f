#include "platform/AppInfo.h"

#include "BuildInfo.h"

#include <QJsonObject>

#include <gtest/gtest.h>

TEST(AppInfo, FallbacksForMissingEmptyOrNonTextValues)
{
    const QJsonObject empty;
    EXPECT_EQ(AppInfo::releaseName(empty), "1.0");
    EXPECT_EQ(AppInfo::buildNumber(empty), "101");
    EXPECT_EQ(AppInfo::channel(empty), "Release");
    EXPECT_FALSE(AppInfo::copyright(empty).isEmpty());
    EXPECT_FALSE(AppInfo::isBeta(empty));

    // One unusable value of each kind, an empty string, a number and a null, beside one good text.
    // The number 205 is not converted, so the build falls back to 101.
    const QJsonObject blank{{"VantobelReleaseName", ""},
                            {"CFBundleVersion", 205},
                            {"VantobelChannel", QJsonValue()},
                            {"NSHumanReadableCopyright", "© Someone"}};
    EXPECT_EQ(AppInfo::releaseName(blank), "1.0");
    EXPECT_EQ(AppInfo::buildNumber(blank), "101");
    EXPECT_EQ(AppInfo::channel(blank), "Release");
    EXPECT_EQ(AppInfo::copyright(blank), "© Someone");
    EXPECT_EQ(AppInfo::info(blank, "VantobelReleaseName"), std::nullopt);

    const QJsonObject set{{"VantobelReleaseName", "2.4 Harbour"}, {"CFBundleVersion", "318"}};
    EXPECT_EQ(AppInfo::releaseName(set), "2.4 Harbour");
    EXPECT_EQ(AppInfo::buildNumber(set), "318");
}

TEST(AppInfo, BetaChannelIgnoresLetterCase)
{
    // The whole word must match: neither a longer word nor a leading space counts as beta.
    const struct {
        const char* channel;
        bool beta;
    } cases[] = {{"beta", true},     {"BETA", true},   {"Beta", true},
                 {"Release", false}, {"betas", false}, {" beta", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(AppInfo::isBeta(QJsonObject{{"VantobelChannel", c.channel}}), c.beta);
    }
}

TEST(AppInfo, CompiledValuesAreTheBuildsOwn)
{
    // The compiled value passes through the same lookup on both sides, so the test holds for any
    // build, even one that ends in a fallback.
    EXPECT_EQ(AppInfo::buildNumber(),
              AppInfo::buildNumber(QJsonObject{{"CFBundleVersion", BuildInfo::buildNumber}}));
    EXPECT_EQ(AppInfo::channel(),
              AppInfo::channel(QJsonObject{{"VantobelChannel", BuildInfo::channel}}));
    EXPECT_EQ(AppInfo::copyright(), QString::fromUtf8(BuildInfo::copyright));
}
