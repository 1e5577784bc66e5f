/*
 * Builds the settings form for Hacker News and writes the choices back. The constructor fills the
 * style popup and the embedded feed editor from the given config, and apply reads both controls
 * into the config being saved. The current tab has no control here, so apply carries it over from
 * that config.
 */
#include "HackerNewsEditor.h"

#include "look/EditorKit.h"
#include "tiles/ListEditors.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// Runs parallel to the popup labels in the constructor: select and selected both go through this
// list, so the two must keep the same order.
const std::vector<HackerNewsStyle> hackerNewsStyles{HackerNewsStyle::phosphor,
                                                    HackerNewsStyle::bbs};

// The Hacker News hints wrap at this width rather than the window's.
constexpr int hackerNewsHintWidth = 560;

} // namespace

HackerNewsEditor::HackerNewsEditor(const WidgetConfig& config)
{
    m_style = popup({"Phosphor CRT", "Hacker BBS"}, 260);
    select(m_style, hackerNewsStyles,
           config.hackerNews ? config.hackerNews->style : HackerNewsStyle::phosphor);
    m_feed = new FeedEditor({config.effectivePulseFeed()}, true);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Style"));
    add(stack, m_style);
    addWidthHint(stack,
                 QStringLiteral("Phosphor CRT renders the front page as a green terminal "
                                "with a live stream and comment tail. Hacker BBS frames it "
                                "as an old-school ANSI board with a top-10 table and thread "
                                "log. Tabs on the tile switch between Front, New, Ask HN, "
                                "Show HN, and Best."),
                 hackerNewsHintWidth);
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Front page source"));
    addFull(stack, m_feed);
    addWidthHint(stack,
                 QStringLiteral("The default Hacker News feed adds points, comment counts, "
                                "authors, domains, and top comments from the keyless HN "
                                "API. A custom RSS or Atom URL still works and uses the RSS "
                                "fallback."),
                 hackerNewsHintWidth);
}

void HackerNewsEditor::apply(WidgetConfig& config)
{
    // This fresh value replaces the whole hackerNews block, so a field that is not set here falls
    // back to its default.
    HackerNewsConfig value;
    value.style = selected(m_style, hackerNewsStyles);
    value.tab = config.hackerNews ? config.hackerNews->tab : HackerNewsTab::front;
    config.hackerNews = value;
    m_feed->apply(config);
}
