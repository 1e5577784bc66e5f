#pragma once

#include "look/TextKit.h"
#include "look/TileInteractive.h"
#include "model/NewsTypes.h"
#include "model/NewsWireTypes.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <optional>

// What the three story views of the news wire share: the story, the accent, hover tracking,
// and a release inside the view opening the story's link (a web link only).
class NewsStoryView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit NewsStoryView(const QColor& accent, QWidget* parent = nullptr);

    std::optional<NewsItem> item;
    QColor accent;
    NewsChannel channel = NewsChannel::all;
    bool isLast = false;
    bool hovering() const { return m_hovering; }
    // How opaque the view draws (a page fading in after a rotation).
    qreal fade() const { return m_fade; }
    void setFade(qreal fade);

    // Starts over for the current story's picture: the one in memory at once, else a load on
    // the picture pool whose result is kept only while the view still waits for that address.
    void loadImage();
    // Drops the picture and any load in flight.
    void clearImage();
    const std::optional<QImage>& image() const { return m_image; }
    QString imageToken() const { return m_imageToken; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
    qreal m_fade = 1;
    std::optional<QImage> m_image;
    QString m_imageToken;
};

// The lead story as a picture card: photograph or placeholder under a scrim, the outlet and
// status chips, and from the bottom up the meta line, the summary, the headline and the topic.
class NewsFrontHeroView final : public NewsStoryView {
    Q_OBJECT
public:
    NewsFrontHeroView(NewsChannel channel, const QColor& accent, bool showsSummary,
                      QWidget* parent = nullptr);

    QString topic;
    QStringList related;
    bool showsSummary() const { return m_showsSummary; }
    // "5 MIN AGO   ·   3 MIN READ   ·   ALSO ON ARS TECHNICA + 2".
    QString metaLine() const;
    // Whether the summary shows at the view's width.
    bool showsSummaryNow() const;
    // The headline's size and line limit at a width.
    static qreal headlineSize(qreal width);
    static int headlineLines(qreal width) { return width < 500 ? 4 : 3; }
    // The headline's box height for a view `width` wide whose text column is `textWidth`.
    static qreal headlineHeight(const QString& title, qreal width, qreal textWidth);
    static TextKit::TextStyle headlineStyle(qreal size);
    // Whether a story dated so is still developing (under two hours old).
    static bool isDeveloping(const std::optional<QDateTime>& date, const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showsSummary;
};

// A brief: a 92 × 64 thumbnail, then the outlet, its age and the headline.
class NewsFrontBriefRow final : public NewsStoryView {
    Q_OBJECT
public:
    using NewsStoryView::NewsStoryView;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A numbered latest story: rank, headline, outlet and age.
class NewsFrontLatestRow final : public NewsStoryView {
    Q_OBJECT
public:
    NewsFrontLatestRow(int rank, const QColor& accent, QWidget* parent = nullptr);
    int rank = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
