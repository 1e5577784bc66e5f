/*
 * Feeds small JSON documents to TemplateDefinition::fromBytes and checks which are accepted, which
 * defaults follow, and that toBytes writes text that reads back equal. Most cases splice extra
 * keys into one minimal valid document, so a refusal comes from the spliced key. Only a
 * json::DecodeError counts as unreadable; another exception type leaves the helper and fails the
 * test. The last two tests cover slugs for file names and the exact text of TemplateError
 * messages.
 */
#include "datawidgets/TemplateDefinition.h"
#include "datawidgets/TemplateError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Both fragments must begin with a comma, because each is pasted after an existing member. With
// extraRender set to ,"limit":"6" the document ends in "render":{"type":"list","limit":"6"}}.
QByteArray minimal(const QString& extraTop = {}, const QString& extraRender = {})
{
    // The two-argument arg() fills both markers in one pass, so a percent sign inside a fragment
    // is not substituted again.
    return QStringLiteral(R"({"id":"rates","title":"Rates","request":{"url":"https://x.test/a"},)"
                          R"("render":{"type":"list"%2}%1})")
        .arg(extraTop, extraRender)
        .toUtf8();
}

bool readable(const QByteArray& bytes)
{
    try {
        TemplateDefinition::fromBytes(bytes);
        return true;
    } catch (const json::DecodeError&) {
        return false;
    }
}

TEST(TemplateDefinition, AMinimalDocumentIsCompleteWithEveryOptionalFieldEmpty)
{
    const TemplateDefinition d = TemplateDefinition::fromBytes(minimal());
    EXPECT_EQ(d.id, "rates");
    // This asks whether a value is present, not whether it is zero: a refresh of 0 would count as
    // set.
    EXPECT_FALSE(d.version || d.icon || d.span || d.height || d.refresh || d.request.method ||
                 d.request.headers || d.render.items || d.render.columns || d.render.blocks);
    EXPECT_EQ(d.effectiveHeight(), 380);
    EXPECT_EQ(d.refreshInterval(), 300);
}

TEST(TemplateDefinition, AnyWrongTypeMakesTheWholeDocumentUnreadable)
{
    // Each row leaves at least one fragment empty, so a result can be pinned on a single key.
    const struct {
        QString top;
        QString render;
        bool readable;
    } cases[] = {
        {{}, {}, true},
        {QStringLiteral(R"(,"refresh":"600")"), {}, false}, // digits as text
        {QStringLiteral(R"(,"refresh":600.5)"), {}, false}, // a fraction in an integer key
        {QStringLiteral(R"(,"refresh":null)"), {}, true},   // null reads as absent
        {QStringLiteral(R"(,"refresh":600)"), {}, true},
        {QStringLiteral(R"(,"icon":12)"), {}, false},
        {QStringLiteral(R"(,"unknown":{"deep":[1,2]})"), {}, true},
        {{}, QStringLiteral(R"(,"sortDescending":1)"), false},
        {{}, QStringLiteral(R"(,"weight":2)"), true}, // a number key takes integers
        {{}, QStringLiteral(R"(,"limit":"6")"), false},
        {{}, QStringLiteral(R"(,"columns":[{"header":"No key"}])"), false},
        {{}, QStringLiteral(R"(,"columns":[42])"), false},
        {{}, QStringLiteral(R"(,"thresholds":[{"min":1}])"), false}, // no colour
        {{}, QStringLiteral(R"(,"blocks":[{"value":"x"}])"), false}, // a block without type
    };
    for (const auto& c : cases)
        EXPECT_EQ(readable(minimal(c.top, c.render)), c.readable)
            << c.top.toStdString() << c.render.toStdString();

    // These are written out in full because minimal() cannot leave out the render object, its type
    // or the plain request.
    EXPECT_FALSE(readable(R"({"id":"a","title":"A","request":{"url":"u"}})")); // no render
    EXPECT_FALSE(readable(R"({"id":"a","title":"A","request":{"url":"u"},"render":{}})"));
    EXPECT_FALSE(readable(
        R"({"id":"a","title":"A","request":{"url":"u","headers":{"X-Key":1}},"render":{"type":"list"}})"));
    EXPECT_FALSE(readable("[1,2]"));
    EXPECT_FALSE(readable("not json"));
}

TEST(TemplateDefinition, EffectiveHeightByHeightOrRenderer)
{
    // A given height is clamped: 100 rises to 150, 2000 drops to 720, and 400 is kept even though
    // a stat alone would get 210. Without one the renderer decides, whatever its letter case, and
    // the unsupported chart gets 380, the same as list.
    const struct {
        QString top;
        QString type;
        double height;
    } cases[] = {
        {QStringLiteral(R"(,"height":100)"), QStringLiteral("list"), 150},
        {QStringLiteral(R"(,"height":2000)"), QStringLiteral("list"), 720},
        {QStringLiteral(R"(,"height":400)"), QStringLiteral("stat"), 400},
        {{}, QStringLiteral("Sparkline"), 250},
        {{}, QStringLiteral("stat"), 210},
        {{}, QStringLiteral("TABLE"), 360},
        {{}, QStringLiteral("image"), 300},
        {{}, QStringLiteral("panel"), 390},
        {{}, QStringLiteral("chart"), 380},
    };
    for (const auto& c : cases) {
        TemplateDefinition d = TemplateDefinition::fromBytes(minimal(c.top));
        // minimal() fixes the type to list, so it is replaced after decoding; effectiveHeight()
        // has to follow the current field.
        d.render.type = c.type;
        EXPECT_EQ(d.effectiveHeight(), c.height) << c.type.toStdString();
    }
}

TEST(TemplateDefinition, WritesNoNullsAndReadsBackEqual)
{
    TemplateDefinition d = TemplateDefinition::fromBytes(
        minimal(QStringLiteral(
                    R"(,"span":4,"request":{"url":"https://x.test/a/b","headers":{"X-Key":""}})"),
                QStringLiteral(R"(,"blocks":[{"type":"stat","value":"v","height":120}])")));
    const QByteArray bytes = d.toBytes();
    EXPECT_FALSE(bytes.contains("null"));
    // An absent optional loses its key as well, rather than being written as null.
    EXPECT_FALSE(bytes.contains("\"icon\""));
    EXPECT_TRUE(bytes.contains("https://x.test/a/b")); // slashes not escaped
    EXPECT_EQ(TemplateDefinition::fromBytes(bytes), d);
}

TEST(TemplateDefinition, OnlySlugsMayNameAFile)
{
    // Lower-case letters, digits and hyphens pass. A slash or a dot is refused, so an id cannot
    // name another folder or bring its own extension.
    for (const char* id : {"rates", "usgs-2-5", "a"})
        EXPECT_TRUE(TemplateDefinition::isSlug(QString::fromUtf8(id))) << id;
    for (const char* id : {"", "../x", "a/b", "Rates", "caf\xC3\xA9", ".", "a b", "a.json"})
        EXPECT_FALSE(TemplateDefinition::isSlug(QString::fromUtf8(id))) << id;
}

TEST(TemplateError, DescriptionsQuoteWhatFailed)
{
    // An empty id gets its own sentence, as there is no name to quote.
    EXPECT_EQ(TemplateError::missingDefinition({}).errorDescription(),
              "No widget definition is selected.");
    EXPECT_EQ(TemplateError::missingDefinition("rates").errorDescription(),
              QString::fromUtf8("Widget definition “rates” was not found in the Widgets folder."));
    EXPECT_EQ(
        TemplateError::unsupportedRenderer("Chart").errorDescription(),
        QString::fromUtf8(
            "Unsupported renderer “Chart”. Use list, stat, sparkline, table, image, or panel."));
    EXPECT_STREQ(TemplateError::invalidResponse().what(), "The response was not valid JSON.");
}

} // namespace
