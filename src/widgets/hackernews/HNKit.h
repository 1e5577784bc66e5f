#pragma once

#include "look/TextKit.h"
#include "look/TileInteractive.h"
#include "model/NewsTypes.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// The drawing kit of the Hacker News looks: the two looks' fixed colours, the short texts
// derived from stories, and two decorations. Everything draws into the painter it is given and
// keeps no state; the text drawing is TextKit's.
namespace HNKit {

QColor orange();
QColor phosphorGreen();
QColor phosphorBright();
QColor phosphorDim();
QColor phosphorFaint();
QColor phosphorCream();
QColor bbsAmber();
QColor bbsCyan();
QColor bbsGreen();
QColor bbsCream();
QColor bbsDim();
// "now", or whole minutes, hours or days followed by "m", "h" or "d".
QString ageText(const std::optional<QDateTime>& date,
                const QDateTime& now = QDateTime::currentDateTimeUtc());
// "just now", or the age followed by " ago".
QString ageLabel(const NewsItem& item, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Thousands separated by commas: "-4,200".
QString grouped(qint64 number);
// "1,234", or "—" without a value.
QString count(const std::optional<qint64>& number);
// The story's domain, else its link's host without a leading "www.", else the news site.
QString domain(const NewsItem& item);
// The points and the comments of all items.
std::pair<qint64, qint64> totals(const std::vector<NewsItem>& items);
// The story's discussion on the news site, else a link that is on the site, else the site.
QUrl commentsURL(const NewsItem& item);
// The news site's host and home page, read once.
QString siteHost();
QUrl siteHome();

// Black lines one point high from the top of the box down, `step` apart.
void drawScanlines(QPainter& painter, const QRectF& rect, qreal alpha, qreal step);
// Four corner marks of two strokes each, centred on the box's edges.
void drawCornerBrackets(QPainter& painter, const QRectF& rect, qreal length, const QColor& color,
                        qreal width);

} // namespace HNKit

// A layer whose content a callback draws, over the view's whole bounds. While it passes
// clicks through (the default) the views behind it receive them.
class HNDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit HNDrawingView(QWidget* parent = nullptr);

    std::function<void(QPainter&, const QRectF&)> drawBlock;
    bool passThrough() const { return m_passThrough; }
    void setPassThrough(bool passThrough);
    // Draws the layer into a painter of its size, as a paint does.
    void draw(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_passThrough = true;
};

// A plain container of a tile's layers and panels.
class HNCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit HNCanvasView(QWidget* parent = nullptr) : QWidget(parent) {}
};

// The shared behaviour of the looks' clickable panels: they take their own clicks (a release
// inside the bounds after a press inside), show the pointing hand and track hovering.
class HNPanelView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit HNPanelView(QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    // Hands a web link to the desktop; anything else opens nothing.
    static void openLink(const QUrl& url);
    // Draws the panel into a painter of its size, as a paint does.
    virtual void draw(QPainter& painter) = 0;
    // The moment the panel's ages are told from: when its stories were given, so that every
    // paint of them says the same until new ones come.
    QDateTime shownAt() const;
    void setShownAt(const QDateTime& at) { m_shownAt = at; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A release at a point inside the bounds.
    virtual void clicked(QPointF point) = 0;
    // The pointer moved over the view.
    virtual void hovered(QPointF point) { Q_UNUSED(point); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
    QDateTime m_shownAt;
};

// Repaints views only where their drawing changes: each view's drawing is taken before a
// change of its data and again after it, and only the cells that differ are painted again.
class HNChangedPixels {
public:
    void watch(QWidget* view, std::function<void(QPainter&)> draw);
    // After the change: repaints where each watched view now draws differently.
    void repaint();
    // The cells, eight device pixels square, where two drawings of one size differ, in the
    // drawings' own coordinates.
    static QRegion differing(const QImage& before, const QImage& after);

private:
    static QImage drawing(QWidget* view, const std::function<void(QPainter&)>& draw);
    struct Watched {
        QPointer<QWidget> view;
        std::function<void(QPainter&)> draw;
        QImage before;
    };
    std::vector<Watched> m_watched;
};
