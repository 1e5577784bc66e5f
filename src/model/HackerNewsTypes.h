#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One comment of the lead story, as plain text.
struct HackerNewsComment {
    QString id; // the item number in decimal
    QString author;
    QString text;
    std::optional<QDateTime> date;
    qint64 depth = 0; // 0 for a direct reply to the story, 1 for a reply to that

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("author", author);
        v.field("text", text);
        v.field("date", date);
        v.field("depth", depth);
    }
    bool operator==(const HackerNewsComment&) const = default;
};

// Which of the two drawn tiles shows the stories.
enum class HackerNewsStyle { phosphor, bbs };
VANTOBEL_JSON_ENUM(HackerNewsStyle, phosphor, bbs)

// Which story list is fetched. The case for the newest stories is stored as "new", which is
// no identifier here.
enum class HackerNewsTab { front, new_, ask, show, best };

inline const json::EnumTable<HackerNewsTab>& jsonEnumTable(HackerNewsTab)
{
    static const json::EnumTable<HackerNewsTab> table{{
        {HackerNewsTab::front, QStringLiteral("front")},
        {HackerNewsTab::new_, QStringLiteral("new")},
        {HackerNewsTab::ask, QStringLiteral("ask")},
        {HackerNewsTab::show, QStringLiteral("show")},
        {HackerNewsTab::best, QStringLiteral("best")},
    }};
    return table;
}

// The settings of one Hacker News widget; an absent slot means these defaults.
struct HackerNewsConfig {
    HackerNewsStyle style = HackerNewsStyle::phosphor;
    HackerNewsTab tab = HackerNewsTab::front;

    template <class V> void codec(V& v)
    {
        v.field("style", style, json::Default);
        v.field("tab", tab, json::Default);
    }
    bool operator==(const HackerNewsConfig&) const = default;
};
