/*
 * Shows the day's artwork as one card that fills the tile, with four texts stacked over the
 * picture. A new snapshot and a resize both lead to place(), which sets the frames that painting
 * and change detection rely on. The card holds the snapshot, the picture and the labels; the tile
 * only passes snapshots and its rectangle on.
 */
#include "ArtOfDayTile.h"

#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "widgets/sky/SkyPainting.h"

#include <QPainter>

#include <array>

using SkyPainting::white;

ArtCardView::ArtCardView(const ArtOfDaySnapshot& snapshot, QWidget* parent)
    : ClickableRow(true, true, QAccessible::Link, parent), m_snapshot(snapshot),
      m_picture(snapshot.image)
{
    m_title = PaintedText::atTop(QString(), Typography::body(17, QFont::DemiBold), white(1));
    m_title.maxLines = 2;
    m_artist = PaintedText(QString(), Typography::body(11, QFont::Medium), white(0.78));
    m_date = PaintedText(QString(), Typography::body(9.5), white(0.6));
    m_credit = PaintedText(QString(), Typography::body(8.5), white(0.55));
    setAccessibleDescription(QStringLiteral("Open the artwork at the Cleveland Museum of Art."));
    setTexts(snapshot);
}

// Also renews the accessible name and the tooltip, so that they keep up with the artwork. Without
// a link the tooltip is emptied, as there is nothing to open.
void ArtCardView::setTexts(const ArtOfDaySnapshot& snapshot)
{
    m_title.text = snapshot.title;
    m_artist.text = snapshot.artist;
    m_date.text = snapshot.date;
    m_credit.text = snapshot.credit;
    setAccessibleName(snapshot.title + QStringLiteral(", ") + snapshot.artist);
    setToolTip(snapshot.link ? QStringLiteral("Open ") + snapshot.title : QString());
}

void ArtCardView::setSnapshot(const ArtOfDaySnapshot& s)
{
    // Must be compared before m_snapshot is overwritten below, or no new picture would ever be
    // noticed.
    const bool newPicture = s.image != m_snapshot.image;
    // These copies hold the old frames as well as the old texts. A title that goes from one line
    // to two changes its frame, so place() has to run before the comparison.
    const std::array<PaintedText, 4> before{m_title, m_artist, m_date, m_credit};
    m_snapshot = s;
    setTexts(s);
    place();
    if (newPicture) {
        // The picture fills the card: all of it changes.
        m_picture = ShownPicture(s.image);
        update();
        return;
    }
    const std::array<const PaintedText*, 4> after{&m_title, &m_artist, &m_date, &m_credit};
    QRegion changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += changedArea(before[i], *after[i]).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

// Reports false when there is no link, and otherwise what the opener returns; activate() does the
// same without a result.
bool ArtCardView::accessibilityPerformPress()
{
    return m_snapshot.link && UrlOpener::open(*m_snapshot.link);
}

void ArtCardView::activate()
{
    if (m_snapshot.link)
        UrlOpener::open(*m_snapshot.link);
}

void ArtCardView::resizeEvent(QResizeEvent* event)
{
    ClickableRow::resizeEvent(event);
    place();
}

// Stacks the texts from the bottom up, so each frame needs the one below it first. In a card 200
// high with lines of 10 and a title of 40, the tops are 174 for the credit, 162 for the date, 150
// for the artist and 107 for the title.
void ArtCardView::place()
{
    const qreal h = height();
    const qreal tw = std::max(width() - qreal(32), qreal(0));
    const qreal ch = m_credit.naturalHeight();
    m_credit.frame = QRectF(16, h - 16 - ch, tw, ch);
    const qreal dh = m_date.naturalHeight();
    m_date.frame = QRectF(16, m_credit.frame.top() - 2 - dh, tw, dh);
    const qreal ah = m_artist.naturalHeight();
    m_artist.frame = QRectF(16, m_date.frame.top() - 2 - ah, tw, ah);
    const qreal th = SkyPainting::wrappedHeight(m_title, tw, 48);
    m_title.frame = QRectF(16, m_artist.frame.top() - 3 - th, tw, th);
}

void ArtCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal w = width(), h = height();
    // The clip stays on for the rest of the paint, so the picture and the scrim end at the rounded
    // corners too.
    p.setClipPath(SkyPainting::cardPath(bounds, 14));
    // The size is asked for in device pixels: a card of 300 by 200 at a ratio of 2 needs 600 by
    // 400 to look sharp.
    const QImage& picture = m_picture.covering((bounds.size() * devicePixelRatioF()).toSize());
    if (!picture.isNull()) {
        SkyPainting::drawFilling(p, picture, bounds);
    } else {
        SkyPainting::fillVertical(
            p, bounds,
            {SkyPainting::withAlpha(m_art.resolve(), 0.45), SkyPainting::srgb(0.06, 0.04, 0.04)});
        Symbols::paint(p, QRectF(w / 2 - 30, h / 2 - 46, 60, 60), QStringLiteral("photo.artframe"),
                       48, QFont::Thin, white(0.3));
    }
    // Covers the lower 58% and starts fully transparent, so its upper edge does not show; at the
    // foot it is about 82% black. It goes over the picture and under the texts.
    SkyPainting::fillVertical(p, QRectF(0, 0.42 * h, w, 0.58 * h),
                              {QColor(0, 0, 0, 0), QColor(0, 0, 0, 209)});
    for (const PaintedText* text : {&m_title, &m_artist, &m_date, &m_credit})
        text->paint(p);
    SkyPainting::strokeCard(p, bounds, 14, m_stroke.resolve());
}

ArtOfDayTile::ArtOfDayTile(const ArtOfDaySnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::art, QStringLiteral("Art of the Day"),
               QStringLiteral("paintpalette.fill"), QStringLiteral("Cleveland Museum"),
               PaletteToken::art, TileMetrics::height(WidgetKind::art), parent),
      m_card(new ArtCardView(snapshot, this))
{
}

// Any artwork can be shown in place, as the tile's own title and trailing text are fixed.
bool ArtOfDayTile::showSnapshot(const ArtOfDaySnapshot& snapshot)
{
    m_card->setSnapshot(snapshot);
    return true;
}

void ArtOfDayTile::layoutContent(QRect rect)
{
    m_card->setGeometry(rect);
}
