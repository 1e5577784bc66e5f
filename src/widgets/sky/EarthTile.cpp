/*
 * Shows the Earth picture beside its texts on one clickable card, which fills the tile's content.
 * Resizing and new snapshots both go through place, which divides the width between picture and
 * texts and fits the type sizes; painting only uses the results. A new snapshot is compared with
 * the old state so that just the changed areas are repainted, unless the picture's edge has moved.
 */
#include "EarthTile.h"

#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "widgets/sky/SkyPainting.h"

#include <QLocale>
#include <QPainter>
#include <QTimeZone>

#include <array>
#include <cmath>

using SkyPainting::white;

// The labels get no frames here; place sets them on the first resize or snapshot. It also replaces
// the two-line limit of the description.
EarthCardView::EarthCardView(const EarthSnapshot& snapshot, QWidget* parent)
    : ClickableRow(true, true, QAccessible::Link, parent), m_snapshot(snapshot),
      m_picture(snapshot.image)
{
    m_caption = PaintedText(QStringLiteral("FULL-DISK EARTH"), Typography::body(9, QFont::DemiBold),
                            PaletteToken::launch);
    m_date = PaintedText(dateText(snapshot.date), Typography::body(17, QFont::DemiBold), white(1));
    m_credit = PaintedText(snapshot.credit, Typography::body(9.5, QFont::Medium), white(0.62));
    m_detail = PaintedText::atTop(snapshot.caption, Typography::body(9.5), white(0.55));
    m_detail.maxLines = 2;
    m_link = PaintedText(QStringLiteral("Open on NASA  ↗"), Typography::body(9.5, QFont::Medium),
                         PaletteToken::launch);
    setAccessibleName(QStringLiteral("Earth from DSCOVR EPIC, ") + m_date.text);
    setAccessibleDescription(QStringLiteral("Open the NASA EPIC gallery."));
    setToolTip(QStringLiteral("NASA EPIC · DSCOVR"));
}

void EarthCardView::setSnapshot(const EarthSnapshot& s)
{
    // The comparison, the old side and the label copies must all be taken before m_snapshot and
    // the labels are overwritten.
    const bool newPicture = s.image != m_snapshot.image;
    const qreal side = m_pictureSide;
    const std::array<PaintedText, 5> before{m_caption, m_date, m_credit, m_detail, m_link};
    const QRect pictureBefore = pictureArea();
    m_snapshot = s;
    // The picture is rebuilt only for different image data; otherwise the one already held stays
    // in use.
    if (newPicture)
        m_picture = ShownPicture(s.image);
    m_date.text = dateText(s.date);
    m_credit.text = s.credit;
    m_detail.text = s.caption;
    setAccessibleName(QStringLiteral("Earth from DSCOVR EPIC, ") + m_date.text);
    place();
    // A capture time of another width moves the picture's edge: all of the card changes.
    if (m_pictureSide != side) {
        update();
        return;
    }
    // Same order as in before: the loop compares the two arrays index by index.
    const std::array<const PaintedText*, 5> after{&m_caption, &m_date, &m_credit, &m_detail,
                                                  &m_link};
    QRegion changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += changedArea(before[i], *after[i]).toAlignedRect();
    if (newPicture)
        changed += pictureBefore | pictureArea();
    if (!changed.isEmpty())
        update(changed);
}

QRect EarthCardView::pictureArea() const
{
    // The globe drawn without a picture reaches 90 points in.
    return QRectF(0, 0, std::max(m_pictureSide, qreal(90)) + 1, height()).toAlignedRect();
}

QString EarthCardView::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    // The C locale keeps the month name in English whatever the user's settings. A time of 23:08
    // at UTC+2 is shown as 21:08 UTC.
    const QDateTime utc = date.toUTC();
    return QLocale::c().toString(utc.date(), QStringLiteral("MMM d · ")) +
           ShortTime::text(utc.time()) + QStringLiteral(" UTC");
}

qreal EarthCardView::pictureSide(const QSizeF& size)
{
    // A 400 × 180 card gives min(208, 180) = 180; at 300 × 180 the width decides, with 156.
    return std::min(size.width() * 0.52, size.height());
}

// Reports whether the link was opened, and false without one; activate does the same for a click
// but drops the result.
bool EarthCardView::accessibilityPerformPress()
{
    return m_snapshot.link && UrlOpener::open(*m_snapshot.link);
}

void EarthCardView::activate()
{
    if (m_snapshot.link)
        UrlOpener::open(*m_snapshot.link);
}

void EarthCardView::resizeEvent(QResizeEvent* event)
{
    ClickableRow::resizeEvent(event);
    place();
}

void EarthCardView::place()
{
    const qreal w = width(), h = height();
    // The capture time keeps its line: the picture gives up room for it, down to 30 % of the
    // card, and then the figures get smaller.
    // The time is measured with its widest figures, so that the next capture, at another
    // time, moves neither the picture's edge nor the type size.
    const auto need = [this](const QFont& font) {
        return SkyPainting::widestFiguresWidth(font, m_date.text);
    };
    m_date.font = Typography::body(17, QFont::DemiBold);
    m_pictureSide = pictureSide(size());
    // 34 is the gap of 18 before the texts plus the right margin of 16. On a 300 × 180 card the
    // side starts at 156 and leaves 110. A time needing 140 reduces it to 126; one needing 200
    // would ask for 66 and stops at 90, 30 % of the width.
    if (w - m_pictureSide - 34 < need(m_date.font))
        m_pictureSide = std::max(w - 34 - need(m_date.font), std::min(w * 0.3, h));
    // Each pass tests the size set by the one before, starting with 17, so 9 is the last resort
    // and is used without a further test.
    for (qreal points : {15.0, 13.0, 11.0, 9.0}) {
        if (need(m_date.font) <= w - m_pictureSide - 34)
            break;
        m_date.font = Typography::body(points, QFont::DemiBold);
    }
    const qreal x0 = m_pictureSide + 18;
    const qreal tw = std::max(w - x0 - 16, qreal(0));
    m_caption.frame = QRectF(x0, 16, tw, m_caption.naturalHeight());
    m_date.frame = QRectF(x0, m_caption.frame.bottom() + 2, tw, m_date.naturalHeight());
    // From here the texts stack upwards from the bottom margin: link, credit, then description.
    // The credit's frame must be known before the room for the description can be measured.
    const qreal lh = m_link.naturalHeight();
    m_link.frame = QRectF(x0, h - 16 - lh, tw, lh);
    m_credit.font = Typography::body(9.5, QFont::Medium); // not the size fitted last time
    const qreal ch = m_credit.naturalHeight();
    m_credit.frame = QRectF(x0, m_link.frame.top() - 2 - ch, tw, ch);
    m_credit.fitWidth(Typography::body(9.5, QFont::Medium));
    // The caption takes the lines the room between the time and the credit holds, in smaller
    // type before any of it is cut.
    const qreal room = std::max(m_credit.frame.top() - 3 - (m_date.frame.bottom() + 6), qreal(0));
    m_detail.maxLines = 6;
    m_detail.font = Typography::body(9.5);
    for (qreal points = m_detail.font.pointSizeF(); points - 0.5 >= 7;) {
        const QStringList lines = wrapLines(m_detail.text, m_detail.font, std::max(tw, qreal(20)),
                                            64, QTextOption::WordWrap);
        if (lineHeight(m_detail.font) * qreal(lines.size()) <= room)
            break;
        points -= 0.5;
        m_detail.font.setPointSizeF(points);
    }
    const qreal dh = SkyPainting::wrappedHeight(m_detail, tw, room);
    // The description ends 3 above the credit, so a short one leaves its spare room below the
    // time.
    m_detail.frame = QRectF(x0, m_credit.frame.top() - 3 - dh, tw, dh);
}

void EarthCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal h = height();
    p.setClipPath(SkyPainting::cardPath(bounds, 14));
    SkyPainting::fillVertical(p, bounds, {SkyPainting::srgb(0.02, 0.03, 0.08), Qt::black});

    SkyPainting::StarField stars;
    stars.seed = 11400714819323198485ULL;
    stars.count = 34;
    stars.area = bounds;
    SkyPainting::drawStars(p, stars);

    const qreal d = m_pictureSide;
    // The size is asked for in device pixels: a side of 180 at a pixel ratio of 2 asks for 360 ×
    // 360.
    const QImage& picture = m_picture.covering((QSizeF(d, d) * devicePixelRatioF()).toSize());
    if (!picture.isNull()) {
        // Scales the longer side to d, so the whole picture shows in its own proportions. A 1400 ×
        // 700 picture with d = 140 has k = 0.1 and is drawn 140 × 70, at the left edge and centred
        // vertically.
        const qreal k = d / std::max({qreal(picture.width()), qreal(picture.height()), qreal(1)});
        const qreal iw = picture.width() * k, ih = picture.height() * k;
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, (h - ih) / 2, iw, ih), picture);
        p.restore();
    } else {
        // The globe spans x = 26 to 90, the reach that pictureArea allows for; the two must change
        // together.
        Symbols::paint(p, QRectF(26, h / 2 - 32, 64, 64), QStringLiteral("globe.americas.fill"), 54,
                       QFont::Thin, SkyPainting::withAlpha(m_launch.resolve(), 0.5));
    }
    for (const PaintedText* text : {&m_caption, &m_date, &m_detail, &m_credit, &m_link})
        text->paint(p);
    SkyPainting::strokeCard(p, bounds, 14, m_stroke.resolve());
}

EarthTile::EarthTile(const EarthSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::earth, QStringLiteral("Earth"), QStringLiteral("globe.americas.fill"),
               QStringLiteral("DSCOVR · EPIC"), PaletteToken::launch,
               TileMetrics::height(WidgetKind::earth), parent),
      m_card(new EarthCardView(snapshot, this))
{
}

// The card can take any snapshot in place, so the answer is always true.
bool EarthTile::showSnapshot(const EarthSnapshot& snapshot)
{
    m_card->setSnapshot(snapshot);
    return true;
}

void EarthTile::layoutContent(QRect rect)
{
    // A change of size reaches the card's resizeEvent, which lays out its texts and picture.
    m_card->setGeometry(rect);
}
