/*
 * Drives the list editors of the widget settings the way a user would, through row buttons, text
 * fields and popups, then calls `apply` on a fresh `WidgetConfig` and reads what was stored. Typed
 * text is cleaned up on saving: the tests put raw text into rows and find the trimmed or
 * normalised form only in the saved configuration. No event loop runs here, so popup choices are
 * signalled by hand and deferred deletions are flushed explicitly.
 */
#include "tiles/ListEditors.h"
#include "look/ClosureButton.h"
#include "look/FieldRow.h"

#include "TempHome.h"

#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Reads the rows in their current order, which makes moves visible. Every row must have at least
// one field, as `front()` on an empty list is undefined.
QStringList firstColumn(const TextListEditor& editor)
{
    QStringList texts;
    for (FieldRow* row : editor.rows())
        texts << row->fields().front()->text();
    return texts;
}

// Objects released with `deleteLater` stay alive until their DeferredDelete event is delivered.
// Without a running event loop that happens only on request; the null receiver means the events of
// all objects.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(ListEditorsTest, EmptyListsOpenWithOneBlankRow)
{
    TempHome home;
    FeedEditor feeds({}, false);
    SymbolsEditor symbols({}, std::nullopt);
    LinksEditor links({});
    EXPECT_EQ(feeds.rows().size(), 1u);
    EXPECT_EQ(symbols.rows().size(), 1u);
    ASSERT_EQ(links.rows().size(), 1u);
    // A blank link row is not wholly blank: its third field is already filled with "link".
    EXPECT_EQ(links.rows().front()->fields()[2]->text(), QStringLiteral("link"));
    EXPECT_EQ(links.rows().front()->fields()[0]->width(), 140);
}

TEST(ListEditorsTest, RowsMoveInsideTheListAndDeleteToEmpty)
{
    TempHome home;
    SymbolsEditor editor({"AAPL", "MSFT", "NVDA"}, std::nullopt);
    // Moving the first row up or the last row down changes nothing, so the order is still the
    // original one.
    editor.rows().front()->upButton()->click();
    editor.rows().back()->downButton()->click();
    EXPECT_EQ(firstColumn(editor), QStringList({"AAPL", "MSFT", "NVDA"}));
    editor.rows().front()->downButton()->click();
    EXPECT_EQ(firstColumn(editor), QStringList({"MSFT", "AAPL", "NVDA"}));
    // `rows()` is read afresh on each turn. The loop ends only because a click takes its row out
    // of that list at once, before any event is processed.
    while (!editor.rows().empty())
        editor.rows().front()->deleteButton()->click();
    WidgetConfig saved;
    editor.apply(saved);
    // The editor saves the empty list as it is and does not write the defaults into it;
    // `effectiveSymbols()` puts the four defaults in when the list is read.
    EXPECT_EQ(saved.symbols, std::vector<QString>{});
    EXPECT_FALSE(saved.stockChart) << "without chart settings the chart slot stays";
    EXPECT_EQ(saved.effectiveSymbols().size(), 4u) << "an empty list reads as the defaults";
}

TEST(ListEditorsTest, SymbolsAreTrimmedUpperCasedAndBlanksDropped)
{
    TempHome home;
    SymbolsEditor editor({" aapl ", "", "MSFT", "msft"}, StockChartConfig::defaultConfig());
    // Changing the index is enough here: `apply` picks up the month without an `activated` signal,
    // unlike the range popup of the crypto editor.
    editor.rangePopup()->setCurrentIndex(3);
    WidgetConfig saved;
    editor.apply(saved);
    // "msft" becomes a second "MSFT" and both are kept. This list does not remove repeats, whereas
    // the crypto watchlist does.
    EXPECT_EQ(saved.symbols, (std::vector<QString>{"AAPL", "MSFT", "MSFT"}));
    ASSERT_TRUE(saved.stockChart);
    EXPECT_EQ(saved.stockChart->range, StockRange::month);
    EXPECT_EQ(saved.stockChart->style, StockChartStyle::candlestick);
}

TEST(ListEditorsTest, LinksFillTheirBlanksAndEverySaveMintsNewIdentifiers)
{
    TempHome home;
    WidgetConfig::Link link;
    link.id = QUuid::createUuid();
    link.label = QStringLiteral(" ");
    link.symbol = QString();
    link.url = QString();
    LinksEditor editor({link});
    WidgetConfig first;
    editor.apply(first);
    ASSERT_EQ(first.links->size(), 1u);
    EXPECT_EQ(first.links->front().label, QStringLiteral("Link"));
    EXPECT_EQ(first.links->front().symbol, QStringLiteral("link"));
    EXPECT_TRUE(first.links->front().url.isEmpty());
    WidgetConfig second;
    editor.apply(second);
    // Two saves of an untouched editor give different identifiers, and neither is the one passed
    // in, so an identifier cannot be used to find a link again after a save.
    EXPECT_NE(first.links->front().id, second.links->front().id);
    EXPECT_NE(first.links->front().id, link.id);
}

TEST(ListEditorsTest, SingleFeedModeKeepsTheLastFeedAndHasNoAddButton)
{
    TempHome home;
    std::vector<WidgetConfig::Feed> feeds(3);
    feeds[0].url = QStringLiteral("https://a.example/feed");
    feeds[1].url = QStringLiteral("https://b.example/feed");
    feeds[2].name = QStringLiteral(" Last ");
    feeds[2].url = QStringLiteral("https://c.example/feed");
    FeedEditor editor(feeds, true);
    // Delivers any pending deletions before the rows are counted.
    settle();
    EXPECT_EQ(editor.addButton(), nullptr);
    ASSERT_EQ(editor.rows().size(), 1u);
    WidgetConfig saved;
    editor.apply(saved);
    ASSERT_EQ(saved.feeds->size(), 1u);
    EXPECT_EQ(saved.feeds->front().name, QStringLiteral("Last"));
    EXPECT_EQ(saved.feeds->front().url, QStringLiteral("https://c.example/feed"));
}

TEST(CryptoEditorTest, TheWatchlistStopsAtTenAndSavesEachCoinOnce)
{
    TempHome home;
    CryptoConfig config = CryptoConfig::defaultConfig();
    CryptoEditor editor(config);
    editor.presetPopup()->setCurrentIndex(1); // a coin already listed
    // `setCurrentIndex` does not emit `activated`, which Qt sends only for a user's choice, so the
    // test emits it to make the editor act. Afterwards the popup is back at index 0, ready for the
    // next pick.
    emit editor.presetPopup()->activated(1);
    EXPECT_EQ(editor.presetPopup()->currentIndex(), 0);
    EXPECT_EQ(editor.rows().size(), 6u) << "the repeat is listed again";
    // Four more picks take the list from 6 to 10. Repeats are accepted while editing; they are
    // merged only on saving.
    while (editor.rows().size() < 10) {
        editor.presetPopup()->setCurrentIndex(2);
        emit editor.presetPopup()->activated(2);
    }
    // The eleventh pick adds no row, yet the popup still returns to index 0.
    editor.presetPopup()->setCurrentIndex(3);
    emit editor.presetPopup()->activated(3);
    EXPECT_EQ(editor.rows().size(), 10u);
    EXPECT_EQ(editor.presetPopup()->currentIndex(), 0);

    // "eth/usd" is reduced to "ETH" on saving, so it equals the next row and the two are stored as
    // one coin.
    editor.rows()[1]->fields().front()->setText(QStringLiteral("eth/usd"));
    editor.rows()[2]->fields().front()->setText(QStringLiteral("ETH"));
    WidgetConfig saved;
    editor.apply(saved);
    const std::vector<QString>& list = *saved.crypto->watchlist;
    EXPECT_EQ(std::count(list.begin(), list.end(), QStringLiteral("ETH")), 1);
    EXPECT_EQ(saved.crypto->symbol, QStringLiteral("BTC"));
}

TEST(CryptoEditorTest, AnEmptyListSavesTheHeroAndALostHeroPassesToTheFirstCoin)
{
    TempHome home;
    CryptoConfig config = CryptoConfig::defaultConfig();
    config.watchlist = std::vector<QString>{"BTC", "SOL-USD"};
    {
        CryptoEditor editor(config);
        // Removes BTC, the coin saved as the hero by default. The remaining "SOL-USD" is stored as
        // "SOL", and the hero takes that same cleaned form.
        editor.rows().front()->deleteButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetConfig saved;
        editor.apply(saved);
        EXPECT_EQ(saved.crypto->symbol, QStringLiteral("SOL"));
        EXPECT_EQ(*saved.crypto->watchlist, std::vector<QString>{"SOL"});
    }
    // A second editor on the same configuration starts again with both coins. Here the rows stay
    // but their fields are emptied, so no coin is left to take over and the list is saved with the
    // hero, BTC, as its one entry.
    CryptoEditor editor(config);
    for (FieldRow* row : editor.rows())
        row->fields().front()->clear();
    WidgetConfig saved;
    editor.apply(saved);
    EXPECT_EQ(*saved.crypto->watchlist, std::vector<QString>{"BTC"});
}

TEST(CryptoEditorTest, TheRangeResetsTheIntervalToItsDefault)
{
    TempHome home;
    CryptoConfig config = CryptoConfig::defaultConfig();
    config.range = CryptoRange::day;
    config.interval = CryptoInterval::week; // not offered for a day
    CryptoEditor editor(config);
    // Index 2 is the day range. The stored week interval does not fit it, so the editor opens with
    // the day's default of fifteen minutes.
    EXPECT_EQ(editor.rangePopup()->currentIndex(), 2);
    EXPECT_EQ(editor.selectedInterval(), CryptoInterval::fifteenMinutes);
    editor.intervalPopup()->setCurrentIndex(3);
    EXPECT_EQ(editor.selectedInterval(), CryptoInterval::fourHours);
    editor.rangePopup()->setCurrentIndex(3);
    // The interval is reset in response to `activated`, so the index change alone would not stand
    // for a user's choice.
    emit editor.rangePopup()->activated(3);
    EXPECT_EQ(editor.selectedInterval(), CryptoInterval::hour);
    editor.rangePopup()->setCurrentIndex(2);
    emit editor.rangePopup()->activated(2);
    // Going back to the day gives its default again, not the four hours picked earlier: a choice
    // of interval is not remembered per range.
    EXPECT_EQ(editor.selectedInterval(), CryptoInterval::fifteenMinutes);
    WidgetConfig saved;
    editor.apply(saved);
    EXPECT_EQ(saved.crypto->range, CryptoRange::day);
    EXPECT_EQ(saved.crypto->interval, CryptoInterval::fifteenMinutes);
}
