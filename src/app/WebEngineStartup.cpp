#include "WebEngineStartup.h"

#include "model/Dashboard.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickWindow>

#include <exception>
#include <variant>

namespace {

constexpr const char* glIntegrationVariable = "QT_XCB_GL_INTEGRATION";
bool setGlIntegration = false;
QtMessageHandler previousHandler = nullptr;

// The web engine still asks for its shared context as the application starts; without
// OpenGL the X11 plugin says so once. That is the intended state, not a fault to report.
void quietAboutMissingOpenGL(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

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
    if (dashboardHoldsWebTile(dashboardPath())) {
        // The web engine draws through OpenGL contexts shared with the widgets'.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return true;
    }
    // No OpenGL for the X11 plugin (a choice of the user's own stands), and Qt Quick, which
    // a web view draws with, in software.
    if (!qEnvironmentVariableIsSet(glIntegrationVariable)) {
        qputenv(glIntegrationVariable, "none");
        setGlIntegration = true;
        previousHandler = qInstallMessageHandler(&quietAboutMissingOpenGL);
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return false;
}

void WebEngineStartup::finish()
{
    if (setGlIntegration) {
        qunsetenv(glIntegrationVariable);
        setGlIntegration = false;
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
    }
}
