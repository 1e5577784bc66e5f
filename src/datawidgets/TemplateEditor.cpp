/*
 * Builds a read-only settings page for one data widget. The constructor copies the config, looks
 * its definition up once in the shared store and lays out text made from both, so a later reload
 * does not change the labels already built here. The two buttons act on the store's folder and on
 * the store itself, and apply() hands the copied config back untouched.
 */
#include "TemplateEditor.h"

#include "datawidgets/TemplateStore.h"
#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/FormKit.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>

namespace {

// One process-wide slot, empty unless setFolderOpenerForTesting() fills it. Being a function-local
// static, it is constructed at first use, whatever the initialisation order of other globals.
std::function<void(const QString&)>& folderOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

const QString dot = QStringLiteral(" \u00B7 ");

} // namespace

TemplateEditor::TemplateEditor(const TemplateConfig& config)
    : m_config(config), m_definition(TemplateStore::shared().definition(config.definitionID)),
      m_openFolder(new ClosureButton(QStringLiteral("Open Widgets Folder"),
                                     [] {
                                         const QString folder = TemplateStore::shared().directory();
                                         // The slot is read at click time, so an opener set after
                                         // the editor was built still takes effect, and setting an
                                         // empty function brings the desktop service back.
                                         if (const auto& opener = folderOpener())
                                             opener(folder);
                                         else
                                             QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                                     })),
      m_reload(new ClosureButton(QStringLiteral("Reload Definitions"),
                                 [] { TemplateStore::shared().forceReload(); }))
{
    QVBoxLayout* stack = EditorKit::formStack(this, 8);
    EditorKit::addCaption(stack, QStringLiteral("Definition"));
    // summaryText() reads m_config and m_definition, which the initialiser list has already filled
    // by now.
    EditorKit::addHint(stack, summaryText());
    // Without a definition there is no request or renderer to describe; the branch also keeps the
    // dereferences below valid.
    if (!m_definition) {
        EditorKit::addHint(stack, QStringLiteral("Add a JSON file with this id to the Widgets "
                                                 "folder, then press Refresh or reopen Add "
                                                 "Widget."));
    } else {
        EditorKit::addCaption(stack, QStringLiteral("Request"));
        EditorKit::addHint(stack, m_definition->request.url);
        EditorKit::addCaption(stack, QStringLiteral("Display"));
        EditorKit::addHint(stack, refreshText(*m_definition) + dot + rendererText(*m_definition));
    }
    EditorKit::add(stack, EditorKit::row({m_openFolder, m_reload}, 8));
    EditorKit::addHint(stack, QStringLiteral("Edit the JSON file at ") +
                                  TemplateStore::shared().directory() +
                                  QStringLiteral(" and press Refresh in Vantobel to pick up "
                                                 "changes. No app rebuild is needed."));
}

QString TemplateEditor::summaryText() const
{
    const QString title =
        m_definition ? m_definition->title : QStringLiteral("Missing widget definition");
    const QString id =
        m_config.definitionID.isEmpty() ? QStringLiteral("no id") : m_config.definitionID;
    return title + dot + id;
}

QString TemplateEditor::refreshText(const TemplateDefinition& definition)
{
    // The same bounds and default as TemplateDefinition::refreshInterval(); change both together
    // or the page will state another interval than that method returns.
    const qint64 seconds =
        definition.refresh ? std::clamp<qint64>(*definition.refresh, 30, 86400) : 300;
    // Minutes are used only when they come out whole: 90 reads "Every 90 seconds", 300 reads
    // "Every 5 minutes" and 60 "Every 1 minute".
    if (seconds % 60 != 0)
        return QStringLiteral("Every ") + QString::number(seconds) + QStringLiteral(" seconds");
    return QStringLiteral("Every ") + QString::number(seconds / 60) + QStringLiteral(" minute") +
           (seconds == 60 ? QString() : QStringLiteral("s"));
}

QString TemplateEditor::rendererText(const TemplateDefinition& definition)
{
    const TemplateDefinition::Render& render = definition.render;
    const QString type = render.type.toLower();
    if (type == QLatin1String("stat"))
        return QStringLiteral("stat renderer");
    if (type == QLatin1String("sparkline"))
        return QStringLiteral("sparkline renderer");
    if (type == QLatin1String("table"))
        return QString::number(render.columns ? render.columns->size() : 0) +
               QStringLiteral(" columns \u00B7 table renderer");
    return QStringLiteral("up to ") + QString::number(render.limit.value_or(6)) +
           QStringLiteral(" rows \u00B7 list renderer");
}

void TemplateEditor::apply(WidgetConfig& config)
{
    // Only this member is written; the rest of the caller's config stays as it is.
    config.template_ = m_config;
}

void TemplateEditor::setFolderOpenerForTesting(std::function<void(const QString&)> opener)
{
    folderOpener() = std::move(opener);
}
