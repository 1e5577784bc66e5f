#include "TileView.h"
#include "platform/SystemTimeZone.h"

#include "look/Fonts.h"
#include "look/HoverButton.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/PopupMenus.h"
#include "look/ResizeHandleView.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "look/TileInteractive.h"
#include "look/TileShadow.h"
#include "look/Typography.h"
#include "model/NewsTypes.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Joins the pieces of the trailing text: a tile's own text and the data's age.
const QString trailingSeparator = QStringLiteral("  ·  ");

enum ButtonIndex { removeIndex, configureIndex, enlargeIndex, moveUpIndex, moveDownIndex };

std::function<QDateTime()>& injectedNow()
{
    static std::function<QDateTime()> now;
    return now;
}

QDateTime ageNow()
{
    const auto& now = injectedNow();
    return now ? now() : QDateTime::currentDateTimeUtc();
}

// A time the data arrived, never later than now: from before the clock was set back, it
// would read as in the future.
QDateTime notAfterNow(const QDateTime& date)
{
    return std::min(date, ageNow());
}

QString relativeAge(const QDateTime& date)
{
    const QDateTime now = ageNow();
    // Not before now is an age of nothing, "0 sec. ago" (the formatter reads now itself as
    // "in 0 sec.").
    const QDateTime past = date < now ? date : now.addMSecs(-1);
    return abbreviatedRelativeTime(past, now, SystemTimeZone::zone());
}

// Milliseconds until the date's age reaches its next whole minute, or its next whole hour once
// it counts in hours: when its text may change.
qint64 untilAgeTextMayChange(const QDateTime& date, const QDateTime& now)
{
    constexpr qint64 minute = 60'000;
    constexpr qint64 hour = 60 * minute;
    const qint64 age = date.msecsTo(now);
    if (age < 0)
        return -age % minute + 1;
    const qint64 step = age >= hour ? hour : minute;
    return step - age % step;
}

QString shortTime(const QDateTime& date)
{
    // The watched zone, not local time: the C library looks at "/etc/localtime" each time.
    return ShortTime::text(date.toTimeZone(SystemTimeZone::zone()).time());
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// The least room a shortened trailing text keeps: a few letters and the "…".
constexpr qreal shortestTrailing = 40;

// The badge without its age, which its tooltip still gives.
const QString shortStaleText = QStringLiteral("STALE");

qreal fittingWidth(const QFont& font, const QString& text)
{
    return text.isEmpty() ? 0 : std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace

TileView::TileView(WidgetKind kind, const QString& title, const QString& symbol,
                   const std::optional<QString>& trailing, TintColor accent, qreal height,
                   QWidget* parent)
    : QWidget(parent), m_kind(kind), m_accent(accent), m_fixedHeight(height), m_title(title),
      m_symbol(symbol), m_trailing(trailing.value_or(QString())), m_ownTrailing(m_trailing)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);

    const QString kindTitle = kind.title();
    const std::array<std::pair<const char*, QString>, 5> buttons = {{
        {"xmark", QStringLiteral("Remove ") + kindTitle + QStringLiteral(" widget")},
        {"gearshape.fill", kindTitle + QStringLiteral(" settings")},
        {"magnifyingglass", QStringLiteral("Enlarge ") + kindTitle + QStringLiteral(" widget")},
        {"arrow.up", QStringLiteral("Move ") + kindTitle + QStringLiteral(" widget up")},
        {"arrow.down", QStringLiteral("Move ") + kindTitle + QStringLiteral(" widget down")},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        m_buttons[i] =
            new IconButton(QString::fromLatin1(buttons[i].first), buttons[i].second, this);
        m_buttons[i]->hide();
    }
    m_resizeHandle = new ResizeHandleView(this);
    m_resizeHandle->setAlpha(0.45);
    moveUpButton()->setToolTip(QStringLiteral("Move up (Ctrl+Alt+↑)"));
    moveDownButton()->setToolTip(QStringLiteral("Move down (Ctrl+Alt+↓)"));

    // The children die with the tile, so these never outlive it.
    removeButton()->onClick = [this] {
        if (onRemove)
            onRemove();
    };
    configureButton()->onClick = [this] {
        if (onConfigure)
            onConfigure();
    };
    enlargeButton()->onClick = [this] {
        if (onEnlarge)
            onEnlarge();
    };
    moveUpButton()->onClick = [this] {
        if (auto* delegate = dragDelegate())
            delegate->tileMoveInBoard(this, -1);
    };
    moveDownButton()->onClick = [this] {
        if (auto* delegate = dragDelegate())
            delegate->tileMoveInBoard(this, +1);
    };
    m_resizeHandle->onDrag = [this](qreal distance, bool finished) {
        if (auto* delegate = dragDelegate())
            delegate->tileResize(this, distance, finished);
    };

    // The card's shadow falls outside its bounds: whatever holds the tile draws it
    // (TileShadow), so that a repaint of the tile never blurs anything.
    applyPalette();
}

TileView::~TileView() = default;

TileDragDelegate* TileView::dragDelegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr; // the delegate object is gone
    return m_delegate;
}

void TileView::setDragDelegate(TileDragDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = delegate ? dynamic_cast<QObject*>(delegate) : nullptr;
    m_delegateIsObject = !m_delegateObject.isNull();
}

void TileView::setTrailing(const QString& text)
{
    if (text == m_trailing && text == m_ownTrailing)
        return;
    changeHeader([&] {
        m_trailing = text;
        m_ownTrailing = text;
    });
}

void TileView::setTrailingGivesWay(bool givesWay)
{
    if (m_trailingGivesWay == givesWay)
        return;
    m_trailingGivesWay = givesWay;
    relayout();
}

void TileView::setTrailingShortens(bool shortens)
{
    if (m_trailingShortens == shortens)
        return;
    m_trailingShortens = shortens;
    relayout();
}

void TileView::setTrailingLabelGivesWay(bool givesWay)
{
    if (m_trailingLabelGivesWay == givesWay)
        return;
    m_trailingLabelGivesWay = givesWay;
    // Only the header's text changes; the content and the controls keep their places, so a
    // tile may set this before its own content exists.
    update();
}

void TileView::enablePreviewMode()
{
    m_previewMode = true;
    setDragDelegate(nullptr);
    dragIdentifier.reset();
    for (IconButton* button : m_buttons)
        button->hide();
    m_resizeHandle->hide();
    // The holder drew the shadow; it goes with the next paint of the holder.
    if (QWidget* holder = parentWidget())
        holder->update(TileShadow::extent(geometry()));
    update();
}

void TileView::setStale(const std::optional<QDateTime>& since, const QString& reason)
{
    const bool wasShown = m_staleSince.has_value();
    m_staleReason = since ? reason : QString();
    QString text = since ? QStringLiteral("STALE ") + relativeAge(*since).toUpper() : QString();
    m_staleToolTip =
        since ? QStringLiteral("Cached data from ") + shortTime(notAfterNow(*since)) : QString();
    if (!m_staleReason.isEmpty())
        m_staleToolTip += u'\n' + m_staleReason;
    // A refresh of the same data sets the same badge again: nothing to lay out or paint.
    if (wasShown == since.has_value() && text == m_staleText) {
        m_staleSince = since;
    } else {
        // The header is measured before the badge changes, so that a badge that goes is
        // painted over where it stood.
        changeHeader([&] {
            m_staleSince = since;
            m_staleText = std::move(text);
        });
    }
    scheduleAgeRefresh();
}

void TileView::setClockForTesting(std::function<QDateTime()> now)
{
    injectedNow() = std::move(now);
}

void TileView::refreshAges()
{
    // Each of the two arms the timer for the next step again.
    if (m_staleSince)
        setStale(m_staleSince, m_staleReason);
    if (m_updatedAgeSince)
        showUpdatedAge(m_updatedAgeSince);
}

void TileView::scheduleAgeRefresh()
{
    // The trailing age appears at one minute, so it is watched from the start.
    if ((!m_staleSince && !m_updatedAgeSince) || !isVisible()) {
        if (m_ageTimer)
            m_ageTimer->stop();
        return;
    }
    const QDateTime now = ageNow();
    qint64 wait = std::numeric_limits<qint64>::max();
    for (const auto& date : {m_staleSince, m_updatedAgeSince})
        if (date && date->isValid())
            wait = std::min(wait, untilAgeTextMayChange(*date, now));
    if (wait == std::numeric_limits<qint64>::max())
        return;
    if (!m_ageTimer) {
        m_ageTimer = new QTimer(this);
        m_ageTimer->setObjectName(QStringLiteral("ageTimer"));
        m_ageTimer->setSingleShot(true);
        m_ageTimer->setTimerType(Qt::CoarseTimer);
        connect(m_ageTimer, &QTimer::timeout, this, [this] { refreshAges(); });
    }
    // A little past the step, so that the text read then is the new one.
    m_ageTimer->start(int(wait + 50));
}

void TileView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Ages may have moved on while the tile was out of sight.
    refreshAges();
}

void TileView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_ageTimer)
        m_ageTimer->stop();
}

void TileView::setLastUpdated(const std::optional<QDateTime>& date)
{
    setToolTip(date ? QStringLiteral("Updated ") + shortTime(notAfterNow(*date)) : QString());
}

void TileView::showUpdatedAge(const std::optional<QDateTime>& date)
{
    m_updatedAgeSince = date;
    scheduleAgeRefresh();
    QString trailing = m_ownTrailing;
    if (date && date->secsTo(ageNow()) >= 60) {
        const QString age = relativeAge(*date);
        trailing = trailing.isEmpty() ? age : trailing + trailingSeparator + age;
    }
    if (trailing == m_trailing)
        return;
    changeHeader([&] { m_trailing = std::move(trailing); });
}

void TileView::moveWidgetLeft()
{
    if (auto* delegate = dragDelegate(); delegate && dragIdentifier)
        delegate->tileShift(this, -1);
}

void TileView::moveWidgetRight()
{
    if (auto* delegate = dragDelegate(); delegate && dragIdentifier)
        delegate->tileShift(this, +1);
}

void TileView::moveWidgetUp()
{
    if (auto* delegate = dragDelegate(); delegate && dragIdentifier)
        delegate->tileMoveInBoard(this, -1);
}

void TileView::moveWidgetDown()
{
    if (auto* delegate = dragDelegate(); delegate && dragIdentifier)
        delegate->tileMoveInBoard(this, +1);
}

QMenu* TileView::makeContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Each item may ask first, open a window or rebuild this tile away: it runs once the menu
    // has closed.
    const auto move = [&](QMenu* into, const QString& title, void (TileView::*run)()) {
        PopupMenus::addItem(into, title, this, [this, run] { (this->*run)(); });
    };
    if (onEnlarge) {
        PopupMenus::addCallback(menu, QStringLiteral("Enlarge widget"), this, &TileView::onEnlarge);
        menu->addSeparator();
    }
    if (onConfigure) {
        PopupMenus::addCallback(menu, QStringLiteral("Widget settings…"), this,
                                &TileView::onConfigure);
        menu->addSeparator();
    }
    QMenu* moves = menu->addMenu(QStringLiteral("Move"));
    move(moves, QStringLiteral("Move up"), &TileView::moveWidgetUp);
    move(moves, QStringLiteral("Move down"), &TileView::moveWidgetDown);
    moves->addSeparator();
    move(moves, QStringLiteral("Move left"), &TileView::moveWidgetLeft);
    move(moves, QStringLiteral("Move right"), &TileView::moveWidgetRight);
    menu->addSeparator();
    PopupMenus::addCallback(menu, QStringLiteral("Remove widget"), this, &TileView::onRemove);
    return menu;
}

bool TileView::isFocused() const
{
    return window()->focusWidget() == this;
}

namespace {

// Size (before the text offset) and letter spacing of the title's steps.
struct TitleLook {
    qreal size, spacing;
};
constexpr TitleLook titleLooks[] = {{10, 1.5}, {9, 1.5}, {8, 1.5}, {8, 1}, {8, 0.5}};

} // namespace

QFont TileView::titleFont(int step)
{
    const TitleLook look = titleLooks[std::clamp(step, 0, titleStepCount() - 1)];
    QFont font = Typography::heading(look.size, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, look.spacing);
    return font;
}

int TileView::titleStepCount()
{
    return int(std::size(titleLooks));
}

namespace {

constexpr qreal trailingSizes[] = {9.5, 9, 8};

} // namespace

QFont TileView::trailingFont(int step)
{
    const qreal size = trailingSizes[std::clamp(step, 0, trailingStepCount() - 1)];
    return Fonts::font(FontDesign::plain, Typography::size(size), QFont::Medium);
}

int TileView::trailingStepCount()
{
    return int(std::size(trailingSizes));
}

QFont TileView::badgeFont()
{
    return Fonts::font(FontDesign::plain, Typography::size(8), QFont::Bold);
}

TileLayout TileView::layout(const LayoutState& state, bool* needsSteps)
{
    TileLayout result;
    const qreal w = state.size.width(), h = state.size.height();
    const qreal o = state.offset;
    result.icon = QRectF(18, 18, 12, 12);

    // The hover controls sit side by side from the right edge, absent ones leaving no gap, so
    // the header gives up only the room the shown ones take.
    qreal x = w - 36;
    const auto place = [&x](QRectF& frame, bool present) {
        if (!present)
            return;
        frame = QRectF(x, 12, 18, 18);
        x -= 22;
    };
    place(result.remove, true);
    place(result.configure, state.hasConfigure);
    place(result.enlarge, state.hasEnlarge);
    place(result.moveDown, true);
    place(result.moveUp, true);
    const qreal controlsLeft = x + 22;

    // The header from the title's start to the right margin, at rest.
    const qreal start = 36, gap = 10, badgeGap = 8;
    const qreal restRight = w - 18;
    const qreal restRoom = std::max(restRight - start, qreal(0));

    // The title's widths, its own look first; a title of unknown width takes what is left.
    std::vector<qreal> titleWidths;
    if (state.titleWidth > 0) {
        titleWidths.push_back(state.titleWidth);
        titleWidths.insert(titleWidths.end(), state.titleStepWidths.begin(),
                           state.titleStepWidths.end());
    }
    // The first step of the title that fits a room, from `from` on; none when even the last
    // doesn't.
    // Without the smaller looks measured, a room the title's own look doesn't fit is one where
    // a smaller look might: the caller measures them and asks again.
    const bool stepsUnknown = !state.stepsMeasured && !titleWidths.empty();
    bool stepsNeeded = false;
    const auto stepFitting = [&](qreal room, std::size_t from = 0) -> std::optional<std::size_t> {
        for (std::size_t i = from; i < titleWidths.size(); ++i) {
            if (titleWidths[i] <= room)
                return i;
        }
        stepsNeeded = stepsNeeded || stepsUnknown;
        return std::nullopt;
    };
    const auto roomBeside = [&](qreal trailingWidth) {
        return restRoom - (trailingWidth > 0 ? trailingWidth + gap : gap);
    };

    // The trailing text (often a time) takes up to 38 % of the width; a narrow tile gives it
    // up to 130 points, leaving the title 100.
    const qreal cap = std::max({0.38 * w, std::min(w - 100, qreal(130)), qreal(0)});
    qreal trailing = std::min(state.trailingWidth, cap);
    // Where the whole title doesn't fit beside the whole trailing text, or that text would be
    // cut, the trailing text gives up its leading pieces (a count) and keeps its last (the
    // age). A text that holds no key value is left out whole instead. Only then does the title
    // get smaller; where even its smallest step doesn't fit beside the age, the age is left out
    // (the tooltip gives the time). A key value of one piece stays: the title is cut last.
    if (!titleWidths.empty()) {
        const bool wholeFits = roomBeside(trailing) >= state.titleWidth;
        if (state.shortTrailingWidth && (!wholeFits || state.trailingWidth > cap)) {
            trailing = std::min(*state.shortTrailingWidth, cap);
            result.shortTrailing = true;
            if (!stepFitting(roomBeside(trailing)) && stepFitting(roomBeside(0)))
                trailing = 0;
        } else if (state.trailingGivesWay && trailing > 0 && !wholeFits) {
            trailing = 0;
        }
    }
    // A key value of one piece stays; where not even the title's smallest look fits beside it,
    // or it would be cut at the cap, it takes a smaller size, as large as leaves the title
    // whole, and the title is cut only beside its smallest. A name is shortened instead.
    const std::size_t trailingSteps = state.trailingStepWidths.size();
    if (stepsUnknown && !result.shortTrailing && trailing > 0 &&
        (!stepFitting(roomBeside(trailing)) || state.trailingWidth > cap))
        stepsNeeded = true;
    if (!titleWidths.empty() && !result.shortTrailing && trailing > 0 && trailingSteps > 0 &&
        (!stepFitting(roomBeside(trailing)) || state.trailingWidth > cap)) {
        result.trailingStep = int(trailingSteps);
        bool fits = false;
        for (std::size_t i = 0; i < trailingSteps && !fits; ++i) {
            const qreal width = state.trailingStepWidths[i];
            fits = width <= cap && stepFitting(roomBeside(width)).has_value();
            if (fits)
                result.trailingStep = int(i + 1);
        }
        trailing = std::min(state.trailingStepWidths[std::size_t(result.trailingStep - 1)], cap);
        if (state.trailingShortens && !fits) {
            // A name rather than a key value makes way for the title's smallest look.
            const qreal left = restRoom - gap - titleWidths.back();
            trailing = left >= shortestTrailing ? std::floor(left) : 0;
        } else if (!fits && !state.unlabelledWidths.empty()) {
            // The label goes and the value stays, at the largest size that leaves the title
            // whole; the title is cut only beside the value alone at its smallest.
            const std::vector<qreal>& widths = state.unlabelledWidths;
            result.unlabelledTrailing = true;
            result.trailingStep = int(widths.size()) - 1;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (widths[i] <= cap && stepFitting(roomBeside(widths[i]))) {
                    result.trailingStep = int(i);
                    break;
                }
            }
            trailing = std::min(widths[std::size_t(result.trailingStep)], cap);
        }
    }
    // The room the title needs at rest: its largest step that fits beside the trailing text,
    // or all there is.
    const qreal besideTrailing = std::max(roomBeside(trailing), qreal(0));
    const std::optional<std::size_t> restStep = stepFitting(besideTrailing);
    const qreal titleFloor = titleWidths.empty() ? 0
                             : restStep          ? titleWidths[*restStep]
                                                 : besideTrailing;

    // The stale badge never takes the title's room at rest: it gives up its age, then takes the
    // place of the trailing text, which is left out whole (the badge's tooltip gives the time)
    // rather than cut.
    std::optional<qreal> badge;
    if (state.badgeWidth) {
        const qreal full = *state.badgeWidth;
        const qreal brief = std::min(state.shortBadgeWidth.value_or(full), full);
        const auto fitsBeside = [&](qreal width, qreal trailingWidth) {
            const qreal beside = trailingWidth > 0 ? trailingWidth + badgeGap : 0;
            return restRoom - beside - width - gap >= titleFloor;
        };
        if (fitsBeside(full, trailing)) {
            badge = full;
        } else if (fitsBeside(brief, trailing)) {
            badge = brief;
        } else {
            trailing = 0;
            badge = fitsBeside(full, 0) ? full : brief;
        }
        result.shortBadge = *badge < full;
    }
    const auto badgeRoom = [&] {
        return badge ? *badge + (trailing > 0 ? badgeGap : 0) : qreal(0);
    };
    const qreal restTitleRoom = std::max(roomBeside(trailing) - badgeRoom(), qreal(0));
    const std::optional<std::size_t> titleStep = stepFitting(restTitleRoom);

    // Hovering, the controls take the right end: the trailing text gives way first (whole),
    // then the badge's age and the badge; the title steps down last, then is cut.
    qreal right = restRight;
    if (state.hovering) {
        right = controlsLeft - 6;
        const qreal room = std::max(right - start, qreal(0));
        const qreal title = titleStep ? titleWidths[*titleStep] : restTitleRoom;
        const auto fits = [&] {
            return title + gap + badgeRoom() + (trailing > 0 ? trailing : 0) <= room;
        };
        if (!fits())
            trailing = 0;
        if (!fits() && badge && state.shortBadgeWidth && *state.shortBadgeWidth < *badge) {
            badge = *state.shortBadgeWidth;
            result.shortBadge = true;
        }
        if (!fits()) {
            badge.reset();
            result.shortBadge = false;
        }
    }

    result.trailing = QRectF(right - trailing, 15, trailing, 12 + o);
    qreal limit = trailing > 0 ? result.trailing.x() : right + gap;
    if (badge) {
        const qreal end = trailing > 0 ? result.trailing.x() - badgeGap : right;
        result.badge = QRectF(end - *badge, 16, *badge, 11);
        limit = result.badge->x();
    }
    const qreal titleRoom = std::max(limit - start - gap, qreal(0));
    if (!titleWidths.empty()) {
        // The largest look that fits the room left, never larger than at rest; the smallest
        // (cut) where none does.
        const std::size_t from = state.hovering ? titleStep.value_or(titleWidths.size() - 1) : 0;
        result.titleStep = int(stepFitting(titleRoom, from).value_or(titleWidths.size() - 1));
    }
    result.title = QRectF(start, 14, titleRoom, 14 + o);

    result.grip = QRectF(w - 28, h - 28, 24, 24);
    result.content = QRectF(18, 44, std::max(w - 36, qreal(0)), std::max(h - 62, qreal(0)));
    if (needsSteps)
        *needsSteps = stepsNeeded;
    return result;
}

TileView::HeaderKey TileView::headerKey() const
{
    // The fonts' keys stand for everything their sizes follow: the text offset, the theme's
    // faces and the screen's resolution.
    return {titleFont().key() + u'|' + trailingFont().key() + u'|' + badgeFont().key(), m_title,
            m_trailing, m_trailingLabelGivesWay,
            m_staleSince ? std::optional(m_staleText) : std::nullopt};
}

TileView::LayoutState TileView::layoutState(bool withSteps) const
{
    HeaderKey key = headerKey();
    if (!m_headerWidths || m_headerWidths->key != key)
        m_headerWidths = HeaderWidths{std::move(key), measuredHeader(withSteps)};
    else if (withSteps && !m_headerWidths->widths.stepsMeasured)
        measureSteps(m_headerWidths->widths);
    LayoutState state = m_headerWidths->widths;
    state.size = size();
    state.offset = Typography::offset();
    state.hovering = m_hovering;
    state.hasConfigure = bool(onConfigure);
    state.hasEnlarge = bool(onEnlarge);
    state.trailingGivesWay = m_trailingGivesWay;
    state.trailingShortens = m_trailingShortens;
    return state;
}

TileView::LayoutState TileView::currentLayoutState() const
{
    return layoutState(true);
}

TileView::LayoutState TileView::measuredHeader(bool withSteps) const
{
    LayoutState state;
    state.trailingWidth = fittingWidth(trailingFont(), m_trailing);
    if (const qsizetype cut = m_trailing.lastIndexOf(trailingSeparator); cut >= 0)
        state.shortTrailingWidth =
            fittingWidth(trailingFont(), m_trailing.mid(cut + trailingSeparator.size()));
    state.titleWidth = fittingWidth(titleFont(), m_title.toUpper());
    if (m_staleSince) {
        state.badgeWidth = fittingWidth(badgeFont(), m_staleText);
        state.shortBadgeWidth = fittingWidth(badgeFont(), shortStaleText);
    }
    state.stepsMeasured = false;
    if (withSteps)
        measureSteps(state);
    return state;
}

void TileView::measureSteps(LayoutState& state) const
{
    for (int step = 1; step < trailingStepCount() && !m_trailing.isEmpty(); ++step)
        state.trailingStepWidths.push_back(fittingWidth(trailingFont(step), m_trailing));
    const QString title = m_title.toUpper();
    for (int step = 1; step < titleStepCount(); ++step)
        state.titleStepWidths.push_back(fittingWidth(titleFont(step), title));
    if (const QString value = trailingValue(); !value.isEmpty()) {
        for (int step = 0; step < trailingStepCount(); ++step)
            state.unlabelledWidths.push_back(fittingWidth(trailingFont(step), value));
    }
    state.stepsMeasured = true;
}

TileLayout TileView::headerLayoutAt(QSizeF size, bool hovering) const
{
    LayoutState state = layoutState(false);
    state.size = size;
    state.hovering = hovering;
    bool needsSteps = false;
    TileLayout result = layout(state, &needsSteps);
    if (needsSteps) {
        state = layoutState(true);
        state.size = size;
        state.hovering = hovering;
        result = layout(state);
    }
    return result;
}

TileLayout TileView::currentLayout() const
{
    TileLayout result = headerLayoutAt(size(), m_hovering);
    const qreal extra = height() - std::ceil(m_fixedHeight);
    if (extra > 0 && !fillsTallerCard()) {
        result.content.setHeight(std::max(result.content.height() - extra, qreal(0)));
        result.content.translate(0, std::floor(extra / 2));
    }
    return result;
}

QString TileView::shownTitle() const
{
    return shownTitle(currentLayout());
}

QString TileView::shownTitle(const TileLayout& parts) const
{
    return QFontMetricsF(titleFont(parts.titleStep))
        .elidedText(m_title.toUpper(), Qt::ElideRight, parts.title.width());
}

QString TileView::shownTrailing() const
{
    return shownTrailing(currentLayout());
}

QString TileView::trailingValue() const
{
    // Only a text of one piece: the leading pieces of several give way as a whole.
    if (!m_trailingLabelGivesWay || m_trailing.contains(trailingSeparator))
        return {};
    const qsizetype space = m_trailing.indexOf(u' ');
    return space > 0 ? m_trailing.mid(space + 1).trimmed() : QString();
}

QString TileView::shownTrailing(const TileLayout& parts) const
{
    if (m_trailing.isEmpty() || parts.trailing.width() <= 0)
        return {};
    QString text = m_trailing;
    if (parts.shortTrailing)
        text = text.mid(text.lastIndexOf(trailingSeparator) + trailingSeparator.size());
    else if (parts.unlabelledTrailing)
        text = trailingValue();
    return QFontMetricsF(trailingFont(parts.trailingStep))
        .elidedText(text, Qt::ElideRight, parts.trailing.width() + 1);
}

QString TileView::shownBadgeText() const
{
    const TileLayout parts = currentLayout();
    if (!parts.badge)
        return {};
    return parts.shortBadge ? shortStaleText : m_staleText;
}

QRect TileView::contentRect() const
{
    return currentLayout().content.toRect();
}

TileView::Border TileView::border(const QColor& accent, bool focused, bool hovering, bool liquid,
                                  bool preview)
{
    if (preview)
        return {0, QColor(Qt::transparent)};
    const qreal alpha = focused ? 0.78 : hovering ? 0.48 : 0.3;
    const QColor base = liquid ? QColor(Qt::white) : accent;
    return {focused ? 1.5 : 1.0, withAlpha(base, alpha)};
}

TileView::Border TileView::currentBorder() const
{
    return border(m_accent.resolve(), isFocused(), m_hovering,
                  ThemeChoice::current() == ThemeChoice::liquid, m_previewMode);
}

QColor TileView::shadowColor(bool dark)
{
    return withAlpha(Palette::color(PaletteToken::shadow, dark), dark ? 0.28 : 0.12);
}

bool TileView::hasShadow() const
{
    return !m_previewMode;
}

QSize TileView::sizeHint() const
{
    return {-1, int(std::ceil(m_fixedHeight))};
}

void TileView::layoutContent(QRect) {}

void TileView::relayout()
{
    const TileLayout parts = currentLayout();
    const QRectF frames[] = {parts.remove, parts.configure, parts.enlarge, parts.moveUp,
                             parts.moveDown};
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(frames[i].toRect());
    m_resizeHandle->setGeometry(parts.grip.toRect());
    update();
    layoutContent(parts.content.toRect());
}

void TileView::changeHeader(const std::function<void()>& change)
{
    const TileLayout before = currentLayout();
    const QString titleBefore = shownTitle(before);
    change();
    const TileLayout after = currentLayout();
    const auto placed = [](const TileLayout& parts) {
        return std::tuple(parts.remove, parts.configure, parts.enlarge, parts.moveUp,
                          parts.moveDown, parts.grip, parts.content);
    };
    if (placed(before) != placed(after)) {
        relayout();
        return;
    }
    // The buttons and the content stay where they are: only the header's texts are drawn
    // again, where they were and where they are now (with the margin the painting keeps).
    QRectF area = before.trailing | after.trailing;
    // The title is drawn from its left edge: where it shows the same text in the same look
    // at the same place, a change of its room beside the trailing text leaves it as it is.
    const auto anchor = [](const QRectF& r) { return std::tuple(r.left(), r.top(), r.height()); };
    if (anchor(before.title) != anchor(after.title) || before.titleStep != after.titleStep ||
        titleBefore != shownTitle(after))
        area |= before.title | after.title;
    if (before.badge)
        area |= *before.badge;
    if (after.badge)
        area |= *after.badge;
    update(area.adjusted(-4, -4, 4, 4).toAlignedRect());
}

void TileView::applyPalette()
{
    update();
}

void TileView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    if (hovering) {
        if (!m_previewMode) {
            removeButton()->show();
            moveUpButton()->show();
            moveDownButton()->show();
            configureButton()->setVisible(bool(onConfigure));
            enlargeButton()->setVisible(bool(onEnlarge));
            m_resizeHandle->show();
        }
        m_resizeHandle->setAlpha(0.9);
    } else {
        for (IconButton* button : m_buttons)
            button->hide();
        m_resizeHandle->setAlpha(0.45);
    }
    relayout();
}

void TileView::paintSheen(QPainter& painter, std::optional<QRectF> inner)
{
    const qreal w = width(), h = height();
    QLinearGradient sheen(0, 0, 0, 0.55 * h);
    sheen.setColorAt(0, withAlpha(Qt::white, 0.11));
    sheen.setColorAt(0.5, withAlpha(Qt::white, 0.015));
    sheen.setColorAt(1, withAlpha(Qt::white, 0));
    const QRectF sheenArea(0, 0, w, 0.55 * h);
    if (inner) {
        // Clear of the edge: neither the clip to the card nor the edge lines reach here.
        const QRectF area = sheenArea.intersected(*inner);
        if (!area.isEmpty())
            painter.fillRect(area, sheen);
        return;
    }

    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17.5, 17.5);
    painter.save();
    painter.setClipPath(path);
    painter.fillRect(sheenArea, sheen);
    painter.restore();

    // A highlight along the top edge.
    QLinearGradient highlight(18, 0, w - 18, 0);
    highlight.setColorAt(0, withAlpha(Qt::white, 0.52));
    highlight.setColorAt(1, withAlpha(Qt::white, 0.03));
    painter.fillRect(QRectF(18, 1, std::max(w - 36, qreal(0)), 1), highlight);

    painter.setPen(QPen(withAlpha(Qt::white, 0.16), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void TileView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QRectF dirty = event ? QRectF(event->rect()) : bounds;
    // A child that redraws itself often (a seconds ring, a chart) has the card under it
    // painted again: when that area lies clear of the rounded edge, only the fill is
    // needed, and the header's parts are drawn only where they meet it.
    const qreal edge = cornerRadius + 1;
    const bool inner = bounds.adjusted(edge, edge, -edge, -edge).contains(dirty);
    const auto meets = [&dirty](const QRectF& part) {
        return part.adjusted(-4, -4, 4, 4).intersects(dirty);
    };

    if (inner) {
        painter.fillRect(dirty, Palette::tileFill());
    } else {
        QPainterPath card;
        card.addRoundedRect(bounds, cornerRadius, cornerRadius);
        painter.fillPath(card, Palette::tileFill());
    }

    if (ThemeChoice::current() == ThemeChoice::liquid)
        paintSheen(painter, inner ? std::optional<QRectF>(dirty) : std::nullopt);

    const TileLayout parts = currentLayout();
    if (meets(parts.icon))
        Symbols::paint(painter, parts.icon, m_symbol, 10, QFont::DemiBold, m_accent.resolve());

    if (meets(parts.title)) {
        painter.setFont(titleFont(parts.titleStep));
        painter.setPen(Palette::textSecondary());
        painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, shownTitle(parts));
    }

    if (!m_trailing.isEmpty() && parts.trailing.width() > 0 && meets(parts.trailing)) {
        painter.setFont(trailingFont(parts.trailingStep));
        painter.setPen(Palette::textTertiary());
        painter.drawText(parts.trailing.adjusted(-1, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                         shownTrailing(parts));
    }

    if (parts.badge && meets(*parts.badge)) {
        const QFont badge = badgeFont();
        painter.setFont(badge);
        painter.setPen(Palette::warning());
        painter.drawText(parts.badge->adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         parts.shortBadge ? shortStaleText : m_staleText);
    }

    if (!inner)
        paintBorder(painter, bounds, currentBorder());
}

void TileView::paintBorder(QPainter& painter, const QRectF& bounds, const Border& line)
{
    // The border is drawn inside the card's edge.
    if (!(line.width > 0))
        return;
    const qreal inset = line.width / 2;
    QPainterPath edge;
    edge.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                        cornerRadius - inset);
    painter.setPen(QPen(line.color, line.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}

void TileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TileView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (hoverIsActive(this))
        setHovering(true);
}

void TileView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void TileView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A press that activates the window (the pointer came in while another window was active,
    // as when a secondary window has just closed) shows the hover controls first; one under the
    // press takes it, and its release, as if it had shown already.
    if (!m_hovering && !m_previewMode) {
        setHovering(true);
        QWidget* under = childAt(event->position().toPoint());
        if (under && std::find(m_buttons.begin(), m_buttons.end(), under) != m_buttons.end()) {
            m_pressedControl = under;
            forwardMouse(event, under);
            return;
        }
    }
    setFocus(Qt::MouseFocusReason);
    if (auto* delegate = dragDelegate())
        delegate->tileDidFocus(this);
    m_mouseDownPoint = event->position();
}

void TileView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragIdentifier || !m_mouseDownPoint)
        return;
    const QPointF moved = event->position() - *m_mouseDownPoint;
    if (std::hypot(moved.x(), moved.y()) <= dragThreshold)
        return;
    // One press starts at most one drag.
    m_mouseDownPoint.reset();
    if (auto* delegate = dragDelegate())
        delegate->tileBeginDrag(this, event);
}

void TileView::mouseReleaseEvent(QMouseEvent* event)
{
    m_mouseDownPoint.reset();
    if (QPointer<QWidget> control = std::exchange(m_pressedControl, nullptr))
        forwardMouse(event, control);
}

void TileView::forwardMouse(QMouseEvent* event, QWidget* control)
{
    resendMouse(event, control, control->mapFrom(this, event->position()));
}

void TileView::resendMouse(QMouseEvent* event, QWidget* target, QPointF position)
{
    QMouseEvent resent(event->type(), position, event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    resent.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &resent);
    event->setAccepted(resent.isAccepted());
}

void TileView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && onEnlarge) {
        onEnlarge();
        return;
    }
    // Arrow keys may carry the keypad flag; Ctrl and Alt stand for Command and Option.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        TileDragDelegate* delegate = dragDelegate();
        switch (event->key()) {
        case Qt::Key_Left:
            if (delegate)
                delegate->tileShift(this, -1);
            return;
        case Qt::Key_Right:
            if (delegate)
                delegate->tileShift(this, +1);
            return;
        case Qt::Key_Down:
            if (delegate)
                delegate->tileMoveInBoard(this, +1);
            return;
        case Qt::Key_Up:
            if (delegate)
                delegate->tileMoveInBoard(this, -1);
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TileView::contextMenuEvent(QContextMenuEvent* event)
{
    // A preview (the enlarged copy, a kiosk panel) neither moves nor goes: it offers no menu.
    if (m_previewMode) {
        event->ignore();
        return;
    }
    PopupMenus::popUpOnce(makeContextMenu(this), event->globalPos());
}

void TileView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TileView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TileView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyPalette();
}

void TileView::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        watchDescendants(static_cast<QWidget*>(event->child()));
}

bool TileView::event(QEvent* event)
{
    // The hover controls show once the window is active, though the pointer came in before.
    if (isActivationChange(event))
        setHovering(showsHover(this));
    if (event->type() == QEvent::ToolTip && m_staleSince) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto badge = currentLayout().badge; badge && badge->contains(help->pos())) {
            QToolTip::showText(help->globalPos(), m_staleToolTip, this, badge->toRect());
            return true;
        }
    }
    return QWidget::event(event);
}

void TileView::watchDescendants(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TileView::takesOwnClicks(const QWidget* widget) const
{
    for (const QWidget* view = widget; view && view != this; view = view->parentWidget()) {
        if (TileInteractive::isInteractive(view))
            return true;
    }
    return false;
}

bool TileView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            watchDescendants(static_cast<QWidget*>(child));
        return false;
    }
    if (!isMouseEvent(event->type()) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == this || !isAncestorOf(widget) || takesOwnClicks(widget))
        return false;
    // Any other click lands on the tile, so that a drag can start anywhere on the card.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Taken here, so that the event does not travel on to the tile a second time.
    resendMouse(mouse, this, widget->mapTo(this, mouse->position()));
    return true;
}
