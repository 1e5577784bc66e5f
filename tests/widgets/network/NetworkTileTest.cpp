/*
 * Checks the network tile and its IP details popover through the texts, frames and regions they
 * expose, and through rendered images. Most tests start from one healthy reading, change a few
 * fields and build a tile or view from the result. The popover tests also use the fixture server
 * for the registration lookup and record opened links instead of launching them. The last test
 * feeds a second reading to a living tile and compares it with a freshly built one, so both paths
 * must agree.
 */
#include "NetworkTesting.h"
#include "ViewTesting.h"

#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/Symbols.h"

#include "widgets/network/IPDetailsPopover.h"
#include "widgets/network/NetworkTile.h"

#include "RenderHelper.h"
#include "UiEvents.h"

#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace NetworkViews;

namespace {

// The healthy baseline: online, no loss, and latency well under the limit for a degraded status.
// Tests rely on its exact values, for instance 12.3 shown as "12" and 1.04 as "1.0 ms", so a
// change here moves expectations in several of them. The updated time equals the starting clock of
// NetworkServices.
NetworkSnapshot reading()
{
    NetworkSnapshot s;
    s.publicIP = QStringLiteral("203.0.113.7");
    s.isp = QStringLiteral("Swisscom (Schweiz) AG");
    s.location = QStringLiteral("Zurich, Zurich");
    s.asn = QStringLiteral("AS3303");
    s.country = QStringLiteral("Switzerland");
    s.timezone = QStringLiteral("Europe/Zurich");
    s.connection = QStringLiteral("Wi\u2011Fi");
    s.connectionDetail = QStringLiteral("5 GHz  ·  Home");
    s.signalBars = 3;
    s.latency = 12.3;
    s.jitter = 1.04;
    s.loss = 0;
    s.dns = QStringLiteral("9.9.9.9");
    s.samples = {12.1, 11.0, 14.0, 12.4, 12.0};
    s.online = true;
    s.target = QStringLiteral("1.1.1.1");
    s.showsPublicIP = s.showsWiFi = s.showsDNS = s.showsVPN = true;
    s.updated = QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc());
    return s;
}

// Delivers a left press synchronously, with the point in the widget's own coordinates. No release
// follows, so whatever a test expects from it has to happen on the press itself.
void press(QWidget* widget, const QPointF& point)
{
    QMouseEvent event(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(NetworkTile, StatusEdgesAndTexts)
{
    struct Case {
        bool online;
        double loss, latency;
        NetworkStatusPill::Status status;
    };
    using S = NetworkStatusPill::Status;
    // The limits themselves still count as online: 1.0 % loss with 150 ms passes, while 1.01 % or
    // 150.01 ms tips over to degraded. A latency of 0 means nothing was measured and is degraded
    // even without loss. Being offline wins over good figures.
    const Case cases[] = {
        {true, 1.0, 150, S::online}, {true, 1.01, 20, S::degraded}, {true, 0, 150.01, S::degraded},
        {true, 0, 0, S::degraded},   {false, 0, 20, S::offline},
    };
    for (const Case& c : cases) {
        NetworkSnapshot s = reading();
        s.online = c.online;
        s.loss = c.loss;
        s.latency = c.latency;
        EXPECT_EQ(NetworkTile::status(s), c.status) << c.loss << " " << c.latency;
        NetworkTile tile(s);
        EXPECT_EQ(tile.trailingText(), NetworkStatusPill::word(c.status));
    }
    // Latency is rounded to whole milliseconds, with halves going up. Zero becomes a dash, and
    // huge values are capped so the figure keeps a bounded width.
    EXPECT_EQ(NetworkTile::latencyText(23.5), "24");
    EXPECT_EQ(NetworkTile::latencyText(23.49), "23");
    EXPECT_EQ(NetworkTile::latencyText(0), "—");
    EXPECT_EQ(NetworkTile::latencyText(1e12), ">999999");

    // Online, but every ping failed.
    NetworkSnapshot failed = reading();
    // With no samples the caption still counts one ping, because the number shown does not go
    // below 1. The health line ends after the jitter, since DNS is switched off for this reading.
    failed.samples.clear();
    failed.latency = 0;
    failed.jitter = 0;
    failed.loss = 100;
    failed.showsDNS = false;
    NetworkTile tile(failed);
    EXPECT_EQ(tile.trailingText(), "DEGRADED");
    EXPECT_EQ(tile.labels().latency.text, "—");
    EXPECT_EQ(tile.labels().sparkCaption.text, "LAST 1 PINGS");
    EXPECT_EQ(tile.labels().health.text, "100.0% loss   ·   0.0 ms jitter");

    NetworkSnapshot offline = reading();
    offline.online = false;
    offline.target.reset();
    NetworkTile off(offline);
    EXPECT_EQ(off.labels().health.text, "No route to 1.1.1.1");
    EXPECT_EQ(off.labels().latencyCaption.text, "LATENCY  ·  1.1.1.1");
    EXPECT_FALSE(off.sparkline()->isVisibleTo(&off));

    NetworkSnapshot dns = reading();
    EXPECT_EQ(NetworkTile::healthText(dns), "0.0% loss   ·   1.0 ms jitter   ·   DNS 9.9.9.9");
    // An empty DNS server drops its part together with the separator, although showsDNS is still
    // true.
    dns.dns = QString();
    EXPECT_EQ(NetworkTile::healthText(dns), "0.0% loss   ·   1.0 ms jitter");
}

TEST(NetworkTile, SparklineBarsAndSwitchedOffSections)
{
    // Equal samples give no line at all, as they have no range to spread over the height.
    EXPECT_TRUE(NetworkSparklineView::points({12, 12, 12, 12, 12}, {100, 40}).empty());
    // Two samples span the full width, and the values are scaled between 4 px from the top and 4
    // px from the bottom: in a height of 40 the lowest, 10, lands at y = 36 and the highest, 20,
    // at y = 4.
    const auto two = NetworkSparklineView::points({10, 20}, {100, 40});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], QPointF(0, 36));
    EXPECT_EQ(two[1], QPointF(100, 4)); // the highest latency nearest the top

    // The bar count is clamped to 0 to 4, so 7 becomes 4 and -2 becomes 0, and the accessible name
    // uses the clamped number.
    SignalBarsView many(7), none(-2);
    EXPECT_EQ(many.bars(), 4);
    EXPECT_EQ(many.accessibleName(), "4 of 4 signal bars");
    EXPECT_EQ(none.bars(), 0);

    TempHome home;
    NetworkSnapshot s = reading();
    s.showsPublicIP = false;
    s.showsWiFi = false;
    s.showsVPN = false;
    NetworkTile tile(s);
    RenderHelper::render(&tile, QSize(400, int(tile.fixedHeight())));
    const QRect content = tile.contentRect();
    // With the address section off, the connection caption moves up to the very top of the content
    // instead of leaving a gap.
    EXPECT_EQ(tile.labels().connectionCaption.frame.top(), content.top());
    EXPECT_FALSE(tile.signalBars()->isVisibleTo(&tile));
    EXPECT_FALSE(tile.labels().connectionDetail.visible);
    EXPECT_FALSE(tile.vpnDot()->isVisibleTo(&tile));
    EXPECT_FALSE(tile.labels().vpnValue.visible);
    // The right column starts 14 px past 44 % of the content width. For a content 300 px wide that
    // is 132 + 14 = 146 px from its left edge.
    const qreal xr = content.x() + 0.44 * content.width() + 14;
    EXPECT_EQ(tile.labels().connectionValue.frame.left(), xr);
    // QRect::right() is the last pixel column, one less than the real edge, hence the + 1. With
    // the signal bars hidden the value may run to 7 px before that edge.
    EXPECT_NEAR(tile.labels().connectionValue.frame.right(), content.right() + 1 - 7, 1);
    // The hidden address takes no clicks: the press goes to the tile's own handling.
    EXPECT_FALSE(tile.opensDetailsAt(tile.labels().ipValue.frame.center()));
}

TEST(NetworkTile, AStaleAddressSaysHowOld)
{
    NetworkSnapshot s = reading();
    // Two hours and one minute old: the caption counts whole hours, so it says 2 H.
    s.publicIPStaleSince = s.updated.addSecs(-2 * 3600 - 60);
    NetworkTile tile(s);
    EXPECT_EQ(tile.labels().ipCaption.text, "PUBLIC IP · STALE, 2 H");
    EXPECT_EQ(tile.labels().ipValue.color.token(), PaletteToken::textSecondary);
    // Ages under a minute are shown as 1 min, so a stale address is not reported as zero minutes
    // old.
    EXPECT_EQ(NetworkTile::ageText(s.updated.addSecs(-30), s.updated), "1 min");
    EXPECT_EQ(NetworkTile::ageText(s.updated.addDays(-3), s.updated), "3 d");
}

TEST(IPDetailsPopover, RowsFooterStatesAndLinks)
{
    NetworkServices services;
    // Has to exist before the first openRDAP call, or the link would go to the real opener.
    Opened opened;
    NetworkSnapshot s = reading();
    // Emptied so that the lookup's record has something to fill in: both rows show a dash now and
    // take the record's organization and origin ASN after apply.
    s.isp.clear();
    s.asn.reset();
    IPDetailsView view(s);
    EXPECT_EQ(view.statusText(), "ONLINE · 12 ms");
    EXPECT_EQ(view.connectionText(), "Wi\u2011Fi");
    EXPECT_EQ(view.rowValue("Location"), "Zurich, Zurich, Switzerland");
    EXPECT_EQ(view.rowValue("ISP"), "—");
    EXPECT_EQ(view.rowValue("ASN"), "—");
    EXPECT_EQ(view.footerText(), "Looking up registration data…");
    EXPECT_EQ(view.width(), IPDetailsView::popoverWidth);
    EXPECT_GE(view.height(), IPDetailsView::minimumHeight);

    view.openRDAP(); // before any record: the bootstrap service's record of the address
    ASSERT_EQ(opened.urls.size(), 1u);
    // The path alone is compared. It is the "/bootstrap" prefix set by NetworkServices followed by
    // the usual ip/address form.
    EXPECT_EQ(opened.urls[0].path(), "/bootstrap/ip/203.0.113.7");

    IPDetails details;
    details.ip = s.publicIP;
    details.organization = QStringLiteral("Swisscom");
    details.originASNs = {QStringLiteral("AS3303")};
    details.country = QStringLiteral("CH");
    details.rdapURL = QUrl(QStringLiteral("https://rdap.example/ip/203.0.113.7"));
    view.apply(details);
    EXPECT_EQ(view.rowValue("ISP"), "Swisscom");
    EXPECT_EQ(view.rowValue("Owner"), "Swisscom");
    EXPECT_EQ(view.rowValue("ASN"), "AS3303");
    // The record names no registry, so the row uses the general word RDAP and adds the country
    // code.
    EXPECT_EQ(view.rowValue("Registry"), "RDAP · CH");
    EXPECT_EQ(view.rowValue("Abuse contact"), "Not listed");
    EXPECT_EQ(view.footerText(), "Registration data via RDAP");
    EXPECT_FALSE(view.isRetryShown());
    // Once a record brings its own link, that link replaces the bootstrap address used above.
    view.openRDAP();
    EXPECT_EQ(opened.urls.back(), details.rdapURL);

    // A failure after a successful apply changes the footer and offers a retry, but does not wipe
    // the data already on show.
    view.showError();
    EXPECT_EQ(view.footerText(),
              "Registration data unavailable. You can still open the RDAP record.");
    EXPECT_TRUE(view.isRetryShown());
    EXPECT_EQ(view.rowValue("Owner"), "Swisscom"); // the rows keep what they showed
    view.copyIP();
    EXPECT_EQ(view.footerText(), "IP address copied.");
    EXPECT_EQ(view.copyToolTip(), "Copied");

    // The copy control is the copy symbol, named for assistive technology, not a word.
    QPushButton* copy = view.copyButton();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->text().isEmpty());
    EXPECT_EQ(copy->accessibleName(), "Copy IP address");
    ASSERT_FALSE(copy->icon().isNull());
    const QImage drawn = copy->icon().pixmap(copy->iconSize()).toImage();
    const QImage symbol =
        Symbols::image(QStringLiteral("doc.on.doc"), IPDetailsView::copySymbolSize, QFont::Medium,
                       Palette::textSecondary());
    ASSERT_FALSE(symbol.isNull());
    // Counts pixels that are not fully transparent. Two blank images would pass the comparison
    // below, so at least a tenth of the area must carry ink first.
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            ink += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(ink, drawn.width() * drawn.height() / 10) << "the symbol is drawn";
    // Both sides are brought to one pixel format, because QImage equality also takes the format
    // into account.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              symbol.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    view.show();
    NetworkViews::writePng(RenderHelper::render(&view), QStringLiteral("ip-details"));

    // A snapshot's own ASN stays.
    NetworkSnapshot withASN = reading();
    // This reading has an ISP of its own, and that longer name wins over the record's "Swisscom";
    // the record only fills gaps.
    IPDetailsView other(withASN);
    other.apply(details);
    EXPECT_EQ(other.rowValue("ASN"), "AS3303");
    EXPECT_EQ(other.rowValue("ISP"), "Swisscom (Schweiz) AG");
}

TEST(IPDetailsPopover, LooksUpOnceShownAndOnlyOneIsOpen)
{
    NetworkServices services;
    // The whois host in port43 is what the footer's registry name comes from: whois.ripe.net is
    // shown as RIPE NCC.
    services.server.route(
        "/bootstrap/ip/203.0.113.7",
        NetworkServices::answer(R"({"port43":"whois.ripe.net","name":"SWISSCOM"})"));
    NetworkSnapshot s = reading();
    NetworkTile tile(s);
    tile.resize(420, int(tile.fixedHeight()));
    tile.show();
    // Goes through the tile's real mouse handling rather than calling show directly, so it also
    // proves that the address area is clickable. The tile is sized and shown first, because the
    // press aims at the label's laid-out frame.
    press(&tile, tile.labels().ipValue.frame.center());
    IPDetailsView* first = IPDetailsPopover::active();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isLookingUp());
    // Asks for the active view on every turn instead of keeping the first pointer, so the wait
    // stays valid if the popover closes meanwhile.
    ASSERT_TRUE(waitFor(
        [&] { return IPDetailsPopover::active() && !IPDetailsPopover::active()->isLookingUp(); }));
    EXPECT_EQ(IPDetailsPopover::active()->footerText(), "Registration data via RIPE NCC");
    EXPECT_EQ(services.server.requests("/bootstrap/ip/203.0.113.7").size(), 1u);

    // A second open replaces the first, and the cached record shows at once.
    IPDetailsPopover::show(s, &tile, tile.labels().ipValue.frame.toRect());
    IPDetailsView* second = IPDetailsPopover::active();
    ASSERT_TRUE(second);
    // From the second show on, the first pointer is only compared and must not be dereferenced, as
    // its view has been replaced.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isLookingUp());
    EXPECT_EQ(second->rowValue("Network"), "SWISSCOM");
    IPDetailsPopover::close();
    EXPECT_FALSE(IPDetailsPopover::isShown());
    // Runs pending deleteLater calls now. No event loop returns between these steps, so closed
    // views would otherwise linger while the tile they were opened on is still in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // No public address: nothing opens.
    NetworkSnapshot empty = reading();
    empty.publicIP.clear();
    IPDetailsPopover::show(empty, &tile, {});
    EXPECT_FALSE(IPDetailsPopover::active());
}

// Draws three readings at each tile width and in each look, writes a picture of each, and checks
// the layout by numbers so that a cut or overlapping text fails without anyone looking at the
// pictures.
TEST(NetworkTile, PngsAtEverySpanAndLook)
{
    TempHome home;
    NetworkSnapshot offline = reading();
    // The target stays set, as the caption check below reads it for the offline tile too.
    offline.online = false;
    offline.publicIP.clear();
    offline.isp.clear();
    offline.samples.clear();
    offline.latency = 0;
    offline.loss = 100;
    offline.connection = QStringLiteral("Offline");
    offline.connectionDetail.reset();
    offline.signalBars.reset();
    // A provider on IPv6 with a resolver of its own: the longest addresses the tile meets.
    NetworkSnapshot six = reading();
    six.publicIP = QStringLiteral("2a02:1210:2c3e:9400::1b");
    six.dns = QStringLiteral("2001:4860:4860::8888");
    six.target = QStringLiteral("9.9.9.9");
    six.latency = 148;
    six.jitter = 12.45;
    six.loss = 0.5;
    const std::pair<const char*, NetworkSnapshot> readings[] = {
        {"online", reading()}, {"offline", offline}, {"ipv6", six}};
    for (const auto& [dark, offset] : Look::all) {
        Look look(dark, offset);
        for (int width : tileWidths()) {
            for (const auto& [name, snapshot] : readings) {
                NetworkTile tile(snapshot);
                // Rounded up, since a widget's height is whole pixels and cutting the fraction off
                // would take it from the bottom line.
                tile.resize(width, int(std::ceil(tile.fixedHeight())));
                const QImage image = RenderHelper::renderOver(&tile, Palette::window());
                const auto& l = tile.labels();
                const QRect content = tile.contentRect();
                // The latency figure and the address are whole and inside the card.
                const std::string where = std::to_string(width) + " " + name + " " +
                                          ViewLook::Look::name(dark, offset).toStdString();
                // The figure, the addresses and the ping target are drawn whole: the target
                // in the caption, the DNS server at the end of the health line.
                for (const PaintedText* text :
                     {&l.latency, &l.ipValue, &l.latencyCaption, &l.health})
                    EXPECT_EQ(text->shownText(), text->text) << where;
                EXPECT_TRUE(l.latencyCaption.text.endsWith(*snapshot.target)) << where;
                // Offline, the health line reads "No route to" and the target, so there is no DNS
                // server at its end to look for.
                if (snapshot.online) {
                    EXPECT_TRUE(l.health.text.endsWith(QStringLiteral("DNS ") + *snapshot.dns))
                        << where;
                }
                // "ms" ends before the rule between the columns.
                EXPECT_LE(l.unit.frame.x() + l.unit.naturalWidth(), tile.divider()->x()) << where;
                // Long texts may be set smaller to fit, but not below the size Fonts gives for 7.
                // The 0.01 only absorbs floating-point error.
                for (const PaintedText* text : {&l.ipValue, &l.latencyCaption, &l.health})
                    EXPECT_GE(text->font.pointSizeF(),
                              Fonts::font(FontDesign::plain, 7).pointSizeF() - 0.01)
                        << where;
                // The lowest texts of both columns must end above the health line, with half a
                // pixel allowed for rounding.
                for (const PaintedText* text :
                     {&l.latency, &l.ipValue, &l.connectionValue, &l.vpnValue})
                    EXPECT_LE(text->frame.bottom(), l.health.frame.top() + 0.5)
                        << width << " " << name;
                // One pixel of the slack makes up for QRect::bottom() being the last row rather
                // than the edge; the other half is for rounding.
                EXPECT_LE(l.health.frame.bottom(), content.bottom() + 1.5);
                writePng(image, QStringLiteral("network-%1-%2-%3-%4")
                                    .arg(QString::fromLatin1(name))
                                    .arg(width)
                                    .arg(dark ? "dark" : "light")
                                    .arg(offset));
            }
        }
    }
}

// A new reading shows on the tile as it stands: only the parts whose values changed paint
// again (nothing for the same values), and the tile then looks as one built from the reading.
// A reading of another target or with other parts shown is left to a tile of its own.
TEST(NetworkTile, ANewReadingRepaintsOnlyWhatChanged)
{
    TempHome home;
    using Part = std::function<QRegion(const NetworkTile&)>;
    // Turns a label member into a function that yields its area, grown by 3 px and rounded
    // outward. The frame is read when the function is called, so it follows the layout of the tile
    // passed in.
    const auto text = [](const PaintedText NetworkTile::Labels::*label) {
        return [label](const NetworkTile& t) {
            return QRegion((t.labels().*label).frame.adjusted(-3, -3, 3, 3).toAlignedRect());
        };
    };
    // The trailing text at the top of the tile, which carries the status word and therefore
    // changes along with the pill.
    const auto header = [](const NetworkTile& t) {
        return QRegion(t.currentLayout().trailing.adjusted(-5, -5, 5, 5).toAlignedRect());
    };
    const auto nothing = [](const NetworkTile&) { return QRegion(); };
    // Each case bounds the repaint from both sides: allowed is the most that may paint, needed the
    // least that must. Keeping only one of them would let through a full repaint or a missing one.
    const struct {
        const char* name;
        std::function<void(NetworkSnapshot&)> change;
        Part allowed, needed;
    } cases[] = {
        {"the same values", [](NetworkSnapshot&) {}, nothing, nothing},
        {"a new ping",
         [](NetworkSnapshot& s) {
             // The figure goes from 12 to 15, and the samples move on by one: 12.1 drops out at
             // the front and 14.6 joins at the end. The unit and health line are allowed to
             // repaint but not required to.
             s.latency = 14.6;
             s.jitter = 1.8;
             s.samples = {11.0, 14.0, 12.4, 12.0, 14.6};
         },
         [&](const NetworkTile& t) {
             return text(&NetworkTile::Labels::latency)(t) + text(&NetworkTile::Labels::unit)(t) +
                    text(&NetworkTile::Labels::health)(t) + QRegion(t.sparkline()->geometry());
         },
         [&](const NetworkTile& t) {
             return text(&NetworkTile::Labels::latency)(t) + QRegion(t.sparkline()->geometry());
         }},
        {"degraded",
         [](NetworkSnapshot& s) {
             // Latency keeps the baseline value, so the figure must stay unpainted; the 20 % loss
             // alone changes the status.
             s.latency = 12.3;
             s.loss = 20;
         },
         [&](const NetworkTile& t) {
             return text(&NetworkTile::Labels::health)(t) + QRegion(t.pill()->geometry()) +
                    header(t);
         },
         [&](const NetworkTile& t) { return QRegion(t.pill()->geometry()); }},
        {"weaker signal", [](NetworkSnapshot& s) { s.signalBars = 1; },
         [&](const NetworkTile& t) { return QRegion(t.signalBars()->geometry()); },
         [&](const NetworkTile& t) { return QRegion(t.signalBars()->geometry()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkSnapshot next = reading();
        c.change(next);
        // Puts a tile in a shown window with a 20 px margin around it: 20 + 430 + 20 gives the
        // width of 470. The window owns the tile, so the returned pointer is valid only while the
        // unique_ptr lives.
        const auto host = [](const NetworkSnapshot& snapshot) {
            auto window = std::make_unique<QWidget>();
            auto* tile = new NetworkTile(snapshot, window.get());
            tile->setGeometry(20, 20, 430, int(std::ceil(tile->fixedHeight())));
            window->resize(470, tile->height() + 40);
            window->show();
            // Lets the first show, layout and paint events run out, so they are not counted as
            // repaints caused by the new reading.
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            return std::pair(std::move(window), tile);
        };
        auto [window, tile] = host(reading());
        // Has to be created after the window has settled and before showSnapshot, so that it sees
        // just the paints of the update.
        UiEvents::TreePaints paints(tile);
        ASSERT_TRUE(tile->showSnapshot(next));
        QCoreApplication::processEvents();
        // The areas are taken from the tile after the update, where changed texts have their new
        // frames.
        EXPECT_EQ(paints.problem(c.allowed(*tile), c.needed(*tile)), "");
        auto [freshWindow, fresh] = host(next);
        // Compares whole windows, which also catches traces of the old reading left outside the
        // parts that repainted.
        EXPECT_EQ(RenderHelper::render(window.get()), RenderHelper::render(freshWindow.get()));
        EXPECT_EQ(tile->pill()->accessibleName(), fresh->pill()->accessibleName());
        EXPECT_EQ(tile->toolTip(), fresh->toolTip());
    }

    // A false result tells the caller to build a new tile.
    NetworkTile tile(reading());
    NetworkSnapshot other = reading();
    other.target = QStringLiteral("9.9.9.9");
    EXPECT_FALSE(tile.showSnapshot(other));
    NetworkSnapshot fewer = reading();
    fewer.showsVPN = false;
    EXPECT_FALSE(tile.showSnapshot(fewer));
}
