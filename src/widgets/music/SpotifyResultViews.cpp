/*
 * Draws Spotify search results as a column of clickable rows, and a centred message with an icon
 * or spinner for the other states. The results view owns its rows, rebuilds them for every new
 * list and hands selection and playing state down to them. A click travels up the other way, from
 * the row's onPlay to the view's onPlay. Rows load their covers on a worker pool and repaint when
 * one arrives. The message view takes its whole content in one call and runs its spinner only
 * while it is visible and has no symbol.
 */
#include "SpotifyResultViews.h"

#include "look/AccessibleRole.h"
#include "look/ChromeButton.h"
#include "look/HoverButton.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"
#include "services/WorkerPools.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// Works on its own copy, so the caller's colour keeps its alpha.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The height of a text wrapped into a width, with no limit of lines but a sane one.
qreal wrappedHeight(const PaintedText& label, qreal width)
{
    // Empty text still takes the height of one line, so the layout below it does not close up.
    if (label.text.isEmpty())
        return lineHeight(label.font);
    const QStringList lines = wrapLines(label.text, label.font, std::max(width, 1.0), 12,
                                        QTextOption::WrapAtWordBoundaryOrAnywhere);
    return std::ceil(qreal(std::max<qsizetype>(lines.size(), 1)) *
                     QFontMetricsF(label.font).lineSpacing());
}

} // namespace

// ---- SpotifyResultRow ----

SpotifyResultRow::SpotifyResultRow(const SpotifyTrack& track, QWidget* parent)
    : QWidget(parent), m_track(track)
{
    m_title =
        PaintedText(track.name, Typography::body(12, QFont::DemiBold), PaletteToken::textPrimary);
    m_subtitle = PaintedText(track.artist + QStringLiteral(" \u00b7 ") + track.album,
                             Typography::body(9.5), PaletteToken::textSecondary);
    m_duration = PaintedText(track.durationText(), Typography::digits(9, QFont::Medium),
                             PaletteToken::textTertiary, Qt::AlignRight);
    setAccessibleName(QStringLiteral("Play ") + track.name + QStringLiteral(" by ") + track.artist);
    setAccessibleRole(this, QAccessible::Button);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    loadArtwork();
}

qreal SpotifyResultRow::rowHeight()
{
    return 40 + 2 * Typography::offset();
}

void SpotifyResultRow::loadArtwork()
{
    if (!m_track.artworkURL)
        return;
    const QUrl url = *m_track.artworkURL;
    // The watcher is a child of the row, and the row is also the connection's context, so a row
    // deleted early gets no late result. The task holds only a copy of the URL and may outlive the
    // row. Connecting before setFuture() makes sure that a quick finish is not missed.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        // A null image leaves the placeholder in place.
        if (!image.isNull()) {
            m_artwork = image;
            update();
        }
    });
    watcher->setFuture(QtConcurrent::run(&WorkerPools::blocking(),
                                         [url] { return SpotifySearchService::artwork(url); }));
}

void SpotifyResultRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void SpotifyResultRow::setPlaying(bool playing)
{
    m_playing = playing;
    update();
}

QString SpotifyResultRow::playSymbol() const
{
    return m_playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill");
}

// Selection wins over hover, in the same order as paintEvent() tests them.
SpotifyResultRow::Highlight SpotifyResultRow::highlight() const
{
    if (m_selected)
        return Highlight::selected;
    if (m_hovering)
        return Highlight::hovered;
    return Highlight::none;
}

void SpotifyResultRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Works from both edges inwards: cover at the left, play icon and length at the right, texts
// between them. At width 300 the icon starts at 284, the length's box runs from 246 to 280 and the
// texts get 196, from 42 to 238.
void SpotifyResultRow::layoutParts()
{
    const qreal W = width(), H = height();
    m_artworkRect = QRectF(4, (H - 30) / 2, 30, 30);
    m_playIconRect = QRectF(W - 16, (H - 12) / 2, 12, 12);
    m_duration.frame = QRectF(m_playIconRect.left() - 38, (H - 12) / 2, 34, 12);
    const qreal tw = std::max(m_duration.frame.left() - 8 - 42, 0.0);
    const qreal th = m_title.naturalHeight(), sh = m_subtitle.naturalHeight();
    m_title.frame = QRectF(42, (H - (th + sh + 1)) / 2, tw, th);
    m_subtitle.frame = QRectF(42, m_title.frame.bottom() + 1, tw, sh);
    // The length keeps its figures whole: its box grows to the left over the gap if needed.
    const qreal need = m_duration.naturalWidth();
    // The right edge stays and the left one moves. The gap of 8 before it takes the growth, so a
    // length up to 42 wide still clears the title.
    if (need > m_duration.frame.width())
        m_duration.frame.setLeft(m_duration.frame.right() - need);
    // The first box had a fixed height of 12; now the real text height is centred in the row.
    const qreal dh = m_duration.naturalHeight();
    m_duration.frame = QRectF(m_duration.frame.left(), (H - dh) / 2, m_duration.frame.width(), dh);
}

void SpotifyResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = Palette::isDark();
    const QColor accent = Palette::color(PaletteToken::spotify, dark);
    // The half pixel at the sides keeps the one pixel border inside the widget instead of cutting
    // it at the edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 1, -0.5, -1);
    if (m_selected) {
        painter.setPen(QPen(withAlpha(accent, 0.3), 1));
        painter.setBrush(withAlpha(accent, 0.1));
        painter.drawRoundedRect(shape, 8, 8);
    } else if (m_hovering) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(PaletteToken::rowHover, dark));
        painter.drawRoundedRect(shape, 8, 8);
    }

    QPainterPath corners;
    corners.addRoundedRect(m_artworkRect, 6, 6);
    // The rounded clip is meant for the cover alone; restore() removes it before the texts are
    // painted.
    painter.save();
    painter.setClipPath(corners);
    if (m_artwork.isNull()) {
        painter.fillRect(m_artworkRect, withAlpha(accent, 0.12));
        Symbols::paint(painter, m_artworkRect.adjusted(9, 9, -9, -9), QStringLiteral("music.note"),
                       10, QFont::DemiBold, accent);
    } else {
        // Fills the square without distortion and lets the clip cut the rest: a 640 by 480 picture
        // becomes 40 by 30, centred, losing 5 at each side.
        const QSizeF size =
            QSizeF(m_artwork.size()).scaled(m_artworkRect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(m_artworkRect.center().x() - size.width() / 2,
                                 m_artworkRect.center().y() - size.height() / 2, size.width(),
                                 size.height()),
                          m_artwork);
    }
    painter.restore();

    m_title.paint(painter);
    m_subtitle.paint(painter);
    m_duration.paint(painter);
    Symbols::paint(painter, m_playIconRect, playSymbol(), 10, QFont::DemiBold, accent);
}

// The base class is not called, so the press stays accepted and the release comes to this row. A
// press of another button clears the flag.
void SpotifyResultRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

// A click counts only if the left button went down and came up on this row; dragging off before
// the release cancels it. The flag is cleared before the callback runs.
void SpotifyResultRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()) && onPlay)
        onPlay(m_track);
}

void SpotifyResultRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (hoverIsActive(this)) {
        m_hovering = true;
        update();
    }
}

void SpotifyResultRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

// ---- SpotifyResultsView ----

SpotifyResultsView::SpotifyResultsView(QWidget* parent) : QWidget(parent) {}

void SpotifyResultsView::setTracks(const std::vector<SpotifyTrack>& tracks)
{
    // A click on a row may lead here through onPlay, while that row's event handler is still
    // running. So the rows are hidden now and deleted only later, by the event loop.
    for (SpotifyResultRow* row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // Keeps the first maxRows tracks; a shorter list is taken whole.
    m_tracks.assign(tracks.begin(), tracks.begin() + qsizetype(std::min(tracks.size(), maxRows)));
    QPointer<SpotifyResultsView> self = this;
    for (const SpotifyTrack& track : m_tracks) {
        auto* row = new SpotifyResultRow(track, this);
        row->onPlay = [self](const SpotifyTrack& chosen) {
            if (self && self->onPlay)
                self->onPlay(chosen);
        };
        // The playing URI outlives the old rows, so a track that is still playing is marked again
        // in a new list.
        row->setPlaying(m_playingURI && *m_playingURI == track.uri);
        // Children added to a parent that is already visible stay hidden until shown.
        row->show();
        m_rows.push_back(row);
    }
    setSelectedIndex(0);
    layoutRows();
}

// The index is stored as given. One that matches no row, such as -1, leaves none selected.
void SpotifyResultsView::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(int(i) == index);
}

// No value clears the mark on all rows. If a track is listed twice, both rows are marked.
void SpotifyResultsView::setPlayingURI(const std::optional<QString>& uri)
{
    m_playingURI = uri;
    for (SpotifyResultRow* row : m_rows)
        row->setPlaying(uri && *uri == row->track().uri);
}

void SpotifyResultsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void SpotifyResultsView::layoutRows()
{
    const qreal h = SpotifyResultRow::rowHeight();
    // Each top is worked out from the index and then rounded, so a fractional height does not add
    // up errors: at 40.5 the third row starts at 81.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setGeometry(QRectF(0, qreal(i) * h, width(), h).toRect());
}

// ---- SpotifySearchStateView ----

SpotifySearchStateView::SpotifySearchStateView(QWidget* parent) : QWidget(parent)
{
    m_title = PaintedText::atTop(QString(), Typography::display(15, QFont::DemiBold),
                                 PaletteToken::textPrimary, Qt::AlignHCenter);
    // The same limit of 12 that wrappedHeight() measures with, so the frame and the painted lines
    // agree.
    m_title.maxLines = 12;
    m_detail = PaintedText::atTop(QString(), Typography::body(10.5), PaletteToken::textSecondary,
                                  Qt::AlignHCenter);
    m_detail.maxLines = 12;
    m_button = new ChromeButton(QStringLiteral("Open settings"), QStringLiteral("gearshape"), this);
    QPointer<SpotifySearchStateView> self = this;
    m_button->onClick = [self] {
        if (self && self->onAction)
            self->onAction();
    };
    m_button->hide();
    // Twelve steps of 80 ms make a full turn in just under a second.
    m_spinner.setInterval(80);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % 12;
        // Only the icon's place is repainted for a step, not the texts.
        update(m_iconRect.toAlignedRect().adjusted(-2, -2, 2, 2));
    });
}

void SpotifySearchStateView::present(const Content& content)
{
    m_content = content;
    m_title.text = content.title;
    m_detail.text = content.detail;
    if (content.button) {
        m_button->setText(*content.button);
        m_button->setAccessibleName(*content.button);
        m_button->show();
    } else {
        m_button->hide();
    }
    // The button is shown or hidden before this point because layoutParts() reads its state to
    // decide whether to leave room for it.
    syncSpinner();
    layoutParts();
    update();
}

// No symbol means that the spinner takes its place. Content may be presented before the view is
// shown, when isVisible() is still false, so showEvent() calls this again.
void SpotifySearchStateView::syncSpinner()
{
    if (!m_content.symbol && isVisible())
        m_spinner.start();
    else
        m_spinner.stop();
}

void SpotifySearchStateView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncSpinner();
}

void SpotifySearchStateView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_spinner.stop();
}

void SpotifySearchStateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SpotifySearchStateView::layoutParts()
{
    const qreal W = width(), H = height();
    const qreal th = wrappedHeight(m_title, std::max(W - 24, 20.0));
    const qreal dh = wrappedHeight(m_detail, std::max(W - 48, 20.0));
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the view is not on screen yet, and the layout would then leave out its room.
    const bool button = !m_button->isHidden();
    const QSize bs = m_button->sizeHint();
    // Icon, gap, title, gap, detail and, if there is one, gap and button. With a title of 20, a
    // detail of 30 and a button this is 133, so at height 300 the block starts at 81.5. Content
    // that is too tall starts at 8 and runs out at the bottom.
    const qreal block = 28 + 10 + th + 5 + dh + (button ? 12 + 28 : 0);
    const qreal top = std::max((H - block) / 2 - 2, 8.0);
    m_iconRect = QRectF((W - 28) / 2, top, 28, 28);
    m_title.frame = QRectF(12, top + 38, std::max(W - 24, 0.0), th);
    m_detail.frame = QRectF(24, m_title.frame.bottom() + 5, std::max(W - 48, 0.0), dh);
    if (button)
        m_button->setGeometry(
            QRectF((W - bs.width()) / 2, m_detail.frame.bottom() + 12, bs.width(), 28).toRect());
}

void SpotifySearchStateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark();
    const QColor accent = Palette::color(PaletteToken::spotify, dark);
    if (m_content.symbol) {
        Symbols::paint(painter, m_iconRect, *m_content.symbol, 24, QFont::Thin, accent);
    } else {
        // A small spinner in the middle of the icon's place.
        const QPointF c = m_iconRect.center();
        for (int i = 0; i < 12; ++i) {
            // Strokes are 30 degrees apart. The -90 puts the first at twelve o'clock, and since y
            // grows downwards they follow clockwise.
            const double angle = (i * 30.0 - 90.0) * M_PI / 180.0;
            // Counts how many steps ago a stroke was the leading one; adding 12 keeps the
            // remainder from going negative. At step 3, stroke 3 is opaque, stroke 2 has alpha
            // 12/13 and stroke 4, the oldest, 2/13, which makes the tail fade.
            const int age = (m_spinStep - i + 12) % 12;
            painter.setPen(
                QPen(withAlpha(Palette::color(PaletteToken::textSecondary, dark), 1.0 - age / 13.0),
                     1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(c.x() + 4.5 * std::cos(angle), c.y() + 4.5 * std::sin(angle)),
                             QPointF(c.x() + 8 * std::cos(angle), c.y() + 8 * std::sin(angle)));
        }
    }
    m_title.paint(painter);
    m_detail.paint(painter);
}
