/*
 * Checks the calendar tile from the wording of its times to the area it repaints, against a clock
 * that the fixture controls. The fixture's helpers build events and snapshots around that clock;
 * most tests hand a snapshot to a tile, render it at some width and then read back its rows,
 * labels and frames. Rendering has to come before frames are read, since they depend on the width.
 * The text size offset applies outside any one tile, so it is set before a tile is built. The last
 * test swaps the snapshot of a live tile and holds the repainted area against what the change
 * touches.
 */
#include "tiles/CalendarTile.h"

#include "BoardWidths.h"
#include "TileTesting.h"
#include "look/ChromeButton.h"
#include "look/Typography.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace TileTesting;

namespace {

class CalendarTileTest : public TimeTileTest {
protected:
    // Uses the title as the id, so two events in one snapshot need different titles. The end is an
    // hour after the start even for an all-day event.
    static CalendarEvent event(const QString& title, const QDateTime& start,
                               std::optional<QString> location = std::nullopt, bool allDay = false)
    {
        CalendarEvent e;
        e.id = title;
        e.title = title;
        e.start = start;
        e.end = start.addSecs(3600);
        e.isAllDay = allDay;
        e.location = std::move(location);
        return e;
    }
    // Stamps the snapshot with the fixture's clock, so a test that moves the clock must do so
    // before calling this.
    CalendarSnapshot authorized(std::vector<CalendarEvent> events) const
    {
        CalendarSnapshot s;
        s.access = CalendarSnapshot::Access::authorized;
        s.events = std::move(events);
        s.updated = now;
        return s;
    }
    // Leaves events and update time unset, as these states show a message in place of rows.
    static CalendarSnapshot withAccess(CalendarSnapshot::Access access)
    {
        CalendarSnapshot s;
        s.access = access;
        return s;
    }
    CalendarSnapshot skippedBeside(std::vector<CalendarEvent> events) const
    {
        // The events were passed by value, so naming their calendar here does not change the
        // caller's list.
        for (CalendarEvent& e : events)
            e.calendarName = QStringLiteral("Family and friends");
        CalendarSnapshot s = authorized(std::move(events));
        s.skippedCalendars = std::vector<QString>{"Public holidays in Switzerland"};
        return s;
    }
    // Five events in order of start, one more than the tile has rows for. Tests rely on the
    // positions: 0 and 1 are today, 0 is the all-day one, 1 and 3 have a location, and 4 is the
    // one left without a row.
    std::vector<CalendarEvent> week() const
    {
        return {event(QStringLiteral("Team stand-up"), at(0, 0), std::nullopt, true),
                event(QStringLiteral("Design review"), at(14, 0),
                      QStringLiteral("Room 4.12, Hardturmstrasse")),
                event(QStringLiteral("Dentist"), at(9, 0).addDays(1)),
                event(QStringLiteral("Quarterly planning"), at(13, 30).addDays(3),
                      QStringLiteral("Main hall")),
                event(QStringLiteral("Flight to Lisbon"), at(7, 15).addDays(5))};
    }
};

} // namespace

TEST_F(CalendarTileTest, TimeTexts)
{
    // The fixture's day is a Thursday, so three days on reads Sun and a day back reads Wed. Today
    // has no day word and the next day reads Tmrw. The all-day flag wins over the hour: the second
    // event starts at 9:00 and still reads All day.
    const struct {
        CalendarEvent e;
        const char* text;
    } cases[] = {
        {event(QStringLiteral("a"), at(0, 0), std::nullopt, true), "All day"},
        {event(QStringLiteral("b"), at(9, 0), std::nullopt, true), "All day"},
        {event(QStringLiteral("c"), at(9, 0)), "9:00 AM"},
        {event(QStringLiteral("d"), at(23, 59)), "11:59 PM"},
        {event(QStringLiteral("e"), at(9, 0).addDays(1)), "Tmrw 9:00 AM"},
        {event(QStringLiteral("f"), at(0, 0).addDays(1)), "Tmrw 12:00 AM"},
        {event(QStringLiteral("g"), at(13, 30).addDays(3)), "Sun 1:30 PM"},
        {event(QStringLiteral("h"), at(8, 0).addDays(-1)), "Wed 8:00 AM"},
        // The start counts in the user's zone: 1:00 in Tokyo on the 15th is still the 14th here.
        {event(QStringLiteral("i"),
               QDateTime(QDate(2024, 3, 15), QTime(1, 0), QTimeZone("Asia/Tokyo"))),
         "4:00 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarTile::timeText(c.e), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(CalendarTileTest, FiveEventsCountFiveAndFourRowsShow)
{
    std::vector<CalendarEvent> events = week();
    // A calendar name is set so that the checks on the detail below can show that it stays out of
    // the row.
    for (CalendarEvent& e : events)
        e.calendarName = QStringLiteral("Work");
    CalendarTile tile(authorized(events));
    EXPECT_EQ(tile.title(), QStringLiteral("Calendar"));
    // The header counts the events in the snapshot, not the rows, so it says five above four rows.
    EXPECT_EQ(tile.trailingText(), QStringLiteral("5 upcoming"));
    EXPECT_EQ(tile.accent().token(), PaletteToken::system);
    // An assertion, because the lines below index the rows and would read past the end if there
    // were fewer.
    ASSERT_EQ(tile.rows().size(), 4u);
    EXPECT_EQ(tile.rows()[0].time.text, QStringLiteral("All day"));
    EXPECT_EQ(tile.rows()[2].time.text, QStringLiteral("Tmrw 9:00 AM"));
    EXPECT_EQ(tile.rows()[3].title.text, QStringLiteral("Quarterly planning"));
    // The location alone: neither the calendar nor the end is shown.
    EXPECT_EQ(tile.rows()[1].detail->text, QStringLiteral("Room 4.12, Hardturmstrasse"));
    EXPECT_EQ(tile.rows()[3].detail->text, QStringLiteral("Main hall"));
    // An event without a location has no detail at all, rather than an empty one.
    EXPECT_FALSE(tile.rows()[0].detail);
    EXPECT_FALSE(tile.rows()[2].detail);
    EXPECT_FALSE(tile.messageLabel());
    EXPECT_EQ(tile.actionButton(), nullptr);
    ASSERT_TRUE(tile.footerLabel());
    // With no calendar left out the footer label still exists and is just empty, so code that
    // looks for a footer must test its text too.
    EXPECT_TRUE(tile.footerLabel()->text.isEmpty());

    // Four rows, whole, one under the other, at every width and text size, with real-length
    // titles and locations; the times are never cut.
    std::vector<CalendarEvent> long_ = {
        event(QStringLiteral("Quarterly business review with the Zürich and Lisbon teams"),
              at(8, 30),
              QStringLiteral("Konferenzraum Matterhorn, 3. OG, Hardturmstrasse 201, "
                             "8005 Zürich")),
        event(QStringLiteral("Parent–teacher conference for the spring term"), at(23, 45),
              QStringLiteral("Schulhaus Limmat, Klassenzimmer 2b, Limmatstrasse 67")),
        event(QStringLiteral("Flight LX 2086 to Lisbon (Terminal 1, Gate A52)"),
              at(12, 55).addDays(1), QStringLiteral("Zürich Airport")),
        event(QStringLiteral("Wedding anniversary dinner"), at(0, 0).addDays(4),
              QStringLiteral("Restaurant Kronenhalle, Rämistrasse 4"), true),
        event(QStringLiteral("Dentist"), at(10, 0).addDays(5)),
    };
    for (const std::vector<CalendarEvent>* set : {&events, &long_}) {
        for (int offset = 0; offset <= 2; ++offset) {
            // Set before the tile below is built, so that its fonts and row heights follow this
            // offset.
            Typography::setOffsetOverride(offset);
            for (const auto& placement : BoardWidths::placements()) {
                SCOPED_TRACE(testing::Message() << "offset " << offset << ", window "
                                                << placement.window << ", span " << placement.span);
                CalendarTile sized(authorized(*set));
                renderTile(&sized, placement.width);
                EXPECT_EQ(sized.trailingText(), QStringLiteral("5 upcoming"));
                ASSERT_EQ(sized.rows().size(), 4u);
                const QRectF content(sized.contentRect());
                // Carries the bottom of the previous row, so the rows must start at the top of the
                // content and follow one another with neither gap nor overlap.
                qreal y = content.top();
                Parts boxes;
                for (const auto& row : sized.rows()) {
                    EXPECT_EQ(row.frame.top(), y);
                    EXPECT_GE(row.frame.height(), 42);
                    EXPECT_EQ(row.time.shownText(), row.time.text);
                    // The time's column must end before the title begins, even for a long text
                    // such as Tmrw 12:55 PM at the largest size.
                    EXPECT_LE(row.time.frame.right(), row.title.frame.left());
                    y = row.frame.bottom();
                    std::vector<const PaintedText*> inRow{&row.time, &row.title};
                    if (row.detail)
                        inRow.push_back(&*row.detail);
                    const Parts parts = labelBoxes(QString(), inRow);
                    boxes.insert(boxes.end(), parts.begin(), parts.end());
                }
                // The last row's bottom is checked here, with half a point allowed for rounding.
                EXPECT_LE(y, content.bottom() + 0.5);
                const auto problems = placementProblems(boxes, content, Slack::review);
                EXPECT_TRUE(problems.empty()) << describe(problems);
                // An image is written for the long texts at the narrowest placement alone, span 3
                // in the smaller window, which gives one picture for each offset.
                if (set == &long_ && placement.width == BoardWidths::tileWidth(1040, 3))
                    writeImage(&sized, placement.width,
                               QStringLiteral("calendar-long-%1").arg(offset));
            }
        }
    }
    // Lifts the override, which would otherwise stay in force for tiles built after this test.
    Typography::setOffsetOverride(std::nullopt);
}

TEST_F(CalendarTileTest, FooterTexts)
{
    // None gives an empty text, one takes the singular, and several are joined by commas with an
    // “and” before the last.
    const struct {
        std::vector<QString> skipped;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"Minutes"}, "The calendar “Minutes” is too large or too complex to read."},
        {{"A", "B", "C"}, "The calendars “A”, “B” and “C” are too large or too complex to read."},
    };
    // The expected texts contain curly quotes, so they have to be read as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(CalendarTile::footerText(c.skipped), QString::fromUtf8(c.text));

    // A calendar left out beside others that have events is named below them; beside four
    // rows, which are never dropped, in the lines left, at every width and text size.
    const QString named = QString::fromUtf8(
        "The calendar “Public holidays in Switzerland” is too large or too complex to read.");
    // One event leaves plenty of room under its row; five fill all four rows and leave the footer
    // whatever is below them.
    for (const size_t count : {size_t(1), size_t(5)}) {
        std::vector<CalendarEvent> events = week();
        // Cuts the week down to its first event, or leaves it as it is for five.
        events.resize(count);
        CalendarSnapshot s = authorized(events);
        s.skippedCalendars = std::vector<QString>{"Public holidays in Switzerland"};
        for (int offset = 0; offset <= 2; ++offset) {
            Typography::setOffsetOverride(offset);
            for (int width : BoardWidths::tileWidths()) {
                SCOPED_TRACE(testing::Message()
                             << count << " events, offset " << offset << ", width " << width);
                CalendarTile tile(s);
                renderTile(&tile, width);
                EXPECT_EQ(tile.rows().size(), std::min<size_t>(count, 4));
                ASSERT_TRUE(tile.footerLabel());
                // Joining the wrapped lines with a space gives the sentence back, provided the
                // lines were broken at spaces.
                QString shown = tile.footerLines().join(u' ');
                // Under a single row the sentence must fit in full at every width and size; under
                // four rows it may be cut, which the checks below allow for.
                if (count == 1) {
                    EXPECT_EQ(shown, named);
                }
                ASSERT_TRUE(shown.startsWith(QString::fromUtf8("The calendar “Public")))
                    << shown.toStdString();
                // With the ellipsis gone, what is left must be a true beginning of the sentence:
                // “The calendar “Public holidays in…” passes, while a text with words missing in
                // the middle would not.
                if (shown.endsWith(QChar(0x2026)))
                    shown.chop(1);
                EXPECT_TRUE(named.startsWith(shown)) << shown.toStdString();
                // The footer may begin right at the last row's bottom but not above it, so it
                // cannot cover a row however little room is left.
                EXPECT_GE(tile.footerLabel()->frame.top(), tile.rows().back().frame.bottom());
                EXPECT_LE(tile.footerLabel()->frame.bottom(),
                          QRectF(tile.contentRect()).bottom() + 0.5);
            }
        }
    }
    Typography::setOffsetOverride(std::nullopt);
}

TEST_F(CalendarTileTest, RowsAreAtLeastFortyTwoPointsHigh)
{
    // The sum of the text heights is below the minimum in these cases, so 42 is returned, with or
    // without a detail.
    EXPECT_EQ(CalendarTile::rowHeight(15, std::nullopt), 42);
    EXPECT_EQ(CalendarTile::rowHeight(15, 12), 42);
    EXPECT_EQ(CalendarTile::rowHeight(15.2, 0), 42);
    EXPECT_EQ(CalendarTile::rowHeight(16, 13.4), 42); // 16 + 2 + 15 + 3 = 36
    // 46 is past the minimum, so the sum itself counts. A detail 16 high takes 17, and one of 13.4
    // takes 15 above: its height is rounded up and one point added.
    EXPECT_EQ(CalendarTile::rowHeight(24, 16), 24 + 2 + 17 + 3);

    // At the largest text size the rows grow and keep their height.
    Typography::setOffsetOverride(2);
    CalendarTile tile(authorized(week()));
    renderTile(&tile, 530);
    // Exact comparison is possible because y starts at the same top and adds the same heights as
    // the rows report.
    qreal y = tile.contentRect().top();
    for (const auto& row : tile.rows()) {
        EXPECT_EQ(row.frame.top(), y);
        EXPECT_GE(row.frame.height(), 42);
        // The time sits 3 points below the row's top and the title 2 points, 96 to the right,
        // which leaves the time a column of fixed width whatever the text size.
        EXPECT_EQ(row.time.frame.topLeft(), row.frame.topLeft() + QPointF(0, 3));
        EXPECT_EQ(row.title.frame.topLeft(), row.frame.topLeft() + QPointF(96, 2));
        y += row.frame.height();
    }
}

TEST_F(CalendarTileTest, MessageStates)
{
    // The three states that show a message in place of rows. An empty calendar needs no button, as
    // the user has nothing to do there; the two without access offer one.
    const struct {
        CalendarSnapshot snapshot;
        const char *trailing, *message, *detail, *button;
    } cases[] = {
        {authorized({}), "0 upcoming", "Nothing scheduled", "No events in the next 7 days.",
         nullptr},
        {withAccess(CalendarSnapshot::Access::needsPermission), "Not connected",
         "Connect your calendar",
         "Vantobel shows your next meetings. Access stays on this computer.", "Connect Calendar"},
        {withAccess(CalendarSnapshot::Access::denied), "Off", "Calendar access is off",
         "Enable calendar access for Vantobel in its calendar settings.", "Open Settings"},
    };
    for (const auto& c : cases) {
        CalendarTile tile(c.snapshot);
        EXPECT_EQ(tile.trailingText(), QString::fromLatin1(c.trailing));
        EXPECT_TRUE(tile.rows().empty());
        // Asserted, since the message is read straight afterwards and an empty optional must not
        // be.
        ASSERT_TRUE(tile.messageLabel());
        EXPECT_EQ(tile.messageLabel()->text, QString::fromLatin1(c.message));
        EXPECT_EQ(tile.detailLabel()->text, QString::fromLatin1(c.detail));
        if (c.button) {
            ASSERT_NE(tile.actionButton(), nullptr);
            EXPECT_EQ(tile.actionButton()->title(), QString::fromLatin1(c.button));
            EXPECT_EQ(tile.actionButton()->symbol(), QStringLiteral("calendar.badge.plus"));
        } else {
            EXPECT_EQ(tile.actionButton(), nullptr);
        }

        renderTile(&tile, 530);
        const QRect r = tile.contentRect();
        // The message starts 22 per cent of the way down: with a content top of 50 and a height of
        // 150 that is 50 + 33 = 83.
        EXPECT_EQ(tile.messageLabel()->frame.top(), r.top() + 0.22 * r.height());
        EXPECT_EQ(tile.detailLabel()->frame,
                  QRectF(r.left(), tile.messageLabel()->frame.bottom() + 4, r.width(), 30));
        if (auto* button = tile.actionButton()) {
            // Widgets sit on whole points, so the sum is rounded: a detail ending at 97.4 puts the
            // button at 105.4, which becomes 105.
            EXPECT_EQ(button->geometry().topLeft(),
                      QPoint(r.left(), qRound(tile.detailLabel()->frame.bottom() + 8)));
            // The button keeps its natural size and is not stretched to the tile's width.
            EXPECT_EQ(button->size(), button->sizeHint());
        }
    }
}

TEST_F(CalendarTileTest, ButtonsRunTheirCallbacksWhenSet)
{
    int requests = 0, settings = 0;
    CalendarTile connect(withAccess(CalendarSnapshot::Access::needsPermission));
    connect.actionButton()->onClick(); // no callback yet: nothing happens
    // The callbacks are set after the tile was built, so the button has to look them up when it is
    // clicked; a copy taken on construction would still be empty.
    connect.onRequestAccess = [&] { ++requests; };
    connect.onOpenSettings = [&] { ++settings; };
    connect.actionButton()->onClick();
    EXPECT_EQ(requests, 1);
    // With both callbacks set, the state decides which one runs: asking for permission must not
    // open the settings.
    EXPECT_EQ(settings, 0);

    CalendarTile denied(withAccess(CalendarSnapshot::Access::denied));
    denied.actionButton()->onClick();
    denied.onRequestAccess = [&] { ++requests; };
    denied.onOpenSettings = [&] { ++settings; };
    // Goes through the widget's own click path, where the calls above ran the stored handler
    // directly.
    denied.actionButton()->click(); // through the button itself
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(settings, 1);

    // The button goes with the tile it belongs to.
    auto replaced =
        std::make_unique<CalendarTile>(withAccess(CalendarSnapshot::Access::needsPermission));
    replaced->onRequestAccess = [&] { ++requests; };
    // A QPointer turns null when its object is destroyed, so it can be asked about the button
    // after the tile has gone; a plain pointer would dangle.
    QPointer<ChromeButton> button(replaced->actionButton());
    replaced.reset();
    EXPECT_TRUE(button.isNull());
    // Destroying the tile must not run its callback, which was set above so that a stray call
    // would show in this count.
    EXPECT_EQ(requests, 1);
}

TEST_F(CalendarTileTest, LongDetailIsCutAtTwoLines)
{
    const QFont font = Typography::body(10);
    const QString text = QStringLiteral(
        "Vantobel shows your next meetings. Access stays on this computer, and nothing is "
        "ever sent anywhere else, whatever calendars you add later on.");
    // The height of 30 sets how many lines there may be, two in this font, and the rest of the
    // text is replaced by an ellipsis on the last one.
    const QStringList lines = CalendarTile::wrappedLines(text, font, 240, 30);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // The ellipsis counts towards the width, so room must be made for it by dropping letters.
    EXPECT_LE(textWidth(font, lines[1]), 240);
    const QStringList shortText =
        CalendarTile::wrappedLines(QStringLiteral("Short."), font, 240, 30);
    // A text that fits comes back as one line without an ellipsis.
    EXPECT_EQ(shortText, QStringList{QStringLiteral("Short.")});
}

TEST_F(CalendarTileTest, ReviewImagesHaveNothingCutOrOverlapping)
{
    const struct {
        const char* name;
        CalendarSnapshot snapshot;
    } cases[] = {
        {"calendar", authorized(week())},
        {"calendar-skipped", skippedBeside(week())},
        {"calendar-empty", authorized({})},
        {"calendar-connect", withAccess(CalendarSnapshot::Access::needsPermission)},
        {"calendar-off", withAccess(CalendarSnapshot::Access::denied)},
    };
    for (const auto& c : cases) {
        reviewTile(
            QString::fromLatin1(c.name), 530,
            [&] { return std::unique_ptr<TileView>(new CalendarTile(c.snapshot)); },
            [](TileView& view, const QString& look) {
                auto* tile = static_cast<CalendarTile*>(&view);
                // Two lists with different uses: labels are tested for being cut, boxes for their
                // place and for overlaps.
                std::vector<const PaintedText*> labels;
                Parts boxes;
                for (const auto& row : tile->rows()) {
                    std::vector<const PaintedText*> inRow{&row.time, &row.title};
                    if (row.detail)
                        inRow.push_back(&*row.detail);
                    auto parts = labelBoxes(QString(), inRow);
                    boxes.insert(boxes.end(), parts.begin(), parts.end());
                    labels.insert(labels.end(), inRow.begin(), inRow.end());
                }
                // The message is checked as a label, but the detail joins as a bare frame: it
                // wraps over lines, so the test for a cut label does not suit it and an ellipsis
                // is looked for instead.
                if (const auto& message = tile->messageLabel()) {
                    labels.push_back(&*message);
                    boxes.push_back({message->text, inkBox(*message)});
                    // The detail wraps within its frame and is not cut here.
                    boxes.push_back({QStringLiteral("detail"), tile->detailLabel()->frame});
                    EXPECT_FALSE(tile->detailLines().join(u' ').contains(QChar(0x2026)))
                        << look.toStdString();
                }
                if (tile->actionButton())
                    boxes.push_back(childBox(QStringLiteral("button"), tile->actionButton(), tile));
                // The footer label is there even with nothing to say, so an empty one is skipped
                // and its frame does not count as a box.
                if (const auto& footer = tile->footerLabel(); footer && !footer->text.isEmpty()) {
                    boxes.push_back({QStringLiteral("footer"), footer->frame});
                    EXPECT_FALSE(tile->footerLines().join(u' ').contains(QChar(0x2026)))
                        << look.toStdString();
                }
                const auto problems = layoutProblems(tile->contentRect(), boxes, labels);
                EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n" << describe(problems);
            });
    }
}

// A new snapshot shows on the tile as it stands: the same events paint nothing, a changed event
// only its row, a change that moves rows only the rows and the footer; the tile then looks as
// one built from the snapshot, at every board width and text size. Another state is a tile of
// its own.
TEST_F(CalendarTileTest, ANewSnapshotRepaintsOnlyWhatChanged)
{
    using Part = PaintArea<CalendarTile>;
    // Serves as both limits of a case: nothing may be repainted and nothing has to be.
    const auto nothing = nowhere<CalendarTile>;
    // Letters can reach a little beyond their frames, so 3 points are allowed all round, and the
    // result grows outwards to whole points: a left edge at 10.4 becomes 7.4 and then 7.
    const auto margin = [](const QRectF& r) {
        return QRegion(r.adjusted(-3, -3, 3, 3).toAlignedRect());
    };
    // The content from a row's top down: rows that move, and the footer.
    const auto below = [margin](size_t row) {
        // Moves the top of the content down to the row's top and keeps the other sides: for
        // content from 50 and a row at 92 the area starts at 92, or 89 with the margin.
        return [margin, row](const CalendarTile& t) {
            const QRectF content(t.contentRect());
            return margin(content.adjusted(0, t.rows()[row].frame.top() - content.top(), 0, 0));
        };
    };
    const auto header = headerArea<CalendarTile>;
    const auto footer = [margin](const CalendarTile& t) { return margin(t.footerLabel()->frame); };
    // Cases differ in whether the header may change. Dropping the fifth event leaves the same four
    // rows but turns the count from five to four, so there the header is the part that must be
    // repainted.
    const struct {
        const char* name;
        std::function<void(CalendarSnapshot&)> change;
        bool afterMidnight;
        // allowed is the outer limit of what may be repainted and needed the part that must be.
        // Both are functions of a tile, because the frames depend on width and text size.
        Part allowed, needed;
    } cases[] = {
        {"the same events, read later",
         [](CalendarSnapshot& s) { s.updated = s.updated.addSecs(300); }, false, nothing, nothing},
        {"a renamed event",
         [](CalendarSnapshot& s) {
             // The id stays the old title, so this is the same event under another name, and its
             // row keeps its height.
             s.events[1].title = QStringLiteral("Design review with Aalto");
         },
         false, [margin](const CalendarTile& t) { return margin(t.rows()[1].frame); },
         [](const CalendarTile& t) { return QRegion(t.rows()[1].title.frame.toAlignedRect()); }},
        {"a moved event",
         [](CalendarSnapshot& s) { s.events[1].start = s.events[1].start.addSecs(1800); }, false,
         [margin](const CalendarTile& t) { return margin(t.rows()[1].frame); },
         [](const CalendarTile& t) { return QRegion(t.rows()[1].time.frame.toAlignedRect()); }},
        {"the first event is over, another comes into the week",
         [this](CalendarSnapshot& s) {
             s.events.erase(s.events.begin());
             // One event goes and another comes, so the count stays at five and the header is not
             // among the areas allowed to change. The newcomer is fifth and has no row, yet all
             // four rows move up by one event.
             s.events.push_back(event(QStringLiteral("Book club"), at(19, 0).addDays(6)));
         },
         false, below(0),
         [](const CalendarTile& t) { return QRegion(t.rows()[0].frame.toAlignedRect()); }},
        {"a room for the first event",
         [](CalendarSnapshot& s) { s.events[0].location = QStringLiteral("Kitchen, 2nd floor"); },
         false, below(0),
         [](const CalendarTile& t) { return QRegion(t.rows()[0].frame.toAlignedRect()); }},
        {"one event fewer", [](CalendarSnapshot& s) { s.events.pop_back(); }, false,
         [below, header](const CalendarTile& t) { return below(0)(t) + header(t); }, header},
        {"a calendar left out",
         [](CalendarSnapshot& s) {
             // The events are untouched, so it is the footer, empty until now, that has to be
             // painted.
             s.skippedCalendars = std::vector<QString>{"Public holidays in Switzerland"};
         },
         false, below(0), footer},
        {"after midnight, today's events gone",
         [](CalendarSnapshot& s) { s.events.erase(s.events.begin(), s.events.begin() + 2); }, true,
         [below, header](const CalendarTile& t) { return below(0)(t) + header(t); },
         [](const CalendarTile& t) { return QRegion(t.rows()[0].time.frame.toAlignedRect()); }},
    };
    // Kept because the midnight case moves the fixture's clock on.
    const QDateTime morning = now;
    ASSERT_NO_FATAL_FAILURE(eachCaseAtEveryOffset(cases, [&](const auto& c, int width) {
        // An earlier pass may have left the clock on the next day, so it goes back before the
        // snapshot is stamped with it.
        setNow(morning);
        const CalendarSnapshot first = authorized(week());
        // A copy of the first snapshot, so that the change made to it is the sole difference
        // between the two.
        CalendarSnapshot next = first;
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateRepaintsChanges<CalendarTile>(
            {.shown = [&] { return new CalendarTile(first); },
             .meanwhile =
                 [&] {
                     // Midnight passes after the first tile was built and before the new snapshot
                     // arrives. The event at nine then has to change from Tmrw 9:00 AM to 9:00 AM,
                     // though nothing in the event itself has changed.
                     if (c.afterMidnight)
                         setNow(at(0, 5).addDays(1));
                 },
             .show = [&](CalendarTile& tile) { return tile.showSnapshot(next); },
             .built = [&] { return new CalendarTile(next); },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [&](CalendarTile& tile, CalendarTile&) {
                     // The header's text is compared with that of a tile built from the new
                     // snapshot, so an update that kept the old count would be found.
                     EXPECT_EQ(tile.trailingText(), CalendarTile(next).trailingText());
                 }},
            width));
    }));
    setNow(morning);

    // Another access state, or events where there were none, is a tile of its own; the
    // messages themselves stay as they are.
    const auto denied = withAccess(CalendarSnapshot::Access::denied);
    const auto connect = withAccess(CalendarSnapshot::Access::needsPermission);
    // Two message states with different access do not share a tile either, as their texts and
    // buttons differ; going on in place needs the same state, with events in both snapshots or in
    // neither.
    const struct {
        CalendarSnapshot shown, next;
        bool inPlace;
    } states[] = {
        {authorized(week()), denied, false},
        {authorized(week()), authorized({}), false},
        {authorized({}), authorized(week()), false},
        {connect, authorized(week()), false},
        {connect, denied, false},
        {connect, connect, true},
        {authorized({}), authorized({}), true},
    };
    for (const auto& state : states) {
        // A new tile for each pair, so the outcome of one update cannot influence the next.
        CalendarTile tile(state.shown);
        // False means that the snapshot was not taken over in place, and whoever holds the tile
        // must build another from it. Ignoring the result would leave the old state on screen.
        EXPECT_EQ(tile.showSnapshot(state.next), state.inPlace);
    }
}
