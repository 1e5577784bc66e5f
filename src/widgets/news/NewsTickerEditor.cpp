/*
 * Builds the news wire's settings form and turns its controls back into a config. The constructor
 * selects popup entries from the stored values, and apply reads the entries back through the same
 * value lists, so a popup's position is what links a label to its value.
 */
#include "NewsTickerEditor.h"

#include "look/EditorKit.h"

#include <QCheckBox>
#include <QComboBox>

using namespace EditorKit;

namespace {

// The popup shows the channels in this order, and apply maps the chosen position back through the
// same list.
const std::vector<NewsChannel> newsChannels{NewsChannel::all, NewsChannel::tech,
                                            NewsChannel::science, NewsChannel::design,
                                            NewsChannel::world};

} // namespace

const std::vector<qint64>& NewsTickerEditor::rotationSeconds()
{
    // Matches the labels in the constructor position by position: 30 is "30 seconds", 300 is "5
    // minutes". Adding or moving a value in one list alone would store a time other than the one
    // shown.
    static const std::vector<qint64> values{30, 60, 120, 300};
    return values;
}

NewsTickerEditor::NewsTickerEditor(const NewsTickerConfig& config)
{
    QStringList channels;
    for (NewsChannel channel : newsChannels)
        channels << newsChannelTitle(channel);
    m_channel = popup(channels);
    select(m_channel, newsChannels, config.channel);
    m_rotation = popup({"30 seconds", "1 minute", "2 minutes", "5 minutes"});
    // The tile never rotates faster than every 15 seconds or slower than hourly.
    m_rotation->setCurrentIndex(
        presetIndex(rotationSeconds(), std::clamp<qint64>(config.rotateSeconds, 15, 3600)));
    m_summary = checkbox(QStringLiteral("Show a short story summary"), config.showsSummary);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Channel"));
    addFull(stack, m_channel);
    addHint(stack, QStringLiteral("Each channel mixes several curated sites: tech, science, "
                                  "design, world, or everything together."));
    addCaption(stack, QStringLiteral("Story rotation"));
    addFull(stack, m_rotation);
    addHint(stack, QStringLiteral("The wire advances through the headline queue on this timer. "
                                  "Feeds refresh in the background every 5 minutes."));
    addCaption(stack, QStringLiteral("Story"));
    add(stack, m_summary);
}

void NewsTickerEditor::apply(WidgetConfig& config)
{
    // Starts from the defaults, not from the config passed in, so a field added to
    // NewsTickerConfig must also be set here or applying the form resets it.
    NewsTickerConfig value;
    value.channel = selected(m_channel, newsChannels);
    value.rotateSeconds = selected(m_rotation, rotationSeconds());
    value.showsSummary = m_summary->isChecked();
    config.newsTicker = value;
}
