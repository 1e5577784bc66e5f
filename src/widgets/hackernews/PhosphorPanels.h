#pragma once

#include "look/TextKit.h"
#include "model/NewsTypes.h"
#include "widgets/hackernews/HNKit.h"

#include <optional>
#include <vector>

// The lead story of the phosphor look: a log header with its counts, the glowing rank, the
// title, byline and a signal meter, and a comment tail with the first comment and its first
// reply. A click above the tail opens the story, on the tail its discussion.
class PhosphorHeroView final : public HNPanelView {
    Q_OBJECT
public:
    explicit PhosphorHeroView(QWidget* parent = nullptr);

    void configure(const std::optional<NewsItem>& item, std::vector<HackerNewsComment> comments,
                   HackerNewsTab tab, int rank, int totalItems);
    const std::optional<NewsItem>& item() const { return m_item; }
    // The top of the comment tail as last drawn (180 before the first draw of a story).
    qreal threadZoneY() const { return m_threadZoneY; }
    // The link a click at the point opens; empty without a story.
    QUrl linkAt(QPointF point) const;
    // The tab tag and the path line beside the rank, each whole or shortened by whole pieces
    // or left out, and where the counts begin on their right.
    struct LeadTags {
        std::vector<TextKit::PlacedText> tags;
        qreal countsLeft = 0;
    };
    LeadTags leadTags() const;
    // The line shown where the thread cannot be, as last drawn: whole, or ending in "…" at
    // the width it is given.
    const std::optional<TextKit::PlacedText>& threadNote() const { return m_threadNote; }

    // Side margin, rank size and count column for a width.
    static qreal margin(qreal width) { return width >= 560 ? 20 : 14; }

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;

private:
    std::optional<NewsItem> m_item;
    std::vector<HackerNewsComment> m_comments;
    HackerNewsTab m_tab = HackerNewsTab::front;
    int m_rank = 1;
    int m_totalItems = 0;
    qreal m_threadZoneY = 180;
    std::optional<TextKit::PlacedText> m_threadNote;
};

// One compact row of the phosphor story column: rank, title, domain and byline, points with
// a bar scaled to the best story, the comment count and an arrow. A click opens the story.
class PhosphorStreamRowView final : public HNPanelView {
    Q_OBJECT
public:
    explicit PhosphorStreamRowView(QWidget* parent = nullptr);

    void configure(const std::optional<NewsItem>& item, int rank, qreal maxPoints,
                   bool showsDivider);
    const std::optional<NewsItem>& item() const { return m_item; }
    int rank() const { return m_rank; }
    bool showsDivider() const { return m_showsDivider; }
    // The points bar's fill for a width, none when the story has (almost) no points.
    std::optional<QRectF> barFill(qreal width) const;

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;

private:
    std::optional<NewsItem> m_item;
    int m_rank = 2;
    qreal m_maxPoints = 1;
    bool m_showsDivider = true;
};

// The one-line strip of an "Ask HN" story as a quotation with its counts, or a fallback line;
// a click opens the story, or the news site without one.
class PhosphorAskStripView final : public HNPanelView {
    Q_OBJECT
public:
    explicit PhosphorAskStripView(QWidget* parent = nullptr);

    void configure(const std::optional<NewsItem>& item, const QString& fallbackText);
    const std::optional<NewsItem>& item() const { return m_item; }
    QString fallbackText() const { return m_fallbackText; }

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;

private:
    std::optional<NewsItem> m_item;
    QString m_fallbackText;
};

namespace HNTabText {
// "Front", "New", "Ask HN", "Show HN", "Best".
QString name(HackerNewsTab tab);
// "front_page", "new", "ask", "show", "best".
QString path(HackerNewsTab tab);
} // namespace HNTabText
