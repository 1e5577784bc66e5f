/*
 * Runs the "Add Widget" window: a searchable list of cards for the built-in kinds and the saved
 * definitions, with a floating preview beside the window. The fixed frame is built once, while the
 * card list is thrown away and made anew on each change of the search text. Clicking a card closes
 * the window first and then runs the owner's callback. A preview may need a payload that arrives
 * later, so a generation counter, raised whenever a preview is hidden or replaced, tells late
 * answers from current ones. Closing, rebuilding and losing activation all go through the same
 * clean-up of the preview.
 */
#include "WidgetGalleryWindowController.h"

#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateStore.h"
#include "gallery/WidgetGalleryCard.h"
#include "gallery/WidgetPreviewFactory.h"
#include "header/PopoverBackgroundView.h"
#include "header/PreviewController.h"
#include "header/PreviewPanel.h"
#include "look/ClosureButton.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/KindLooks.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "platform/HeaderStatusSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int windowWidth = 660;
constexpr int windowHeight = 640;
constexpr int barHeight = 58;

// A "MY WIDGETS" entry: the card that starts a new definition, or a saved definition.
struct GalleryEntry {
    std::optional<TemplateDefinition> definition; // none: "New Data Widget"
};

// Lowercases the text but not the query, so callers must pass a query that is already lowercase.
// An empty query matches everything.
bool matches(const QString& query, const QString& text)
{
    return query.isEmpty() || text.toLower().contains(query);
}

} // namespace

// The table is built on the first call and then shared. The list of titles sets the order of the
// groups, and kinds keep the order of allCases() within them. A kind appears only if its group is
// in that list.
const std::vector<WidgetGalleryWindowController::Group>& WidgetGalleryWindowController::groups()
{
    // Each kind names its group in its look; the titles are the gallery's own.
    static const std::vector<Group> table = [] {
        const std::pair<GalleryGroup, QString> titles[] = {
            {GalleryGroup::briefing, QStringLiteral("BRIEFING & SKY")},
            {GalleryGroup::markets, QStringLiteral("MARKETS & MACHINE")},
            {GalleryGroup::brenit, QStringLiteral("BRENIT")},
            {GalleryGroup::tamsholt, QStringLiteral("TAMSHOLT")},
            {GalleryGroup::desk, QStringLiteral("DESK")},
            {GalleryGroup::advanced, QStringLiteral("ADVANCED")},
        };
        std::vector<Group> groups;
        for (const auto& [group, title] : titles) {
            Group row{title, {}};
            for (const WidgetKind kind : WidgetKind::allCases()) {
                if (KindLooks::of(kind).group == group)
                    row.kinds.push_back(kind);
            }
            groups.push_back(std::move(row));
        }
        return groups;
    }();
    return table;
}

WidgetGalleryWindowController::WidgetGalleryWindowController(Samples samples, bool kioskContext,
                                                             Callbacks callbacks,
                                                             WidgetPreviewLoader::Backend backend,
                                                             QWidget* parent)
    : SettingsWindow(QStringLiteral("Add Widget"), QSize(windowWidth, windowHeight), parent),
      m_samples(std::move(samples)), m_kioskContext(kioskContext),
      m_callbacks(std::move(callbacks)), m_loader(new WidgetPreviewLoader(std::move(backend), this))
{
    // build() has to come first: rebuild() reads the search field and fills the stack that it
    // creates.
    build();
    rebuild();
}

void WidgetGalleryWindowController::keyPressEvent(QKeyEvent* event)
{
    // The gallery holds no edits: Escape simply closes it, as its close button does (the
    // search field passes Escape on to here).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    SettingsWindow::keyPressEvent(event);
}

WidgetGalleryWindowController::~WidgetGalleryWindowController()
{
    hidePreview();
}

// Lays out the fixed parts from top to bottom, each placed from the bottom of the one before, so a
// longer hint pushes the search field down and leaves the scroll area less height.
void WidgetGalleryWindowController::build()
{
    auto* heading = FormKit::heading(QStringLiteral("Add a widget"));
    heading->setParent(this);
    heading->setGeometry(24, 22, windowWidth - 48, heading->sizeHint().height());

    auto* hint = FormKit::hint(
        m_kioskContext ? QStringLiteral("Search or browse by category. Click the eye to preview "
                                        "a panel, or click the card to add it to your Kiosk "
                                        "playlist.")
                       : QStringLiteral("Search or browse by category. Click the eye to preview "
                                        "a widget, or click the card to add it."));
    hint->setParent(this);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get past it before
    // the gap of 4.
    const int hintTop = heading->geometry().bottom() + 1 + 4;
    hint->setGeometry(24, hintTop, windowWidth - 48, hint->heightForWidth(windowWidth - 48));

    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Search widgets"));
    m_searchField->setClearButtonEnabled(true);
    QFont searchFont = m_searchField->font();
    searchFont.setPointSizeF(12);
    m_searchField->setFont(searchFont);
    const int searchTop = hint->geometry().bottom() + 1 + 16;
    m_searchField->setGeometry(24, searchTop, windowWidth - 48, 30);
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { rebuild(); });

    FormKit::ScrollBody body = FormKit::scrollBody();
    m_scrollView = body.scrollView;
    m_scrollView->setParent(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    const int scrollTop = searchTop + 30 + 12;
    m_scrollView->setGeometry(18, scrollTop, windowWidth - 36,
                              windowHeight - barHeight - 10 - scrollTop);
    m_content = new QWidget;
    m_contentStack = new QVBoxLayout(m_content);
    m_contentStack->setContentsMargins(0, 0, 0, 0);
    m_contentStack->setSpacing(14);
    body.stack->addWidget(m_content);
    // The stretch takes the spare height, so a short list of results stays at the top instead of
    // spreading out.
    body.stack->addStretch(1);

    auto* bar = new QWidget(this);
    bar->setGeometry(0, windowHeight - barHeight, windowWidth, barHeight);
    (new HairlineView(bar))->setGeometry(0, 0, windowWidth, 1);
    // The button closures hold a guarded pointer, which turns null when the window is destroyed.
    QPointer<WidgetGalleryWindowController> self = this;
    auto* manage = new ClosureButton(QStringLiteral("Manage sections…"), [self] {
        if (self)
            self->closeThen(self->m_callbacks.onManageSections);
    });
    manage->setParent(bar);
    const QSize manageSize = manage->sizeHint();
    manage->setGeometry(24, (barHeight - manageSize.height()) / 2, manageSize.width(),
                        manageSize.height());
    manage->setVisible(!m_kioskContext);
    m_manageButton = manage;
    auto* reset = new ClosureButton(
        m_kioskContext ? QStringLiteral("Reset playlist") : QStringLiteral("Reset layout"), [self] {
            if (self)
                self->closeThen(self->m_callbacks.onResetLayout);
        });
    reset->setParent(bar);
    const QSize resetSize = reset->sizeHint();
    // In the kiosk context the manage button is hidden, so reset moves to the left margin;
    // otherwise it starts 10 pixels after that button.
    const int resetLeft = m_kioskContext ? 24 : 24 + manageSize.width() + 10;
    reset->setGeometry(resetLeft, (barHeight - resetSize.height()) / 2, resetSize.width(),
                       resetSize.height());
    m_resetButton = reset;
}

void WidgetGalleryWindowController::addHeader(const QString& title)
{
    auto* header = new FormKit::Label(title, false);
    QFont font = Typography::heading(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    header->setFont(font);
    QPalette colours = header->palette();
    colours.setColor(QPalette::WindowText, Palette::textTertiary());
    header->setPalette(colours);
    m_contentStack->addWidget(header);
}

// Places the cards two to a row, so five cards make three rows. Adding a card to the row's layout
// also makes it a direct child of the row widget, and cards() relies on this to find it.
void WidgetGalleryWindowController::addCardRows(const std::vector<WidgetGalleryCard*>& cards)
{
    for (std::size_t i = 0; i < cards.size(); i += 2) {
        auto* row = new QWidget;
        row->setFixedHeight(WidgetGalleryCard::height);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(cards[i], 1);
        // Without the filler, a lone last card would stretch over the whole row.
        if (i + 1 < cards.size())
            layout->addWidget(cards[i + 1], 1);
        else
            layout->addWidget(new QWidget, 1); // the empty half of an odd row
        m_contentStack->addWidget(row);
    }
}

void WidgetGalleryWindowController::rebuild()
{
    // Must run before the old cards go, because it still switches off the eye on the card being
    // previewed.
    hidePreview();
    // takeAt() hands over the layout item, which is deleted here, while its widget is deleted once
    // control is back in the event loop. The old rows have left the layout by then, so cards() no
    // longer returns them.
    while (QLayoutItem* item = m_contentStack->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The text as typed is kept for the message about no matches; the search uses the trimmed,
    // lowercase form.
    const QString typed = m_searchField->text();
    const QString query = typed.trimmed().toLower();
    QPointer<WidgetGalleryWindowController> self = this;
    std::size_t total = 0;

    for (const Group& group : groups()) {
        // A match on the group's title shows all its kinds: "markets" lists the whole "MARKETS &
        // MACHINE" group, whatever the cards in it say.
        const bool groupMatches = matches(query, group.title.toLower());
        std::vector<WidgetGalleryCard*> cards;
        for (const WidgetKind kind : group.kinds) {
            if (!groupMatches && !matches(query, kind.title()) && !matches(query, kind.blurb()))
                continue;
            auto* card = new WidgetGalleryCard(kind.title(), kind.symbol(), Palette::accent(kind),
                                               kind.blurb());
            card->setPreviewable(true);
            // The window pointer is tested twice: when the click arrives, and again inside the
            // action, which runs only after close() and so may find the window gone.
            card->onClick = [self, kind] {
                if (self)
                    self->closeThen([self, kind] {
                        if (self && self->m_callbacks.onAdd)
                            self->m_callbacks.onAdd(kind);
                    });
            };
            QPointer<WidgetGalleryCard> weakCard = card;
            card->onPreview = [self, weakCard, kind] {
                if (self && weakCard)
                    self->togglePreview(WidgetPreviewSubject::kind(kind), weakCard);
            };
            cards.push_back(card);
        }
        if (cards.empty())
            continue;
        total += cards.size();
        addHeader(group.title);
        addCardRows(cards);
    }

    std::vector<GalleryEntry> entries;
    // Here the test runs the other way: the query must occur within the phrase. "create" and "data
    // widget" show the card, while "custom data" does not, since the words must stand in this
    // order.
    if (query.isEmpty() || QStringLiteral("new data widget create custom").contains(query))
        entries.push_back({});
    TemplateStore& store = TemplateStore::shared();
    store.reloadIfChanged();
    // Works as a title match does for the built-in groups: typing "templates" lists every saved
    // definition.
    const bool groupMatches = QStringLiteral("my widgets templates data").contains(query);
    for (const TemplateDefinition& definition : store.definitions()) {
        if (groupMatches || matches(query, definition.title) ||
            matches(query, definition.blurb.value_or(QString())))
            entries.push_back({definition});
    }
    if (!entries.empty()) {
        total += entries.size();
        std::vector<WidgetGalleryCard*> cards;
        for (const GalleryEntry& entry : entries) {
            if (!entry.definition) {
                auto* card = new WidgetGalleryCard(
                    QStringLiteral("New Data Widget"), QStringLiteral("plus.square.on.square"),
                    Palette::wordOfDay(),
                    QStringLiteral("Create a data widget from a URL and JSON paths."));
                card->onClick = [self] {
                    if (self)
                        self->closeThen(self->m_callbacks.onNewTemplate);
                };
                cards.push_back(card);
                continue;
            }
            // The closures below outlive the local entries, so they capture copies: the id for
            // adding, and the whole definition for the preview.
            const TemplateDefinition definition = *entry.definition;
            auto* card = new WidgetGalleryCard(
                definition.title, definition.icon.value_or(QStringLiteral("square.grid.2x2")),
                TemplateColor::hex(definition.accent, Palette::weather()),
                definition.blurb.value_or(QStringLiteral("A custom data widget.")));
            card->setPreviewable(true);
            const QString id = definition.id;
            card->onClick = [self, id] {
                if (self)
                    self->closeThen([self, id] {
                        if (self && self->m_callbacks.onAddTemplate)
                            self->m_callbacks.onAddTemplate(id);
                    });
            };
            QPointer<WidgetGalleryCard> weakCard = card;
            card->onPreview = [self, weakCard, definition] {
                if (self && weakCard)
                    self->togglePreview(WidgetPreviewSubject::definition(definition), weakCard);
            };
            cards.push_back(card);
        }
        addHeader(QStringLiteral("MY WIDGETS"));
        addCardRows(cards);
    }

    if (total == 0) {
        m_contentStack->addWidget(
            FormKit::hint(QStringLiteral("No widgets match “") + typed + QStringLiteral("”.")));
    }
    // Waits for the next turn of the event loop, so the scroll bar is set after this rebuild has
    // finished. With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { scrollToTop(); });
}

// Collects the cards from the layout in display order, left to right within a row. Headers and the
// hint contribute nothing, as they have no cards as direct children.
std::vector<WidgetGalleryCard*> WidgetGalleryWindowController::cards() const
{
    std::vector<WidgetGalleryCard*> found;
    for (int i = 0; i < m_contentStack->count(); ++i) {
        QWidget* row = m_contentStack->itemAt(i)->widget();
        if (!row)
            continue;
        for (WidgetGalleryCard* card :
             row->findChildren<WidgetGalleryCard*>(Qt::FindDirectChildrenOnly))
            found.push_back(card);
    }
    return found;
}

// Returns the first card with exactly this title, or null. Built-in kinds come before saved
// definitions, so a kind wins over a definition of the same name.
WidgetGalleryCard* WidgetGalleryWindowController::card(const QString& title) const
{
    for (WidgetGalleryCard* card : cards()) {
        if (card->title() == title)
            return card;
    }
    return nullptr;
}

void WidgetGalleryWindowController::scrollToTop()
{
    if (m_scrollView)
        m_scrollView->verticalScrollBar()->setValue(0);
}

void WidgetGalleryWindowController::showEvent(QShowEvent* event)
{
    SettingsWindow::showEvent(event);
    QPointer<WidgetGalleryWindowController> self = this;
    // Scrolling and focus wait until the show event has been handled; the window may be destroyed
    // in between, hence the guarded pointer.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->scrollToTop();
        self->m_searchField->setFocus();
    });
}

void WidgetGalleryWindowController::changeEvent(QEvent* event)
{
    SettingsWindow::changeEvent(event);
    // Losing the focus to another window hides the preview; the panel itself never takes it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_previewPanel) {
        QPointer<WidgetGalleryWindowController> self = this;
        // The check is repeated after the event loop has turned, so a preview survives if the
        // window is active again by then.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->isActiveWindow())
                self->hidePreview();
        });
    }
}

void WidgetGalleryWindowController::windowWillClose()
{
    hidePreview();
}

// Hides the preview, closes the window and only then runs the action, so whatever the action opens
// appears after the gallery has closed. An empty action just closes the window.
void WidgetGalleryWindowController::closeThen(const std::function<void()>& action)
{
    // The argument can refer to a member of m_callbacks, which would go with the window if closing
    // destroyed it. The local copy stays valid, and no member is touched after close().
    const std::function<void()> run = action;
    hidePreview();
    close();
    if (run)
        run();
}

void WidgetGalleryWindowController::togglePreview(const WidgetPreviewSubject& subject,
                                                  WidgetGalleryCard* card)
{
    // Closes the preview only if the same card asks for the same subject while a panel is up. Any
    // other request replaces what is shown.
    if (m_previewCard == card && m_previewSubject && m_previewSubject->key() == subject.key() &&
        m_previewPanel) {
        hidePreview();
        return;
    }
    showPreview(subject, card);
}

// Picks the first source that can fill the tile: a sample from the owner, a kind that needs no
// fetch, a cached payload, and last a request to the loader with a loading tile shown meanwhile.
void WidgetGalleryWindowController::showPreview(const WidgetPreviewSubject& subject,
                                                WidgetGalleryCard* card)
{
    // Clears the old card, subject and task before the new ones are stored; called later, it would
    // wipe the new state.
    hidePreview();
    // hidePreview() has already raised the counter, so from 4 it goes to 5 and then 6. An answer
    // to the old request still carries 4 and is ignored.
    const int generation = ++m_previewGeneration;
    m_previewCard = card;
    m_previewSubject = subject;
    card->setPreviewActive(true);

    const int width = WidgetPreviewFactory::previewWidth(subject);
    const QUuid widgetID = QUuid::createUuid();
    std::optional<SamplePayloads::Sample> sample;
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        if (m_samples.forTemplate)
            sample = m_samples.forTemplate(definition->id);
    } else if (m_samples.forKind) {
        sample = m_samples.forKind(subject.widgetKind());
    }
    WidgetConfig config;
    // A sample brings its own configuration. Without one, only the place is filled in and the
    // panel is told that it shows default settings.
    if (sample)
        config = sample->config;
    else
        config.place = HeaderStatusSettings::place();
    const bool defaults = !sample.has_value();

    // Captures by reference, so it may be used only during this call; the loader callback below
    // repeats the fallback with its own copies.
    const auto tileOrUnavailable = [&subject, &config, &widgetID](const WidgetPayload* payload) {
        TileView* tile = WidgetPreviewFactory::makeTile(subject, config, payload, widgetID);
        return tile ? tile : WidgetPreviewFactory::unavailableTile(subject);
    };
    const WidgetKind kind = subject.widgetKind();
    if (!subject.isTemplate() && !WidgetPreviewFactory::hasPreview(kind)) {
        showPreviewPanel(WidgetPreviewFactory::unavailableTile(subject), width, card, defaults);
        return;
    }
    if ((!subject.isTemplate() && WidgetPreviewFactory::previewsWithoutFetching(kind)) || sample) {
        showPreviewPanel(tileOrUnavailable(sample ? &sample->payload : nullptr), width, card,
                         defaults);
        return;
    }
    if (const std::optional<WidgetPayload> cached = m_loader->cachedPayload(subject, config)) {
        // If no tile can be made from the cached payload, control falls through to a new request.
        if (TileView* tile = WidgetPreviewFactory::makeTile(subject, config, &*cached, widgetID)) {
            showPreviewPanel(tile, width, card, defaults);
            return;
        }
    }
    // The loading panel goes up before the request is made, so that the answer replaces it and not
    // the reverse.
    showPreviewPanel(WidgetPreviewFactory::loadingTile(subject), width, card, defaults);
    QPointer<WidgetGalleryWindowController> self = this;
    QPointer<WidgetGalleryCard> weakCard = card;
    m_previewTask =
        m_loader->payload(subject, config,
                          [self, weakCard, subject, config, widgetID, width, generation,
                           defaults](const std::optional<WidgetPayload>& payload) {
                              // Drops the answer if the window or the card is gone, or if another
                              // preview has started or this one was hidden since the request.
                              if (!self || !weakCard || self->m_previewGeneration != generation)
                                  return;
                              TileView* tile = WidgetPreviewFactory::makeTile(
                                  subject, config, payload ? &*payload : nullptr, widgetID);
                              if (!tile)
                                  tile = WidgetPreviewFactory::unavailableTile(subject);
                              self->showPreviewPanel(tile, width, weakCard, defaults);
                          });
}

// Works in global coordinates and prefers the right side of the window. On a screen 1440 wide,
// with a window 660 wide at x 700 and a panel 300 wide, the right side would start at 1374 and end
// past 1432, so the panel goes left to 386. Vertically it is centred on the card.
QPoint WidgetGalleryWindowController::panelOrigin(const QRect& window, const QRect& card,
                                                  const QSize& size,
                                                  const std::optional<QRect>& visibleArea)
{
    const QRect visible = visibleArea.value_or(QRect(0, 0, 1440, 900));
    // Computed from position and width because QRect::right() is one less than the actual edge.
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    int x = window.x() + window.width() + 14;
    if (x + size.width() > right - 8)
        x = window.x() - 14 - size.width();
    int y = card.y() + card.height() / 2 - size.height() / 2;
    // Keeps a margin of 8 on the screen. The far edge is applied last, so it decides when the
    // panel is too large for both margins.
    x = std::min(std::max(x, visible.x() + 8), right - size.width() - 8);
    y = std::min(std::max(y, visible.y() + 8), bottom - size.height() - 8);
    return {x, y};
}

void WidgetGalleryWindowController::showPreviewPanel(TileView* tile, int width,
                                                     WidgetGalleryCard* card, bool defaultSettings)
{
    WidgetPreviewChrome chrome(tile, width, defaultSettings);
    PopoverBackgroundView* view = chrome.view();
    auto* controller = new PreviewController;
    controller->chrome = view;
    controller->setContentView(view, view->size());
    // Replaces the panel directly instead of calling hidePreview(), which would also clear the
    // card, the subject and the running task. They must remain when a loaded tile takes over from
    // the loading one.
    if (m_previewPanel) {
        m_previewPanel->close();
        m_previewPanel->deleteLater();
    }
    auto* panel = new PreviewPanel(view->size(), this);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Input passes through the panel to what lies beneath. The flag is set before show(), since
    // changing window flags hides a widget that is already visible.
    panel->setWindowFlag(Qt::WindowTransparentForInput);
    panel->setContentController(controller);

    std::optional<QRect> visible;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        visible = screen->availableGeometry();
    // The card sits inside the scroll area, so its position is mapped to the screen to match
    // frameGeometry().
    const QRect cardRect(card->mapToGlobal(QPoint(0, 0)), card->size());
    panel->move(panelOrigin(frameGeometry(), cardRect, view->size(), visible));
    panel->show();
    m_previewPanel = panel;
    m_previewTile = tile;
}

// Returns all preview state to empty. With no preview open it only raises the counter, so callers
// need not check first.
void WidgetGalleryWindowController::hidePreview()
{
    // Raised even though the task is cancelled below, so an answer that still arrives fails the
    // generation test in showPreview().
    ++m_previewGeneration;
    if (m_previewTask) {
        m_previewTask->cancel();
        m_previewTask.reset();
    }
    if (m_previewPanel) {
        m_previewPanel->close();
        m_previewPanel->deleteLater();
    }
    m_previewPanel = nullptr;
    m_previewTile = nullptr;
    if (m_previewCard)
        m_previewCard->setPreviewActive(false);
    m_previewCard = nullptr;
    m_previewSubject.reset();
}
