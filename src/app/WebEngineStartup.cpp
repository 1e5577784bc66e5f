#include "WebEngineStartup.h"

#include "model/Dashboard.h"
#include "platform/AppPaths.h"
#include "web/WebEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QQuickWindow>

#include <exception>
#include <variant>

namespace {

constexpr const char* glIntegrationVariable = "QT_XCB_GL_INTEGRATION";
bool setGlIntegration = false;

bool holdsWebTile(const std::vector<DashboardSection>& sections)
{
    for (const DashboardSection& section : sections)
        for (const WidgetSpec& widget : section.widgets)
            if (widget.kind == WidgetKind::web)
                return true;
    return false;
}

} // namespace

bool WebEngineStartup::dashboardHoldsWebTile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        const DashboardDocument document = DashboardDocument::fromBytes(file.readAll());
        if (const auto* layout = std::get_if<DashboardLayout>(&document.content))
            return holdsWebTile(layout->sections);
        for (const DashboardBoard& board : std::get<DashboardCollection>(document.content).boards)
            if (holdsWebTile(board.layout.sections))
                return true;
    } catch (const std::exception&) {
        // The store repairs or replaces an unreadable file; it holds no web tile then.
    }
    return false;
}

QString WebEngineStartup::dashboardPath()
{
    return QDir(AppPaths::applicationSupportDirectory()).filePath(QStringLiteral("dashboard.json"));
}

bool WebEngineStartup::prepare()
{
    if (dashboardHoldsWebTile(dashboardPath()) && WebEngineModule::loadEarly()) {
        // The web engine draws through OpenGL contexts shared with the widgets'.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return true;
    }
    // No OpenGL for the X11 plugin (a choice of the user's own stands), and Qt Quick, which
    // a web view draws with, in software.
    if (!qEnvironmentVariableIsSet(glIntegrationVariable)) {
        qputenv(glIntegrationVariable, "none");
        setGlIntegration = true;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return false;
}

void WebEngineStartup::finish()
{
    if (setGlIntegration) {
        // The X11 plugin picks its OpenGL integration when first asked; asked now, it settles
        // on none while the variable still says so, and a web page opened later finds no
        // OpenGL to set up.
        QOpenGLContext::supportsThreadedOpenGL();
        qunsetenv(glIntegrationVariable);
        setGlIntegration = false;
    }
}
