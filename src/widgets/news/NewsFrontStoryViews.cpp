/*
 * Draws the story entries of the news wire, a large lead card and two kinds of row, and gives them
 * shared hover, click and picture handling. The base view holds the story and its state, and each
 * paintEvent reads that state afresh, so whoever assigns a new story must also cause a repaint.
 * loadImage() does so and fetches the picture, from memory or on a worker thread. A late download
 * is matched against the address the view now waits for before it is shown.
 */
#include "widgets/news/NewsFrontStoryViews.h"

#include "look/AccessibleRole.h"
#include "look/TextKit.h"
#include "look/UrlOpener.h"
#include "services/WorkerPools.h"
#include "widgets/news/NewsFrontStyle.h"
#include "widgets/news/NewsImageLoader.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using TextKit::alpha;
using TextKit::drawText;
using TextKit::fillRounded;
using TextKit::LineBreak;
using TextKit::strokeRounded;
using TextKit::styled;

namespace {

// Picture downloads run here, apart from the store's loads; a few at a time is plenty.
QThreadPool& picturePool()
{
    static QThreadPool* const pool = WorkerPools::makePool(3);
    return *pool;
}

// The outlet, then "·  age" when there is room, on one small line.
void drawOutletLine(QPainter& p, const NewsItem& item, const QRectF& line, const QColor& color,
                    qreal outletSize, qreal outletKern, qreal ageSize, qreal ageAlpha,
                    qreal ageKern, qreal ageLimit)
{
    // The width is measured on the upper-case text with the same font and kerning as it is drawn
    // with, since the age is placed right behind it.
    const QString outlet = item.source.toUpper();
    const QFont outletFont = NewsFrontStyle::font(outletSize, QFont::DemiBold);
    const qreal l = TextKit::textWidth(outlet, outletFont, outletKern);
    drawText(p, outlet,
             QRectF(line.left(), line.top(), std::min(line.width(), l + 2), line.height()),
             styled(outletFont, color, outletKern));
    // ageLimit is an x position in the view, not a width. A brief row 300 wide passes 288, so the
    // age appears while the outlet is narrower than 181: 102 + 181 + 5 = 288.
    const qreal x = line.left() + l + 5;
    if (x < ageLimit)
        drawText(p, QStringLiteral("·  ") + NewsFrontStyle::ageText(item.date, true),
                 QRectF(x, line.top(), line.right() - x, line.height()),
                 styled(NewsFrontStyle::font(ageSize, QFont::Medium), alpha(Qt::white, ageAlpha),
                        ageKern));
}

} // namespace

NewsStoryView::NewsStoryView(const QColor& accentColor, QWidget* parent)
    : QWidget(parent), accent(accentColor)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Link);
}

void NewsStoryView::setFade(qreal fade)
{
    m_fade = fade;
    update();
}

void NewsStoryView::clearImage()
{
    // This is what drops a load in flight: the download runs on, but its token no longer matches
    // when it arrives.
    m_imageToken.clear();
    m_image.reset();
    update();
}

void NewsStoryView::loadImage()
{
    // The old picture goes first, so it doesn't stand behind the new story's headline during the
    // load.
    m_image.reset();
    const std::optional<QUrl> url = item ? item->imageURL : std::nullopt;
    m_imageToken = url ? url->toString(QUrl::FullyEncoded) : QString();
    // update() only schedules a paint, so a picture found in memory below is already in place when
    // the paint runs.
    update();
    if (!url)
        return;
    if (auto cached = NewsImageLoader::cachedImage(*url)) {
        m_image = *cached;
        return;
    }
    // The address as it was when the load began. If the view moves from story A to story B, A's
    // late picture finds B's address in m_imageToken and is dropped.
    const QString token = m_imageToken;
    QPointer<NewsStoryView> self(this);
    // The worker gets its own copy of the address and never touches the view. Passing this to
    // then() brings the result back to the view's thread, where m_image may be changed.
    QtConcurrent::run(&picturePool(), [address = *url] {
        return NewsImageLoader::load(address);
    }).then(this, [self, token](const QImage& image) {
        // A null image means the load brought nothing, and the placeholder stays.
        if (!self || self->m_imageToken != token || image.isNull())
            return;
        self->m_image = image;
        self->update();
    });
}

void NewsStoryView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes this view receive the matching release; other buttons are
    // ignored and pass to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void NewsStoryView::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the view before letting go cancels the click. The story is checked too, as it
    // may have been removed since the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && item)
        UrlOpener::open(item->link);
}

void NewsStoryView::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void NewsStoryView::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

NewsFrontHeroView::NewsFrontHeroView(NewsChannel heroChannel, const QColor& accentColor,
                                     bool showsSummary, QWidget* parent)
    : NewsStoryView(accentColor, parent), m_showsSummary(showsSummary)
{
    channel = heroChannel;
}

qreal NewsFrontHeroView::headlineSize(qreal width)
{
    // Width 700 gives 25.5, 600 gives 23 and 500 gives 21. The line limit in headlineLines() has
    // its own step at 500.
    return width >= 680 ? 25.5 : (width >= 540 ? 23 : 21);
}

TextKit::TextStyle NewsFrontHeroView::headlineStyle(qreal size)
{
    // Measuring and painting both take the style from here; if they differed, the headline's box
    // would not fit its text.
    return TextKit::styled(NewsFrontStyle::serif(size), Qt::white, -0.2, Qt::AlignLeft,
                           TextKit::LineBreak::wordWrap, 0.8);
}

qreal NewsFrontHeroView::headlineHeight(const QString& title, qreal width, qreal textWidth)
{
    const TextKit::TextStyle style = headlineStyle(headlineSize(width));
    const int lines = headlineLines(width);
    // The box holds its lines whole as the face really sets them: 1.25 × the size per line
    // falls short of the serif's own line height, which cut the last allowed line.
    const qreal whole =
        lines * QFontMetricsF(style.font).height() + (lines - 1) * style.lineSpacing;
    // At width 700 the first term is 25.5 × 1.25 × 3 + 6 = 101.6, and the font's real line heights
    // win when they need more. A shorter title gets just its own height plus 8.
    const qreal limit = std::max(headlineSize(width) * 1.25 * lines + 6, std::ceil(whole) + 8);
    return std::min(std::ceil(TextKit::textHeight(title, std::max(textWidth, 10.0), style)) + 8,
                    limit);
}

bool NewsFrontHeroView::isDeveloping(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date)
        return false;
    // A date in the future gives a negative age and doesn't count; 7199 seconds does, 7200 no
    // longer.
    const qint64 age = date->secsTo(now);
    return age >= 0 && age < 7200;
}

bool NewsFrontHeroView::showsSummaryNow() const
{
    // 500 is also the width from which the headline is held to three lines instead of four, so the
    // summary appears where the headline gives up a line.
    return m_showsSummary && width() >= 500 && item && item->summary && !item->summary->isEmpty();
}

QString NewsFrontHeroView::metaLine() const
{
    if (!item)
        return {};
    QStringList parts{NewsFrontStyle::ageText(item->date, false),
                      QString::number(NewsFrontStyle::readMinutes(*item)) +
                          QStringLiteral(" MIN READ")};
    if (!related.isEmpty()) {
        QString also = QStringLiteral("ALSO ON ") + related.front().toUpper();
        // Names the first outlet and counts the others: three related outlets end in " + 2", a
        // single one has no count.
        if (related.size() >= 2)
            also += QStringLiteral(" + ") + QString::number(related.size() - 1);
        parts << also;
    }
    return parts.join(QStringLiteral("   ·   "));
}

void NewsFrontHeroView::paintEvent(QPaintEvent*)
{
    // Set before save(), so the fade still holds for the border drawn after restore().
    QPainter p(this);
    p.setOpacity(fade());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QRectF bounds(rect());
    QPainterPath clip;
    clip.addRoundedRect(bounds, 12, 12);
    p.save();
    p.setClipPath(clip);
    if (image())
        NewsFrontStyle::drawImageCover(p, *image(), bounds);
    else
        NewsFrontStyle::drawPlaceholder(p, bounds, channel, accent,
                                        item ? item->source : QString());
    // Darkens from 0.1 at the top to 0.96 at the bottom, where the text sits, to keep white
    // letters readable on a bright photograph.
    QLinearGradient scrim(W / 2, 0, W / 2, H);
    scrim.setColorAt(0, alpha(Qt::black, 0.1));
    scrim.setColorAt(0.28, alpha(Qt::black, 0.18));
    scrim.setColorAt(0.58, alpha(Qt::black, 0.78));
    scrim.setColorAt(1, alpha(Qt::black, 0.96));
    p.fillRect(bounds, scrim);
    // Without a story the card is just its backdrop; the restore() pairs with the save() above.
    if (!item) {
        p.restore();
        return;
    }
    const QFont chipFont = NewsFrontStyle::font(8.2, QFont::DemiBold);
    const QString outlet = item->source.toUpper();
    // Nine units of padding on each side of the text, which therefore starts at 14 + 9 = 23.
    const qreal c = TextKit::textWidth(outlet, chipFont, 0.9) + 18;
    fillRounded(p, QRectF(14, 13, c, 19), 9.5, alpha(Qt::black, 0.5));
    fillRounded(p, QRectF(14, 13, c, 19), 9.5, alpha(accent, 0.18));
    strokeRounded(p, QRectF(14.5, 13.5, c - 1, 18), 9, alpha(accent, 0.55));
    drawText(p, outlet, QRectF(23, 16.5, c - 14, 12), styled(chipFont, accent, 0.9));

    // Judged at each paint, so the chip changes from DEVELOPING to TOP STORY with the first
    // repaint after the two hours.
    const bool developing = isDeveloping(item->date, QDateTime::currentDateTimeUtc());
    const QString status = developing ? QStringLiteral("DEVELOPING") : QStringLiteral("TOP STORY");
    // 18 units ahead of the text for the dot and 9 behind it.
    const qreal s = TextKit::textWidth(status, chipFont, 0.9) + 27;
    // In a card 400 wide with chips of 120 and 110, x is 276 and must be at least 140, so both
    // show. At 250 it is 126 and the status is left out.
    const qreal x = W - 14 - s;
    // In a narrow card the status chip gives way to the outlet chip.
    if (x >= 14 + c + 6) {
        fillRounded(p, QRectF(x, 13, s, 19), 9.5, alpha(Qt::black, 0.5));
        fillRounded(p, QRectF(x, 13, s, 19), 9.5, alpha(Qt::white, 0.04));
        strokeRounded(p, QRectF(x + 0.5, 13.5, s - 1, 18), 9, alpha(Qt::white, 0.16));
        p.setPen(Qt::NoPen);
        p.setBrush(developing ? NewsFrontStyle::coral() : accent);
        p.drawEllipse(QPointF(x + 12, 22.5), 2.3, 2.3);
        drawText(p, status, QRectF(x + 18, 16.5, s - 23, 12),
                 styled(chipFont, alpha(Qt::white, 0.88), 0.9));
    }

    const qreal a = std::max(W - 48, 0.0);
    // From here y climbs: each block takes its height off y and draws there, so the order of the
    // steps is the stacking order. In a card 400 high, the meta line is at 379, a summary of 30 at
    // 342, a headline of 60 at 278 and the topic at 261.
    qreal y = H - 21;
    drawText(p, metaLine(), QRectF(24, y, a, 12),
             styled(NewsFrontStyle::font(7.8, QFont::DemiBold), alpha(Qt::white, 0.6), 1.0,
                    Qt::AlignLeft, LineBreak::tail));
    y -= 7;
    if (showsSummaryNow()) {
        const qreal m = std::max(a - 70, 80.0);
        const TextKit::TextStyle summary =
            styled(NewsFrontStyle::font(10.8), alpha(Qt::white, 0.76), 0, Qt::AlignLeft,
                   LineBreak::wordWrap, 1.2);
        // The cap of 30 stops a long summary from pushing the headline up into the chips.
        const qreal b =
            std::min(std::ceil(TextKit::textHeight(*item->summary, m, summary)) + 1, 30.0);
        y -= b;
        drawText(p, *item->summary, QRectF(24, y, m, b), summary);
        y -= 4;
    }
    const qreal f = headlineSize(W);
    const TextKit::TextStyle headline = headlineStyle(f);
    // The full width W picks the size and line limit, while the narrower column a decides the
    // wrapping.
    const qreal t = headlineHeight(item->title, W, a);
    y -= t;
    drawText(p, item->title, QRectF(24, y, a, t), headline);
    y -= 17;
    drawText(p, topic.toUpper(), QRectF(24, y, a, 11), styled(chipFont, accent, 1.3));
    p.restore();
    // Drawn after restore() so that the rounded clip doesn't shave the line.
    strokeRounded(p, bounds.adjusted(0.5, 0.5, -0.5, -0.5), 12,
                  hovering() ? alpha(accent, 0.45) : alpha(Qt::white, 0.13));
}

void NewsFrontBriefRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(fade());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    // Reaches 4 units past both sides, where the view's own bounds cut it, and 2 below the
    // thumbnail.
    if (hovering())
        fillRounded(p, QRectF(-4, -2, W + 8, 68), 8, alpha(Qt::white, 0.045));
    const QRectF T(0, 0, 92, 64);
    QPainterPath thumb;
    thumb.addRoundedRect(T, 7, 7);
    p.save();
    p.setClipPath(thumb);
    if (image())
        NewsFrontStyle::drawImageCover(p, *image(), T);
    else
        NewsFrontStyle::drawPlaceholder(p, T, channel, accent, item ? item->source : QString());
    p.restore();
    strokeRounded(p, T.adjusted(0.5, 0.5, -0.5, -0.5), 7, alpha(Qt::white, 0.1));
    if (item) {
        // The text starts 10 units right of the 92-wide thumbnail; the floor of 0 covers a row
        // narrower than that.
        const qreal w = std::max(W - 102, 0.0);
        drawOutletLine(p, *item, QRectF(102, 1, w, 11), alpha(accent, 0.95), 7.8, 1.0, 7.6, 0.34,
                       0.8, W - 12);
        drawText(p, item->title, QRectF(102, 15, w, 48),
                 styled(NewsFrontStyle::font(11.2, QFont::DemiBold), alpha(Qt::white, 0.92), 0,
                        Qt::AlignLeft, LineBreak::wordWrap, 1.5));
    }
    // The rule sits at a fixed distance from the bottom edge, so the row's height decides the gap
    // below the thumbnail.
    if (!isLast)
        p.fillRect(QRectF(0, H - 11, W, 1), alpha(Qt::white, 0.065));
}

NewsFrontLatestRow::NewsFrontLatestRow(int rowRank, const QColor& accentColor, QWidget* parent)
    : NewsStoryView(accentColor, parent), rank(rowRank)
{
}

void NewsFrontLatestRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(fade());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    if (hovering())
        fillRounded(p, QRectF(-4, -2, W + 8, 44), 7, alpha(Qt::white, 0.045));
    // An empty row shows neither rank nor rule, unlike a brief, which still draws its placeholder.
    if (!item)
        return;
    const qreal w = std::max(W - 32, 0.0);
    // Ranks are padded to two digits, "01" to "99", and the first is drawn in a stronger accent.
    drawText(p, QString::asprintf("%02d", rank), QRectF(0, 1, 28, 16),
             styled(TextKit::bold(12), alpha(accent, rank == 1 ? 0.95 : 0.62)));
    drawText(p, item->title, QRectF(32, 0, w, 30),
             styled(NewsFrontStyle::font(10.4, QFont::DemiBold), alpha(Qt::white, 0.9), 0,
                    Qt::AlignLeft, LineBreak::wordWrap, 1.0));
    drawOutletLine(p, *item, QRectF(32, 30, w, 10), alpha(Qt::white, 0.48), 7.4, 0.9, 7.2, 0.3, 0.7,
                   W - 8);
    // Starts at 32, under the headline, and leaves the rank column open.
    if (!isLast)
        p.fillRect(QRectF(32, H - 5, W - 32, 1), alpha(Qt::white, 0.055));
}
