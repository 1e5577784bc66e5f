/*
 * Builds one widget's settings window and runs its save in two steps. save() locks the Save button
 * and asks the editor to prepare; the editor's answer leads to finishSave(), which applies the
 * editor to the configuration, hands it to the callback and closes the window. m_saving marks the
 * time between the two steps: it blocks a second save, and it lets a late answer be dropped once
 * the window has closed.
 */
#include "WidgetSettingsController.h"

#include "look/ClosureButton.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/KindLooks.h"
#include "look/SettingsEditor.h"
#include "platform/Keychain.h"
#include "settings/WidgetEditors.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One lookup shared by all these windows. Titles are read in the constructor, so a lookup set
// later does not rename windows that already exist.
WidgetSettingsController::DefinitionTitle& definitionTitle()
{
    static WidgetSettingsController::DefinitionTitle lookup;
    return lookup;
}

QString titleFor(const WidgetSpec& spec)
{
    if (spec.kind == WidgetKind::template_) {
        const QString id = spec.config && spec.config->template_
                               ? spec.config->template_->definitionID
                               : QString();
        // The kind's own title is used when the lookup is not set, the widget has no definition
        // id, or the lookup has no answer for it.
        if (definitionTitle() && !id.isEmpty()) {
            if (const std::optional<QString> title = definitionTitle()(id))
                return *title;
        }
    }
    return spec.kind.title();
}

// Shown for a kind whose editor is not part of the build: nothing to set yet.
class NoSettingsEditor : public SettingsEditor {
public:
    NoSettingsEditor()
    {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(FormKit::hint(QStringLiteral("This widget has nothing to set here yet.")));
    }
    // Changes nothing, so Save on such a widget hands on the configuration as it was.
    void apply(WidgetConfig&) override {}
};

constexpr int footerHeight = 58;

} // namespace

WidgetSettingsController::WidgetSettingsController(const WidgetSpec& spec,
                                                   std::function<void(const WidgetConfig&)> onSave,
                                                   ConfigReader current, QWidget* parent)
    : SettingsWindow(titleFor(spec) + QStringLiteral(" settings"), windowSize(spec.kind), parent),
      m_kind(spec.kind), m_kindTitle(titleFor(spec)),
      m_isTemplate(spec.kind == WidgetKind::template_),
      m_baseConfig(spec.config.value_or(WidgetConfig{})), m_onSave(std::move(onSave)),
      m_current(std::move(current))
{
    m_editor = WidgetEditors::make(spec, m_baseConfig);
    if (!m_editor)
        m_editor = new NoSettingsEditor;
    build();
    setContentSize(windowSize(spec.kind));
}

QSize WidgetSettingsController::windowSize(WidgetKind kind)
{
    return KindLooks::of(kind).windowSize;
}

QString WidgetSettingsController::hint(WidgetKind kind)
{
    return KindLooks::of(kind).hint;
}

void WidgetSettingsController::setDefinitionTitleLookup(DefinitionTitle lookup)
{
    definitionTitle() = std::move(lookup);
}

QString WidgetSettingsController::subtitle() const
{
    if (m_isTemplate)
        return QStringLiteral("This widget is defined by a JSON file in your Widgets folder. Edit "
                              "it and refresh — no app rebuild needed.");
    return hint(m_kind);
}

void WidgetSettingsController::build()
{
    auto* heading = FormKit::heading(windowTitle());
    heading->setParent(this);
    auto* hint = FormKit::hint(subtitle());
    hint->setParent(this);
    FormKit::ScrollBody body = FormKit::scrollBody();
    body.scrollView->setParent(this);
    body.stack->addWidget(m_editor->body());

    m_cancel = makeCancelButton();
    m_save = makeDefaultButton(QStringLiteral("Save"), [this] { save(); });

    // The layout is computed once from the content size. A width of 500 gives an inner width of
    // 452, with 24 left on each side.
    const QSize size = contentSize();
    const int inner = size.width() - 48;
    heading->setGeometry(24, 22, inner, heading->sizeHint().height());
    // QRect::bottom() is one less than the true lower edge, hence the 1; the 4 is the gap. A
    // heading 30 high starts at 22, has its bottom() at 51 and puts the hint at 56.
    const int hintTop = heading->geometry().bottom() + 1 + 4;
    // An empty hint takes no height, so the body moves up. The lower bound of 120 keeps the text
    // from being measured at a tiny or negative width.
    const int hintHeight = subtitle().isEmpty() ? 0 : hint->heightForWidth(std::max(inner, 120));
    hint->setGeometry(24, hintTop, inner, hintHeight);
    const int bodyTop = hintTop + hintHeight + 16;
    const int footerTop = size.height() - footerHeight;
    body.scrollView->setGeometry(20, bodyTop, size.width() - 40, footerTop - bodyTop);
    QWidget* footer = addFooter(footerHeight, {m_save, m_cancel});
    m_saveStatus = FormKit::hint(QString());
    m_saveStatus->setParent(footer);
    // Leaves 200 of the inner width to the buttons, but keeps at least 80 for the text: 452 gives
    // 252.
    m_saveStatus->setGeometry(24, 0, std::max(inner - 200, 80), footerHeight);
    m_saveStatus->hide();
}

QString WidgetSettingsController::saveStatus() const
{
    // isVisible() is also false while the window itself is not shown, so the status is then empty
    // even during a save.
    return m_saveStatus->isVisible() ? m_saveStatus->text() : QString();
}

void WidgetSettingsController::save()
{
    if (m_saving)
        return;
    // Set before prepareSave(), so that an answer given from within that call is accepted too.
    m_saving = true;
    m_save->setEnabled(false);
    // Shown until the editor's secrets are stored; the window keeps answering meanwhile.
    m_saveStatus->setText(Keychain::waitingText());
    m_saveStatus->show();
    QPointer<WidgetSettingsController> self(this);
    m_editor->prepareSave([self](bool saved) {
        // Drops the answer if the window is gone or if closing it has already ended the save.
        if (self && self->m_saving)
            self->finishSave(saved);
    });
}

void WidgetSettingsController::endSaving()
{
    m_saving = false;
    m_saveStatus->hide();
    m_save->setEnabled(true);
}

void WidgetSettingsController::finishSave(bool saved)
{
    // Must come before close(): with m_saving cleared, windowWillClose() does not withdraw a save
    // that has just finished. After a failed save it also makes Save usable again, and the window
    // stays open.
    endSaving();
    if (!saved)
        return;
    // The editor writes its slots over the configuration as stored now, so that what the
    // tile kept while the window was open survives the save.
    WidgetConfig config = m_baseConfig;
    if (m_current) {
        if (std::optional<WidgetConfig> stored = m_current())
            config = std::move(*stored);
    }
    m_editor->apply(config);
    if (m_onSave)
        m_onSave(config);
    close();
}

void WidgetSettingsController::windowWillClose()
{
    if (!m_saving)
        return;
    // Clears m_saving first, so that an answer arriving during the withdrawal no longer reaches
    // finishSave().
    endSaving();
    m_editor->withdrawSave();
}
