#pragma once

#include "model/NewsTypes.h"
#include "model/NewsWireTypes.h"
#include "model/WidgetConfig.h"
#include "services/NewsService.h"

#include <QColor>

#include <vector>

// The news wire's built-in channels: each a fixed list of outlet feeds and three colours of
// its own that follow neither the theme nor the appearance.
//
// Every feed host is a ServiceHosts entry named "news" + the outlet ("newsTheVerge", …).
class NewsTickerService {
public:
    NewsTickerService() = delete;

    // The channel's feeds in display order, each with a fresh identifier.
    static std::vector<WidgetConfig::Feed> sources(NewsChannel channel);
    // The accent of the channel's front page and the two ends of its backdrop.
    static QColor wireAccent(NewsChannel channel);
    static QColor backdropTop(NewsChannel channel);
    static QColor backdropBottom(NewsChannel channel);
    // 1 for the all-outlets channel, so no outlet fills it; 2 for the others.
    static int perSourceCap(NewsChannel channel);

    // The channel's front page through NewsService::multiSource. Blocks; call it on a worker
    // thread. Links that are not http or https are cleared (nothing opens) and pictures that
    // are not are dropped; titles and summaries are kept to what the front page can show.
    // Throws ServiceError::empty when no feed gives a story.
    static NewsService::Result fetch(NewsChannel channel, int limit);

    // The clean-up fetch applies to one story.
    static NewsItem sanitized(NewsItem item);
};
