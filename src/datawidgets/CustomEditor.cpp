/*
 * Builds the settings form for a custom JSON request and turns it back into a configuration, for a
 * trial request or for saving. rowStates() joins the text of the header rows with what
 * m_headerMeta knows of their stored values, and formConfig() reads the other fields; runTest()
 * and prepareSave() both start from these two. Saving takes two calls in order: prepareSave()
 * stores the header values asynchronously and leaves the finished configuration in m_prepared,
 * then apply() hands it over. A header row is identified by the pointer to its name field, which
 * is both the map key and what the row's callbacks hold.
 */
#include "CustomEditor.h"

#include "datawidgets/CustomService.h"
#include "datawidgets/KeyringText.h"
#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/FieldRow.h"
#include "look/FormKit.h"
#include "look/ListRows.h"
#include "platform/Keychain.h"
#include "services/RequestChecks.h"
#include "services/WorkerPools.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The order follows the labels Stat, List, Sparkline given to the popup in the constructor.
// EditorKit::select() and selected() get this vector to match a popup entry with a renderer, so a
// new renderer needs the same position in both lists.
const std::vector<CustomRenderer> renderers{CustomRenderer::stat, CustomRenderer::list,
                                            CustomRenderer::sparkline};
// Paired by position with the popup labels GET and POST in the same way.
const std::vector<CustomMethod> methods{CustomMethod::get, CustomMethod::post};

// A stored value is not read back into the form, so its field is empty and the placeholder alone
// tells whether a value exists and whether it fits the current address. refreshPlaceholders()
// picks between this text and the next one.
const QString storedPlaceholder = QStringLiteral("Stored in the keyring \u2014 type to replace");
const QString elsewherePlaceholder =
    QStringLiteral("Saved for another address \u2014 type it again");
const QString valuePlaceholder = QStringLiteral("Bearer \u2026");

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// CustomService::fetch() reads the keychain under the same constant. If the two differed, a value
// saved here would not be found when the request is made.
QString service()
{
    return QString::fromLatin1(CustomConfig::keychainService);
}

// A renderer section: its title, then one caption-over-field block per pair.
QWidget* section(const QString& title, const std::vector<std::pair<QString, QLineEdit*>>& pairs)
{
    // The captioned fields end up inside this one widget, so rendererChanged() can show or hide a
    // whole section with a single call.
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(FormKit::caption(title));
    for (const auto& [caption, field] : pairs)
        stack->addWidget(EditorKit::captioned(caption, field));
    return holder;
}

// What a test hands from the worker thread back to the form. An empty snapshot means the request
// failed, and only then does error hold the reason.
struct TestOutcome {
    std::optional<CustomSnapshot> snapshot;
    QString error;
};

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// m_bodyContainer and the three sections take fields as arguments, so those fields must stay
// declared before them. The refresh interval is brought into 30 to 86400 for display: a configured
// 5 shows as 30, and 100000 as 86400. The stat and sparkline sections each have their own label
// and detail field, but both start from the same labelPath and detailPath.
CustomEditor::CustomEditor(const CustomConfig& config)
    : m_title(FormKit::input(config.title, QStringLiteral("Panel title"))),
      m_url(FormKit::input(config.url, QStringLiteral("https://api.example.com/data"))),
      m_refresh(
          FormKit::input(QString::number(std::clamp<qint64>(config.refreshSeconds, 30, 86400)),
                         QStringLiteral("300"))),
      m_renderer(EditorKit::popup(
          {QStringLiteral("Stat"), QStringLiteral("List"), QStringLiteral("Sparkline")})),
      m_method(EditorKit::popup({QStringLiteral("GET"), QStringLiteral("POST")})),
      m_body(FormKit::input(config.body, QStringLiteral("{\"key\": \"value\"}"))),
      m_bodyContainer(EditorKit::captioned(QStringLiteral("Body (JSON)"), m_body)),
      m_testStatus(FormKit::hint(QStringLiteral("Not tested yet."))),
      m_testButton(new ClosureButton(QStringLiteral("Test request"), [this] { runTest(); })),
      m_statValue(FormKit::input(config.valuePath, QStringLiteral("data.current.temp"))),
      m_statLabel(FormKit::input(config.labelPath, QStringLiteral("data.current.label"))),
      m_statDetail(FormKit::input(config.detailPath, QStringLiteral("data.current.detail"))),
      m_items(FormKit::input(config.itemsPath, QStringLiteral("items"))),
      m_itemTitle(FormKit::input(config.itemTitlePath, QStringLiteral("title"))),
      m_itemSubtitle(FormKit::input(config.itemSubtitlePath, QStringLiteral("subtitle"))),
      m_itemLink(FormKit::input(config.itemLinkPath, QStringLiteral("url"))),
      m_values(FormKit::input(config.valuesPath, QStringLiteral("history"))),
      m_sparkLabel(FormKit::input(config.labelPath, QStringLiteral("label"))),
      m_sparkDetail(FormKit::input(config.detailPath, QStringLiteral("detail"))),
      m_statStack(section(QStringLiteral("Stat"),
                          {{QStringLiteral("Value path"), m_statValue},
                           {QStringLiteral("Label path (optional)"), m_statLabel},
                           {QStringLiteral("Detail path (optional)"), m_statDetail}})),
      m_listStack(section(QStringLiteral("List"),
                          {{QStringLiteral("Items path"), m_items},
                           {QStringLiteral("Item title path"), m_itemTitle},
                           {QStringLiteral("Item subtitle path (optional)"), m_itemSubtitle},
                           {QStringLiteral("Item link path (optional)"), m_itemLink}})),
      m_sparkStack(section(QStringLiteral("Sparkline"),
                           {{QStringLiteral("Values path"), m_values},
                            {QStringLiteral("Label path (optional)"), m_sparkLabel},
                            {QStringLiteral("Detail path (optional)"), m_sparkDetail}})),
      m_headersStack(new RowStack),
      m_addHeader(new ClosureButton(QStringLiteral("Add header"), [this] {
          // The id becomes part of the keychain account name, so each added row needs a fresh one
          // to keep its value apart from those of other headers, even one with the same name.
          appendHeader({QUuid::createUuid(), QString(), false, QString(), QString()});
      }))
{
    m_testStatus->setWordWrap(true);
    m_refresh->setFixedWidth(110);
    EditorKit::select(m_renderer, renderers, config.renderer);
    EditorKit::select(m_method, methods, config.method);

    QVBoxLayout* stack = EditorKit::formStack(this, 12);
    EditorKit::addTitleAndAddress(stack, m_title, m_url);
    EditorKit::addFull(
        stack,
        EditorKit::row({EditorKit::captioned(QStringLiteral("Renderer"), m_renderer),
                        EditorKit::captioned(QStringLiteral("Method"), m_method),
                        EditorKit::captioned(QStringLiteral("Refresh (seconds)"), m_refresh)},
                       24, Qt::AlignTop));
    EditorKit::addFull(stack, m_bodyContainer);
    EditorKit::add(stack, m_testButton);
    EditorKit::addFull(stack, m_testStatus);
    EditorKit::addFull(stack, m_statStack);
    EditorKit::addFull(stack, m_listStack);
    EditorKit::addFull(stack, m_sparkStack);
    EditorKit::addFull(stack,
                       EditorKit::captioned(QStringLiteral("Headers (optional)"), m_headersStack));
    EditorKit::add(stack, m_addHeader);
    EditorKit::addHint(stack,
                       QStringLiteral("Header values are stored in your login keyring and sent "
                                      "only to the address they were saved for. Paths use dots "
                                      "and array indexes: data.current.temp, items[0].name. "
                                      "Lists show up to five entries."));

    // A stored value without an origin belongs to no address: it is asked for again.
    for (const CustomConfig::Header& header : config.headers)
        appendHeader(header);

    connect(m_renderer, &QComboBox::currentIndexChanged, this, [this] { rendererChanged(); });
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { methodChanged(); });
    // The origin can change with each keystroke in the address, and with it whether a stored value
    // may still be used.
    connect(m_url, &QLineEdit::textChanged, this, [this] { refreshPlaceholders(); });
    // The popups were set before their signals were connected, so the first choice reached no
    // handler. These two calls bring the visible sections and the body field in line with it.
    rendererChanged();
    methodChanged();
}

QString CustomEditor::testStatus() const
{
    return m_testStatus->text();
}

std::vector<FieldRow*> CustomEditor::headerRows() const
{
    return m_headersStack->rowsAs<FieldRow>();
}

// Adds a row for a header from the configuration or for a new blank one. A value the configuration
// still holds in the clear is put into the field as if typed, so the next save moves it to the
// keychain. A stored value leaves the field empty.
void CustomEditor::appendHeader(const CustomConfig::Header& header)
{
    QLineEdit* name = FormKit::input(header.name, QStringLiteral("Authorization"));
    // Typed values are secrets too: masked like every other secret field.
    QLineEdit* value =
        FormKit::secureInput(header.hasSecret ? QString() : header.value, valuePlaceholder);
    // The callbacks are built before the row exists, so they can't capture it. They keep guarded
    // pointers to the editor and the name field and look the row up when invoked; if either object
    // is gone by then, they do nothing.
    QPointer<CustomEditor> self(this);
    QPointer<QLineEdit> nameRef(name);
    const auto move = [self, nameRef](int by) {
        if (self && nameRef) {
            if (FieldRow* row = self->rowOf(nameRef))
                self->m_headersStack->move(row, by);
        }
    };
    auto* row = new FieldRow(
        {name, value}, {170, 0}, {}, [move] { move(-1); }, [move] { move(+1); },
        [self, nameRef] {
            if (self && nameRef)
                self->remove(nameRef);
        });
    // Recorded under the name field, not under a position, so moving rows up or down leaves the
    // link to the stored value intact.
    m_headerMeta[name] = {header.id, header.hasSecret, header.origin};
    m_headersStack->append(row);
    // Comes after the two steps above because it walks the rows in the stack and looks up the
    // metadata of each; before them, the new row would keep the generic placeholder.
    refreshPlaceholders();
}

// Compares field pointers, not header names, so rows with equal or empty names are still told
// apart. Gives nullptr when no row in the stack has the field.
FieldRow* CustomEditor::rowOf(const QLineEdit* nameField) const
{
    for (FieldRow* row : headerRows()) {
        if (row->fields().front() == nameField)
            return row;
    }
    return nullptr;
}

void CustomEditor::remove(QLineEdit* nameField)
{
    FieldRow* row = rowOf(nameField);
    if (!row)
        return;
    // The stored value goes on Save, so that Cancel can still bring the header back.
    if (const auto meta = m_headerMeta.find(nameField); meta != m_headerMeta.end()) {
        // Queued even when nothing is stored for the header; prepareSave() passes over entries
        // without a secret.
        m_removed.push_back(meta->second);
        // The key is a pointer to a widget about to be destroyed. A later field could be allocated
        // at the same address and would otherwise meet this entry.
        m_headerMeta.erase(meta);
    }
    m_headersStack->remove(row);
    // This method can be running from a callback handed to that very row, so the row must outlive
    // the call; deletion waits for the event loop.
    row->deleteLater();
}

// Changes visibility only. Text in the hidden sections stays, so switching back brings it into
// view again, but formConfig() reads just the section of the selected renderer.
void CustomEditor::rendererChanged()
{
    const CustomRenderer renderer = EditorKit::selected(m_renderer, renderers);
    m_statStack->setVisible(renderer == CustomRenderer::stat);
    m_listStack->setVisible(renderer == CustomRenderer::list);
    m_sparkStack->setVisible(renderer == CustomRenderer::sparkline);
    updateGeometry();
}

// The body text is kept and still goes into the configuration under GET; CustomService::fetch()
// uses it for POST alone.
void CustomEditor::methodChanged()
{
    m_bodyContainer->setVisible(EditorKit::selected(m_method, methods) == CustomMethod::post);
    updateGeometry();
}

void CustomEditor::refreshPlaceholders()
{
    // An address without a usable origin becomes an empty string here.
    const QString current = RequestChecks::origin(m_url->text()).value_or(QString());
    for (FieldRow* row : headerRows()) {
        const auto meta = m_headerMeta.find(row->fields().front());
        if (meta == m_headerMeta.end() || !meta->second.hadSecret)
            continue;
        // The emptiness test matters when the address is unusable: a stored value without an
        // origin would then compare equal to the empty current origin and be shown as available.
        const bool here = !meta->second.origin.isEmpty() && meta->second.origin == current;
        row->fields()[1]->setPlaceholderText(here ? storedPlaceholder : elsewherePlaceholder);
    }
}

void CustomEditor::setStatus(const QString& text)
{
    m_testStatus->setText(text);
}

// Paths of the renderers that aren't selected are left blank, so saving as List drops the paths
// that were entered for Stat.
CustomConfig CustomEditor::formConfig() const
{
    CustomConfig config;
    config.title = m_title->text().trimmed();
    config.url = m_url->text().trimmed();
    config.method = EditorKit::selected(m_method, methods);
    config.body = m_body->text();
    config.renderer = EditorKit::selected(m_renderer, renderers);
    // Text that isn't a whole number falls back to 300 seconds.
    config.refreshSeconds = EditorKit::wholeNumber(m_refresh->text()).value_or(300);
    // Clears whatever defaults CustomConfig may bring, so that only paths from the selected
    // section are filled in below. The item title is the exception and starts as "title".
    config.valuePath.clear();
    config.labelPath.clear();
    config.detailPath.clear();
    config.itemsPath.clear();
    config.itemTitlePath = QStringLiteral("title");
    config.itemSubtitlePath.clear();
    config.itemLinkPath.clear();
    config.valuesPath.clear();
    switch (config.renderer) {
    case CustomRenderer::stat:
        config.valuePath = m_statValue->text().trimmed();
        config.labelPath = m_statLabel->text().trimmed();
        config.detailPath = m_statDetail->text().trimmed();
        break;
    case CustomRenderer::list:
        config.itemsPath = m_items->text().trimmed();
        // An empty field keeps the default "title" set above. The text is taken as typed;
        // CustomService trims paths when it resolves them.
        if (!m_itemTitle->text().isEmpty())
            config.itemTitlePath = m_itemTitle->text();
        config.itemSubtitlePath = m_itemSubtitle->text().trimmed();
        config.itemLinkPath = m_itemLink->text().trimmed();
        break;
    case CustomRenderer::sparkline:
        config.valuesPath = m_values->text().trimmed();
        config.labelPath = m_sparkLabel->text().trimmed();
        config.detailPath = m_sparkDetail->text().trimmed();
        break;
    }
    return config;
}

// Takes a copy of the header rows in the order of headerRows(). The save callback relies on this
// order later, when it matches the copies with the rows by position.
std::vector<CustomEditor::RowState> CustomEditor::rowStates() const
{
    std::vector<RowState> rows;
    for (FieldRow* row : headerRows()) {
        RowState state;
        const auto meta = m_headerMeta.find(row->fields().front());
        // A row without metadata counts as new: a fresh id and no stored value.
        if (meta != m_headerMeta.end())
            state.meta = meta->second;
        else
            state.meta.id = QUuid::createUuid();
        state.name = row->fields()[0]->text().trimmed();
        // A value of nothing but spaces becomes empty here and so counts as not typed, which
        // leaves a stored value in use.
        state.typed = row->fields()[1]->text().trimmed();
        rows.push_back(std::move(state));
    }
    return rows;
}

// Returns the first problem found, going through the rows in order. A name without any value,
// typed or stored, is accepted.
std::optional<QString> CustomEditor::headerProblem(const std::vector<RowState>& rows) const
{
    const std::optional<QString> current = RequestChecks::origin(m_url->text());
    for (const RowState& row : rows) {
        // Rows without a name are dropped on save, so what their value field holds doesn't matter.
        if (row.name.isEmpty())
            continue;
        if (!RequestChecks::isToken(row.name))
            return QStringLiteral("The header name ") + quoted(row.name) +
                   QStringLiteral(" can't be used: a name is one word of letters, digits and "
                                  "- _ . without spaces.");
        if (!RequestChecks::isSafeHeaderValue(row.typed))
            return QStringLiteral("The value of the header ") + quoted(row.name) +
                   QStringLiteral(" can't hold line breaks.");
        if (!row.typed.isEmpty() && !current)
            return QStringLiteral("Add an http or https URL before saving header values: each "
                                  "value is kept for the address it is saved with.");
        if (row.typed.isEmpty() && row.meta.hadSecret && row.meta.origin != current)
            return QStringLiteral("Type the value of the header ") + quoted(row.name) +
                   QStringLiteral(" again: it was saved for another address and is not sent to "
                                  "this one.");
    }
    return std::nullopt;
}

// Calls done(false) at once when a header can't be saved; otherwise done runs from the batch
// callback. The rows, the configuration and the origin are captured as they are now, so edits made
// while the keyring answers don't alter what this save records.
void CustomEditor::prepareSave(SaveDone done)
{
    const std::vector<RowState> rows = rowStates();
    if (const std::optional<QString> problem = headerProblem(rows)) {
        setStatus(problem.value());
        return done(false);
    }
    // Where a named row has a typed value, headerProblem() has already made sure that an origin
    // exists, so the writes below don't go under an empty one.
    const QString current = RequestChecks::origin(m_url->text()).value_or(QString());

    // Typed values, each over its header's own item, as one batch: when one is refused, the
    // ones written before it get their old values back, so the keychain stays as the saved
    // configuration describes it. Only once every new value is stored do the old ones go:
    // those of removed rows, the ones a typed value replaced for another address, and any
    // under the account earlier versions used.
    Keychain::Batch batch;
    // Grows in step with batch.writes, so the index of a refused write also finds the header name
    // for the message.
    std::vector<QString> writtenNames;
    const auto forget = [&batch](const HeaderMeta& meta, const QString& keep) {
        if (!meta.hadSecret)
            return;
        if (meta.origin != keep)
            batch.forget.push_back(
                {CustomConfig::keychainAccount(meta.id, meta.origin), service(), std::nullopt});
        batch.forget.push_back(
            {CustomConfig::legacyKeychainAccount(meta.id), service(), std::nullopt});
    };
    CustomConfig config = formConfig();
    for (const HeaderMeta& meta : m_removed)
        forget(meta, QString());
    for (const RowState& row : rows) {
        // Clearing the name of a row works like deleting it: the header isn't saved and its stored
        // value goes.
        if (row.name.isEmpty()) {
            forget(row.meta, QString());
            continue;
        }
        // The value member stays empty, so the secret isn't written into the configuration;
        // hasSecret and origin tell where to find it.
        CustomConfig::Header header{row.meta.id, row.name, false, QString(), QString()};
        if (!row.typed.isEmpty()) {
            batch.writes.push_back(
                {CustomConfig::keychainAccount(row.meta.id, current), service(), row.typed});
            writtenNames.push_back(row.name);
            header.hasSecret = true;
            header.origin = current;
            forget(row.meta, current);
        } else if (row.meta.hadSecret) {
            // Nothing was typed, so the stored item stays as it is and keeps the origin it was
            // saved with.
            header.hasSecret = true;
            header.origin = row.meta.origin;
        }
        config.headers.push_back(std::move(header));
    }

    // Rows deleted while the batch runs are appended to m_removed. Counting now lets the callback
    // erase only the entries this batch dealt with: with two at the start and one added meanwhile,
    // two go and the third waits for the next save. After a failure none are erased, so a retry
    // includes them again.
    const std::size_t removedCount = m_removed.size();
    m_saving = batch.start(this, [this, done, rows, config, current, writtenNames,
                                  removedCount](const Keychain::Batch::Outcome& outcome) {
        m_saving.reset();
        if (outcome.result != Keychain::Result::Done) {
            setStatus(keyringRefusedText(writtenNames.at(outcome.refused), outcome.result));
            return done(false);
        }
        m_removed.erase(m_removed.begin(),
                        m_removed.begin() +
                            std::ptrdiff_t(std::min(removedCount, m_removed.size())));
        // The form now stands for what was saved.
        const std::vector<FieldRow*> shown = headerRows();
        for (std::size_t i = 0; i < shown.size() && i < rows.size(); ++i) {
            const auto meta = m_headerMeta.find(shown[i]->fields().front());
            if (meta == m_headerMeta.end() || rows[i].name.isEmpty())
                continue;
            // The typed value is now the stored one, for the new origin. A later save from the
            // same open form has to compare against that origin to pick the right items to delete.
            if (!rows[i].typed.isEmpty())
                meta->second = {rows[i].meta.id, true, current};
        }
        // Set before done(true), because the receiver may call apply() straight away.
        m_prepared = config;
        done(true);
    });
}

void CustomEditor::apply(WidgetConfig& config)
{
    // Only what prepareSave() stored: the keychain is never written from here.
    if (!m_prepared)
        return;
    config.custom = *m_prepared;
    // Handed over once: a second apply() without another successful prepareSave() changes nothing.
    m_prepared.reset();
}

// Works on copies of the form and skips headerProblem(), so a header that can't be sent shows up
// as the error thrown by the fetch.
void CustomEditor::runTest()
{
    setStatus(QStringLiteral("Testing\u2026"));
    const std::vector<RowState> rows = rowStates();
    // The service checks the headers as it would for the tile. Typed values go to it
    // directly; stored ones it reads from the keychain itself, off the main thread, and only
    // for the address they were saved for. Nothing is written.
    CustomConfig config = formConfig();
    std::map<QUuid, QString> typed;
    for (const RowState& row : rows) {
        if (row.name.isEmpty())
            continue;
        // Carries the origin the value was stored with, which the service compares with the
        // address under test.
        CustomConfig::Header header{row.meta.id, row.name, row.meta.hadSecret, QString(),
                                    row.meta.origin};
        if (!row.typed.isEmpty()) {
            // fetch() finds the typed value by id before it looks at the origin, so a new value
            // can be tried on a new address without saving it.
            header.hasSecret = true;
            header.origin.clear();
            typed[row.meta.id] = row.typed;
        }
        config.headers.push_back(std::move(header));
    }

    // The request and the keychain reads may block, hence the worker pool. The task captures
    // values only and touches no widget. It turns exceptions into an outcome, so the continuation
    // has one kind of result to deal with.
    QtConcurrent::run(&WorkerPools::blocking(), [config, typed] {
        try {
            return TestOutcome{CustomService::fetch(config, typed), {}};
        } catch (const std::exception& error) {
            return TestOutcome{std::nullopt, QString::fromUtf8(error.what())};
        } catch (...) {
            return TestOutcome{std::nullopt, QStringLiteral("The request failed.")};
        }
    }).then(this, [this](const TestOutcome& outcome) {
        // Passing this as the context runs the continuation on the editor's thread, where widgets
        // may be changed, and drops it if the editor is destroyed first.
        if (outcome.snapshot)
            setStatus(summary(*outcome.snapshot));
        else
            setStatus(QStringLiteral("Failed \u2014 ") + outcome.error);
        emit testFinished();
    });
}

// Says how much the response yielded, such as "OK — 3 items" for a list of three; a stat shows its
// value instead of a count.
QString CustomEditor::summary(const CustomSnapshot& snapshot)
{
    const QString ok = QStringLiteral("OK \u2014 ");
    switch (snapshot.renderer) {
    case CustomRenderer::list:
        return ok + QString::number(snapshot.items.size()) + QStringLiteral(" items");
    case CustomRenderer::sparkline:
        return ok + QString::number(snapshot.spark.size()) + QStringLiteral(" points");
    case CustomRenderer::stat:
        break;
    }
    return ok + snapshot.value.value_or(QString());
}
