/*
 * Paints a photo with its two lines of text inside rounded corners and opens the photo's address
 * on a click or key press. AnimalTile makes one AnimalImageView from the snapshot and gives it the
 * whole content area. The view takes its picture and makes the small blurred copy in the
 * constructor, so painting just picks a suitable size and stacks the layers. The view has no
 * setters, so other content means another view.
 */
#include "AnimalTile.h"

#include "FunViews.h"

#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace FunPaint;

AnimalImageView::AnimalImageView(const std::optional<QByteArray>& data, const QString& caption,
                                 const QString& subtitle, const std::optional<QUrl>& url, Fit fit,
                                 QWidget* parent)
    : QWidget(parent), m_caption(caption), m_subtitle(subtitle), m_url(url), m_fit(fit)
{
    if (data) {
        // The cached photo is our own small JPEG; anything larger is not decoded.
        if (data->size() <= 8 * 1024 * 1024)
            m_picture = ShownPicture(data);
        if (!m_picture.isNull() && m_fit == Fit::contain)
            // A tiny copy drawn large is a soft blur, made once.
            m_blurred = m_picture.covering(QSize(24, 24))
                            .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Hand cursor, Tab focus and tooltip are given just for an address the opener accepts, so a
    // photo without a link does not look like one.
    const bool link = m_url && UrlOpener::isAllowed(*m_url);
    if (link) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(QStringLiteral("Opens the source link"));
    }
    // Empty texts are left out so that the spoken name has no stray comma.
    QStringList parts;
    for (const QString& part : {caption, subtitle})
        if (!part.isEmpty())
            parts << part;
    setAccessibleName(parts.isEmpty() ? QStringLiteral("Image") : parts.join(QStringLiteral(", ")));
}

void AnimalImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    QPainterPath clip;
    clip.addRoundedRect(bounds, 14, 14);
    // Set before the first fill, so that background, photo and gradient all get the rounded
    // corners.
    painter.setClipPath(clip);
    painter.fillRect(bounds, rgb(0.08, 0.09, 0.12));

    // The size is asked for in device pixels to keep the photo sharp: at a ratio of 2, a view of
    // 300 by 200 asks for 600 by 400.
    const QImage& image = m_picture.covering((bounds.size() * devicePixelRatioF()).toSize());
    if (!image.isNull()) {
        const QSizeF size(image.size());
        // A size larger than the view gets an origin outside it, so the overhang is cut equally on
        // both sides.
        const auto centred = [&bounds](QSizeF s) {
            return QRectF(
                QPointF(bounds.center().x() - s.width() / 2, bounds.center().y() - s.height() / 2),
                s);
        };
        // A 400 by 200 photo in a 300 by 300 view is drawn at 600 by 300 for cover, losing 150 at
        // each side, and at 300 by 150 over the blur for contain.
        if (m_fit == Fit::cover) {
            painter.drawImage(centred(size.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding)),
                              image);
        } else {
            painter.drawImage(centred(size.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding)),
                              m_blurred);
            // Darkens the backdrop alone, which is why it comes before the sharp photo.
            painter.fillRect(bounds, alpha(Qt::black, 0.25));
            painter.drawImage(centred(size.scaled(bounds.size(), Qt::KeepAspectRatio)), image);
        }
    } else {
        // The paw takes 28 percent of the shorter side and sits 16 above the middle, away from the
        // texts.
        const qreal side = std::min(bounds.width(), bounds.height()) * 0.28;
        Symbols::paint(
            painter,
            QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2 - 16, side, side),
            QStringLiteral("pawprint.fill"), side, QFont::Normal,
            alpha(Palette::color(PaletteToken::launch), 0.8));
    }

    // The texts over a dark gradient at the bottom.
    const QFont captionFont = Typography::display(15, QFont::DemiBold);
    const QFont subtitleFont = Typography::body(11, QFont::Medium);
    // Both line heights plus 34 for margins, so the gradient grows with the fonts.
    const qreal band = lineHeight(captionFont) + lineHeight(subtitleFont) + 34;
    const QRectF shade(bounds.left(), bounds.bottom() - band, bounds.width(), band);
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(1, alpha(Qt::black, 0.72));
    painter.fillRect(shade, gradient);
    PaintedText caption(m_caption, captionFont, QColor(Qt::white));
    PaintedText subtitle(m_subtitle, subtitleFont, alpha(Qt::white, 0.8));
    const qreal x = bounds.left() + 14, w = bounds.width() - 28;
    // The texts are placed from the bottom up: the subtitle ends 12 above the edge, and the
    // caption ends 2 above the subtitle.
    subtitle.frame =
        QRectF(x, bounds.bottom() - 12 - lineHeight(subtitleFont), w, lineHeight(subtitleFont));
    caption.frame =
        QRectF(x, subtitle.frame.top() - 2 - lineHeight(captionFont), w, lineHeight(captionFont));
    caption.paint(painter);
    subtitle.paint(painter);
}

void AnimalImageView::open() const
{
    if (m_url)
        UrlOpener::open(*m_url);
}

void AnimalImageView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent tile and brings the matching release to this
    // view.
    event->accept();
}

void AnimalImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the photo cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    event->accept();
}

void AnimalImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        open();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent.
    QWidget::keyPressEvent(event);
}

AnimalTile::AnimalTile(const AnimalSnapshot& snapshot, AnimalImageFit fit, QWidget* parent)
    : TileView(WidgetKind::animalOfDay, QStringLiteral("Animal of the Day"),
               QStringLiteral("pawprint.fill"), snapshot.source, PaletteToken::launch,
               TileMetrics::height(WidgetKind::animalOfDay), parent)
{
    // The tile is the view's Qt parent and deletes it.
    m_imageView = new AnimalImageView(
        snapshot.imageData, snapshot.caption, snapshot.subtitle, snapshot.imageURL,
        fit == AnimalImageFit::fill ? AnimalImageView::Fit::cover : AnimalImageView::Fit::contain,
        this);
    setLastUpdated(snapshot.updated);
    setAccessibleName(QStringLiteral("Animal of the Day. ") + snapshot.caption +
                      QStringLiteral(". ") + snapshot.subtitle);
}

void AnimalTile::layoutContent(QRect rect)
{
    m_imageView->setGeometry(rect);
}
