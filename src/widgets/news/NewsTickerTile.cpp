/*
 * Puts one channel's stories on a fixed set of child views and rotates which story leads the page.
 * The timer runs tick, which moves m_elapsed on and, once a period is over, calls showStory; that
 * has fillPage bind the stories to the views and layoutContent place them. m_items and
 * m_currentIndex decide the whole page, because the briefs, the latest rows and the footer titles
 * are read in a ring from the lead onwards. showItems swaps in fresh stories through the same
 * fillPage without touching the clock. fillPage hides rows but doesn't show them, so layoutContent
 * has to follow it on a visible tile.
 */
#include "widgets/news/NewsTickerTile.h"

#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/TextKit.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/news/NewsFrontStoryViews.h"
#include "widgets/news/NewsFrontStyle.h"
#include "widgets/news/NewsTickerService.h"
#include "widgets/news/NewsWireChrome.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

using TextKit::alpha;

namespace {

// Sets both the timer's interval (500 ms) and what each tick adds to m_elapsed, so the two can't
// drift apart. A half is exact in binary, so the sum gathers no rounding error.
constexpr qreal tickSeconds = 0.5;

// The colour of the tile's own header, a palette token; the views inside the page take their
// accent from NewsTickerService::wireAccent instead.
PaletteToken headerAccent(NewsChannel channel)
{
    switch (channel) {
    case NewsChannel::all:
        return PaletteToken::news;
    case NewsChannel::tech:
        return PaletteToken::weather;
    case NewsChannel::science:
        return PaletteToken::system;
    case NewsChannel::design:
        return PaletteToken::plaxa;
    case NewsChannel::world:
        return PaletteToken::air;
    }
    // Reached only by a value outside the five cases. With no default label above, a compiler can
    // warn when a new channel is left out.
    return PaletteToken::news;
}

// "1 source", "3 sources".
QString sourceCount(const std::vector<NewsItem>& items)
{
    // Sources are told apart by their exact name, so two spellings of one outlet count twice. An
    // empty list gives "0 sources".
    QSet<QString> sources;
    for (const auto& item : items)
        sources.insert(item.source);
    return QString::number(sources.size()) +
           (sources.size() == 1 ? QStringLiteral(" source") : QStringLiteral(" sources"));
}

// Whether two fetches hold the same story as the wire shows it (a parse gives every item a
// new id).
bool sameStory(const std::optional<NewsItem>& a, const NewsItem& b)
{
    // An empty optional matches nothing, so a view without a story is filled in full. A changed
    // score or comment count also makes a story differ and so repaints its view.
    return a && a->title == b.title && a->source == b.source && a->date == b.date &&
           a->link == b.link && a->summary == b.summary && a->imageURL == b.imageURL &&
           a->points == b.points && a->commentCount == b.commentCount && a->author == b.author &&
           a->domain == b.domain;
}

// The spoken form of one story. The lead passes false for the age's form and the rows pass true.
QString accessibleStory(const NewsItem& item, bool shortAge)
{
    return item.title + QStringLiteral(". ") + item.source + QStringLiteral(", ") +
           NewsFrontStyle::ageText(item.date, shortAge) + QLatin1Char('.');
}

} // namespace

// The views are children of the tile, so Qt deletes them with it. The base class is built before
// m_items, which is why the header's count is taken from the parameter.
NewsTickerTile::NewsTickerTile(const std::vector<NewsItem>& items, const NewsTickerConfig& config,
                               std::function<void(NewsChannel)> onChannelChange, QWidget* parent)
    : TileView(WidgetKind::newsTicker, QStringLiteral("News Wire"),
               QStringLiteral("dot.radiowaves.left.and.right"), sourceCount(items),
               headerAccent(config.channel), TileMetrics::height(WidgetKind::newsTicker), parent),
      m_items(items), m_config(config), m_onChannelChange(std::move(onChannelChange)),
      m_accent(NewsTickerService::wireAccent(config.channel))
{
    using NewsFrontStyle::font;
    // Made before its siblings so that it lies beneath them; Qt stacks later children on top.
    m_backdrop = new NewsWireBackdrop(config.channel, this);
    m_liveTag = new NewsWireBadge(QStringLiteral("LIVE"), m_accent, this);
    m_hero = new NewsFrontHeroView(config.channel, m_accent, config.showsSummary, this);
    m_briefCaption = new NewsWireText(font(8.2, QFont::DemiBold), alpha(Qt::white, 0.44), 1.4,
                                      Qt::AlignLeft, this);
    m_briefCaption->setText(QStringLiteral("THE BRIEF"));
    m_briefCount = new NewsWireText(font(7.8, QFont::Medium), alpha(Qt::white, 0.28), 0.8,
                                    Qt::AlignRight, this);
    for (auto& row : m_briefRows) {
        row = new NewsFrontBriefRow(m_accent, this);
        row->channel = config.channel;
    }
    m_latestCaption = new NewsWireText(font(8.2, QFont::DemiBold), alpha(Qt::white, 0.44), 1.4,
                                       Qt::AlignLeft, this);
    m_latestCaption->setText(QStringLiteral("LATEST"));
    m_latestCount = new NewsWireText(font(7.8, QFont::Medium), alpha(Qt::white, 0.28), 0.8,
                                     Qt::AlignRight, this);
    m_latestCount->setText(QStringLiteral("TODAY"));
    for (std::size_t i = 0; i < m_latestRows.size(); ++i)
        m_latestRows[i] = new NewsFrontLatestRow(int(i) + 1, m_accent, this);
    m_footerDivider = new NewsWireHairline(this);
    m_tickerCaption =
        new NewsWireText(font(7.8, QFont::DemiBold), m_accent, 1.3, Qt::AlignLeft, this);
    m_tickerCaption->setText(QStringLiteral("ON THE WIRE"));
    m_tickerLabel = new NewsWireText(font(Typography::size(9.3), QFont::Medium),
                                     alpha(Qt::white, 0.57), 0, Qt::AlignLeft, this);
    m_countdown = new NewsWireText(TextKit::regular(Typography::size(8.2)), alpha(Qt::white, 0.4),
                                   0, Qt::AlignRight, this);
    m_progress = new NewsFrontProgressView(m_accent, this);

    // The callbacks below reach the tile through a QPointer and check it first, since they are
    // held by other objects and may be called when the tile is already gone.
    QPointer<NewsTickerTile> self(this);
    for (const NewsChannel channel : {NewsChannel::all, NewsChannel::tech, NewsChannel::science,
                                      NewsChannel::design, NewsChannel::world}) {
        auto* pill = new NewsChannelPill(channel, m_accent, this);
        pill->selected = channel == config.channel;
        pill->onClick = [self, channel] {
            // A click on the channel already on show does nothing. The pill's own selected flag
            // doesn't change here; the owner's new tile sets it.
            if (self && channel != self->m_config.channel && self->m_onChannelChange)
                self->m_onChannelChange(channel);
        };
        m_pills.push_back(pill);
    }

    // One 300 ms animation drives the fade of the lead and all eight rows, so they appear
    // together. The header and the footer don't take part.
    m_fadeIn.setDuration(300);
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal fade = value.toReal();
        m_hero->setFade(fade);
        for (auto* row : m_briefRows)
            row->setFade(fade);
        for (auto* row : m_latestRows)
            row->setFade(fade);
    });
    m_timer.setInterval(int(tickSeconds * 1000));
    connect(&m_timer, &QTimer::timeout, this, &NewsTickerTile::tick);
    // Every view has to exist by now, as fillPage writes to all of them. With no stories showStory
    // returns at once, so updateCountdown is called again below to hide the countdown and the bar.
    showStory(0, false);
    updateCountdown();
    // The clock runs only while the tile can be seen.
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [self](bool visible) {
        if (self)
            self->startTicker(visible);
    });
    setAccessibleName(
        QStringLiteral("News wire. ") + sourceCount(m_items) + QStringLiteral(". Top story: ") +
        (m_items.empty() ? QStringLiteral("none") : m_items.front().title) + QLatin1Char('.'));
}

// Defined here, where AnimationVisibilityMonitor is a complete type; the unique_ptr in the header
// can't delete a type that is only declared.
NewsTickerTile::~NewsTickerTile() = default;

int NewsTickerTile::briefCount() const
{
    // The lead is not a brief, hence the minus one: 1 story gives 0 briefs, 3 give 2, and 4 or
    // more give 3.
    return m_items.empty() ? 0 : std::min(int(m_items.size()) - 1, 3);
}

int NewsTickerTile::latestCount() const
{
    // What remains after the lead and the briefs. With no stories this is -1, which the line below
    // lifts to 0; 6 stories give 2 and 9 or more give 5.
    const int rest = int(m_items.size()) - 1 - briefCount();
    return std::min(std::max(rest, 0), 5);
}

qreal NewsTickerTile::period() const
{
    // Keeps the period within 15 s and an hour whatever the configuration holds: 5 becomes 15 and
    // 7200 becomes 3600. It is never zero, so updateCountdown can divide by it.
    return qreal(std::clamp<qint64>(m_config.rotateSeconds, 15, 3600));
}

QString NewsTickerTile::tickerText() const
{
    return m_tickerLabel->text();
}

QString NewsTickerTile::countdownText() const
{
    // Asks isHidden, not isVisible: a countdown inside a tile that isn't on screen yet is not
    // visible, but it still has a text to report.
    return m_countdown->isHidden() ? QString() : m_countdown->text();
}

QString NewsTickerTile::briefCountText() const
{
    return m_briefCount->text();
}

qreal NewsTickerTile::progress() const
{
    return m_progress->progress();
}

// Width alone isn't enough for a column; it also needs stories. At 1200 points, 3 stories give 2
// briefs and a rest of 0, so the page has two columns, and a single story leads alone at any
// width.
NewsTickerTile::Arrangement NewsTickerTile::arrangement(qreal insetWidth, int brief, int rest)
{
    if (insetWidth >= 1060 && brief > 0 && rest > 0)
        return Arrangement::threeColumns;
    if (insetWidth >= 760 && brief > 0)
        return Arrangement::twoColumns;
    return Arrangement::leadOnly;
}

// Makes the story at `index` the lead and starts its period from zero. The fade needs a monitor
// that has reported the tile visible; during the constructor's call there is no monitor yet, and
// an unknown state counts as not visible.
void NewsTickerTile::showStory(std::size_t index, bool animated)
{
    // fillPage takes the index modulo the number of stories, so an empty list must not get that
    // far.
    if (m_items.empty())
        return;
    fillPage(index, false);
    // Must come before updateCountdown, which would otherwise show the time left of the story just
    // replaced.
    m_elapsed = 0;
    updateCountdown();
    m_hero->update();
    // The new page fades in; the old one is replaced at once.
    if (animated && m_visibility && m_visibility->lastVisible().value_or(false)) {
        // A fade still running is stopped first, so the new one starts from fully transparent.
        m_fadeIn.stop();
        m_fadeIn.setStartValue(0.0);
        m_fadeIn.setEndValue(1.0);
        m_fadeIn.start();
    }
    // Rows are made visible in layoutContent alone, according to the arrangement and the counts.
    if (isVisible())
        layoutContent(contentRect());
}

void NewsTickerTile::fillPage(std::size_t index, bool onlyChanged)
{
    const std::size_t n = m_items.size();
    // Needs at least one story: showStory returns on an empty list and showItems accepts no fewer
    // than two. Any index is brought into range here.
    m_currentIndex = index % n;
    // A view keeps its picture and paints nothing when its story is the one it shows.
    const auto show = [onlyChanged](NewsStoryView* view, const NewsItem& item, bool shortAge,
                                    bool hasImage) {
        if (onlyChanged && sameStory(view->item, item)) {
            // The item is replaced even when it looks the same, because the new one carries the
            // identifier of the new fetch.
            view->item = item;
            return;
        }
        view->item = item;
        view->setAccessibleName(accessibleStory(item, shortAge));
        if (hasImage)
            view->loadImage();
        view->update();
    };
    const NewsItem& lead = m_items[m_currentIndex];
    const QString topic = NewsFrontStyle::topic(lead, m_config.channel);
    const QStringList related = NewsFrontStyle::relatedSources(lead, m_items);
    // Topic and related sources are compared apart from the story: the related list is drawn from
    // all the stories, so it can change while the lead stays the same. The test has to run before
    // the two assignments below overwrite the old values.
    if (onlyChanged && (topic != m_hero->topic || related != m_hero->related))
        m_hero->update();
    m_hero->topic = topic;
    m_hero->related = related;
    show(m_hero, lead, false, true);

    const int brief = briefCount();
    for (int i = 0; i < 3; ++i) {
        NewsFrontBriefRow* row = m_briefRows[std::size_t(i)];
        if (i < brief) {
            // The row's place in the column isn't part of the story, so sameStory can't notice a
            // change of it; the repaint is asked for here, before the flag is overwritten.
            if (row->isLast != (i == brief - 1))
                row->update();
            row->isLast = i == brief - 1;
            // The index wraps round the list. With 9 stories and the lead at 7, the briefs are 8,
            // 0 and 1, and the latest rows go on with 2 to 6, so no position appears twice.
            show(row, m_items[(m_currentIndex + 1 + std::size_t(i)) % n], true, true);
        } else {
            row->hide();
            // Without a story the row can't pass for unchanged later, so the next one it gets is
            // set up in full, picture included.
            row->item.reset();
            row->clearImage();
        }
    }
    m_briefCount->setText(QString::number(brief) +
                          (brief == 1 ? QStringLiteral(" STORY") : QStringLiteral(" STORIES")));
    const int latest = latestCount();
    for (int i = 0; i < 5; ++i) {
        NewsFrontLatestRow* row = m_latestRows[std::size_t(i)];
        if (i < latest) {
            // The rank is compared too, since the row holds it outside the story and a change of
            // it needs a repaint.
            if (row->rank != i + 1 || row->isLast != (i == latest - 1))
                row->update();
            row->rank = i + 1;
            row->isLast = i == latest - 1;
            // Starts after the lead and the briefs. The last argument is false because no picture
            // is loaded for these rows.
            show(row, m_items[(m_currentIndex + std::size_t(brief) + 1 + std::size_t(i)) % n],
                 true, false);
        } else {
            row->hide();
            row->item.reset();
            row->update();
        }
    }

    QStringList titles;
    QSet<QString> links;
    // The footer goes on after the last of the latest stories. With 12 stories, the lead at 0, 3
    // briefs and 5 latest, it starts at 9 and takes 9, 10, 11 and then 0.
    const std::size_t start = m_currentIndex + std::size_t(brief + latest) + 1;
    // Goes round the list once at most, so a short list ends the loop before four titles are
    // found. A link already taken is passed over, which keeps one article from running twice.
    for (std::size_t k = 0; k < n && titles.size() < 4; ++k) {
        const NewsItem& item = m_items[(start + k) % n];
        const QString link = item.link.toString(QUrl::FullyEncoded);
        if (links.contains(link))
            continue;
        links.insert(link);
        titles << item.title;
    }
    m_tickerLabel->setText(titles.join(QStringLiteral("   ·   ")));
}

bool NewsTickerTile::showItems(const std::vector<NewsItem>& items)
{
    const std::size_t n = items.size();
    // The page's shape follows the number of stories: fewer than two stop the rotation, and
    // the brief and latest columns count what there is.
    const int brief = n == 0 ? 0 : std::min(int(n) - 1, 3);
    // These two counts repeat the sums of briefCount and latestCount for the new list; a change to
    // one pair has to be made in the other.
    const int latest = std::min(std::max(int(n) - 1 - brief, 0), 5);
    // Refuses before anything is altered, so the tile stands as it was. Going from 9 stories to 12
    // keeps 3 briefs and 5 latest and is accepted; going from 9 to 8 leaves 4 latest and is
    // refused.
    if (n < 2 || m_items.size() < 2 || brief != briefCount() || latest != latestCount())
        return false;
    // The story on show stays on show where the new stories still hold it, and the rotation's
    // clock runs on.
    const NewsItem& shown = m_items[m_currentIndex];
    // Link and title alone identify the story, so one with a new score or summary is still found
    // and keeps the lead.
    const auto found = std::find_if(items.begin(), items.end(), [&](const NewsItem& item) {
        return item.link == shown.link && item.title == shown.title;
    });
    // When the story is gone, its position is kept as far as the new list allows: position 11 in a
    // list of 9 becomes 8.
    const std::size_t index =
        found != items.end() ? std::size_t(found - items.begin()) : std::min(m_currentIndex, n - 1);
    // `shown` refers into the old list, so the search has to be finished before this assignment.
    m_items = items;
    // Doesn't go through showStory, which would set m_elapsed back to zero and load each picture
    // again.
    fillPage(index, true);
    setTrailing(sourceCount(m_items));
    setAccessibleName(QStringLiteral("News wire. ") + sourceCount(m_items) +
                      QStringLiteral(". Top story: ") + m_items.front().title + QLatin1Char('.'));
    if (isVisible())
        layoutContent(contentRect());
    return true;
}

void NewsTickerTile::startTicker(bool visible)
{
    // Stops the timer in every case and starts it again only if still wanted. m_elapsed is left
    // alone, so a tile that comes back into view goes on from where its countdown stood.
    m_timer.stop();
    // A fade cut short would leave the page half transparent. Moving it to its end first sends the
    // final value of 1 to the views.
    if (!visible && m_fadeIn.state() == QAbstractAnimation::Running) {
        m_fadeIn.setCurrentTime(m_fadeIn.duration());
        m_fadeIn.stop();
    }
    if (m_items.size() < 2 || !visible)
        return;
    m_timer.start();
}

void NewsTickerTile::tick()
{
    // While paused the timer keeps firing, but no time is added.
    if (m_paused || m_items.size() < 2)
        return;
    m_elapsed += tickSeconds;
    // With a period of 15 s the 30th tick reaches 15.0 and the next story leads, the first one
    // following the last. showStory refreshes the countdown itself, hence the return.
    if (m_elapsed >= period()) {
        m_elapsed = 0;
        showStory((m_currentIndex + 1) % m_items.size(), true);
        return;
    }
    updateCountdown();
}

void NewsTickerTile::updateCountdown()
{
    // With fewer than two stories there is nothing to rotate to, so the countdown and the bar are
    // cleared and hidden.
    if (m_items.size() < 2) {
        m_countdown->setText(QString());
        m_countdown->hide();
        m_progress->hide();
        m_progress->setProgress(0);
        return;
    }
    m_countdown->show();
    m_progress->show();
    if (m_paused) {
        m_countdown->setText(QStringLiteral("PAUSED"));
    } else {
        // Rounded up, so zero doesn't show before the time is over: with a period of 90 s and 0.5
        // s gone, 89.5 becomes 90 and reads "NEXT 1:30".
        const int remaining = std::max(0, int(std::ceil(period() - m_elapsed)));
        m_countdown->setText(QString::asprintf("NEXT %d:%02d", remaining / 60, remaining % 60));
    }
    m_progress->setProgress(std::clamp(m_elapsed / period(), 0.0, 1.0));
}

void NewsTickerTile::enterEvent(QEnterEvent* event)
{
    TileView::enterEvent(event);
    m_paused = true;
    // Has to be called here, as tick returns early while paused and would not write "PAUSED".
    updateCountdown();
}

void NewsTickerTile::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    // m_elapsed was kept during the pause, so the countdown resumes where it stopped.
    m_paused = false;
    updateCountdown();
}

// Works from numbers alone and touches no widget. A frame left empty means that its pill or badge
// is not shown.
NewsTickerTile::HeaderFrames NewsTickerTile::headerFrames(const QRectF& row, qreal badgeWidth,
                                                          const std::vector<qreal>& pillWidths,
                                                          std::size_t selected, qreal gap)
{
    HeaderFrames frames;
    frames.pills.resize(pillWidths.size());
    qreal total = 0;
    for (const qreal w : pillWidths)
        total += w;
    // The maximum keeps the unsigned subtraction from wrapping when there are no pills.
    total += gap * qreal(std::max<std::size_t>(pillWidths.size(), 1) - 1);
    if (total <= row.width()) {
        qreal x = row.right() - total;
        for (std::size_t i = 0; i < pillWidths.size(); ++i) {
            frames.pills[i] = QRectF(x, row.top(), pillWidths[i], row.height());
            x += pillWidths[i] + gap;
        }
        // The badge needs 12 points of air before the pills. In a row of 300, five pills of 40
        // with gaps of 5 take 220; a badge of 50 brings that to 282 and fits, one of 70 makes 302
        // and is left out.
        if (badgeWidth + total + 12 <= row.width())
            frames.badge = QRectF(row.left(), row.top() + 0.5, badgeWidth, 18);
        return frames;
    }
    // Too narrow for every channel: the selected one first, then the others in order while
    // they fit whole; the rest stay reachable in the tile's settings.
    std::vector<bool> shown(pillWidths.size(), false);
    qreal used = 0;
    const auto take = [&](std::size_t i) {
        // The gap is counted only once a pill has been taken. With widths 40, 50, 60 and 20, the
        // third selected, a gap of 3 and a row of 130, the sum goes 60, 103, skips the 50, then
        // 126: a pill that doesn't fit doesn't end the search.
        const qreal need = pillWidths[i] + (used > 0 ? gap : 0);
        if (used + need <= row.width()) {
            used += need;
            shown[i] = true;
        }
    };
    if (selected < pillWidths.size())
        take(selected);
    for (std::size_t i = 0; i < pillWidths.size(); ++i)
        if (i != selected)
            take(i);
    // Placed in a second pass, so the pills keep the channels' order whatever the order they were
    // picked in.
    qreal x = row.left();
    for (std::size_t i = 0; i < pillWidths.size(); ++i) {
        if (!shown[i])
            continue;
        frames.pills[i] = QRectF(x, row.top(), pillWidths[i], row.height());
        x += pillWidths[i] + gap;
    }
    return frames;
}

// Places every view and decides which of them show. The header lies in the top 32 points, the
// footer in the bottom 56 and the page between them. Only the backdrop uses the full width; the
// rest keeps 12 points clear on both sides.
void NewsTickerTile::layoutContent(QRect rectangle)
{
    const QRectF R(rectangle);
    const QRectF I = R.adjusted(12, 0, -12, 0);
    m_backdrop->setGeometry(rectangle);

    const qreal y0 = R.top() + 5;
    // Where the five pills don't fit in their full form, all take the compact one.
    const auto widths = [&](bool compact) {
        std::vector<qreal> out;
        // Rounded up to whole points, so a pill isn't narrower than its label and padding.
        for (const NewsChannelPill* pill : m_pills)
            out.push_back(std::ceil(NewsChannelPill::widthFor(pill->channel(), compact)));
        return out;
    };
    std::vector<qreal> pillWidths = widths(false);
    const qreal fullWidth = std::accumulate(pillWidths.begin(), pillWidths.end(), 0.0) +
                            pillGap * qreal(std::max<std::size_t>(pillWidths.size(), 1) - 1);
    const bool compact = fullWidth > I.width();
    if (compact)
        pillWidths = widths(true);
    const qreal gap = compact ? compactPillGap : pillGap;
    std::size_t selected = 0;
    for (std::size_t i = 0; i < m_pills.size(); ++i) {
        // Set before the frames are used, so that each pill paints in the form its width was
        // measured for.
        m_pills[i]->setCompact(compact);
        if (m_pills[i]->selected)
            selected = i;
    }
    const HeaderFrames header =
        headerFrames(QRectF(I.left(), y0, I.width(), 20),
                     NewsWireBadge::widthFor(QStringLiteral("LIVE")), pillWidths, selected, gap);
    if (header.badge)
        m_liveTag->setGeometry(header.badge->toRect());
    m_liveTag->setVisible(header.badge.has_value());
    for (std::size_t i = 0; i < m_pills.size(); ++i) {
        if (header.pills[i])
            m_pills[i]->setGeometry(header.pills[i]->toRect());
        m_pills[i]->setVisible(header.pills[i].has_value());
    }

    const qreal fy = R.bottom() - 56;
    m_footerDivider->setGeometry(QRectF(I.left(), fy, std::max(I.width(), 0.0), 1).toRect());
    // The caption takes up to 30 % of the row; where it doesn't fit whole there it is left out
    // and the ticker starts at the edge.
    const qreal naturalCaption = std::ceil(m_tickerCaption->naturalWidth());
    // In an inset width of 300 the caption may take 90 points.
    const bool captionFits = naturalCaption <= std::max(0.3 * I.width(), 0.0);
    const qreal captionWidth = captionFits ? naturalCaption : 0;
    m_tickerCaption->setGeometry(QRectF(I.left(), fy + 13, captionWidth, 12).toRect());
    m_tickerCaption->setVisible(captionFits);
    const QRectF countdown(std::max(I.left(), I.right() - 92), fy + 13, 92, 12);
    m_countdown->setGeometry(countdown.toRect());
    // With the inset from 12 to 612 and a caption of 80, the ticker starts at 104; the countdown
    // starts at 520, which leaves the ticker 404 points and a gap of 12 on either side.
    const qreal tx = I.left() + (captionFits ? captionWidth + 12 : 0);
    m_tickerLabel->setGeometry(
        QRectF(tx, fy + 12, std::max(countdown.left() - 12 - tx, 0.0), 14).toRect());
    m_progress->setGeometry(
        QRectF(I.left(), R.bottom() - 17, std::max(I.width(), 0.0), 2).toRect());

    const qreal top = R.top() + 32;
    // A tile 400 high puts the divider at 344 and gives the page 302 points. The floor of 120
    // keeps the sums below positive on a very low tile.
    const qreal bodyH = std::max(fy - 10 - top, 120.0);
    const int brief = briefCount(), latest = latestCount();
    // Not capped at five, unlike latestCount; arrangement only asks whether it is above zero.
    const int rest = int(m_items.size()) - 1 - brief;
    const Arrangement shape = arrangement(I.width(), brief, rest);

    const auto placeHeads = [&](NewsWireText* caption, NewsWireText* countLabel, qreal cx,
                                qreal w) {
        // The count keeps up to 100 points at the right and the caption gets the rest, so a column
        // of 250 is split into 150 and 100.
        caption->setGeometry(QRectF(cx, top + 3, std::max(w - 100, 0.0), 12).toRect());
        countLabel->setGeometry(
            QRectF(cx + std::max(w - 100, 0.0), top + 3, std::min(w, 100.0), 12).toRect());
        caption->show();
        countLabel->show();
    };
    const auto placeBriefs = [&](qreal bx, qreal w) {
        placeHeads(m_briefCaption, m_briefCount, bx, w);
        // Shares the height left after the heading (23), the last row (64) and 8 to spare among
        // the other rows. For 3 briefs in 240 points, 145 / 2 rounds down to 72. A single brief
        // skips the division, which would be by zero.
        const qreal pitch =
            brief < 2 ? 91
                      : std::clamp(std::floor((bodyH - 23 - 64 - 8) / (brief - 1)), 70.0, 91.0);
        for (int i = 0; i < 3; ++i) {
            NewsFrontBriefRow* row = m_briefRows[std::size_t(i)];
            if (i < brief && w > 40) {
                row->setGeometry(
                    QRectF(bx, top + 23 + i * pitch, w, i == brief - 1 ? 64 : pitch).toRect());
                row->show();
            } else {
                row->hide();
            }
        }
    };
    const auto hideColumn = [](NewsWireText* caption, NewsWireText* countLabel, auto& rows) {
        caption->hide();
        countLabel->hide();
        for (auto* row : rows)
            row->hide();
    };

    if (shape == Arrangement::threeColumns) {
        // Each side column takes a share of the width within fixed limits, and the lead gets what
        // remains after gaps of 20 and 30. At 1060 that is 250, 290 and 470; at 1400 it is 287,
        // 336 and 727.
        const qreal briefW = std::min(std::max(0.205 * I.width(), 250.0), 296.0);
        const qreal latestW = std::min(std::max(0.24 * I.width(), 290.0), 344.0);
        const qreal heroW = std::max(I.width() - briefW - latestW - 20 - 30, 320.0);
        m_hero->setGeometry(QRectF(I.left(), top, heroW, bodyH).toRect());
        placeBriefs(I.left() + heroW + 20, briefW);
        const qreal lx = I.right() - latestW;
        placeHeads(m_latestCaption, m_latestCount, lx, latestW);
        // The same sharing for the latest rows, whose last one needs 44: 5 rows in 240 points give
        // 173 / 4, rounded down to 43.
        const qreal pitch =
            latest < 2 ? 52 : std::clamp(std::floor((bodyH - 23 - 44) / (latest - 1)), 40.0, 52.0);
        for (int i = 0; i < 5; ++i) {
            NewsFrontLatestRow* row = m_latestRows[std::size_t(i)];
            if (i < latest && latestW > 40) {
                const qreal y = top + 23 + i * pitch;
                // The last row takes what is left of the page, but no more than the others and no
                // less than 40.
                const qreal h =
                    i == latest - 1 ? std::max(std::min(top + bodyH - y, pitch), 40.0) : pitch;
                row->setGeometry(QRectF(lx, y, latestW, h).toRect());
                row->show();
            } else {
                row->hide();
            }
        }
    } else if (shape == Arrangement::twoColumns) {
        const qreal heroW = std::round(0.6 * (I.width() - 20));
        // Taken as the remainder, so rounding the lead's width can't open or close the gap: at 780
        // the two are 456 and 304.
        const qreal colW = I.width() - 20 - heroW;
        m_hero->setGeometry(QRectF(I.left(), top, heroW, bodyH).toRect());
        placeBriefs(I.left() + heroW + 20, colW);
        // The hidden rows still hold the stories fillPage gave them, so widening the tile needs a
        // new layout only.
        hideColumn(m_latestCaption, m_latestCount, m_latestRows);
    } else {
        m_hero->setGeometry(QRectF(I.left(), top, I.width(), bodyH).toRect());
        hideColumn(m_briefCaption, m_briefCount, m_briefRows);
        hideColumn(m_latestCaption, m_latestCount, m_latestRows);
    }
}
