#pragma once

#include "look/TileView.h"
#include "model/NewsTypes.h"
#include "tiles/LinkRowView.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <optional>
#include <vector>

// One headline: the title, the source with the story's age, and a small arrow. A click
// released inside the row opens the story's link.
class NewsRowView : public LinkRowView {
    Q_OBJECT
public:
    NewsRowView(const NewsItem& item, bool hero, QWidget* parent = nullptr);

    const NewsItem& item() const { return m_item; }
    bool isHero() const { return m_hero; }
    // The row's full height, fixed when it is built.
    qreal rowHeight() const { return m_rowHeight; }
    qreal titleHeight() const { return m_titleHeight; }
    qreal metaHeight() const { return m_metaHeight; }
    // The title as laid out: up to two lines for the hero row, one otherwise.
    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& metaLabel() const { return m_meta; }
    QStringList titleLines() const;
    QRectF arrowRect() const { return m_arrow; }
    // Shows another story (or the same one later) in the row as it stands: only the title
    // and the meta line whose texts changed are painted again.
    void showItem(const NewsItem& item);

    // The line height of the plain face at a base size (grown by the widget text offset),
    // whatever face the preset gives the title.
    static qreal lineHeight(qreal size, QFont::Weight weight);

    struct Frames {
        QRectF title, meta, arrow;
    };
    static Frames frames(const QSizeF& size, bool hero, qreal titleHeight, qreal metaHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTexts();
    // The meta line for the frame it has: the source, cut where it must be, then the age.
    void fitMeta();

    NewsItem m_item;
    bool m_hero;
    qreal m_titleHeight;
    qreal m_metaHeight;
    qreal m_rowHeight;
    PaintedText m_title;
    PaintedText m_meta;
    QString m_age;
    QRectF m_arrow;
};

// The latest headlines of a widget's feeds: a large first story, then plain rows, six at
// most; the header counts every story given.
class NewsTile final : public TileView {
    Q_OBJECT
public:
    enum class Style { headlines };

    // A given title, even an empty one, replaces "Headlines".
    explicit NewsTile(const std::vector<NewsItem>& items, Style style = Style::headlines,
                      const std::optional<QString>& title = std::nullopt,
                      QWidget* parent = nullptr);

    const std::vector<NewsRowView*>& rows() const { return m_rows; }
    // Shows new stories on the rows as they stand, repainting only the texts that changed;
    // false when they need another number of rows.
    bool showItems(const std::vector<NewsItem>& items);

    static constexpr std::size_t maxRows = 6;
    // "<count> stories", the same word for every count.
    static QString storiesText(std::size_t count);

protected:
    void layoutContent(QRect rect) override;

private:
    std::vector<NewsRowView*> m_rows;
    std::size_t m_storyCount;
};
