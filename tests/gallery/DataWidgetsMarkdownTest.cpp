/*
 * Pins what the Markdown renderer returns: the HTML and the list of headings with their ids. Most
 * expectations are complete strings, so a changed space, attribute or line break fails a test even
 * if a browser would show the same page. The tests share no state, and the ids start anew with
 * each render() call: a lone "#" gets "sec" in one test although another has already used it. The
 * guide page links to these ids from its sidebar, so a change here also changes those links.
 */
#include "gallery/DataWidgetsMarkdown.h"

#include <gtest/gtest.h>

namespace {

// Drops the heading list, for the cases that compare markup alone.
QString html(const QString& markdown)
{
    return DataWidgetsMarkdown::render(markdown).html;
}

struct Case {
    const char* name;
    const char* markdown;
    const char* html;
};

} // namespace

// Each block kind and the inline rules, as whole fragments.
TEST(DataWidgetsMarkdownTest, BlocksRenderAsGoldenFragments)
{
    // Blocks are joined by one line feed with none after the last, and lines inside a paragraph or
    // list item by a space, so "- a" followed by an indented "more" becomes "a more". Malformed
    // input mostly falls back to escaped text, as an unclosed link does, but five hashes yield
    // nothing at all. Table rows are neither padded nor cut: under three headings one row keeps
    // two cells and the next keeps five. A link target is trimmed, so "( sample.json )" gives href
    // "sample.json".
    const Case cases[] = {
        {"empty", "", ""},
        {"blank lines only", "  \n\t\n", ""},
        {"crlf is lf", "one\r\ntwo", "<p>one two</p>"},
        {"lone cr stays inside its line", "a\rb", "<p>a\rb</p>"},
        {"heading levels", "# One\n## Two\n### Three\n#### Four",
         "<h1 id=\"sec-one\">One</h1>\n<h2 id=\"sec-two\">Two</h2>\n"
         "<h3 id=\"sec-three\">Three</h3>\n<h4 id=\"sec-four\">Four</h4>"},
        {"no space after the hashes", "####Notes", "<h4 id=\"sec-notes\">Notes</h4>"},
        {"five hashes make nothing", "##### Notes", ""},
        {"lone hash", "#", "<h1 id=\"sec\"></h1>"},
        {"fence", "```json\n{\"a\": 1}\n  x\n```\nafter",
         "<pre><code>{&quot;a&quot;: 1}\n  x</code></pre>\n<p>after</p>"},
        {"empty fence", "```\n```", "<pre><code></code></pre>"},
        {"unclosed fence escapes markup", "```\n<script>alert(1)</script>\n# not a heading",
         "<pre><code>&lt;script&gt;alert(1)&lt;/script&gt;\n# not a heading</code></pre>"},
        {"table with alignment",
         "| Key | Type | Note |\n| :--- | :---: | ---: |\n| `id` | text | **must** |",
         "<div class=\"table-wrap\"><table><thead><tr><th>Key</th>"
         "<th style=\"text-align:center\">Type</th><th style=\"text-align:right\">Note</th>"
         "</tr></thead><tbody><tr><td><code>id</code></td>"
         "<td style=\"text-align:center\">text</td>"
         "<td style=\"text-align:right\"><strong>must</strong></td></tr></tbody></table></div>"},
        {"table rows keep their own lengths", "|a|b|c|\n|-|-|-|\n|1|2|\n|1|2|3|4|5|",
         "<div class=\"table-wrap\"><table><thead><tr><th>a</th><th>b</th><th>c</th></tr>"
         "</thead><tbody><tr><td>1</td><td>2</td></tr><tr><td>1</td><td>2</td><td>3</td>"
         "<td>4</td><td>5</td></tr></tbody></table></div>"},
        {"table without body", "|a|\n|--|",
         "<div class=\"table-wrap\"><table><thead><tr><th>a</th></tr></thead><tbody></tbody>"
         "</table></div>"},
        {"pipe lines without alignment row", "| a | b\n| c x |", "<p>| a | b | c x |</p>"},
        {"single pipe line", "| a |", "<p>| a |</p>"},
        {"separator with a letter", "|a|\n|-x-|", "<p>|a| |-x-|</p>"},
        {"list", "- a\n* b", "<ul><li>a</li><li>b</li></ul>"},
        {"blank line splits lists", "- a\n\n- b", "<ul><li>a</li></ul>\n<ul><li>b</li></ul>"},
        {"continuation", "- a\n  more", "<ul><li>a more</li></ul>"},
        {"unindented line ends the list", "- a\ntext", "<ul><li>a</li></ul>\n<p>text</p>"},
        {"stars item", "* * *", "<ul><li>* *</li></ul>"},
        {"paragraph stops at a heading", "text\n# Head",
         "<p>text</p>\n<h1 id=\"sec-head\">Head</h1>"},
        {"other syntax is text", "> quote\n1. one\n+ plus", "<p>&gt; quote 1. one + plus</p>"},
        {"escaping", "a < b & \"c\" 'd'", "<p>a &lt; b &amp; &quot;c&quot; 'd'</p>"},
        {"links", "[site](https://example.org/x) and [file]( sample.json )",
         "<p><a href=\"https://example.org/x\" target=\"_blank\" rel=\"noopener\">site</a> and "
         "<a href=\"sample.json\" target=\"_blank\" rel=\"noopener\">file</a></p>"},
        {"unclosed link stays literal", "[site](https://example.org",
         "<p>[site](https://example.org</p>"},
        {"code inside bold and link", "**`x` y** [`c`](u)",
         "<p><strong><code>x</code> y</strong> <a href=\"u\" target=\"_blank\" "
         "rel=\"noopener\"><code>c</code></a></p>"},
        {"syntax inside code stays literal", "`**b** [l](u)`", "<p><code>**b** [l](u)</code></p>"},
        {"double backtick is literal", "a `` b", "<p>a `` b</p>"},
        {"script in a paragraph", "<script>x()</script>",
         "<p>&lt;script&gt;x()&lt;/script&gt;</p>"},
    };
    // A failing case does not end the loop, so one run reports the names of all cases that differ.
    for (const Case& c : cases)
        EXPECT_EQ(html(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.html)) << c.name;
}

// Ids are slugs of the plain title; repeats count on per base id.
TEST(DataWidgetsMarkdownTest, HeadingIdsAndTitles)
{
    // The input mixes repeated titles, one that looks like a numbered repeat, and titles with few
    // or no usable letters, to cover how an id is formed and counted.
    const auto rendered = DataWidgetsMarkdown::render(QStringLiteral(
        "# `path` and **bold**\n## Fields\n## Fields\n### Fields\n## Fields 2\n# Tips & tricks\n"
        "# ...\n# Ünïcode\n#"));
    // The count belongs to the slug before any number is added. Three "Fields" give sec-fields, -2
    // and -3; "Fields 2" is the first with its own slug and so also gets sec-fields-2. A run of
    // other characters becomes one dash, as in "Tips & tricks", and dashes at the ends go:
    // "Ünïcode" loses its first letter and becomes n-code. "..." leaves no slug, so it gets plain
    // "sec" and the empty title after it "sec-2".
    const std::vector<DataWidgetsMarkdown::Heading> expected{
        {QStringLiteral("sec-path-and-bold"), QStringLiteral("path and bold")},
        {QStringLiteral("sec-fields"), QStringLiteral("Fields")},
        {QStringLiteral("sec-fields-2"), QStringLiteral("Fields")},
        {QStringLiteral("sec-fields-3"), QStringLiteral("Fields")},
        {QStringLiteral("sec-fields-2"), QStringLiteral("Fields 2")},
        {QStringLiteral("sec-tips-tricks"), QStringLiteral("Tips & tricks")},
        {QStringLiteral("sec"), QStringLiteral("...")},
        {QStringLiteral("sec-n-code"), QStringLiteral("Ünïcode")},
        {QStringLiteral("sec-2"), QString()},
    };
    EXPECT_EQ(rendered.headings, expected);
    // The id and title come from the text without its markers, while the heading in the page keeps
    // the code and bold markup.
    EXPECT_TRUE(rendered.html.startsWith(QStringLiteral(
        "<h1 id=\"sec-path-and-bold\"><code>path</code> and <strong>bold</strong></h1>")));
}

// The code-span placeholder cannot be forged from the text.
TEST(DataWidgetsMarkdownTest, PlaceholderCharacterInTheInputIsDropped)
{
    // Character 1, a zero and character 1 again imitate a reference to the first code span. If the
    // character survived, the text could be replaced by "code" a second time; with it dropped,
    // only the literal 0 is left.
    const QString forged = QString(QChar(1)) + QStringLiteral("0") + QChar(1);
    EXPECT_EQ(html(QStringLiteral("`code` ") + forged),
              QStringLiteral("<p><code>code</code> 0</p>"));
    // Here the forged text comes before the real span, and the output must not contain the
    // character at all, neither from the input nor left over from the renderer's own use.
    EXPECT_FALSE(html(forged + QStringLiteral(" `x`")).contains(QChar(1)));
}
