/*
 * Turns stories into the short texts, totals and links of the Hacker News looks, and supplies the
 * widget behaviour they build on. Mouse events on a panel end in its clicked and hovered hooks,
 * and both drawing widgets route paintEvent through a public draw, so one drawing can go to the
 * screen or into an image. HNChangedPixels takes such a drawing as a callback: watch has to run
 * before the data changes and repaint after it.
 */
#include "widgets/hackernews/HNKit.h"

#include "look/Fonts.h"
#include "widgets/hackernews/HackerNewsService.h"

#include "look/UrlOpener.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <cstring>

namespace HNKit {

using namespace TextKit;

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

} // namespace

QColor orange()
{
    return rgb(1.0, 0.541, 0.239);
}
QColor phosphorGreen()
{
    return rgb(0.373, 0.941, 0.549);
}
QColor phosphorBright()
{
    return rgb(0.608, 1.0, 0.714);
}
QColor phosphorDim()
{
    return rgb(0.345, 0.659, 0.463);
}
QColor phosphorFaint()
{
    return rgb(0.173, 0.416, 0.271);
}
QColor phosphorCream()
{
    return rgb(0.886, 0.984, 0.91);
}
QColor bbsAmber()
{
    return rgb(1.0, 0.769, 0.42);
}
QColor bbsCyan()
{
    return rgb(0.435, 0.89, 1.0);
}
QColor bbsGreen()
{
    return rgb(0.549, 0.941, 0.659);
}
QColor bbsCream()
{
    return rgb(0.957, 0.914, 0.847);
}
QColor bbsDim()
{
    return rgb(0.62, 0.557, 0.478);
}

// Integer division rounds down, so 3599 seconds give "59m" and 86399 give "23h". Days are the
// largest unit: 400 days read "400d". A date later than now gives a negative difference and falls
// under "now".
QString ageText(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date)
        return QStringLiteral("now");
    const qint64 s = date->secsTo(now);
    if (s < 60)
        return QStringLiteral("now");
    if (s < 3600)
        return QString::number(s / 60) + QLatin1Char('m');
    if (s < 86400)
        return QString::number(s / 3600) + QLatin1Char('h');
    return QString::number(s / 86400) + QLatin1Char('d');
}

QString ageLabel(const NewsItem& item, const QDateTime& now)
{
    const QString age = ageText(item.date, now);
    // Depends on the exact word ageText returns for its lowest step; changing it there without
    // changing it here would give "now ago".
    return age == QLatin1String("now") ? QStringLiteral("just now") : age + QStringLiteral(" ago");
}

QString grouped(qint64 number)
{
    // The sign is taken off in unsigned arithmetic because the lowest qint64 has no positive
    // counterpart and negating it directly would overflow.
    const quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    const QString digits = QString::number(magnitude);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 4200 that is
        // at i = 1, with three left, giving "4,200".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return number < 0 ? QLatin1Char('-') + out : out;
}

QString count(const std::optional<qint64>& number)
{
    return number ? grouped(*number) : QStringLiteral("\u2014");
}

QString siteHost()
{
    static const QString host = HackerNewsService::siteHost();
    return host;
}

QUrl siteHome()
{
    // The path is emptied so that callers can put their own on it, as commentsURL does with
    // "/item".
    static const QUrl home = [] {
        QUrl url(HackerNewsService::siteBase());
        url.setPath(QString());
        return url;
    }();
    return home;
}

QString domain(const NewsItem& item)
{
    if (item.domain) {
        // A domain of nothing but spaces counts as missing and falls through to the link's host.
        const QString trimmed = item.domain->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    QString host = item.link.host();
    if (!host.isEmpty()) {
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        return host;
    }
    return siteHost();
}

std::pair<qint64, qint64> totals(const std::vector<NewsItem>& items)
{
    // A story without points or comments adds 0, so these sums cannot tell a missing value from a
    // real zero, unlike count.
    qint64 points = 0, comments = 0;
    for (const auto& item : items) {
        points += item.points.value_or(0);
        comments += item.commentCount.value_or(0);
    }
    return {points, comments};
}

QUrl commentsURL(const NewsItem& item)
{
    if (item.hnID) {
        QUrl page = siteHome();
        page.setPath(QStringLiteral("/item"));
        // Percent-encoding keeps the id a single query value: "1&x" becomes "1%26x" instead of
        // starting a second parameter.
        page.setQuery(QStringLiteral("id=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(*item.hnID)));
        if (page.isValid())
            return page;
    }
    // Without an id, the story's own link serves if its host contains the site's name. Dropping
    // "news." first lets the site's other subdomains match too; an empty name is ruled out because
    // every string contains it.
    const QString site =
        siteHost().startsWith(QLatin1String("news.")) ? siteHost().mid(5) : siteHost();
    if (!site.isEmpty() && item.link.host().contains(site))
        return item.link;
    return siteHome();
}

void drawScanlines(QPainter& painter, const QRectF& rect, qreal a, qreal step)
{
    // A step of zero or less would never bring y to the bottom, and the loop would not end.
    if (rect.height() <= 0 || step <= 0)
        return;
    const QColor black = alpha(Qt::black, a);
    for (qreal y = rect.top(); y < rect.bottom(); y += step)
        painter.fillRect(QRectF(rect.left(), y, rect.width(), 1), black);
}

void drawCornerBrackets(QPainter& painter, const QRectF& r, qreal l, const QColor& color,
                        qreal width)
{
    painter.save();
    QPen pen(color, width);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Each mark is one path through its corner point, so the two strokes join there instead of
    // overlapping, which would show as a darker spot in a translucent colour.
    const auto corner = [&](QPointF a, QPointF b, QPointF c) {
        QPainterPath path(a);
        path.lineTo(b);
        path.lineTo(c);
        painter.drawPath(path);
    };
    corner({r.left(), r.top() + l}, r.topLeft(), {r.left() + l, r.top()});
    corner({r.right() - l, r.top()}, r.topRight(), {r.right(), r.top() + l});
    corner({r.right(), r.bottom() - l}, r.bottomRight(), {r.right() - l, r.bottom()});
    corner({r.left() + l, r.bottom()}, r.bottomLeft(), {r.left(), r.bottom() - l});
    painter.restore();
}

} // namespace HNKit

HNDrawingView::HNDrawingView(QWidget* parent) : QWidget(parent)
{
    // Sets the attribute to match m_passThrough's initial value; from then on setPassThrough
    // changes the two together.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void HNDrawingView::setPassThrough(bool passThrough)
{
    m_passThrough = passThrough;
    setAttribute(Qt::WA_TransparentForMouseEvents, passThrough);
}

void HNDrawingView::paintEvent(QPaintEvent*)
{
    if (!drawBlock)
        return;
    QPainter painter(this);
    draw(painter);
}

void HNDrawingView::draw(QPainter& painter)
{
    if (!drawBlock)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Passes the whole bounds, not the area being repainted, so a block can place its content by
    // the view's size; the painter clips the rest.
    drawBlock(painter, QRectF(rect()));
}

void HNPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

QDateTime HNPanelView::shownAt() const
{
    // Until a moment is set, each call returns the current time, so ages can move on between two
    // paints.
    return m_shownAt.isValid() ? m_shownAt : QDateTime::currentDateTimeUtc();
}

// Renders at device resolution, with sizes rounded up and at least one pixel: 101 points at ratio
// 1.5 need 152 pixels. With the ratio set on the image, the callback still draws in the view's own
// points.
QImage HNChangedPixels::drawing(QWidget* view, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = view->devicePixelRatioF();
    QImage image(std::max(1, int(std::ceil(view->width() * ratio))),
                 std::max(1, int(std::ceil(view->height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels. Without this fill, parts the callback leaves bare could
    // differ between two equal drawings.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// Call before the data changes. The callback is kept and run again in repaint, so whatever it
// captures has to stay valid until then.
void HNChangedPixels::watch(QWidget* view, std::function<void(QPainter&)> draw)
{
    // A view that is not shown paints whole when it shows.
    if (!view->isVisible() || view->width() <= 0 || view->height() <= 0)
        return;
    QImage before = drawing(view, draw);
    m_watched.push_back({view, std::move(draw), std::move(before)});
}

void HNChangedPixels::repaint()
{
    for (const Watched& w : m_watched) {
        // The QPointer is null if the view was destroyed since watch.
        if (!w.view)
            continue;
        const QImage after = drawing(w.view, w.draw);
        // differing needs two images of one size, so a view resized in between is updated whole.
        if (after.size() != w.before.size()) {
            w.view->update();
            continue;
        }
        const QRegion cells = differing(w.before, after);
        if (cells.isEmpty())
            continue;
        // Back from device pixels, widened to whole points.
        const qreal ratio = after.devicePixelRatio();
        // At ratio 1.5 a cell from pixel 8 to 16 covers points 5.33 to 10.67 and is widened to 5
        // to 11; rounding to the nearest point could leave a changed edge unpainted.
        QRegion area;
        for (const QRect& r : cells)
            area += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                        .toAlignedRect();
        w.view->update(area);
    }
    // The earlier drawings are out of date now, so the next change needs new watch calls.
    m_watched.clear();
}

// Both images need the same size and four bytes per pixel, as drawing produces them, because the
// comparison works on raw bytes and takes its bounds from the second image.
QRegion HNChangedPixels::differing(const QImage& before, const QImage& after)
{
    constexpr int cell = 8;
    QRegion out;
    const int w = after.width(), h = after.height();
    for (int y = 0; y < h; y += cell) {
        // The last band may be shorter: a height of 20 gives bands of 8, 8 and 4 rows.
        const int rows = std::min(cell, h - y);
        int runStart = -1;
        for (int x = 0; x <= w; x += cell) {
            bool differs = false;
            if (x < w) {
                const int columns = std::min(cell, w - x);
                for (int row = y; row < y + rows && !differs; ++row)
                    differs = std::memcmp(before.constScanLine(row) + 4 * x,
                                          after.constScanLine(row) + 4 * x,
                                          std::size_t(4 * columns)) != 0;
            }
            if (differs && runStart < 0)
                runStart = x;
            if (!differs && runStart >= 0) {
                out += QRect(runStart, y, std::min(x, w) - runStart, rows);
                runStart = -1;
            }
        }
    }
    return out;
}

HNPanelView::HNPanelView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovered would miss
    // plain pointer movement.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void HNPanelView::openLink(const QUrl& url)
{
    UrlOpener::open(url);
}

void HNPanelView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes this widget receive the matching release. Other buttons are
    // ignored, so Qt offers them to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HNPanelView::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so the bounds
    // are checked again; dragging off the panel cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clicked(event->position());
}

void HNPanelView::mouseMoveEvent(QMouseEvent* event)
{
    hovered(event->position());
    QWidget::mouseMoveEvent(event);
}

void HNPanelView::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void HNPanelView::leaveEvent(QEvent* event)
{
    m_hovering = false;
    // A point outside the bounds goes through the same hook as a move, so an override that looks
    // up what lies under the pointer finds nothing there.
    hovered(QPointF(-1, -1));
    update();
    QWidget::leaveEvent(event);
}
