/*
 * Runs the window in which a data widget is put together as a form or as JSON text, tested against
 * its source and saved. The model holds the rules and the definition; this code moves values
 * between the controls and a TemplateBuilderForm with writeForm() and readForm(), which must stay
 * mirror images. Tab changes drive the flow: entering JSON encodes the form, leaving it parses the
 * text back, and entering Preview starts a test. Three things finish later and guard themselves
 * with state: the header values read from the keyring, the test fetch with its token, and the
 * keyring writes of a save.
 */
#include "TemplateBuilderWindowController.h"

#include "datawidgets/KeyringText.h"
#include "datawidgets/TemplatePanelTile.h"
#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateStore.h"
#include "look/ClosureButton.h"
#include "look/FlippedView.h"
#include "look/Fonts.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "platform/Keychain.h"
#include "services/NetError.h"
#include "services/ServiceError.h"
#include "services/WorkerPools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace {

// The order is a contract: the pop-ups exchange plain indices with the form, where 0 is plain, 1
// relative ms and 2 relative s. Moving an entry changes what a chosen format means.
const QStringList formatTitles{QStringLiteral("Plain text"), QStringLiteral("Relative ms"),
                               QStringLiteral("Relative s")};

// Labels draw with the WindowText role and text editors with Text, so both are set. Starting from
// the widget's own palette keeps its other roles as they were.
void setColor(QWidget* widget, const QColor& color)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, color);
    colours.setColor(QPalette::Text, color);
    widget->setPalette(colours);
}

// The box comes back without a parent; the layout it is added to gives it one, and with that an
// owner.
QCheckBox* checkBox(const QString& title)
{
    auto* box = new QCheckBox(title);
    box->setFont(Fonts::font(FontDesign::plain, 11.5));
    return box;
}

// A labelled control: the caption above the control, both as wide as the column.
QWidget* labelled(const QString& label, QWidget* control)
{
    // Adding the control to the layout makes the column its parent, so hiding or deleting the
    // column takes the control along.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // An empty label leaves the caption out altogether, so no blank line stands above the control.
    if (!label.isEmpty())
        layout->addWidget(FormKit::caption(label));
    layout->addWidget(control);
    return column;
}

// A row of labelled columns of equal width.
QWidget* row(std::initializer_list<std::pair<QString, QWidget*>> columns)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The same stretch of 1 for each column shares the width evenly, and the top alignment keeps
    // the captions on one line when the controls differ in height.
    for (const auto& [label, control] : columns)
        layout->addWidget(labelled(label, control), 1, Qt::AlignTop);
    return line;
}

// The gap goes in front of a section only when something is already in the stack, so the first
// section starts flush with the top.
void addSection(QVBoxLayout* stack, const QString& title)
{
    if (stack->count() > 0)
        stack->addSpacing(14);
    stack->addWidget(FormKit::caption(title));
}

// Gives back two things: the holder as the result, for showing and hiding the group as a whole,
// and its layout through the reference, for filling it. Whatever the caller's pointer held before
// is overwritten.
QWidget* vertical(QVBoxLayout*& layout)
{
    auto* holder = new QWidget;
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return holder;
}

// The text is a placeholder and the field itself starts empty, so the examples in buildForm() are
// never read back as values by readForm().
QLineEdit* input(const QString& placeholder)
{
    return FormKit::input(QString(), placeholder);
}

// What a test brings back from the worker: the snapshot or the failure's message.
using TestOutcome = std::variant<TemplateSnapshot, QString>;

// Runs on a worker thread and turns failures into a message, because an exception left in the
// future would skip the continuation in runTest(), and that is where the Test button is enabled
// again. The specific types are caught first, as they carry a text meant for display;
// std::exception is the fallback.
TestOutcome runFetch(const TemplateDefinition& definition, const std::map<QString, QString>& values)
{
    try {
        return TemplateService::fetch(definition, values);
    } catch (const TemplateError& error) {
        return error.errorDescription();
    } catch (const ServiceError& error) {
        return error.errorDescription();
    } catch (const NetError& error) {
        return error.errorDescription();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

// A null store means the shared one. The ID is copied rather than moved into m_editingID, because
// m_model is built from the same parameter afterwards.
TemplateBuilderWindowController::TemplateBuilderWindowController(std::optional<QString> editingID,
                                                                 SaveHandler onSave,
                                                                 TemplateStore* store,
                                                                 QWidget* parent)
    : SettingsWindow(editingID ? QStringLiteral("Edit Data Widget")
                               : QStringLiteral("New Data Widget"),
                     QSize(820, 740), parent),
      m_editingID(editingID), m_onSave(std::move(onSave)),
      m_store(store ? store : &TemplateStore::shared()), m_model(editingID)
{
    // The controls must exist before populate(), which writes into them. Without an ID the model
    // gets no definition and fills the form for a new widget.
    build();
    populate(m_editingID ? m_store->definition(*m_editingID) : std::nullopt);
}

TemplateBuilderWindowController::~TemplateBuilderWindowController() = default;

// The tabs and the stacked pages are addressed with the same index, so pages have to be added in
// the order of the tab titles: form, JSON, preview.
void TemplateBuilderWindowController::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 14, 0, 0);
    root->setSpacing(12);

    m_tabs = new QTabBar;
    for (const char* title : {"Form", "JSON", "Preview"})
        m_tabs->addTab(QString::fromLatin1(title));
    m_tabs->setExpanding(false);
    // Connected after the tabs are added: a QTabBar makes its first tab current and signals it at
    // once, which would call tabChanged() before the pages and fields exist.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { tabChanged(tab); });
    root->addWidget(m_tabs, 0, Qt::AlignHCenter);

    auto* content = new QWidget;
    content->setFixedWidth(780);
    m_pages = new QStackedLayout(content);

    auto* formPage = buildForm();
    m_pages->addWidget(formPage);

    m_jsonText = new QPlainTextEdit;
    m_jsonText->setFont(Fonts::font(FontDesign::monospaced, 11.5));
    m_jsonText->setFrameShape(QFrame::NoFrame);
    m_jsonText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_jsonText->document()->setDocumentMargin(10);
    QPalette jsonColours = m_jsonText->palette();
    jsonColours.setColor(QPalette::Base, Palette::inputFill());
    jsonColours.setColor(QPalette::Text, Palette::textPrimary());
    m_jsonText->setPalette(jsonColours);
    m_pages->addWidget(m_jsonText);

    m_previewScroll = new QScrollArea;
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not resize this widget, so its size is set by hand here and again
    // whenever a tile or a message is shown. Its fixed width of 780 matches the content column.
    m_previewDocument = new FlippedView;
    m_previewDocument->resize(780, 260);
    m_previewScroll->setWidget(m_previewDocument);
    m_pages->addWidget(m_previewScroll);

    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(20, 0, 20, 0);
    contentRow->addWidget(content);
    root->addLayout(contentRow, 1);

    root->addWidget(new HairlineView);
    auto* footer = new QWidget;
    footer->setFixedHeight(57);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(20, 0, 20, 0);
    footerLayout->setSpacing(12);
    m_statusLabel = FormKit::hint(QStringLiteral("Ready"));
    // Leaves room for two lines of text: with a line spacing of 14 the limit is 2 * 14 + 2 = 30
    // pixels. Longer messages can be read in full in the tooltip that setStatus() sets.
    m_statusLabel->setMaximumHeight(2 * m_statusLabel->fontMetrics().lineSpacing() + 2);
    footerLayout->addWidget(m_statusLabel, 1);
    // On another tab the button only switches to Preview, and tabChanged() starts the test from
    // there. That way JSON text is parsed into the form first, and text that does not parse keeps
    // the user on its tab without a fetch.
    m_testButton = new ClosureButton(QStringLiteral("Test"), [this] {
        if (m_currentTab == previewTab)
            runTest();
        else
            selectTab(previewTab);
    });
    auto* cancel = new ClosureButton(QStringLiteral("Cancel"), [this] { close(); });
    cancel->setKeyEquivalent(QKeySequence(Qt::Key_Escape));
    auto* save = new ClosureButton(QStringLiteral("Save Widget"), [this] { saveTapped(); });
    save->setKeyEquivalent(QKeySequence(Qt::Key_Return));
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* button : {static_cast<QWidget*>(m_testButton), static_cast<QWidget*>(cancel),
                            static_cast<QWidget*>(save)})
        footerLayout->addWidget(button);
    root->addWidget(footer);
    m_pages->setCurrentIndex(formTab);
}

// Creates the fields of all renderers at once and only shows or hides them later, so what was
// typed for one renderer is still there after switching to another and back.
QWidget* TemplateBuilderWindowController::buildForm()
{
    const FormKit::ScrollBody body = FormKit::scrollBody();
    QVBoxLayout* stack = body.stack;
    stack->setSpacing(10);

    addSection(stack, QStringLiteral("Basics"));
    m_titleField = input(QStringLiteral("Earthquakes Today"));
    stack->addWidget(labelled(QStringLiteral("Title"), m_titleField));
    m_idField = input(QStringLiteral("auto from title"));
    m_iconField = input(QStringLiteral("waveform.path.ecg"));
    stack->addWidget(
        row({{QStringLiteral("ID"), m_idField}, {QStringLiteral("Symbol"), m_iconField}}));
    m_accentField = input(QStringLiteral("#E8833A"));
    m_spanField = input(QStringLiteral("6"));
    m_heightField = input(QStringLiteral("Auto"));
    m_refreshField = input(QStringLiteral("300"));
    stack->addWidget(row({{QStringLiteral("Accent"), m_accentField},
                          {QStringLiteral("Span"), m_spanField},
                          {QStringLiteral("Height"), m_heightField},
                          {QStringLiteral("Refresh (seconds)"), m_refreshField}}));
    m_trailingField = input(QStringLiteral("USGS \u00B7 LIVE"));
    m_blurbField = input(QStringLiteral("What this widget shows"));
    stack->addWidget(row({{QStringLiteral("Trailing label"), m_trailingField},
                          {QStringLiteral("Gallery description"), m_blurbField}}));

    addSection(stack, QStringLiteral("Request"));
    m_urlField = input(QStringLiteral("https://example.org/data.json"));
    stack->addWidget(labelled(QStringLiteral("URL"), m_urlField));
    m_methodPopup = FormKit::popup({QStringLiteral("GET"), QStringLiteral("POST")});
    m_headersField = input(QStringLiteral("{ \"Authorization\": \"Bearer \u2026\" }"));
    stack->addWidget(row({{QStringLiteral("Method"), m_methodPopup},
                          {QStringLiteral("Headers (JSON object, optional)"), m_headersField}}));

    addSection(stack, QStringLiteral("Renderer"));
    m_rendererPopup =
        FormKit::popup({QStringLiteral("List"), QStringLiteral("Stat"), QStringLiteral("Sparkline"),
                        QStringLiteral("Table"), QStringLiteral("Image"), QStringLiteral("Panel")});
    // The activated signal comes only from a choice by the user. Setting the index in code, as
    // writeForm() does, therefore neither changes the visible fields nor clears the preview by
    // itself.
    connect(m_rendererPopup, &QComboBox::activated, this, [this] {
        updateRendererVisibility();
        clearPreview();
    });
    stack->addWidget(labelled(QStringLiteral("Type"), m_rendererPopup));
    stack->addWidget(FormKit::hint(QStringLiteral(
        "Paths use dot notation into the JSON response, for example properties.mag or "
        "geometry.coordinates.2.")));

    QVBoxLayout* list = nullptr;
    // The position in m_rendererStacks must equal the position in the type pop-up, as
    // updateRendererVisibility() compares the two: 0 list, 1 stat, 2 sparkline, 3 table, 4 image,
    // 5 panel.
    m_rendererStacks[0] = vertical(list);
    m_listItems = input(QStringLiteral("features"));
    m_listTitle = input(QStringLiteral("properties.place"));
    list->addWidget(row({{QStringLiteral("Items path"), m_listItems},
                         {QStringLiteral("Title path"), m_listTitle}}));
    m_listValue = input(QStringLiteral("properties.mag"));
    m_listValueDecimals = input(QStringLiteral("1"));
    list->addWidget(row({{QStringLiteral("Value path"), m_listValue},
                         {QStringLiteral("Value decimals"), m_listValueDecimals}}));
    m_listValuePrefix = input(QStringLiteral("M"));
    m_listValueSuffix = input(QString());
    list->addWidget(row({{QStringLiteral("Value prefix"), m_listValuePrefix},
                         {QStringLiteral("Value suffix"), m_listValueSuffix}}));
    m_listSubtitle = input(QStringLiteral("properties.time"));
    m_listSubtitleFormat = FormKit::popup(formatTitles);
    list->addWidget(row({{QStringLiteral("Subtitle path"), m_listSubtitle},
                         {QStringLiteral("Subtitle format"), m_listSubtitleFormat}}));
    m_listDetail = input(QStringLiteral("geometry.coordinates.2"));
    m_listDetailSuffix = input(QStringLiteral(" km deep"));
    m_listDetailDecimals = input(QStringLiteral("0"));
    list->addWidget(row({{QStringLiteral("Detail path"), m_listDetail},
                         {QStringLiteral("Detail suffix"), m_listDetailSuffix},
                         {QStringLiteral("Detail decimals"), m_listDetailDecimals}}));
    m_listURL = input(QStringLiteral("properties.url"));
    m_listSortBy = input(QStringLiteral("properties.time"));
    list->addWidget(row({{QStringLiteral("Link URL path"), m_listURL},
                         {QStringLiteral("Sort by path"), m_listSortBy}}));
    m_listLimit = input(QStringLiteral("6"));
    m_listSortDescending = checkBox(QStringLiteral("Sort descending"));
    list->addWidget(row({{QStringLiteral("Limit"), m_listLimit},
                         {QStringLiteral("Sort descending"), m_listSortDescending}}));
    m_listEmptyText = input(QStringLiteral("No items right now."));
    list->addWidget(labelled(QStringLiteral("Empty text"), m_listEmptyText));

    // Stat and sparkline share the same value, label and detail fields, so one lambda builds both
    // groups into the ValueFields it is given. The sparkline gets an extra row for its series and
    // different example texts.
    const auto valueStack = [&](ValueFields& f, int index, bool spark) {
        QVBoxLayout* layout = nullptr;
        m_rendererStacks[std::size_t(index)] = vertical(layout);
        if (spark) {
            m_sparkValues = input(QStringLiteral("hourly.temperature_2m"));
            m_sparkValueKey = input(QStringLiteral("value (optional, for object arrays)"));
            layout->addWidget(row({{QStringLiteral("Values path"), m_sparkValues},
                                   {QStringLiteral("Value key (optional)"), m_sparkValueKey}}));
        }
        f.value = input(QStringLiteral("current.temperature_2m"));
        f.valueDecimals = input(QStringLiteral("0"));
        layout->addWidget(row({{QStringLiteral("Value path"), f.value},
                               {QStringLiteral("Value decimals"), f.valueDecimals}}));
        f.valuePrefix = input(QString());
        f.valueSuffix = input(QStringLiteral("\u00B0F"));
        layout->addWidget(row({{QStringLiteral("Value prefix"), f.valuePrefix},
                               {QStringLiteral("Value suffix"), f.valueSuffix}}));
        f.label = input(QStringLiteral("Label JSON path"));
        f.labelText = input(spark ? QStringLiteral("Phoenix \u00B7 today's hourly temperature")
                                  : QStringLiteral("Phoenix \u00B7 current temperature"));
        layout->addWidget(row({{QStringLiteral("Label path"), f.label},
                               {QStringLiteral("Label text"), f.labelText}}));
        f.detail = input(QStringLiteral("Detail JSON path"));
        f.detailText = input(spark ? QStringLiteral("Open-Meteo \u00B7 24 hourly points")
                                   : QStringLiteral("Open-Meteo \u00B7 refreshed every 10 min"));
        layout->addWidget(row({{QStringLiteral("Detail path"), f.detail},
                               {QStringLiteral("Detail text"), f.detailText}}));
        f.detailFormat = FormKit::popup(formatTitles);
        f.detailDecimals = input(QString());
        layout->addWidget(row({{QStringLiteral("Detail format"), f.detailFormat},
                               {QStringLiteral("Detail decimals"), f.detailDecimals}}));
    };
    valueStack(m_stat, 1, false);
    valueStack(m_spark, 2, true);

    QVBoxLayout* table = nullptr;
    m_rendererStacks[3] = vertical(table);
    m_tableItems = input(QStringLiteral("features"));
    m_tableLimit = input(QStringLiteral("6"));
    table->addWidget(row(
        {{QStringLiteral("Items path"), m_tableItems}, {QStringLiteral("Limit"), m_tableLimit}}));
    m_tableSortBy = input(QStringLiteral("properties.time"));
    m_tableURL = input(QStringLiteral("properties.url"));
    table->addWidget(row({{QStringLiteral("Sort by path"), m_tableSortBy},
                          {QStringLiteral("Link URL path"), m_tableURL}}));
    m_tableSortDescending = checkBox(QStringLiteral("Sort descending"));
    table->addWidget(labelled(QStringLiteral("Sort descending"), m_tableSortDescending));
    m_tableEmptyText = input(QStringLiteral("No rows right now."));
    table->addWidget(labelled(QStringLiteral("Empty text"), m_tableEmptyText));
    table->addWidget(FormKit::caption(QStringLiteral("Columns")));
    table->addWidget(FormKit::hint(QStringLiteral(
        "Every column needs a key path. Width is relative; alignment, number/time formatting, "
        "and prefix/suffix apply per column.")));
    // The rows have a layout of their own, so a column added later lands below the existing rows
    // and still above the Add Column button.
    auto* columnsHolder = new QWidget;
    m_columnsStack = new QVBoxLayout(columnsHolder);
    m_columnsStack->setContentsMargins(0, 0, 0, 0);
    m_columnsStack->setSpacing(6);
    table->addWidget(columnsHolder);
    // The braces pass a default column, so the new row starts with empty texts and the first entry
    // of each pop-up.
    table->addWidget(new ClosureButton(QStringLiteral("Add Column"), [this] { addColumnRow({}); }),
                     0, Qt::AlignLeft);

    QVBoxLayout* image = nullptr;
    m_rendererStacks[4] = vertical(image);
    m_imagePath = input(QStringLiteral("current_condition.0.weatherIconUrl.0.value"));
    m_imageStaticURL = input(QStringLiteral("https://example.org/image.png (static fallback)"));
    image->addWidget(row({{QStringLiteral("Image URL path"), m_imagePath},
                          {QStringLiteral("Static image URL (fallback)"), m_imageStaticURL}}));
    m_imageLabel = input(QStringLiteral("Caption JSON path"));
    m_imageLabelText = input(QStringLiteral("Caption text"));
    image->addWidget(row({{QStringLiteral("Caption path"), m_imageLabel},
                          {QStringLiteral("Caption text"), m_imageLabelText}}));
    m_imageDetail = input(QStringLiteral("Subtitle JSON path"));
    m_imageDetailText = input(QStringLiteral("Subtitle text"));
    image->addWidget(row({{QStringLiteral("Subtitle path"), m_imageDetail},
                          {QStringLiteral("Subtitle text"), m_imageDetailText}}));
    m_imageDetailFormat = FormKit::popup(formatTitles);
    m_imageLink = input(QStringLiteral("Link URL path"));
    m_imageFit = FormKit::popup({QStringLiteral("Cover"), QStringLiteral("Contain")});
    image->addWidget(row({{QStringLiteral("Subtitle format"), m_imageDetailFormat},
                          {QStringLiteral("Link URL path"), m_imageLink},
                          {QStringLiteral("Fit"), m_imageFit}}));

    QVBoxLayout* panel = nullptr;
    // A panel has no fields here, only a hint: its blocks are edited as JSON.
    m_rendererStacks[5] = vertical(panel);
    panel->addWidget(FormKit::hint(QStringLiteral(
        "Panels stack blocks (image, stat, sparkline, list, table) from one request. Edit the "
        "blocks array in the JSON tab; Preview renders it here. Give each block a height in "
        "points or a relative weight.")));

    QVBoxLayout* thresholds = nullptr;
    m_thresholdsStack = vertical(thresholds);
    thresholds->addWidget(FormKit::caption(QStringLiteral("Thresholds (optional JSON)")));
    m_thresholdsField = input(QStringLiteral("[{\"max\": 2.9, \"color\": \"#3B82F6\"}]"));
    thresholds->addWidget(m_thresholdsField);
    thresholds->addWidget(FormKit::hint(QStringLiteral(
        "Array of {\"min\", \"max\", \"color\"} objects. The first matching range colors the "
        "value.")));

    // All groups sit one below the other in the same stack. A hidden widget takes no room in a
    // layout, so the one left visible moves up under the type pop-up, with the thresholds after
    // it.
    for (QWidget* holder : m_rendererStacks)
        stack->addWidget(holder);
    stack->addWidget(m_thresholdsStack);
    // Takes up the spare height, so a short group of fields stays at the top instead of being
    // spread over the page.
    stack->addStretch(1);
    updateRendererVisibility();
    return body.scrollView;
}

// Has to run after every change of the renderer's index made in code, because such a change does
// not reach the pop-up's own handler.
void TemplateBuilderWindowController::updateRendererVisibility()
{
    const int selected = FormKit::selectedIndex(m_rendererPopup);
    for (std::size_t i = 0; i < m_rendererStacks.size(); ++i)
        m_rendererStacks[i]->setVisible(int(i) == selected);
    // Thresholds apply to indices 0 to 2, the list, stat and sparkline. Choosing the table, index
    // 3, hides the field but keeps its text.
    m_thresholdsStack->setVisible(selected <= 2);
}

// Repeats the two steps of the pop-up's handler, which setting the index in code does not trigger.
void TemplateBuilderWindowController::setRenderer(int index)
{
    m_rendererPopup->setCurrentIndex(index);
    updateRendererVisibility();
    clearPreview();
}

// Shared by the failed read in populate() and the refusal in saveTapped(), so the user sees the
// same reason both times.
QString TemplateBuilderWindowController::headersUnreadText()
{
    return QStringLiteral("Couldn't read the stored header values from the keyring, so this "
                          "widget can't be saved now. Check that the keyring is unlocked and open "
                          "the widget again.");
}

// Fills the form in two passes: at once with no stored values, then, if the request has headers,
// again through the model when the store answers. A definition without headers is finished after
// the first pass and never blocks a save.
void TemplateBuilderWindowController::populate(const std::optional<TemplateDefinition>& definition)
{
    // The stored header values come from the keyring, which may ask first: the form fills in
    // without them and their masks follow when it answers. Until then a save would take the
    // headers for empty ones, so it waits.
    writeForm(m_model.populate(definition, {}));
    clearPreview();
    setStatus(m_model.populateStatus(definition), false);
    if (!definition || !definition->request.headers || definition->request.headers->empty())
        return;
    // Set before the request goes out: if the callback ran before headerValues() returned, setting
    // the flag afterwards would leave it on and every save waiting.
    m_headersPending = true;
    setStatus(Keychain::waitingText(), false);
    // Remembers the headers field as the first pass left it. A different text when the answer
    // comes means the user has typed there.
    const QString shown = m_headersField->text();
    // The lambda captures the definition by value, since the constructor passes a temporary that
    // is gone by the time a late answer arrives.
    m_store->headerValues(
        *definition, this,
        [this, definition, shown](const std::map<QString, QString>& stored, bool complete) {
            m_headersPending = false;
            if (!complete) {
                // Nothing will read them again: a save is refused rather than left waiting.
                m_headersUnread = true;
                setStatus(headersUnreadText(), true);
                return;
            }
            // The model is populated again so that it holds the stored values it later puts in
            // place of the masks. From the new form only the headers text is used, because the
            // other fields may have been edited during the wait.
            const TemplateBuilderForm form = m_model.populate(definition, stored);
            // Headers typed meanwhile stay as typed.
            if (m_headersField->text() == shown)
                m_headersField->setText(form.headers);
            setStatus(m_model.populateStatus(definition), false);
        });
}

// Overwrites every control from the form, whatever was typed before. A field added to the form
// needs a line here and one in readForm(), or its value is lost on the way from the JSON tab back
// to the form.
void TemplateBuilderWindowController::writeForm(const TemplateBuilderForm& f)
{
    m_titleField->setText(f.title);
    m_idField->setText(f.id);
    // The enabled state of the field is where the idEditable flag lives while the window is open;
    // readForm() takes it back from there.
    m_idField->setEnabled(f.idEditable);
    m_iconField->setText(f.icon);
    m_accentField->setText(f.accent);
    m_spanField->setText(f.span);
    m_heightField->setText(f.height);
    m_refreshField->setText(f.refresh);
    m_trailingField->setText(f.trailing);
    m_blurbField->setText(f.blurb);
    m_urlField->setText(f.url);
    // The pop-up reports only an index, so the list it refers to is kept and handed back by
    // readForm(). With GET and POST, index 1 means POST; with another list it may mean something
    // else.
    m_methods = f.methods;
    // The old entries go first, or the new ones would be appended and the index would point into
    // the old list. The index comes last, since an empty pop-up cannot select anything.
    m_methodPopup->clear();
    m_methodPopup->addItems(f.methods);
    m_methodPopup->setCurrentIndex(f.method);
    m_headersField->setText(f.headers);
    m_rendererPopup->setCurrentIndex(f.renderer);

    m_listItems->setText(f.list.items);
    m_listTitle->setText(f.list.title);
    m_listValue->setText(f.list.value);
    m_listValueDecimals->setText(f.list.valueDecimals);
    m_listValuePrefix->setText(f.list.valuePrefix);
    m_listValueSuffix->setText(f.list.valueSuffix);
    m_listSubtitle->setText(f.list.subtitle);
    m_listSubtitleFormat->setCurrentIndex(f.list.subtitleFormat);
    m_listDetail->setText(f.list.detail);
    m_listDetailSuffix->setText(f.list.detailSuffix);
    m_listDetailDecimals->setText(f.list.detailDecimals);
    m_listURL->setText(f.list.url);
    m_listSortBy->setText(f.list.sortBy);
    m_listSortDescending->setChecked(f.list.sortDescending);
    m_listLimit->setText(f.list.limit);
    m_listEmptyText->setText(f.list.emptyText);

    const auto writeValues = [](ValueFields& v, const TemplateBuilderForm::Stat& s) {
        v.value->setText(s.value);
        v.valueDecimals->setText(s.valueDecimals);
        v.valuePrefix->setText(s.valuePrefix);
        v.valueSuffix->setText(s.valueSuffix);
        v.label->setText(s.label);
        v.labelText->setText(s.labelText);
        v.detail->setText(s.detail);
        v.detailText->setText(s.detailText);
        v.detailFormat->setCurrentIndex(s.detailFormat);
        v.detailDecimals->setText(s.detailDecimals);
    };
    writeValues(m_stat, f.stat);
    writeValues(m_spark, f.spark);
    m_sparkValues->setText(f.sparkValues);
    m_sparkValueKey->setText(f.sparkValueKey);

    m_tableItems->setText(f.table.items);
    m_tableLimit->setText(f.table.limit);
    m_tableSortBy->setText(f.table.sortBy);
    m_tableURL->setText(f.table.url);
    m_tableSortDescending->setChecked(f.table.sortDescending);
    m_tableEmptyText->setText(f.table.emptyText);
    setColumns(f.columns);

    m_imagePath->setText(f.image.path);
    m_imageStaticURL->setText(f.image.staticURL);
    m_imageLabel->setText(f.image.label);
    m_imageLabelText->setText(f.image.labelText);
    m_imageDetail->setText(f.image.detail);
    m_imageDetailText->setText(f.image.detailText);
    m_imageDetailFormat->setCurrentIndex(f.image.detailFormat);
    m_imageLink->setText(f.image.link);
    m_imageFit->setCurrentIndex(f.image.fit);
    m_thresholdsField->setText(f.thresholds);
    // Needed because the renderer's index was set in code above, which leaves the visible fields
    // those of the previous type.
    updateRendererVisibility();
}

// Takes the texts as typed, including those of renderers that are hidden now, and checks nothing.
// The checks happen when the model builds a definition from the result.
TemplateBuilderForm TemplateBuilderWindowController::readForm() const
{
    TemplateBuilderForm f;
    f.title = m_titleField->text();
    f.id = m_idField->text();
    f.idEditable = m_idField->isEnabled();
    f.icon = m_iconField->text();
    f.accent = m_accentField->text();
    f.span = m_spanField->text();
    f.height = m_heightField->text();
    f.refresh = m_refreshField->text();
    f.trailing = m_trailingField->text();
    f.blurb = m_blurbField->text();
    f.url = m_urlField->text();
    f.methods = m_methods;
    f.method = FormKit::selectedIndex(m_methodPopup);
    f.headers = m_headersField->text();
    f.renderer = FormKit::selectedIndex(m_rendererPopup);

    f.list.items = m_listItems->text();
    f.list.title = m_listTitle->text();
    f.list.value = m_listValue->text();
    f.list.valueDecimals = m_listValueDecimals->text();
    f.list.valuePrefix = m_listValuePrefix->text();
    f.list.valueSuffix = m_listValueSuffix->text();
    f.list.subtitle = m_listSubtitle->text();
    f.list.subtitleFormat = FormKit::selectedIndex(m_listSubtitleFormat);
    f.list.detail = m_listDetail->text();
    f.list.detailSuffix = m_listDetailSuffix->text();
    f.list.detailDecimals = m_listDetailDecimals->text();
    f.list.url = m_listURL->text();
    f.list.sortBy = m_listSortBy->text();
    f.list.sortDescending = m_listSortDescending->isChecked();
    f.list.limit = m_listLimit->text();
    f.list.emptyText = m_listEmptyText->text();

    const auto readValues = [](const ValueFields& v) {
        TemplateBuilderForm::Stat s;
        s.value = v.value->text();
        s.valueDecimals = v.valueDecimals->text();
        s.valuePrefix = v.valuePrefix->text();
        s.valueSuffix = v.valueSuffix->text();
        s.label = v.label->text();
        s.labelText = v.labelText->text();
        s.detail = v.detail->text();
        s.detailText = v.detailText->text();
        s.detailFormat = FormKit::selectedIndex(v.detailFormat);
        s.detailDecimals = v.detailDecimals->text();
        return s;
    };
    f.stat = readValues(m_stat);
    f.spark = readValues(m_spark);
    f.sparkValues = m_sparkValues->text();
    f.sparkValueKey = m_sparkValueKey->text();

    f.table.items = m_tableItems->text();
    f.table.limit = m_tableLimit->text();
    f.table.sortBy = m_tableSortBy->text();
    f.table.url = m_tableURL->text();
    f.table.sortDescending = m_tableSortDescending->isChecked();
    f.table.emptyText = m_tableEmptyText->text();
    // A new form already holds one empty column. Without the clear, a table with two rows would be
    // read as three columns, the first of them blank.
    f.columns.clear();
    for (const TemplateColumnEditorRow* row : m_columnRows)
        f.columns.push_back(row->column());

    f.image.path = m_imagePath->text();
    f.image.staticURL = m_imageStaticURL->text();
    f.image.label = m_imageLabel->text();
    f.image.labelText = m_imageLabelText->text();
    f.image.detail = m_imageDetail->text();
    f.image.detailText = m_imageDetailText->text();
    f.image.detailFormat = FormKit::selectedIndex(m_imageDetailFormat);
    f.image.link = m_imageLink->text();
    f.image.fit = FormKit::selectedIndex(m_imageFit);
    f.thresholds = m_thresholdsField->text();
    return f;
}

// Replaces all rows. Deleting a row also takes it out of its parent and layout; the list is
// cleared straight after, since its pointers are dangling by then. An empty vector leaves the
// table without rows.
void TemplateBuilderWindowController::setColumns(
    const std::vector<TemplateBuilderForm::Column>& columns)
{
    for (TemplateColumnEditorRow* row : m_columnRows)
        delete row;
    m_columnRows.clear();
    for (const auto& column : columns)
        addColumnRow(column);
}

// Appends to the list and to the layout together, so readForm() returns the columns in the order
// they are shown.
void TemplateBuilderWindowController::addColumnRow(const TemplateBuilderForm::Column& column)
{
    auto* row = new TemplateColumnEditorRow(column);
    QPointer<TemplateColumnEditorRow> weak = row;
    // The handler is stored inside the row it removes. The row leaves the list first, so
    // readForm() no longer sees it, but is deleted only later, because deleting it here would
    // destroy the handler while it runs. Hiding it makes it vanish at once.
    row->onDelete = [this, weak] {
        if (!weak)
            return;
        std::erase(m_columnRows, weak.data());
        weak->deleteLater();
        weak->hide();
    };
    m_columnRows.push_back(row);
    m_columnsStack->addWidget(row);
}

void TemplateBuilderWindowController::setStatus(const QString& message, bool isError)
{
    m_statusIsError = isError;
    m_statusLabel->setText(message);
    // The label has room for two lines only, so the tooltip carries the whole message.
    m_statusLabel->setToolTip(message);
    setColor(m_statusLabel, isError ? Palette::down() : Palette::textSecondary());
}

// Null while the preview shows a message or nothing at all.
TileView* TemplateBuilderWindowController::previewTile() const
{
    return m_previewTile.data();
}

// Null once a tile has taken the message's place or the preview was cleared.
QLabel* TemplateBuilderWindowController::previewMessage() const
{
    return m_previewMessage.data();
}

QString TemplateBuilderWindowController::statusText() const
{
    return m_statusLabel->text();
}

// Moves only the tab bar; the page and everything else follow from its signal in tabChanged().
// Selecting the tab that is already current sends no signal and so does nothing.
void TemplateBuilderWindowController::selectTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

void TemplateBuilderWindowController::tabChanged(int tab)
{
    // m_currentTab is the last tab whose change was carried through. While this method runs, the
    // bar is already ahead of it.
    const int previous = m_currentTab;
    if (tab == previous)
        return;
    if (tab == jsonTab) {
        // The text is written anew from the form on each visit. Edits made here reach the form
        // when the tab is left.
        m_jsonText->setPlainText(m_model.jsonText(readForm()));
        m_currentTab = jsonTab;
        m_pages->setCurrentIndex(jsonTab);
        return;
    }
    if (previous == jsonTab) {
        try {
            const TemplateDefinition definition =
                TemplateBuilderModel::parseJSON(m_jsonText->toPlainText());
            // The form is written only after the text has been parsed and loaded into the model,
            // so a parse error leaves the fields as they were.
            writeForm(m_model.populateFromJSON(definition));
        } catch (const TemplateBuilderError& error) {
            setStatus(error.message(), true);
            // m_currentTab and the page have not moved yet, so only the bar has to go back. Its
            // signal is blocked to keep tabChanged() from being entered a second time from within
            // itself.
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(jsonTab);
            return;
        }
    }
    m_currentTab = tab;
    m_pages->setCurrentIndex(tab);
    if (tab == previewTab)
        runTest();
}

void TemplateBuilderWindowController::runTest()
{
    // Drops an earlier test even if the checks below fail; otherwise its late result would replace
    // the error shown for the present form.
    ++m_testToken;
    TemplateDefinition definition;
    std::map<QString, QString> values;
    try {
        // Masked header values are swapped for the stored ones only in this local definition, so
        // the real values go to the fetch and not to the form.
        definition = m_model.withStoredSecrets(m_model.buildDefinition(readForm(), true));
        if (definition.request.headers)
            values = *definition.request.headers;
    } catch (const TemplateBuilderError& error) {
        // An earlier test may have disabled the button, and that test no longer enables it now
        // that its token is out of date.
        m_testButton->setEnabled(true);
        setStatus(error.message(), true);
        showPreviewMessage(error.message(), true);
        return;
    }
    setStatus(QStringLiteral("Fetching preview\u2026"), false);
    showPreviewMessage(QStringLiteral("Fetching preview\u2026"), false);
    m_testButton->setEnabled(false);
    // The number that marks this test as the current one. From 4, the two increments give 6; if
    // clearPreview() then makes it 7, the result carrying 6 is ignored.
    const quint64 token = ++m_testToken;
    // The test always ends here once: with its result, or dropped when it is no longer current.
    QtConcurrent::run(&WorkerPools::blocking(), [definition, values] {
        return runFetch(definition, values);
    }).then(this, [this, token, definition](const TestOutcome& outcome) {
        // Returns without touching the button: whoever moved the token has already set its state,
        // enabled in clearPreview() or disabled for the newer test.
        if (token != m_testToken)
            return;
        m_testButton->setEnabled(true);
        if (const auto* snapshot = std::get_if<TemplateSnapshot>(&outcome)) {
            showPreview(*snapshot, definition);
            setStatus(TemplateBuilderModel::testSummary(*snapshot), false);
        } else {
            const QString message = std::get<QString>(outcome);
            setStatus(message, true);
            showPreviewMessage(message, true);
        }
    });
}

// The preview holds either a message or a tile, so both are deleted before the new label is made.
// The pointers are tested first, as either may be null.
void TemplateBuilderWindowController::showPreviewMessage(const QString& message, bool isError)
{
    if (m_previewTile)
        delete m_previewTile.data();
    if (m_previewMessage)
        delete m_previewMessage.data();
    auto* label = new QLabel(message, m_previewDocument);
    label->setFont(Typography::body(12));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    setColor(label, isError ? Palette::down() : Palette::textSecondary());
    // Centred in the width of 780: 60 on the left, 660 for the label and 60 on the right.
    label->setGeometry(60, 90, 660, 120);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    label->show();
    m_previewMessage = label;
    m_previewDocument->resize(780, 300);
    // Back to the top, since the user may have scrolled down a taller tile that stood here before.
    m_previewScroll->verticalScrollBar()->setValue(0);
}

// The tile is drawn from the snapshot together with the definition that was fetched, not with the
// form as it is now, so data and layout belong to the same test.
void TemplateBuilderWindowController::showPreview(const TemplateSnapshot& snapshot,
                                                  const TemplateDefinition& definition)
{
    if (m_previewTile)
        delete m_previewTile.data();
    if (m_previewMessage)
        delete m_previewMessage.data();
    TileView* tile = TemplateTileFactory::make(snapshot, definition, m_previewDocument);
    tile->enablePreviewMode();
    tile->setGeometry(40, 24, 700, int(tile->fixedHeight()));
    tile->show();
    m_previewTile = tile;
    // The margin of 24 above the tile is matched below it: a fixed height of 200 gives a document
    // of 248, and a taller tile makes the page scroll.
    m_previewDocument->resize(780, int(tile->fixedHeight()) + 48);
    m_previewScroll->verticalScrollBar()->setValue(0);
}

void TemplateBuilderWindowController::clearPreview()
{
    // A running test is dropped: its result no longer matches the form.
    ++m_testToken;
    // The dropped test returns before it reaches its own call for this, so the button would
    // otherwise stay disabled.
    m_testButton->setEnabled(true);
    if (m_previewTile)
        delete m_previewTile.data();
    if (m_previewMessage)
        delete m_previewMessage.data();
}

// Saves in a fixed order: refuse while header values are missing, run the checks, store the
// secrets in the keyring, write the file, tell the caller, close. Every failure ends with a
// message in the status line and the window still open, so the user can correct it and save again.
void TemplateBuilderWindowController::saveTapped()
{
    // The keyring may take a while to answer, and a second press of the button or of Return in
    // that time must not start another save.
    if (m_saving)
        return;
    if (m_headersPending) {
        setStatus(Keychain::waitingText(), false);
        return;
    }
    // Saved now, the headers' stored values would be taken for empty ones.
    if (m_headersUnread)
        return setStatus(headersUnreadText(), true);
    TemplateBuilderModel::Prepared prepared;
    TemplateStore::SecretWrites secrets;
    try {
        // On the JSON tab the text itself is saved, because edits there have not reached the form
        // yet. On the other tabs the form counts and no text is passed.
        const std::optional<QString> json =
            m_currentTab == jsonTab ? std::optional(m_jsonText->toPlainText()) : std::nullopt;
        prepared = m_model.prepareSave(readForm(), json, *m_store);
        // Inside the same try as the checks, so a failure to work out the secrets also stops the
        // save before anything is written.
        secrets = m_store->secretWrites(prepared.toStore);
    } catch (const TemplateBuilderError& error) {
        return setStatus(error.message(), true);
    } catch (const TemplateStore::SaveError& error) {
        return setStatus(error.message(), true);
    }
    // The values go to the keyring first, without waiting for it; the file is written once
    // it has stored them all, and not at all when it refuses one.
    m_saving = true;
    setStatus(Keychain::waitingText(), false);
    // The list is copied because the local secrets object is gone when the answer comes, and the
    // names are needed to say which value was refused.
    const std::vector<QString> names = secrets.names;
    // The handle is kept so that windowWillClose() can withdraw the writes if the window closes
    // before the answer.
    m_pendingSave = secrets.batch.start(this, [this, prepared,
                                               names](const Keychain::Batch::Outcome& outcome) {
        // Cleared before the outcome is looked at. After a failure another save can start, and
        // after a success the closing window no longer holds a handle with which to take back what
        // was just stored.
        m_saving = false;
        m_pendingSave.reset();
        // The outcome gives the position of the refused value in the list: 1 names the second
        // header value. The file is not touched in this case.
        if (outcome.result != Keychain::Result::Done)
            return setStatus(keyringRefusedText(names.at(outcome.refused), outcome.result), true);
        try {
            const QString path = m_store->save(prepared.toStore, true);
            setStatus(QStringLiteral("Saved ") + QFileInfo(path).fileName(), false);
        } catch (const TemplateStore::SaveError& error) {
            return setStatus(error.message(), true);
        }
        // The caller gets the definition meant for it, not toStore, which carries the stored
        // header values in place of the masks.
        if (m_onSave)
            m_onSave(prepared.saved.definition, prepared.saved.created);
        // Comes last, after the file is written and the caller has been told.
        close();
    });
}

void TemplateBuilderWindowController::windowWillClose()
{
    // Closed while the keyring had not answered: nothing is saved, and what it stores for
    // this save meanwhile is put back.
    Keychain::Batch::withdraw(m_pendingSave);
    // The handle is dropped only after the withdrawal, which needs it. With m_saving cleared as
    // well, the state is that of a window with no save under way.
    m_pendingSave.reset();
    m_saving = false;
}
