#include "ManagedListWindow.h"

#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/KeyEquivalent.h"
#include "look/SettingsAlerts.h"
#include "settings/BoardEditing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

constexpr const char* idProperty = "itemIdentifier";
constexpr int footerHeight = 54;

// Return in a field, while `when` holds, is the field's and not the window's "Done": claimed
// before the window's shortcut sees it. With `onPress`, the press itself runs it; without, the
// field gets the press as usual.
class ReturnKeptInField final : public QObject {
public:
    ReturnKeptInField(QObject* parent, std::function<bool()> when,
                      std::function<void()> onPress = {})
        : QObject(parent), m_when(std::move(when)), m_onPress(std::move(onPress))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool offer = event->type() == QEvent::ShortcutOverride;
        if ((offer || (m_onPress && event->type() == QEvent::KeyPress)) &&
            KeyEquivalent::isPlainReturn(static_cast<QKeyEvent*>(event)) && m_when()) {
            event->accept();
            if (!offer)
                m_onPress();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_when;
    std::function<void()> m_onPress;
};

} // namespace

ManagedListWindow::ManagedListWindow(BoardEditing& store, const Texts& texts, QSize contentSize,
                                     QWidget* parent)
    : SettingsWindow(texts.title, contentSize, parent), m_store(store)
{
    m_addField = FormKit::input(QString(), texts.addPlaceholder);
    m_addField->setFixedWidth(240);
    // Return in the add field, while it holds a name, adds that name there and then instead of
    // pressing "Done": the window stays open for the next one. With the field blank, Return is
    // the window's.
    m_addField->installEventFilter(new ReturnKeptInField(
        m_addField, [this] { return holdsNewName(); }, [this] { addFromField(); }));

    auto* heading = FormKit::heading(texts.title);
    heading->setParent(this);
    auto* hint = FormKit::hint(texts.hint);
    hint->setParent(this);

    FormKit::ScrollBody body = FormKit::scrollBody();
    body.scrollView->setParent(this);
    auto* rows = new QWidget;
    m_rowsStack = new QVBoxLayout(rows);
    m_rowsStack->setContentsMargins(0, 0, 0, 0);
    m_rowsStack->setSpacing(8);
    body.stack->addWidget(rows);
    body.stack->addSpacing(20 - body.stack->spacing());
    body.stack->addWidget(FormKit::caption(texts.addCaption));
    auto* addHolder = new QWidget;
    m_addRow = new QHBoxLayout(addHolder);
    m_addRow->setContentsMargins(0, 0, 0, 0);
    m_addRow->setSpacing(8);
    m_addRow->addWidget(m_addField, 0, Qt::AlignVCenter);
    body.stack->addWidget(addHolder);

    m_done = makeDefaultButton(QStringLiteral("Done"), [this] { close(); });
    // Nothing is pending, so Escape only closes, as "Done" does.
    m_done->setKeyEquivalent(QKeySequence(Qt::Key_Escape));

    const int width = contentSize.width();
    heading->setGeometry(24, 20, width - 48, heading->sizeHint().height());
    const int hintTop = heading->geometry().bottom() + 1 + 4;
    const int hintHeight = hint->heightForWidth(width - 48);
    hint->setGeometry(24, hintTop, width - 48, hintHeight);
    const int bodyTop = hintTop + hintHeight + 14;
    const int footerTop = contentSize.height() - footerHeight;
    body.scrollView->setGeometry(20, bodyTop, width - 40, footerTop - bodyTop);
    addFooter(footerHeight, {m_done});
}

std::vector<FieldRow*> ManagedListWindow::rows() const
{
    std::vector<FieldRow*> found;
    for (int i = 0; i < m_rowsStack->count(); ++i) {
        if (auto* row = qobject_cast<FieldRow*>(m_rowsStack->itemAt(i)->widget()))
            found.push_back(row);
    }
    return found;
}

void ManagedListWindow::reload()
{
    // Removing a field that is being edited ends its editing; that end renames nothing.
    m_reloading = true;
    while (QLayoutItem* item = m_rowsStack->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    buildRows();
    m_shown = shownState();
    m_reloading = false;
}

void ManagedListWindow::followStore()
{
    if (m_reloading || m_renaming || shownState() == m_shown)
        return;
    reload();
}

PaddedTextField* ManagedListWindow::nameField(const QUuid& id, const QString& name,
                                              const QString& placeholder)
{
    PaddedTextField* field = FormKit::input(name, placeholder);
    field->setProperty(idProperty, id.toString(QUuid::WithoutBraces).toUpper());
    // Return in a name field renames there and then; it is not the window's "Done", which
    // would close the window on a name just typed.
    field->installEventFilter(new ReturnKeptInField(field, [] { return true; }));
    QPointer<ManagedListWindow> self = this;
    // Return and the end of editing both land here; a second call with the same text stores
    // the same name again.
    connect(field, &QLineEdit::editingFinished, this, [self, field] {
        if (self)
            self->renameFrom(field);
    });
    return field;
}

void ManagedListWindow::appendRow(FieldRow* row)
{
    m_rowsStack->addWidget(row);
}

bool ManagedListWindow::holdsNewName() const
{
    return !m_addField->text().trimmed().isEmpty();
}

void ManagedListWindow::windowWillClose()
{
    // "Done", Escape and the close button add a name typed and not yet added: closing never
    // throws it away.
    if (holdsNewName())
        addFromField();
}

std::optional<QString> ManagedListWindow::takeNewName()
{
    const QString name = m_addField->text().trimmed();
    if (name.isEmpty()) {
        SettingsAlerts::beep();
        return std::nullopt;
    }
    return name;
}

void ManagedListWindow::renameFrom(QLineEdit* field)
{
    if (m_reloading)
        return;
    const QUuid id = QUuid::fromString(field->property(idProperty).toString());
    if (id.isNull())
        return;
    // The field keeps its focus and its place: the store's news of the rename is no reason to
    // rebuild the rows.
    m_renaming = true;
    rename(id, field);
    m_renaming = false;
    m_shown = shownState();
}
