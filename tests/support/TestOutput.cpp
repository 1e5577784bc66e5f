/*
 * Joins a path to the build's output folder and creates its missing parent folders.
 */
#include "TestOutput.h"

#include <QDir>
#include <QFileInfo>

QString TestOutput::path(const QString& relative)
{
    const QString full = QDir(QStringLiteral(VANTOBEL_TEST_OUTPUT_DIR)).filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}
