/*
 * Shows one event of the day large and the others on a timeline below, and moves on to the next
 * event by a timer. OnThisDayTile holds the snapshot and the current index; showHero makes each
 * later change, whether the timer or the pager asks for it, refilling the texts, rebuilding the
 * timeline and laying the tile out again. The child views report clicks through callbacks that the
 * tile sets. The hero view is given pointers into the tile's snapshot, so the events there must
 * stay in place.
 */
#include "widgets/news/OnThisDayTile.h"

#include "look/AccessibleRole.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TextKit.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "widgets/news/NewsFrontStyle.h"
#include "widgets/news/NewsImageLoader.h"
#include "widgets/news/NewsWireChrome.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <tuple>

using TextKit::alpha;

namespace {

using Item = OnThisDaySnapshot::Item;

QColor warm(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

// The service delivers the newest event first, while the timeline runs from the oldest on the
// left. Events of one year keep their order.
std::vector<Item> byYear(std::vector<Item> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.year < b.year; });
    return items;
}

// The picture of the event; pictures come from the payload cache, so the size is checked
// before decoding.
ShownPicture pictureOf(const Item* item)
{
    if (!item || !item->image)
        return {};
    return ShownPicture(*item->image, NewsImageLoader::maxPixel);
}

class HistoryBackdropView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        QLinearGradient g(0, height(), 0, 0);
        g.setColorAt(0, warm(0.115, 0.09, 0.07));
        g.setColorAt(1, warm(0.05, 0.04, 0.03));
        p.fillPath(path, g);
        p.setPen(QPen(alpha(Palette::art(), 0.26), 1));
        p.drawPath(path);
    }
};

QFont historyFont(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::serif, size + Typography::offset(), weight);
}

} // namespace

HistoryHeroView::HistoryHeroView(const Item* item, QWidget* parent) : QWidget(parent)
{
    setAccessibleRole(this, QAccessible::Link);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    // Out in 0.16 s, then the new event comes in over 0.24 s.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        // One animation plays both halves of a change, and the opacity reached tells them apart:
        // at 0 the old event is gone and the pending one is put in, at 1 the change is complete.
        // Without this return the fade in would start over each time it ended.
        if (m_opacity > 0.5)
            return;
        apply(m_pending);
        m_fade.setDuration(240);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        m_fade.start();
    });
    apply(item);
}

// Shows another event, with a fade or at once. Stopping the animation before its end does not emit
// finished, so a fade cut short does not put in its old pending event.
void HistoryHeroView::setItem(const Item* item, bool animated)
{
    m_fade.stop();
    if (!animated || !AnimationVisibilityMonitor::isVisible(this)) {
        m_opacity = 1;
        apply(item);
        return;
    }
    // Kept as a pointer until the fade out ends, so the event must live at least that long. The
    // fade starts at the present opacity: a call that comes while the picture is at 0.4 goes on
    // down from there without a jump.
    m_pending = item;
    m_fade.setDuration(160);
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(0.0);
    m_fade.start();
}

void HistoryHeroView::apply(const Item* item)
{
    m_picture = pictureOf(item);
    // Only an event with a link it can open offers to open it.
    const bool opens = item && item->link;
    if (opens)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    setToolTip(opens ? QStringLiteral("Open on Wikipedia") : QString());
    setAccessibleName(item ? QString::number(item->year) + QStringLiteral(": ") + item->title
                           : QStringLiteral("On this day"));
    update();
}

void HistoryHeroView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before save, so it still holds for the border drawn after restore has lifted the clip.
    p.setOpacity(m_opacity);
    const QRectF bounds(rect());
    QPainterPath path;
    path.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.save();
    p.setClipPath(path);
    // The size is asked for in device pixels: a side of 146 on a screen with a ratio of 2 needs
    // 292.
    const QImage& picture = m_picture.covering((bounds.size() * devicePixelRatioF()).toSize());
    if (!picture.isNull()) {
        NewsFrontStyle::drawImageCover(p, picture, bounds);
    } else {
        QLinearGradient g(0, height(), 0, 0);
        g.setColorAt(0, alpha(Palette::art(), 0.38));
        g.setColorAt(1, warm(0.07, 0.04, 0.03));
        p.fillRect(bounds, g);
        const qreal side = std::min(bounds.width(), bounds.height());
        Symbols::paint(
            p, bounds.adjusted(0.32 * width(), 0.32 * height(), -0.32 * width(), -0.32 * height()),
            QStringLiteral("book.closed.fill"), 0.28 * side, QFont::Light, alpha(Qt::white, 0.28));
    }
    p.restore();
    p.setPen(QPen(alpha(Palette::art(), 0.4), 1));
    p.drawPath(path);
}

// Accepts the left button alone; Qt passes an ignored press on to the parent widget.
void HistoryHeroView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HistoryHeroView::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

HistoryTimelineView::HistoryTimelineView(std::vector<Item> items, QWidget* parent)
    : QWidget(parent), m_items(std::move(items))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Grouping);
    QStringList entries;
    for (const auto& item : m_items)
        entries << QString::number(item.year) + QStringLiteral(", ") + item.title;
    setAccessibleName(QStringLiteral("Also on this day: ") + entries.join(QStringLiteral("; ")));
}

// Drops a leading year, which the timeline already shows above the title: for 1906, "1906 San
// Francisco earthquake" becomes "San Francisco earthquake". The space belongs to the prefix, so a
// title starting "1906–07" stays whole.
QString HistoryTimelineView::shownTitle(const Item& item)
{
    const QString prefix = QString::number(item.year) + QLatin1Char(' ');
    return item.title.startsWith(prefix) ? item.title.mid(prefix.size()) : item.title;
}

void HistoryTimelineView::paintEvent(QPaintEvent*)
{
    if (m_items.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    // Each event gets an equal column. With four events over a width of 400 a column is 100 wide:
    // its text starts 12 in, right of the dot, and is 82 wide, which leaves 6 before the next
    // column.
    const qreal c = w / qreal(m_items.size());
    p.setPen(QPen(alpha(Palette::art(), 0.3), 1));
    p.drawLine(QPointF(0, 4), QPointF(w, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::art());
    const QFont yearFont = Fonts::font(FontDesign::plain, Typography::size(9.5), QFont::DemiBold);
    const QFont titleFont = Fonts::font(FontDesign::plain, Typography::size(9.5), QFont::Medium);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const qreal x = qreal(i) * c;
        p.drawEllipse(QRectF(x, 1.5, 6, 6));
        TextKit::drawText(
            p, QString::number(m_items[i].year), QRectF(12 + x, 10, c - 18, 14),
            TextKit::styled(yearFont, Palette::art(), 0, Qt::AlignLeft, TextKit::LineBreak::tail));
        TextKit::drawText(p, shownTitle(m_items[i]), QRectF(12 + x, 24, c - 18, 30),
                          TextKit::styled(titleFont, warm(0.74, 0.68, 0.61), 0, Qt::AlignLeft,
                                          TextKit::LineBreak::tail));
    }
}

void HistoryTimelineView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HistoryTimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_items.empty() || !rect().contains(event->position().toPoint()) || !onOpen)
        return;
    // The same columns as in paintEvent: with four events over 400, x = 250 gives 250 / 100, so
    // index 2. The lower limit of 1 rules out a division by zero in a view without width, and the
    // clamp keeps the index inside the list.
    const qreal c = std::max(1.0, width() / qreal(m_items.size()));
    onOpen(std::clamp(int(event->position().x() / c), 0, int(m_items.size()) - 1));
}

HistoryPagerView::HistoryPagerView(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("On This Day stories"));
}

void HistoryPagerView::setCount(int count)
{
    m_count = count;
    setVisible(count >= 2);
    update();
}

void HistoryPagerView::setActiveIndex(int index)
{
    m_active = index;
    update();
}

// A dot of 4 and a gap of 4 make a step of 8, so x = 17 gives index 2, and a gap belongs to the
// dot on its left. The inner max matters at a count of 0: std::clamp needs an upper bound that is
// not below the lower one.
int HistoryPagerView::indexAt(qreal x) const
{
    return std::clamp(int(x / 8), 0, std::max(m_count - 1, 0));
}

void HistoryPagerView::paintEvent(QPaintEvent*)
{
    if (m_count < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        p.setBrush(i == m_active ? Palette::art() : alpha(Palette::textTertiary(), 0.45));
        p.drawEllipse(QRectF(8 * i, (height() - 4) * 0.5, 4, 4));
    }
}

void HistoryPagerView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HistoryPagerView::mouseReleaseEvent(QMouseEvent* event)
{
    const qreal x = event->position().x();
    if (x >= 0 && x < width() && m_count >= 1 && onSelect)
        onSelect(indexAt(x));
}

// The locale is fixed so that the month is in English whatever the system language: 20 July reads
// "Jul 20". The layout offset is taken here, along with the fonts made below, and layoutContent
// goes on using this value.
OnThisDayTile::OnThisDayTile(const OnThisDaySnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::onThisDay, QStringLiteral("On This Day"),
               QStringLiteral("clock.arrow.circlepath"),
               QLocale(QStringLiteral("en_US_POSIX"))
                   .toString(snapshot.date.date(), QStringLiteral("MMM d")),
               PaletteToken::art, TileMetrics::height(WidgetKind::onThisDay), parent),
      m_snapshot(snapshot), m_layoutOffset(Typography::offset())
{
    const Item* first = m_snapshot.items.empty() ? nullptr : &m_snapshot.items.front();
    m_backdrop = new HistoryBackdropView(this);
    m_hero = new HistoryHeroView(first, this);
    const QFont body = Fonts::font(FontDesign::plain, Typography::size(10.5));
    m_year =
        new NewsWireText(historyFont(38, QFont::DemiBold), Palette::art(), 0, Qt::AlignLeft, this);
    m_title = new NewsWireText(historyFont(22, QFont::DemiBold), warm(0.96, 0.93, 0.88), 0,
                               Qt::AlignLeft, this);
    m_title->wraps = true;
    m_event = new NewsWireText(body, warm(0.88, 0.82, 0.74), 0, Qt::AlignLeft, this);
    m_event->wraps = true;
    m_summary = new NewsWireText(body, warm(0.78, 0.73, 0.67), 0, Qt::AlignLeft, this);
    m_summary->wraps = true;
    const QFont small = Fonts::font(FontDesign::plain, Typography::size(8.5), QFont::DemiBold);
    m_link = new NewsWireText(small, Palette::art(), 0, Qt::AlignLeft, this);
    m_link->setText(QStringLiteral("READ ON WIKIPEDIA  ↗"));
    m_caption = new NewsWireText(small, warm(0.58, 0.52, 0.46), 0, Qt::AlignLeft, this);
    m_caption->setText(QStringLiteral("ALSO ON THIS DAY"));
    m_pager = new HistoryPagerView(this);
    m_pager->setCount(int(m_snapshot.items.size()));
    m_pager->setActiveIndex(0);

    if (first) {
        m_year->setText(QString::number(first->year));
        m_title->setText(first->title);
        m_event->setText(first->eventText.value_or(QString()));
        m_summary->setText(first->summary);
    } else {
        m_year->setText(QStringLiteral("\u2014"));
        m_title->setText(QStringLiteral("On this day"));
    }
    m_event->setVisible(!m_event->text().isEmpty());
    m_link->setVisible(first && first->link);
    std::vector<Item> others;
    for (std::size_t i = 1; i < m_snapshot.items.size() && others.size() < 4; ++i)
        others.push_back(m_snapshot.items[i]);
    rebuildTimeline(byYear(std::move(others)));

    QPointer<OnThisDayTile> self(this);
    m_pager->onSelect = [self](int index) {
        if (!self)
            return;
        // Gives the chosen event a full interval. The pointer is usually still over the tile at
        // this moment, and then the test of m_hovering in rotationTick holds the rotation back.
        self->showHero(index);
        self->startTimer();
    };
    m_hero->onClick = [self] {
        if (self && self->m_currentIndex >= 0 &&
            std::size_t(self->m_currentIndex) < self->m_snapshot.items.size())
            self->open(self->m_snapshot.items[std::size_t(self->m_currentIndex)].link);
    };
    canRotate = [self] { return self && AnimationVisibilityMonitor::isVisible(self); };
    m_timer.setInterval(rotationSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, &OnThisDayTile::rotationTick);
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [self](bool visible) {
        if (!self)
            return;
        self->m_visible = visible;
        if (visible && !self->m_hovering)
            self->startTimer();
        else if (!visible)
            self->m_timer.stop();
    });
}

OnThisDayTile::~OnThisDayTile() = default;

// Takes the snapshot over in place and returns true when it would look the same; otherwise returns
// false and changes nothing. std::equal gets both ends of both lists, so a different number of
// events also gives false.
bool OnThisDayTile::showSnapshot(const OnThisDaySnapshot& snapshot)
{
    // All the events show; not the moment they were fetched at.
    const auto item = [](const Item& i) {
        return std::tie(i.id, i.year, i.title, i.summary, i.eventText, i.link, i.image);
    };
    const auto same = [&](const Item& a, const Item& b) { return item(a) == item(b); };
    if (snapshot.date != m_snapshot.date || snapshot.credit != m_snapshot.credit ||
        !std::equal(snapshot.items.begin(), snapshot.items.end(), m_snapshot.items.begin(),
                    m_snapshot.items.end(), same))
        return false;
    // The views point into the events held: those stay.
    m_snapshot.updated = snapshot.updated;
    return true;
}

QString OnThisDayTile::titleText() const
{
    return m_title->text();
}

QString OnThisDayTile::yearText() const
{
    return m_year->text();
}

// The tightest of three limits wins: content of 500 by 300 gives 146, 120 and 156, so the side is
// 120.
qreal OnThisDayTile::pictureSide(QSizeF content)
{
    return std::min({146.0, content.width() * 0.24, content.height() * 0.52});
}

void OnThisDayTile::open(const std::optional<QUrl>& link) const
{
    if (link)
        UrlOpener::open(*link);
}

// Replaces the timeline view as a whole, since it takes its items in the constructor. The old view
// is deleted at once, so this must not run from inside that view's own mouse handler; its onOpen
// callback just opens a link.
void OnThisDayTile::rebuildTimeline(std::vector<Item> others)
{
    m_others = std::move(others);
    delete m_timeline;
    m_timeline = new HistoryTimelineView(m_others, this);
    QPointer<OnThisDayTile> self(this);
    m_timeline->onOpen = [self](int index) {
        if (self && index >= 0 && std::size_t(index) < self->m_others.size())
            self->open(self->m_others[std::size_t(index)].link);
    };
    // A child made after its parent was shown stays hidden until it is shown itself. While the
    // tile is not visible, as during construction, the layout is left out here.
    m_timeline->show();
    if (isVisible())
        layoutContent(contentRect());
}

// An index out of range changes nothing. The texts and the visibility of the event line are set
// before layoutContent runs, because it reads both to stack the lines.
void OnThisDayTile::showHero(int index)
{
    if (index < 0 || std::size_t(index) >= m_snapshot.items.size())
        return;
    m_currentIndex = index;
    const Item& item = m_snapshot.items[std::size_t(index)];
    m_year->setText(QString::number(item.year));
    m_title->setText(item.title);
    m_event->setText(item.eventText.value_or(QString()));
    m_event->setVisible(!m_event->text().isEmpty());
    m_summary->setText(item.summary);
    // The cue to read on is shown only where the event has a page to open.
    m_link->setVisible(item.link.has_value());
    m_hero->setItem(&item, true);
    m_pager->setActiveIndex(index);
    std::vector<Item> others;
    for (std::size_t i = 0; i < m_snapshot.items.size(); ++i) {
        if (int(i) != index)
            others.push_back(m_snapshot.items[i]);
    }
    rebuildTimeline(byYear(std::move(others)));
    layoutContent(contentRect());
}

void OnThisDayTile::startTimer()
{
    m_timer.stop();
    if (m_snapshot.items.size() < 2)
        return;
    m_timer.start();
}

// A tick that may not rotate is skipped while the timer runs on, so a later tick tries again.
// After the last event the index wraps: with five events, 4 is followed by 5 % 5 = 0.
void OnThisDayTile::rotationTick()
{
    if (m_hovering || m_snapshot.items.empty() || !canRotate || !canRotate())
        return;
    showHero(int((std::size_t(m_currentIndex) + 1) % m_snapshot.items.size()));
}

void OnThisDayTile::enterEvent(QEnterEvent* event)
{
    TileView::enterEvent(event);
    m_hovering = true;
    m_timer.stop();
}

// The event gets a full interval once the pointer has left, not the rest of the one that was
// broken off.
void OnThisDayTile::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    m_hovering = false;
    if (m_visible)
        startTimer();
}

void OnThisDayTile::layoutContent(QRect rectangle)
{
    const QRectF r(rectangle);
    m_backdrop->setGeometry(rectangle);
    const qreal s = pictureSide(r.size());
    const QRectF hero(r.left() + 16, r.top() + 12, s, s);
    m_hero->setGeometry(hero.toRect());
    // Whole points, so the texts wrap at the width their views really get.
    const qreal x = std::round(hero.right() + 16);
    const qreal tw = std::max(0.0, std::floor(r.right() - 16 - x));
    const qreal yearH = std::ceil(m_year->neededHeight(tw));
    m_year->setGeometry(QRectF(x, r.top() + 8, tw, yearH).toRect());
    const qreal offset = m_layoutOffset;
    // Up to two lines of the title's face; only a longer title ends in an ellipsis.
    const qreal titleH =
        std::min(m_title->linesHeight(2), m_title->neededHeight(std::max(tw, 20.0)));
    const QRectF title(x, r.top() + 8 + yearH - 3, tw, titleH);
    m_title->setGeometry(title.toRect());
    // isHidden asks whether the line itself was hidden. isVisible would also be false while the
    // tile is not on screen yet, and the line would then lose its space.
    const qreal eventH = m_event->isHidden() ? 0 : 3 * offset + 26;
    const QRectF eventRect(x, title.bottom() + 3, tw, eventH);
    m_event->setGeometry(eventRect.toRect());
    const qreal last = m_event->isHidden() ? title.bottom() : eventRect.bottom();
    const qreal lh = std::ceil(m_link->neededHeight(tw));
    // The caption and timeline take the lowest 84, and ly is the lowest place for the link. The
    // summary gets the space above it, at least 20 but no more than its text needs. With ly = 201,
    // a summary top of 110 and a text 52 high, the space is 87, the summary takes 52 and the link
    // moves up to 166.
    const qreal ly = r.bottom() - 84 - lh - 4;
    const qreal summaryTop = last + 4;
    const qreal summaryH =
        std::min(std::max(20.0, ly - 4 - summaryTop), m_summary->neededHeight(std::max(tw, 20.0)));
    m_summary->setGeometry(QRectF(x, summaryTop, tw, summaryH).toRect());
    m_link->setGeometry(QRectF(x, std::min(ly, summaryTop + summaryH + 4), tw, lh).toRect());
    const qreal ch = std::ceil(m_caption->neededHeight(r.width()));
    // The last dot has no gap after it: five dots take 8 * 5 - 4 = 36. The caption's width below
    // leaves 12 free before the pager.
    const qreal pw = m_pager->count() < 2 ? 0 : 8 * m_pager->count() - 4;
    m_pager->setGeometry(
        QRectF(r.right() - 16 - pw, r.bottom() - 84 + (ch - 10) * 0.5, pw, 10).toRect());
    m_caption->setGeometry(
        QRectF(r.left() + 16, r.bottom() - 84, std::max(0.0, r.width() - 32 - pw - 12), ch)
            .toRect());
    if (m_timeline)
        m_timeline->setGeometry(
            QRectF(r.left() + 16, r.bottom() - 68, r.width() - 32, 60).toRect());
}
