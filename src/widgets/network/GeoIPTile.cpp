/*
 * Paints and lays out the search bar, the strip of query chips and the tile that joins them to the
 * result, stats and state views. Return, the buttons and the chips all end in performSearch, which
 * runs the lookup on a worker pool and has its outcome queued back to the tile's thread. There
 * apply fills the views and, when asked, puts the answer at the front of the history. A started
 * search owns a shared cancel flag, set by the next one or by the tile's destructor, so a late
 * outcome is dropped. A mutex guards the lookup and clock overrides that all tiles share.
 */
#include "GeoIPTile.h"

#include "GeoIPViews.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/TileTextField.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "services/NetError.h"
#include "services/ServiceError.h"
#include "services/WorkerPools.h"

#include <QFocusEvent>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Half a pixel in on each side, so a stroke one pixel wide, which is centered on its path, stays
// inside the widget: 0 to 100 becomes 0.5 to 99.5.
QRectF inset(const QRectF& rect)
{
    return rect.adjusted(0.5, 0.5, -0.5, -0.5);
}

// Process-wide overrides rather than per-tile ones. Both functions are read and written only with
// the lock held.
struct Hooks {
    QMutex lock;
    GeoIPTile::Lookup lookup;
    std::function<QDateTime()> clock;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Hands out a copy made under the lock. The lookup itself then runs without the lock, and
// replacing the hook later does not touch a search already started.
GeoIPTile::Lookup currentLookup()
{
    Hooks& h = hooks();
    QMutexLocker locker(&h.lock);
    if (h.lookup)
        return h.lookup;
    return [](const QString& query, const std::atomic<bool>* cancelled) {
        return GeoIPService::lookup(query, cancelled);
    };
}

// An installed clock is called with the lock held. It must not call the hook setters, since the
// mutex is not recursive and would block on itself.
QDateTime now()
{
    Hooks& h = hooks();
    QMutexLocker locker(&h.lock);
    return h.clock ? h.clock() : QDateTime::currentDateTime();
}

} // namespace

// The look-up button ----------------------------------------------------------------------

GeoIPGoButton::GeoIPGoButton(QWidget* parent) : HoverButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Look up"));
    setText(QStringLiteral("Look up"));
}

void GeoIPGoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(inset(rect()), 8, 8);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, isHovering() ? Palette::air() : alpha(Palette::air(), 0.9));
    fill.setColorAt(1, isHovering() ? Palette::weather() : alpha(Palette::weather(), 0.86));
    painter.fillPath(shape, fill);
    // The compact form draws only the arrow and returns before the title. Its 12-pixel box is
    // centered: in a 30 by 26 button it starts at (9, 7).
    if (m_compact) {
        const QRectF mark = QRectF(rect()).adjusted(0, 0, 0, 0);
        const qreal side = 12;
        Symbols::paint(
            painter, QRectF(mark.center().x() - side / 2, mark.center().y() - side / 2, side, side),
            QStringLiteral("arrow.right"), 11, QFont::DemiBold, QColor(Qt::white));
        return;
    }
    PaintedText title(QStringLiteral("Look up"),
                      Fonts::font(FontDesign::plain, 10, QFont::DemiBold), QColor(Qt::white),
                      Qt::AlignHCenter);
    title.frame = QRectF(0, (height() - 14) / 2.0, width(), 14);
    title.paint(painter);
}

void GeoIPGoButton::setCompact(bool compact)
{
    // The search bar calls this on every resize, so an unchanged state returns early without a
    // repaint.
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Only the arrow needs a tooltip, as the wide button already shows the words.
    setToolTip(compact ? QStringLiteral("Look up") : QString());
    update();
}

// The search bar --------------------------------------------------------------------------

QStringList GeoIPSearchBar::placeholders()
{
    return {QStringLiteral("IP address, AS number, or domain"),
            QStringLiteral("IP, AS number, or domain"), QStringLiteral("IP, ASN, or domain"),
            QStringLiteral("IP, ASN, domain")};
}

GeoIPSearchBar::GeoIPSearchBar(QWidget* parent) : QWidget(parent)
{
    m_field = makeTileTextField(this);
    m_field->setPlaceholderText(placeholders().front());
    m_field->setToolTip(placeholders().front());
    m_field->setFont(Fonts::font(FontDesign::plain, 12.5, QFont::Medium));
    m_field->setAccessibleName(QStringLiteral("Search an IP address, AS number, or domain"));
    // The limit also cuts text set from code, so a longer query passed to showQuery would not be
    // shown whole.
    m_field->setMaxLength(255);
    // The field's focus decides the bar's border, and eventFilter is how the bar learns of it.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });

    m_myIPButton =
        new IconButton(QStringLiteral("location.fill"), QStringLiteral("Use my IP address"), this);
    m_myIPButton->setToolTip(QStringLiteral("Use my current public IP"));
    // The callback is tested at click time, so the owner can assign it after construction, as the
    // tile does.
    m_myIPButton->onClick = [this] {
        if (onMyIP)
            onMyIP();
    };
    m_goButton = new GeoIPGoButton(this);
    m_goButton->onClick = [this] { submit(); };
}

QRectF GeoIPSearchBar::iconRect() const
{
    // A narrow bar gives the magnifier's room to the query.
    if (width() < narrowWidth)
        return {};
    // Centers the icon vertically: in a bar 38 high it starts at 11.5. The empty rectangle
    // returned for a narrow bar is what paintEvent tests to skip the icon.
    return QRectF(12, (height() - 15) / 2.0, 15, 15);
}

void GeoIPSearchBar::submit()
{
    // A copy is handed on, because the receiver may rewrite the field during the call, as the tile
    // does through showQuery.
    const QString text = m_field->text().trimmed();
    if (!text.isEmpty() && onSubmit)
        onSubmit(text);
}

void GeoIPSearchBar::showQuery(const QString& query)
{
    m_field->setText(query);
    // Setting the text leaves the cursor at its end, which would scroll a long query to its tail.
    m_field->setCursorPosition(0);
}

// Places the parts from the right edge inwards and gives the field what is left. At width 300 the
// go button starts at 214, the address button at 182, and the field runs from 35 for 137 pixels.
// At 250, in the narrow form, the field starts at 12 and gets 158.
void GeoIPSearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal W = width(), h = height();
    const bool narrow = W < narrowWidth;
    const qreal goWidth = narrow ? 30 : 78;
    m_goButton->setCompact(narrow);
    const QRectF go(W - 8 - goWidth, (h - 26) / 2, goWidth, 26);
    const QRectF me(go.left() - 6 - 26, (h - 26) / 2, 26, 26);
    m_goButton->setGeometry(go.toRect());
    m_myIPButton->setGeometry(me.toRect());
    // The field is at least 22 high, and taller when its font asks for more.
    const qreal fieldHeight = std::max(qreal(22), std::ceil(m_field->sizeHint().height()));
    const qreal fieldX = narrow ? 12 : 35;
    m_field->setGeometry(QRectF(fieldX, (h - fieldHeight) / 2,
                                std::max(me.left() - 10 - fieldX, qreal(0)), fieldHeight)
                             .toRect());
    // The longest placeholder the field shows whole (the tooltip has the full one).
    const QMargins margins = m_field->textMargins();
    // Measured after setGeometry, since contentsRect must reflect the new size. Four pixels are
    // held back as slack.
    const qreal room = m_field->contentsRect().width() - margins.left() - margins.right() - 4;
    const QFontMetricsF metrics(m_field->font());
    const QStringList texts = placeholders();
    // The shortest text is the fallback, used even when it does not fit either. The loop stops at
    // the first fit, which is the longest one because the list runs from long to short.
    QString shown = texts.back();
    for (const QString& text : texts) {
        if (std::ceil(metrics.horizontalAdvance(text)) <= room) {
            shown = text;
            break;
        }
    }
    m_field->setPlaceholderText(shown);
}

void GeoIPSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(inset(rect()), 12, 12);
    painter.fillPath(shape, Palette::inputFill());
    if (m_focused)
        painter.strokePath(shape, QPen(alpha(Palette::air(), 0.62), 1.3));
    else
        painter.strokePath(shape, QPen(Palette::controlStroke(), 1));
    if (!iconRect().isEmpty())
        Symbols::paint(painter, iconRect(), QStringLiteral("magnifyingglass"), 14, QFont::DemiBold,
                       Palette::textTertiary());
}

// Reached by presses on the bar's own area, such as the magnifier or the padding. They act as a
// click into the field, with the cursor put at the end and nothing selected; accepting the event
// keeps it from going on to the parent widget.
void GeoIPSearchBar::mousePressEvent(QMouseEvent* event)
{
    m_field->setFocus(Qt::MouseFocusReason);
    m_field->end(false);
    event->accept();
}

bool GeoIPSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Kept as a flag for paintEvent, which draws the thicker tinted border while it is set.
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    // The event is only observed: the base class returns false, so the field still handles its own
    // focus change.
    return QWidget::eventFilter(watched, event);
}

// The chips -------------------------------------------------------------------------------

GeoIPChipView::GeoIPChipView(const QString& query, const std::optional<QString>& label,
                             bool isExample, QWidget* parent)
    : HoverButton(parent), m_query(query), m_label(label), m_example(isExample)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(label && !label->isEmpty() ? query + QStringLiteral(" · ") + *label : query);
    setAccessibleName(QStringLiteral("Look up ") + query);
}

QFont GeoIPChipView::chipFont()
{
    return Typography::body(10.5, QFont::Medium);
}

qreal GeoIPChipView::chipWidth() const
{
    // Measures with the same font that paintEvent uses. The text is centered, so the extra 20
    // leaves about 10 on each side.
    return std::ceil(textWidth(chipFont(), m_query)) + 20;
}

void GeoIPChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(inset(rect()), 11, 11);
    if (m_example) {
        painter.fillPath(shape, alpha(Palette::air(), isHovering() ? 0.2 : 0.12));
        painter.strokePath(shape, QPen(alpha(Palette::air(), 0.35), 1));
    } else {
        painter.fillPath(shape,
                         isHovering() ? Palette::controlFillHover() : Palette::controlFill());
        painter.strokePath(shape, QPen(Palette::controlStroke(), 1));
    }
    PaintedText text(m_query, chipFont(),
                     m_example ? PaletteToken::air : PaletteToken::textSecondary, Qt::AlignHCenter);
    text.frame = rect();
    text.paint(painter);
}

// The history strip -----------------------------------------------------------------------

GeoIPHistoryView::GeoIPHistoryView(QWidget* parent) : QWidget(parent)
{
    m_caption = {QStringLiteral("TRY"), Fonts::font(FontDesign::plain, 9.5, QFont::DemiBold),
                 PaletteToken::textTertiary};
}

const std::vector<GeoIPHistoryView::Example>& GeoIPHistoryView::examples()
{
    // Built once and shared. The entries point to string literals, which live as long as the
    // program, and update reads them as Latin-1.
    static const std::vector<Example> list{{"8.8.8.8", "Google DNS"},
                                           {"1.1.1.1", "Cloudflare"},
                                           {"AS15169", "Google"},
                                           {"example.com", "Domain"}};
    return list;
}

// Replaces all chips and hides QWidget::update by name, so a plain repaint of the strip has to be
// asked for as QWidget::update().
void GeoIPHistoryView::update(const std::vector<GeoIPHistoryEntry>& entries)
{
    // Deletion is deferred so that a chip whose click handler is still running is not destroyed
    // under it. The chips are hidden at once, or they would stay visible beside the new ones until
    // the event loop removes them.
    for (GeoIPChipView* chip : m_chips)
        chip->deleteLater();
    for (GeoIPChipView* chip : m_chips)
        chip->hide();
    m_chips.clear();
    m_caption.text = entries.empty() ? QStringLiteral("TRY") : QStringLiteral("RECENT");
    const auto add = [this](const QString& query, const std::optional<QString>& label,
                            bool example) {
        auto* chip = new GeoIPChipView(query, label, example, this);
        QPointer<GeoIPHistoryView> strip = this;
        // The handler keeps its own copy of the query, since the entries passed to update may be
        // gone by the time of the click.
        chip->onClick = [strip, query] {
            if (strip && strip->onSelect)
                strip->onSelect(query);
        };
        // A child added to a parent that is already visible stays hidden until shown. The relayout
        // below then hides those that do not fit.
        chip->show();
        m_chips.push_back(chip);
    };
    if (entries.empty()) {
        for (const Example& example : examples())
            add(QString::fromLatin1(example.query), QString::fromLatin1(example.label), true);
    } else {
        // The history can hold 8 entries but the strip takes the first 5, which are the newest,
        // because remember inserts at the front.
        for (std::size_t i = 0; i < entries.size() && i < chipLimit; ++i)
            add(entries[i].query, entries[i].label, false);
    }
    relayout();
}

void GeoIPHistoryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Sets the chips left to right and hides those that would cross the right edge. A hidden chip does
// not move x, so a shorter one after it can still take the space. With a caption width of 40 in a
// strip of 200, chips of 70, 90 and 60 start at 48; the second would end at 214 and is hidden, and
// the third goes to 124.
void GeoIPHistoryView::relayout()
{
    const qreal captionWidth = std::ceil(textWidth(m_caption.font, m_caption.text)) + 2;
    m_caption.frame = QRectF(0, 4, captionWidth, 14);
    qreal x = captionWidth + 8;
    for (GeoIPChipView* chip : m_chips) {
        const qreal w = chip->chipWidth();
        if (x + w <= width()) {
            chip->setGeometry(QRectF(x, 0, w, 22).toRect());
            chip->show();
            x += w + 6;
        } else {
            chip->hide();
        }
    }
    QWidget::update();
}

void GeoIPHistoryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_caption.paint(painter);
}

// The tile --------------------------------------------------------------------------------

GeoIPTile::GeoIPTile(const GeoIPConfig& config, HistoryChange onHistoryChange, QWidget* parent)
    : TileView(WidgetKind::geoIP, QStringLiteral("Network Lookup"),
               QStringLiteral("mappin.and.ellipse"), QStringLiteral("IP · ASN · DOMAIN"),
               PaletteToken::air, TileMetrics::height(WidgetKind::geoIP), parent),
      m_config(config), m_onHistoryChange(std::move(onHistoryChange))
{
    m_searchBar = new GeoIPSearchBar(this);
    m_historyView = new GeoIPHistoryView(this);
    m_resultView = new GeoIPResultView(this);
    m_statsView = new GeoIPStatsView(this);
    m_stateView = new GeoIPStateView(this);

    m_searchBar->onSubmit = [this](const QString& query) { performSearch(query, true); };
    m_searchBar->onMyIP = [this] { performSearch(QStringLiteral("me"), true); };
    m_historyView->onSelect = [this](const QString& query) { performSearch(query, true); };
    m_statsView->onOpenRDAP = [this] {
        // Reads the newest stored result at click time. The pointer is null before the first
        // answer, and an invalid link opens nothing.
        const QUrl url = GeoIPService::registrationURL(m_result ? &*m_result : nullptr);
        if (url.isValid())
            UrlOpener::open(url);
    };
    // The history comes from the dashboard file: an entry that is no address, AS number or
    // domain (a hand edit, or an address an older version took from an answer unchecked) is
    // never shown nor looked up again, and is gone from the file with the next change.
    std::erase_if(m_config.history, [](const GeoIPHistoryEntry& entry) {
        return !GeoIPService::isIPQuery(entry.query) && !GeoIPService::isASNQuery(entry.query) &&
               !GeoIPService::isDomainQuery(entry.query);
    });
    m_resultView->setShowsMap(m_config.showsMap);
    m_historyView->update(m_config.remembersHistory ? m_config.history
                                                    : std::vector<GeoIPHistoryEntry>{});
    if (!m_config.history.empty()) {
        const QString newest = m_config.history.front().query;
        m_searchBar->showQuery(newest);
        // Repeats the newest lookup at startup without adding it to the history: it is already at
        // the front, and adding it would change its time and report a change to the owner.
        performSearch(newest, false);
    } else {
        showState(State::idle);
        m_stateView->update(GeoIPStateView::Idle{});
    }
}

// Does not wait for the worker. The worker shares ownership of the flag and holds no pointer to
// the tile, so it may finish after the tile is gone.
GeoIPTile::~GeoIPTile()
{
    if (m_searchToken)
        m_searchToken->store(true);
}

// The result and stats views show together, and the state view takes their place otherwise. This
// switches visibility only; callers set the state view's content themselves.
void GeoIPTile::showState(State state)
{
    m_state = state;
    const bool result = state == State::result;
    m_resultView->setVisible(result);
    m_statsView->setVisible(result);
    m_stateView->setVisible(!result);
}

void GeoIPTile::layoutContent(QRect rect)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const int statsHeight = GeoIPStatsView::heightFor(w);
    // The fixed 80 is the search bar, the strip and their gaps. With h 400 and stats 60 high, the
    // result gets 252, the stats start at 340 and end at 400. In a low tile the minimum of 180
    // wins.
    const int H = std::max(h - 80 - statsHeight - 8, 180);
    m_searchBar->setGeometry(x, y, w, 38);
    m_historyView->setGeometry(x, y + 46, w, 22);
    m_resultView->setGeometry(x, y + 80, w, H);
    m_statsView->setGeometry(x, y + 80 + H + 8, w, statsHeight);
    // Covers the result, the gap and the stats, so changing state does not shift the layout.
    m_stateView->setGeometry(x, y + 80, w, H + 8 + statsHeight);
    if (m_resultView->showsMap() != m_config.showsMap)
        m_resultView->setShowsMap(m_config.showsMap);
}

void GeoIPTile::resizeEvent(QResizeEvent* event)
{
    // The trailing "IP · ASN · DOMAIN" only names what the tile takes: a header too narrow
    // for it beside the whole title leaves it out rather than cut the title.
    const QString kinds = QStringLiteral("IP · ASN · DOMAIN");
    // The text is put back before measuring. Otherwise a tile that once dropped it would measure
    // without it and could not regain it when widened.
    if (trailingText() != kinds)
        setTrailing(kinds);
    if (headerLayoutAt(event->size(), false).title.width() < titleWidth())
        setTrailing(QString());
    // Runs last, so the base class handles the new size with the trailing text already settled.
    TileView::resizeEvent(event);
}

void GeoIPTile::performSearch(const QString& text, bool addHistory)
{
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        showState(State::idle);
        m_stateView->update(GeoIPStateView::Idle{});
        return;
    }
    // The old worker is not stopped here. Its flag makes the outcome be ignored, and the service
    // does not cache an answer that becomes ready after the flag is set.
    if (m_searchToken)
        m_searchToken->store(true);
    auto token = std::make_shared<std::atomic<bool>>(false);
    m_searchToken = token;
    m_searchBar->showQuery(query);
    showState(State::loading);
    m_stateView->update(GeoIPStateView::Loading{query});

    // Runs once on the pool and hands back exactly one outcome; a search given up since (a
    // newer one, or the tile gone) drops it.
    const Lookup lookup = currentLookup();
    // Everything is captured by value. The copy of token keeps the flag alive for the raw pointer
    // that the lookup receives, even after a newer search has replaced m_searchToken.
    QFuture<Outcome> future = QtConcurrent::run(&WorkerPools::blocking(), [lookup, query, token] {
        // Every exception is turned into a message here. One that escaped into the future would
        // skip the continuation below, which takes a plain outcome, and leave the tile in its
        // loading state.
        try {
            return Outcome(lookup(query, token.get()));
        } catch (const ServiceError& error) {
            return Outcome(error.errorDescription());
        } catch (const NetError& error) {
            return Outcome(error.errorDescription());
        } catch (const std::exception& error) {
            return Outcome(QString::fromUtf8(error.what()));
        } catch (...) {
            return Outcome(QStringLiteral("Couldn't read the response."));
        }
    });
    // The outcome always arrives from the event loop: a lookup that finished before the
    // continuation was attached would otherwise be applied inside this call, before the
    // loading state was ever seen.
    future.then(this, [this, token, addHistory](const Outcome& outcome) {
        // With the tile as context, a queued call still pending when the tile is destroyed is
        // discarded.
        QMetaObject::invokeMethod(
            this,
            [this, token, addHistory, outcome] {
                // Checked when the outcome is delivered, because a newer search may have started
                // while it was queued. If B follows A, A's flag is set and m_searchToken is B's,
                // so A's outcome changes nothing.
                if (token->load() || token != m_searchToken)
                    return;
                if (const auto* result = std::get_if<GeoIPResult>(&outcome)) {
                    apply(*result, addHistory);
                } else {
                    // A failure leaves m_result and the contents of the result views as they were,
                    // only hidden.
                    showState(State::failure);
                    m_stateView->update(GeoIPStateView::Failure{std::get<QString>(outcome)});
                }
            },
            Qt::QueuedConnection);
    });
}

void GeoIPTile::apply(const GeoIPResult& result, bool addHistory)
{
    m_result = result;
    // The field now shows the identifier from the result instead of what was typed, so "me" turns
    // into the address that was found.
    m_searchBar->showQuery(result.identifier());
    m_resultView->update(result);
    m_statsView->update(result);
    m_resultView->setShowsMap(m_config.showsMap);
    // The views are filled before they are revealed, so the previous answer does not show through.
    showState(State::result);
    if (addHistory)
        remember(result);
}

std::vector<GeoIPHistoryEntry> GeoIPTile::rememberedHistory(std::vector<GeoIPHistoryEntry> history,
                                                            const GeoIPHistoryEntry& entry)
{
    // Dropping the old entry first lets the new spelling, label and time replace it. With 8
    // entries, repeating one goes to 7 and back to 8, so nothing else is lost; a new query makes
    // 9, and the last, oldest one is cut.
    std::erase_if(history, [&entry](const GeoIPHistoryEntry& old) {
        return old.query.compare(entry.query, Qt::CaseInsensitive) == 0;
    });
    history.insert(history.begin(), entry);
    if (history.size() > historyLimit)
        history.resize(historyLimit);
    return history;
}

void GeoIPTile::remember(const GeoIPResult& result)
{
    // With the history turned off, the stored entries stay untouched, the owner is not told, and
    // the strip shows the examples.
    if (!m_config.remembersHistory) {
        m_historyView->update({});
        return;
    }
    // Stores the result's identifier, not the typed text, so different ways of asking for the same
    // address share one entry.
    m_config.history = rememberedHistory(
        m_config.history, GeoIPHistoryEntry{result.identifier(), result.historyLabel(), now()});
    // The owner gets the whole new list, not just the added entry.
    if (m_onHistoryChange)
        m_onHistoryChange(m_config.history);
    m_historyView->update(m_config.history);
}

// Applies to searches started from now on in every tile; a running one keeps the copy it took.
void GeoIPTile::setLookupForTesting(Lookup lookup)
{
    Hooks& h = hooks();
    QMutexLocker locker(&h.lock);
    h.lookup = std::move(lookup);
}

// An empty function brings back the system time.
void GeoIPTile::setClockForTesting(std::function<QDateTime()> clock)
{
    Hooks& h = hooks();
    QMutexLocker locker(&h.lock);
    h.clock = std::move(clock);
}
