/*
 * Drives the "Add Widget" window through its search field, cards and buttons and reads back what
 * it shows, which callbacks it fires and which preview tile it opens. A fixture supplies a private
 * template store and a fetch backend whose answers the test gives by hand, so late data can be
 * staged without waiting or a network. The fixture has to exist before the gallery and outlive it,
 * because the callbacks and the backend point back into it. The tests read results right after an
 * action; only the answer to a fetch needs events processed first.
 */
#include "datawidgets/TemplateStore.h"
#include "gallery/WidgetGalleryCard.h"
#include "gallery/WidgetGalleryWindowController.h"
#include "gallery/WidgetPreviewFactory.h"
#include "look/FormKit.h"

#include "look/Palette.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QPromise>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Gallery = WidgetGalleryWindowController;

// A gallery over a private Widgets folder seeded with the bundled samples.
struct GalleryFixture {
    // Must stay above the template store: members are initialised in declaration order, and the
    // store's path is taken from this one.
    TempHome home;
    std::shared_ptr<TemplateStore> templates =
        std::make_shared<TemplateStore>(home.dataDir() + QStringLiteral("/Widgets"));
    // One promise for each fetch that was started, in order. Holding them keeps the fetches open
    // until a test answers, and the size tells how many were asked for.
    std::vector<std::shared_ptr<QPromise<std::optional<WidgetPayload>>>> fetches;
    std::vector<QString> events;

    // Replaces the process-wide store, so code that asks for the shared one sees this folder. The
    // destructor takes it out again, before the members are destroyed.
    GalleryFixture() { TemplateStore::setSharedForTesting(templates); }
    ~GalleryFixture() { TemplateStore::setSharedForTesting(nullptr); }

    WidgetPreviewLoader::Backend backend()
    {
        WidgetPreviewLoader::Backend b;
        // Both kinds of fetch use this and ignore what was asked for, so a test identifies a fetch
        // by its position in the list. QPromise cannot be copied, hence the shared pointer.
        auto start = [this] {
            auto promise = std::make_shared<QPromise<std::optional<WidgetPayload>>>();
            // A promise accepts results only once it has been started, so this comes before the
            // future is handed out.
            promise->start();
            fetches.push_back(promise);
            return promise->future();
        };
        b.fetchKind = [start](const WidgetSpec&) { return start(); };
        b.fetchTemplate = [start](const TemplateDefinition&) { return start(); };
        return b;
    }

    // The caller owns the gallery; the fixture keeps only a plain pointer to the latest one, for
    // record().
    std::unique_ptr<Gallery> make(bool kiosk = false, Gallery::Samples samples = {})
    {
        Gallery::Callbacks callbacks;
        callbacks.onAdd = [this](WidgetKind kind) {
            record(QStringLiteral("add ") + kind.rawValue());
        };
        callbacks.onAddTemplate = [this](const QString& id) {
            record(QStringLiteral("template ") + id);
        };
        callbacks.onNewTemplate = [this] { record(QStringLiteral("new")); };
        callbacks.onResetLayout = [this] { record(QStringLiteral("reset")); };
        callbacks.onManageSections = [this] { record(QStringLiteral("sections")); };
        auto gallery = std::make_unique<Gallery>(std::move(samples), kiosk, callbacks, backend());
        m_gallery = gallery.get();
        return gallery;
    }

    // Marks an event with " (open)" if the gallery is still visible when the callback runs. A
    // plain "add moon" therefore shows that the window was closed first, and "add moon (open)"
    // would fail the comparison.
    void record(const QString& event)
    {
        events.push_back(
            event + (m_gallery && m_gallery->isVisible() ? QStringLiteral(" (open)") : QString()));
    }

private:
    Gallery* m_gallery = nullptr;
};

// The catalogue top to bottom: headers as "# TITLE", cards by title, the hint as "? text".
std::vector<QString> catalogue(const Gallery& gallery)
{
    std::vector<QString> lines;
    const QLayout* stack = gallery.content()->layout();
    for (int i = 0; i < stack->count(); ++i) {
        // Relies on the stack holding widgets only: widget() is null for a spacer or a nested
        // layout.
        QWidget* item = stack->itemAt(i)->widget();
        // Headings and the "no match" hint have the same type; only the hint wraps, so word wrap
        // tells them apart.
        if (auto* label = dynamic_cast<FormKit::Label*>(item)) {
            lines.push_back((label->wordWrap() ? QStringLiteral("? ") : QStringLiteral("# ")) +
                            label->text());
            continue;
        }
        // Children come in the order they were added to the parent, so the titles match the order
        // on screen only as long as cards are created in that order.
        for (auto* card : item->findChildren<WidgetGalleryCard*>(Qt::FindDirectChildrenOnly))
            lines.push_back(card->title());
    }
    return lines;
}

// Keeps the group headings and strips the two-character mark that catalogue() put in front; card
// titles and the hint are passed over.
std::vector<QString> headers(const Gallery& gallery)
{
    std::vector<QString> found;
    for (const QString& line : catalogue(gallery)) {
        if (line.startsWith(QLatin1String("# ")))
            found.push_back(line.mid(2));
    }
    return found;
}

// The field signals the change during setText(), and callers read the catalogue right afterwards,
// so the gallery has to filter at once and not after a delay.
void search(Gallery& gallery, const QString& text)
{
    gallery.searchField()->setText(text);
}

// Expected titles are read from the store, in its order, so the tests do not depend on which
// samples are bundled.
std::vector<QString> definitionTitles(TemplateStore& store)
{
    std::vector<QString> titles;
    for (const TemplateDefinition& d : store.definitions())
        titles.push_back(d.title);
    return titles;
}

} // namespace

TEST(WidgetGalleryTest, TheEmptyQueryShowsEveryGroupKindAndMyWidgets)
{
    GalleryFixture f;
    const auto gallery = f.make();
    EXPECT_EQ(gallery->windowTitle(), QStringLiteral("Add Widget"));
    EXPECT_EQ(gallery->size(), QSize(660, 640));
    // A query of blanks alone must behave like no query, including one with a line feed in it.
    for (const QString& query : {QString(), QStringLiteral("  \n ")}) {
        search(*gallery, query);
        EXPECT_EQ(headers(*gallery),
                  (std::vector<QString>{"BRIEFING & SKY", "MARKETS & MACHINE", "BRENIT", "TAMSHOLT",
                                        "DESK", "ADVANCED", "MY WIDGETS"}));
        // The expected list is built from groups() and the store, so a new kind needs no change
        // here, while a new or renamed group has to be added to the headings above.
        std::vector<QString> expected;
        for (const Gallery::Group& group : Gallery::groups()) {
            expected.push_back(QStringLiteral("# ") + group.title);
            for (const WidgetKind kind : group.kinds)
                expected.push_back(kind.title());
        }
        expected.push_back(QStringLiteral("# MY WIDGETS"));
        expected.push_back(QStringLiteral("New Data Widget"));
        for (const QString& title : definitionTitles(*f.templates))
            expected.push_back(title);
        EXPECT_EQ(catalogue(*gallery), expected);
    }
    std::size_t kinds = 0;
    for (const Gallery::Group& group : Gallery::groups()) {
        kinds += group.kinds.size();
        for (const WidgetKind kind : group.kinds)
            EXPECT_NE(kind, WidgetKind::template_);
    }
    // One less than the number of kinds, because template_ is not offered as a card of its own;
    // user templates are listed under "MY WIDGETS".
    EXPECT_EQ(kinds, WidgetKind::count - 1);
    // The gallery was never shown, so isVisible() would be false for every button. isVisibleTo()
    // asks whether the button would appear if the gallery did.
    EXPECT_FALSE(gallery->card(QStringLiteral("New Data Widget"))
                     ->previewButton()
                     ->isVisibleTo(gallery.get()));
    EXPECT_TRUE(gallery->card(WidgetKind(WidgetKind::moon).title())
                    ->previewButton()
                    ->isVisibleTo(gallery.get()));
}

// Covers what a query can match: a group heading, a card title in another case, text outside the
// title, and nothing at all.
TEST(WidgetGalleryTest, Queries)
{
    GalleryFixture f;
    const auto gallery = f.make();
    // The checks on the user's own widgets would say little with an empty store.
    ASSERT_FALSE(f.templates->definitions().empty());

    search(*gallery, QStringLiteral("desk"));
    std::vector<QString> lines = catalogue(*gallery);
    // Looks for the heading and does not assume it comes first, since the query may also match
    // cards in other groups.
    const auto desk = std::find(lines.begin(), lines.end(), QStringLiteral("# DESK"));
    ASSERT_NE(desk, lines.end());
    std::size_t deskCards = 0;
    // Counts up to the next heading or the end of the list, whichever comes first.
    for (auto it = desk + 1; it != lines.end() && !it->startsWith(QLatin1String("# ")); ++it)
        ++deskCards;
    EXPECT_EQ(deskCards, 11u) << "the whole group";

    search(*gallery, QStringLiteral("DATA "));
    lines = catalogue(*gallery);
    const auto mine = std::find(lines.begin(), lines.end(), QStringLiteral("# MY WIDGETS"));
    ASSERT_NE(mine, lines.end());
    std::vector<QString> expected{QStringLiteral("New Data Widget")};
    for (const QString& title : definitionTitles(*f.templates))
        expected.push_back(title);
    // Compares everything after the heading, so this also requires "MY WIDGETS" to be the last
    // section.
    EXPECT_EQ(std::vector<QString>(mine + 1, lines.end()), expected);

    // The word is not in the title "New Data Widget", so the match comes from other text belonging
    // to the card. The heading stands directly before it, so no template is listed.
    search(*gallery, QStringLiteral("create"));
    lines = catalogue(*gallery);
    EXPECT_EQ(lines.back(), QStringLiteral("New Data Widget"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("# MY WIDGETS"));

    // The hint repeats the query as typed, with its outer blanks, and no heading is left beside
    // it.
    search(*gallery, QStringLiteral("  zzqx  "));
    EXPECT_EQ(catalogue(*gallery),
              (std::vector<QString>{QStringLiteral("? No widgets match “  zzqx  ”.")}));
}

// Also covers the reset button, which closes the window in the same way as a card.
TEST(WidgetGalleryTest, ACardClickClosesTheGalleryThenAdds)
{
    GalleryFixture f;
    const auto gallery = f.make();
    gallery->show();
    WidgetGalleryCard* moon = gallery->card(WidgetKind(WidgetKind::moon).title());
    ASSERT_NE(moon, nullptr);
    UiEvents::press(moon, QPointF(20, 20));
    // The pointer leaves the card before the button is released, at x = -30, which cancels the
    // click.
    UiEvents::release(moon, QPointF(-30, 20));
    EXPECT_TRUE(f.events.empty()) << "released outside: nothing";
    UiEvents::click(moon, QPointF(20, 20));
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(f.events, (std::vector<QString>{QStringLiteral("add moon")}));

    // Each click closes the gallery, so it is shown again before the next one; otherwise a missing
    // " (open)" would prove nothing.
    gallery->show();
    UiEvents::click(gallery->card(QStringLiteral("New Data Widget")), QPointF(20, 20));
    gallery->show();
    const QString firstTitle = definitionTitles(*f.templates).front();
    UiEvents::click(gallery->card(firstTitle), QPointF(20, 20));
    gallery->show();
    UiEvents::click(gallery->resetButton(), QPointF(5, 5));
    EXPECT_EQ(f.events.size(), 4u);
    EXPECT_EQ(f.events[1], QStringLiteral("new"));
    // The id after the prefix depends on the samples, so only the start is compared.
    EXPECT_TRUE(f.events[2].startsWith(QLatin1String("template ")));
    EXPECT_EQ(f.events[3], QStringLiteral("reset"));
}

TEST(WidgetGalleryTest, KioskVariant)
{
    GalleryFixture f;
    const auto gallery = f.make(true);
    EXPECT_FALSE(gallery->manageSectionsButton()->isVisibleTo(gallery.get()));
    EXPECT_EQ(gallery->resetButton()->x(), 24);
    // resetButton() is used through its button base class here, because the text belongs to that
    // and not to a plain widget.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(gallery->resetButton())->text(),
              QStringLiteral("Reset playlist"));
}

// The panel stands 14 beside the window and is centred on the card's height: a card at y 400, 74
// high, has its middle at 437, and half of the 306-high panel is 153, so the top is 284. On the
// right it would end at 100 + 660 + 14 + 464 = 1238, within 1440; with the window at x 700 that is
// 1838, so it goes left to 222.
TEST(WidgetGalleryTest, PanelPlacement)
{
    const QRect screen(0, 0, 1440, 900);
    const QSize panel(464, 306);
    // Room on the right.
    EXPECT_EQ(
        Gallery::panelOrigin(QRect(100, 100, 660, 640), QRect(200, 400, 300, 74), panel, screen),
        QPoint(100 + 660 + 14, 437 - 153));
    // Near the right edge the panel goes to the left.
    EXPECT_EQ(
        Gallery::panelOrigin(QRect(700, 100, 660, 640), QRect(800, 400, 300, 74), panel, screen),
        QPoint(700 - 14 - 464, 437 - 153));
    // A card at the very top or bottom: kept 8 points inside.
    EXPECT_EQ(
        Gallery::panelOrigin(QRect(100, 0, 660, 640), QRect(200, 0, 300, 74), panel, screen).y(),
        8);
    // Centring would put the top at 897 - 153 = 744 and the bottom at 1050, below the 900-high
    // screen, so the top is held at 586. For the card at y 0 above, centring gives -116, which
    // becomes 8.
    EXPECT_EQ(
        Gallery::panelOrigin(QRect(100, 300, 660, 640), QRect(200, 860, 300, 74), panel, screen)
            .y(),
        900 - 306 - 8);
    // No screen: the default area.
    EXPECT_EQ(Gallery::panelOrigin(QRect(700, 100, 660, 640), QRect(800, 400, 300, 74), panel,
                                   std::nullopt),
              QPoint(222, 284));
}

TEST(WidgetGalleryTest, PreviewsComeFromSamplesOrOneFetchAndLateResultsAreDropped)
{
    GalleryFixture f;
    Gallery::Samples samples;
    // Only the system kind has data to lend; for any other kind the empty result sends the gallery
    // on to its next source.
    samples.forKind = [](WidgetKind kind) -> std::optional<SamplePayloads::Sample> {
        if (kind != WidgetKind::system)
            return std::nullopt;
        return SamplePayloads::Sample{WidgetConfig{}, WidgetPayload{SystemSnapshot{}}};
    };
    const auto gallery = f.make(false, samples);
    gallery->show();

    // A kind built without data opens at once, and a second click on its eye closes it.
    WidgetGalleryCard* clock = gallery->card(WidgetKind(WidgetKind::clock).title());
    UiEvents::click(clock->previewButton(), QPointF(5, 5));
    ASSERT_TRUE(gallery->previewPanel());
    // Tiles are identified by their runtime class name, so the test needs neither their headers
    // nor a cast.
    EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
              QStringLiteral("ClockTile"));
    EXPECT_TRUE(clock->previewButton()->isActive());
    UiEvents::click(clock->previewButton(), QPointF(5, 5));
    EXPECT_FALSE(gallery->previewPanel());
    EXPECT_FALSE(clock->previewButton()->isActive());

    // A widget on a board lends its data: no fetch, its own settings.
    UiEvents::click(gallery->card(WidgetKind(WidgetKind::system).title())->previewButton(),
                    QPointF(5, 5));
    EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
              QStringLiteral("SystemTile"));
    EXPECT_TRUE(f.fetches.empty());

    // Moon needs a fetch: the loading tile, then another eye; the moon's late answer is
    // never shown.
    UiEvents::click(gallery->card(WidgetKind(WidgetKind::moon).title())->previewButton(),
                    QPointF(5, 5));
    // Stops here if no fetch was started, because the steps below answer the first one.
    ASSERT_EQ(f.fetches.size(), 1u);
    EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
              QStringLiteral("SkeletonTile"));
    UiEvents::click(gallery->card(WidgetKind(WidgetKind::clock).title())->previewButton(),
                    QPointF(5, 5));
    // The answer arrives after the clock has taken over the panel, so it must not replace the tile
    // on show.
    f.fetches[0]->addResult(WidgetPayload{MoonSnapshot{}});
    f.fetches[0]->finish();
    // The result is delivered through the event loop; the second turn handles what the first one
    // may have posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
              QStringLiteral("ClockTile"));

    // The fetched data was kept: the moon now opens at once.
    UiEvents::click(gallery->card(WidgetKind(WidgetKind::moon).title())->previewButton(),
                    QPointF(5, 5));
    EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
              QStringLiteral("MoonTile"));
    // Still one fetch in total: the answer that came too late to be shown was kept for this click.
    EXPECT_EQ(f.fetches.size(), 1u);

    // A kind whose tile is not built yet (while there is one) says so without fetching.
    std::optional<WidgetKind> unbuilt;
    // Takes the first kind without a preview. If every kind has one, the block below is skipped
    // and the test still passes.
    for (const auto& group : WidgetGalleryWindowController::groups()) {
        for (const WidgetKind kind : group.kinds) {
            if (!unbuilt && !WidgetPreviewFactory::hasPreview(kind))
                unbuilt = kind;
        }
    }
    if (unbuilt) {
        UiEvents::click(gallery->card(unbuilt->title())->previewButton(), QPointF(5, 5));
        EXPECT_EQ(QString::fromLatin1(gallery->previewTile()->metaObject()->className()),
                  QStringLiteral("PreviewUnavailableTile"));
        EXPECT_EQ(f.fetches.size(), 1u);
    }

    // Searching hides the preview.
    search(*gallery, QStringLiteral("moon"));
    EXPECT_FALSE(gallery->previewPanel());
}

// The window and a preview panel as the user sees them, light and dark, for review; the
// card texts stay inside their cards.
TEST(WidgetGalleryTest, RendersTheWindowAndAPreview)
{
    GalleryFixture f;
    // The images go beside the test binary, where they can be opened after the run.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery-png/");
    QDir().mkpath(folder);
    for (const bool dark : {false, true}) {
        // Set before the gallery is made, so that it is built in this mode. The value is captured
        // by copy, so the provider does not depend on the loop variable.
        Palette::setDarkProvider([dark] { return dark; });
        const auto gallery = f.make();
        gallery->show();
        QCoreApplication::processEvents();
        const QImage window = RenderHelper::render(gallery.get());
        EXPECT_EQ(window.size(), QSize(660, 640));
        EXPECT_TRUE(window.save(folder + (dark ? "gallery-dark.png" : "gallery-light.png")));
        UiEvents::click(gallery->card(WidgetKind(WidgetKind::tarot).title())->previewButton(),
                        QPointF(5, 5));
        ASSERT_TRUE(gallery->previewPanel());
        QWidget* content = gallery->previewPanel()->contentController();
        const QImage panel = RenderHelper::render(content);
        EXPECT_EQ(panel.width(), 408 + 24);
        EXPECT_TRUE(panel.save(folder + (dark ? "preview-dark.png" : "preview-light.png")));
        for (WidgetGalleryCard* card : gallery->cards()) {
            // Works out the card's layout from its width alone; the title's right edge must not
            // pass the card's.
            const auto frames = WidgetGalleryCard::frames(card->width());
            EXPECT_LE(frames.title.right(), card->width());
            EXPECT_GT(card->width(), 200) << card->title().toStdString();
        }
    }
    // The last round left the provider answering dark, which would carry over into later tests.
    Palette::setDarkProvider({});
}
