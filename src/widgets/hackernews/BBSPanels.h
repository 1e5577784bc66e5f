#pragma once

#include "look/TextKit.h"
#include "model/NewsTypes.h"
#include "widgets/hackernews/HNKit.h"

#include <optional>
#include <vector>

// The colours the bulletin-board tile and its panels share.
namespace BBS {
QColor panelBG();
QColor border();
QColor selectedInk(); // dark ink on orange
} // namespace BBS

// What the three bulletin-board panels share: the framed box with a title plate, a tag plate
// and orange corner marks.
class BBSPanelView : public HNPanelView {
    Q_OBJECT
public:
    using HNPanelView::HNPanelView;
    // The bounds inset by 0.5 horizontally and 8 vertically.
    QRectF box() const;

protected:
    void drawFrame(QPainter& painter, const QString& title, const QString& tag) const;
};

// The lead story big: rank, tab and age tags, counts, title, byline, a score bar, up to two
// of its comments, and the buttons that open the story and its discussion.
class BBSLeadPanelView final : public BBSPanelView {
    Q_OBJECT
public:
    explicit BBSLeadPanelView(QWidget* parent = nullptr);

    void configure(const std::optional<NewsItem>& item, HackerNewsTab tab, int rank,
                   int totalItems);
    const std::optional<NewsItem>& item() const { return m_item; }
    qreal threadStartY() const { return m_threadStartY; }
    // The buttons side by side inside the panel, each text whole: where the panel is narrow
    // the comments button takes the room its text needs from the other, then both texts close
    // up and take a smaller face, and at the last the comments count reads "300 C".
    struct Buttons {
        QRectF open, comments;
        QString commentsLabel;
        QFont font;
        qreal kern = 0.7;
    };
    Buttons buttonRects() const;
    // The line shown where the thread cannot be, as last drawn: whole, or ending in "…" at
    // the width it is given.
    const std::optional<TextKit::PlacedText>& threadNote() const { return m_threadNote; }
    // The tab and age tags beside the rank, each whole or left out, and where the counts
    // begin on their right.
    struct LeadTags {
        std::vector<TextKit::PlacedText> tags;
        qreal countsLeft = 0;
    };
    LeadTags leadTags() const;
    // The author and the story's host below the title, each whole: on one line where both
    // fit, in smaller type where that makes them fit, else the host on a line of its own.
    struct Byline {
        std::vector<TextKit::PlacedText> pieces; // "by …", then the separator and the host
        qreal bottom = 0;
    };
    Byline byline() const;
    // The link a click at the point opens; empty without a story.
    QUrl linkAt(QPointF point) const;

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;
    void hovered(QPointF point) override;

private:
    bool narrow() const { return width() < 430; }
    qreal pad() const { return narrow() ? 14 : 18; }
    // The lead story's title: its box and its style.
    std::pair<QRectF, TextKit::TextStyle> titleBox() const;

    std::optional<NewsItem> m_item;
    std::vector<HackerNewsComment> m_comments;
    HackerNewsTab m_tab = HackerNewsTab::front;
    int m_rank = 1;
    int m_totalItems = 0;
    qreal m_threadStartY = 150;
    std::optional<TextKit::PlacedText> m_threadNote;
    int m_hoveredButton = -1;
};

// The story listing: up to ten rows with rank, title, source, a heat bar, points and comments;
// the first row is always highlighted. A click on a row opens its story.
class BBSBoardPanelView final : public BBSPanelView {
    Q_OBJECT
public:
    explicit BBSBoardPanelView(QWidget* parent = nullptr);

    void configure(const std::vector<NewsItem>& items, HackerNewsTab tab);
    const std::vector<NewsItem>& items() const { return m_items; }
    int hoveredRow() const { return m_hoveredRow; }
    // The row under a point, −1 for none.
    int rowIndex(QPointF point) const;
    qreal rowHeight() const;
    // The heat bar's fill of a row, none without points.
    std::optional<QRectF> heatFill(std::size_t row) const;

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;
    void hovered(QPointF point) override;

private:
    std::vector<NewsItem> m_items;
    HackerNewsTab m_tab = HackerNewsTab::front;
    int m_hoveredRow = -1;
};

// The lead story's live thread: up to six comments, replies indented, and a prompt with the
// discussion's address. A click opens the discussion.
class BBSThreadPanelView final : public BBSPanelView {
    Q_OBJECT
public:
    explicit BBSThreadPanelView(QWidget* parent = nullptr);

    void configure(const std::optional<NewsItem>& item, std::vector<HackerNewsComment> comments);
    // How many comments the last draw showed.
    int drawnComments() const { return m_drawn; }
    // The comment text as shown: whole below 93 characters, else 91 and "…".
    static QString shownText(const QString& text);

    void draw(QPainter& painter) override;

protected:
    void clicked(QPointF point) override;

private:
    std::optional<NewsItem> m_item;
    std::vector<HackerNewsComment> m_comments;
    int m_drawn = 0;
};

// "FRONT PAGE", "NEW STORIES", …; "[ FRONT PAGE ]" or "[ NEW ]" for the lead tags.
namespace BBSText {
QString listName(HackerNewsTab tab);
QString leadTag(HackerNewsTab tab);
} // namespace BBSText
