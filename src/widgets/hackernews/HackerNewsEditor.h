#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class FeedEditor;
class QComboBox;

// The Hacker News style and front-page feed. Save writes more than it shows: it keeps the tab the
// tile left, and embeds the feed editor.
class HackerNewsEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit HackerNewsEditor(const WidgetConfig& config);
    // The style here, the tab as the tile left it, and the front-page feed.
    void apply(WidgetConfig& config) override;
    QComboBox* stylePopup() const { return m_style; }
    FeedEditor* feedEditor() const { return m_feed; }

private:
    QComboBox* m_style;
    FeedEditor* m_feed;
};
