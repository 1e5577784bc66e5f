/*
 * Turns typing in a search bar into a debounced track search and shows either the list of tracks
 * or a message view beneath the bar. The bar reports edits and keys through callbacks; the timer
 * or Return leads to runSearch(), where a pool worker does the blocking work and hands back a
 * plain value. The continuation, on the tile's thread, passes that value to showMode(), which sets
 * m_mode and switches the two views together. m_generation ties each answer to the moment it was
 * asked for, so a late one cannot replace newer content.
 */
#include "SpotifySearchTile.h"

#include "SpotifyResultViews.h"
#include "SpotifySearchError.h"
#include "SpotifySearchSettings.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/TileTextField.h"
#include "look/UrlOpener.h"
#include "platform/FocusGuard.h"
#include "services/WorkerPools.h"

#include <QApplication>
#include <QFuture>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// What a search on the pool hands back: tracks, the setup prompt, or a failure's text.
struct NeedsSetup {};
using Outcome = std::variant<std::vector<SpotifyTrack>, NeedsSetup, QString>;

// Replaces the alpha and does not multiply it: a colour that is already half transparent comes
// back with exactly the alpha given.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// ---- SpotifySearchClearButton ----

SpotifySearchClearButton::SpotifySearchClearButton(QWidget* parent) : HoverButton(parent)
{
    setAccessibleName(QStringLiteral("Clear search"));
    setToolTip(QStringLiteral("Clear search"));
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy a click on the button leaves the keyboard focus in the text field.
    setFocusPolicy(Qt::NoFocus);
}

void SpotifySearchClearButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 12 by 12 box centred in the widget; in the 16 by 16 size hint it starts at (2, 2).
    const QRectF icon(width() / 2.0 - 6, height() / 2.0 - 6, 12, 12);
    Symbols::paint(
        painter, icon, QStringLiteral("xmark.circle.fill"), 10, QFont::Medium,
        Palette::color(isHovering() ? PaletteToken::textSecondary : PaletteToken::textTertiary));
}

// ---- SpotifySearchBar ----

SpotifySearchBar::SpotifySearchBar(QWidget* parent) : QWidget(parent)
{
    m_field = makeTileTextField(this);
    m_field->setFont(Fonts::font(FontDesign::plain, 12.5));
    m_field->setPlaceholderText(QStringLiteral("Search a song, artist, or album"));
    m_field->setAccessibleName(QStringLiteral("Search Spotify"));
    // A search text, not a document: longer input is no query anyone types.
    m_field->setMaxLength(200);
    // The filter sees the field's keys before the field does, which lets the bar take over the
    // arrows, Return and Escape.
    m_field->installEventFilter(this);
    // textEdited fires for the user's edits and not for changes made by code, so clearText() has
    // to report its own change.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateClearButton();
        if (onTextChange)
            onTextChange(text);
    });
    m_clear = new SpotifySearchClearButton(this);
    m_clear->hide();
    m_clear->onClick = [this] { clearText(); };
    setAccessibleName(QStringLiteral("Spotify search"));
    setCursor(Qt::IBeamCursor);
}

void SpotifySearchBar::setFieldEnabled(bool enabled)
{
    m_field->setEnabled(enabled);
    updateClearButton();
    update();
}

void SpotifySearchBar::updateClearButton()
{
    // A disabled field hides the button even when it holds text. The layout must follow, because
    // the field's width depends on whether the button is hidden.
    m_clear->setVisible(m_field->isEnabled() && !m_field->text().isEmpty());
    layoutParts();
}

void SpotifySearchBar::clearText()
{
    if (m_field->text().isEmpty())
        return;
    // clear() does not emit textEdited, so the button update and the callback that the edit
    // handler would do are done by hand here.
    m_field->clear();
    updateClearButton();
    if (onTextChange)
        onTextChange(QString());
    // The button takes no focus itself, so a click on it ends with the cursor in the emptied
    // field, ready for the next query.
    if (m_field->isEnabled())
        m_field->setFocus(Qt::OtherFocusReason);
}

void SpotifySearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SpotifySearchBar::layoutParts()
{
    const qreal w = width(), h = height();
    // The button keeps its place at the right end even while hidden, 10 pixels from the edge.
    m_clear->setGeometry(QRectF(w - 26, (h - 16) / 2, 16, 16).toRect());
    // Asks isHidden() and not isVisible(), which would also be false while the parent is not shown
    // yet. At a width of 300 the button starts at 274, so the field runs from 34 to 266; with the
    // button hidden it runs to 288. The field is at least 20 wide, however narrow the bar gets.
    const qreal right = m_clear->isHidden() ? w - 12 : m_clear->geometry().left() - 8;
    m_field->setGeometry(QRectF(34, (h - 20) / 2, std::max(right - 34, 20.0), 20).toRect());
}

void SpotifySearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark();
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Palette::color(PaletteToken::inputFill, dark));
    painter.setPen(QPen(m_focused ? withAlpha(Palette::color(PaletteToken::spotify, dark), 0.55)
                                  : Palette::color(PaletteToken::controlStroke, dark),
                        1));
    painter.drawRoundedRect(shape, 9, 9);
    QColor icon = m_focused ? Palette::color(PaletteToken::spotify, dark)
                            : Palette::color(PaletteToken::textTertiary, dark);
    if (!m_field->isEnabled())
        icon = withAlpha(icon, 0.5);
    Symbols::paint(painter, QRectF(12, (height() - 14) / 2.0, 14, 14),
                   QStringLiteral("magnifyingglass"), 11, QFont::DemiBold, icon);
}

void SpotifySearchBar::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The bar is larger than its field, so a click on the magnifier or the margin also puts the
    // cursor in the field.
    if (m_field->isEnabled())
        m_field->setFocus(Qt::MouseFocusReason);
}

bool SpotifySearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // m_focused mirrors the field's focus for the outline and icon colours. The event is
            // not consumed: it goes on to the base class, and the line edit still handles it.
            m_focused = event->type() == QEvent::FocusIn;
            update();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Down:
                if (onMove)
                    onMove(1);
                // The key is consumed even when no callback is set, so the line edit never acts on
                // it. The same holds for the other keys handled here.
                return true;
            case Qt::Key_Up:
                if (onMove)
                    onMove(-1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (onSubmit)
                    onSubmit();
                return true;
            case Qt::Key_Escape:
                // Escape in an empty field is consumed too, although clearText() then does
                // nothing.
                clearText();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- SpotifySearchTile ----

SpotifySearchTile::SpotifySearchTile(QWidget* parent)
    : TileView(WidgetKind::spotifySearch, QStringLiteral("Spotify Search"),
               QStringLiteral("magnifyingglass"), QStringLiteral("Spotify"), PaletteToken::spotify,
               TileMetrics::height(WidgetKind::spotifySearch), parent)
{
    m_bar = new SpotifySearchBar(this);
    m_stateView = new SpotifySearchStateView(this);
    m_resultsView = new SpotifyResultsView(this);
    m_resultsView->hide();

    // Single shot: one pause in typing starts one search, and the timer then rests until the next
    // edit.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, [this] { runSearch(); });

    m_bar->onTextChange = [this](const QString&) { scheduleSearch(); };
    m_bar->onSubmit = [this] { submit(); };
    m_bar->onMove = [this](int step) { move(step); };
    m_stateView->onAction = [this] { stateAction(); };
    // Clicked tracks and tracks chosen with Return both end in play().
    m_resultsView->onPlay = [this](const SpotifyTrack& track) { play(track); };
    refreshStateForSettings();
}

SpotifySearchTile::~SpotifySearchTile() = default;

QString SpotifySearchTile::notInstalledMessage()
{
    return QStringLiteral("Install Spotify to search and play tracks.");
}

QString SpotifySearchTile::fieldText() const
{
    return m_bar->field()->text().trimmed();
}

void SpotifySearchTile::layoutContent(QRect rect)
{
    m_bar->setGeometry(rect.x(), rect.y(), rect.width(), 32);
    // The bar takes 32 pixels and a gap of 10 follows. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1: a rect of height 200 leaves 158 below. A rect too short for the
    // bar gives height 0 and not a negative one.
    const QRect below(rect.x(), rect.y() + 42, rect.width(),
                      std::max(rect.bottom() + 1 - (rect.y() + 42), 0));
    // Both views share the same area, since showMode() shows one of them at a time.
    m_stateView->setGeometry(below);
    m_resultsView->setGeometry(below);
}

void SpotifySearchTile::refreshStateForSettings()
{
    if (!SpotifySearchService::isSpotifyInstalled()) {
        showMode(Failed{notInstalledMessage()});
        m_bar->setFieldEnabled(false);
        return;
    }
    m_bar->setFieldEnabled(true);
    showIdleOrSetup();
}

void SpotifySearchTile::showIdleOrSetup()
{
    // Tests whether the optional holds a value, not whether that value is true: a known "not
    // configured" also enters this branch.
    if (const std::optional<bool> configured = SpotifySearchSettings::knownConfigured()) {
        showMode(*configured ? Mode{Idle{}} : Mode{Setup{}});
        return;
    }
    // Until the keychain has answered the prompt to search stands; the answer may turn it
    // into the setup prompt, unless the user has typed meanwhile.
    showMode(Idle{});
    // The count is captured but not raised, because asking the keychain is neither an edit nor a
    // search. Any later edit or search raises it and so outdates this answer.
    const quint64 generation = m_generation;
    QtConcurrent::run(&WorkerPools::blocking(), [] {
        return SpotifySearchSettings::isConfigured();
    }).then(this, [this, generation](bool configured) {
        if (generation == m_generation && std::holds_alternative<Idle>(m_mode) &&
            fieldText().isEmpty())
            showMode(configured ? Mode{Idle{}} : Mode{Setup{}});
    });
}

void SpotifySearchTile::scheduleSearch()
{
    // Each edit starts the wait again: keys at 0, 200 and 400 ms give one search at about 720 ms.
    m_debounce.stop();
    // Raised at once and not when the timer fires, so the answer of a search still running is
    // dropped during the wait as well.
    ++m_generation;
    if (fieldText().isEmpty()) {
        showIdleOrSetup();
        return;
    }
    m_debounce.start();
}

void SpotifySearchTile::runSearch()
{
    // Return can arrive while the timer is still running; without the stop the same query would be
    // searched a second time.
    m_debounce.stop();
    ++m_generation;
    if (!SpotifySearchService::isSpotifyInstalled()) {
        showMode(Failed{notInstalledMessage()});
        return;
    }
    // An empty optional does not equal false, so credentials that have not been read yet pass this
    // check. The worker then finds out, and a missing pair comes back as NeedsSetup.
    if (SpotifySearchSettings::knownConfigured() == false) {
        showMode(Setup{});
        return;
    }
    const QString query = fieldText();
    if (query.isEmpty()) {
        showMode(Idle{});
        return;
    }
    m_lastQuery = query;
    showMode(Searching{});
    const quint64 generation = m_generation;
    // The worker captures the query by value and does not touch the widget, which belongs to the
    // main thread. Failures become values here, so the continuation has one Outcome to sort and no
    // exception to catch.
    QtConcurrent::run(&WorkerPools::blocking(), [query]() -> Outcome {
        try {
            return SpotifySearchService::search(query, resultLimit);
        } catch (const SpotifySearchError& error) {
            if (error.errorCase() == SpotifySearchError::Case::notConfigured)
                return NeedsSetup{};
            return error.errorDescription();
        } catch (const std::exception&) {
            return QStringLiteral("Couldn\u2019t reach Spotify.");
        }
    }).then(this, [this, generation, query](const Outcome& outcome) {
        // A newer edit or search, or an edited field, decides what is shown.
        if (generation != m_generation || fieldText() != query)
            return;
        if (const auto* tracks = std::get_if<std::vector<SpotifyTrack>>(&outcome))
            showMode(tracks->empty() ? Mode{Empty{}} : Mode{Results{*tracks}});
        else if (std::holds_alternative<NeedsSetup>(outcome))
            showMode(Setup{});
        else
            showMode(Failed{std::get<QString>(outcome)});
    });
}

void SpotifySearchTile::submit()
{
    const QString query = fieldText();
    // Return plays the selected track only while the list belongs to the text in the field. After
    // an edit the old list can still be showing, but the query then differs from m_lastQuery and
    // Return searches at once, without the debounce.
    if (const auto* results = std::get_if<Results>(&m_mode);
        results && query == m_lastQuery && m_resultsView->selectedIndex() >= 0 &&
        m_resultsView->selectedIndex() < int(m_resultsView->tracks().size())) {
        play(m_resultsView->tracks()[std::size_t(m_resultsView->selectedIndex())]);
        return;
    }
    if (!query.isEmpty())
        runSearch();
}

void SpotifySearchTile::move(int step)
{
    const int count = int(m_resultsView->tracks().size());
    if (count == 0)
        return;
    // The selection stops at both ends and does not wrap: with six tracks, Down at index 5 stays
    // at 5 and Up at 0 stays at 0. With nothing selected (-1), Down gives 0.
    m_resultsView->setSelectedIndex(
        std::clamp(m_resultsView->selectedIndex() + step, 0, count - 1));
}

void SpotifySearchTile::stateAction()
{
    // A retry searches for what the field holds now, which may differ from the query that failed.
    if (std::holds_alternative<Failed>(m_mode))
        runSearch();
    else if (std::holds_alternative<Setup>(m_mode) && onRequestSettings)
        onRequestSettings();
}

void SpotifySearchTile::play(const SpotifyTrack& track)
{
    if (!SpotifySearchService::isSpotifyInstalled()) {
        showMode(Failed{notInstalledMessage()});
        return;
    }
    // Copied, because the lambdas below can run after the track reference has ended.
    const QString uri = track.uri;
    QPointer<SpotifySearchTile> self = this;
    FocusGuard::restoringFocus([uri, self] {
        if (!SpotifySearchService::isTrackURI(uri))
            return;
        // The running player takes it over the bus; without one the desktop's handler of
        // spotify: links starts the player with it.
        QtConcurrent::run(&WorkerPools::blocking(), [uri] {
            // Runs on the pool since the call to the player may block. The continuation is bound
            // to the application and not to the tile, so the link fallback still runs when the
            // tile is gone by then.
            return SpotifySearchService::openOnPlayer(uri);
        }).then(qApp, [uri](bool sent) {
            if (!sent)
                UrlOpener::openSpotifyTrack(uri);
        });
    });
    m_resultsView->setPlayingURI(uri);
    if (onPlayed)
        onPlayed();
    // The timer is bound to the tile and is dropped with it. After the delay the field takes the
    // focus back only if this window is still the active one.
    QTimer::singleShot(300, this, [this] {
        if (window() && window()->isActiveWindow() && m_bar->field()->isEnabled())
            m_bar->field()->setFocus(Qt::OtherFocusReason);
    });
}

void SpotifySearchTile::showMode(const Mode& mode)
{
    m_mode = mode;
    const bool results = std::holds_alternative<Results>(mode);
    m_resultsView->setVisible(results);
    m_stateView->setVisible(!results);
    if (results) {
        m_resultsView->setTracks(std::get<Results>(mode).tracks);
        // Records which text the list answers; submit() compares the field with it before it plays
        // a selection.
        m_lastQuery = fieldText();
        return;
    }
    SpotifySearchStateView::Content content;
    // Every mode but Results is drawn by the state view: symbol, title, text and an optional
    // button. A failure offers a retry only when there is text to search for, and the settings
    // button needs a callback to be set at this moment.
    if (const auto* failed = std::get_if<Failed>(&mode)) {
        content = {QStringLiteral("exclamationmark.triangle"), QStringLiteral("Search failed"),
                   failed->message,
                   fieldText().isEmpty() ? std::nullopt
                                         : std::optional<QString>(QStringLiteral("Try again"))};
    } else if (std::holds_alternative<Setup>(mode)) {
        content = {QStringLiteral("key.fill"), QStringLiteral("Connect Spotify search"),
                   QStringLiteral("Add a free Spotify developer Client ID and Secret in this "
                                  "widget\u2019s settings. Playback uses the Spotify desktop app."),
                   onRequestSettings ? std::optional<QString>(QStringLiteral("Open settings"))
                                     : std::nullopt};
    } else if (std::holds_alternative<Idle>(mode)) {
        content = {QStringLiteral("magnifyingglass"), QStringLiteral("Search Spotify"),
                   QStringLiteral("Type a song, artist, or album, then press Return."),
                   std::nullopt};
    } else if (std::holds_alternative<Searching>(mode)) {
        content = {std::nullopt, QStringLiteral("Searching Spotify\u2026"),
                   QStringLiteral("Looking for \u201c") + fieldText() + QStringLiteral("\u201d"),
                   std::nullopt};
    } else {
        // Empty is the one alternative left here; a new Mode added without its own branch would
        // show this text.
        content = {QStringLiteral("questionmark.circle"), QStringLiteral("No tracks found"),
                   QStringLiteral("Try a different spelling or a broader search."), std::nullopt};
    }
    m_stateView->present(content);
}
