#include "WebEngineStartup.h"

#include <QOpenGLContext>
#include <QtGlobal>

namespace {

constexpr const char* glIntegrationVariable = "QT_XCB_GL_INTEGRATION";
bool setGlIntegration = false;

} // namespace

void WebEngineStartup::prepare()
{
    if (!qEnvironmentVariableIsSet(glIntegrationVariable)) {
        qputenv(glIntegrationVariable, "none");
        setGlIntegration = true;
    }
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
