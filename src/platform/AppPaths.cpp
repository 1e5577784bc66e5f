/*
 * Works out where the data folder lies, fills it from the legacy folder and clears out stale
 * temporary files. The other paths derive from dataDirectoryPath(), so the environment override
 * moves the legacy folder along with the data folder. File system errors are not reported to the
 * caller; the work goes on or stops quietly.
 */
#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Looks at a link itself, not at its target, so a dangling link counts as existing. A status that
// cannot be read counts as absent.
bool existsWithoutFollowing(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

QString AppPaths::dataDirectoryPath()
{
    const QString overridden = qEnvironmentVariable("VANTOBEL_DATA_DIR");
    // A relative override is resolved against the current directory: "run/../data" started in /tmp
    // becomes /tmp/data.
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Vantobel"));
}

QString AppPaths::applicationSupportDirectory()
{
    const QString path = dataDirectoryPath();
    QDir().mkpath(path);
    return path;
}

void AppPaths::removeLeftoverSaveFiles()
{
    // QSaveFile writes "<name>.XXXXXX" beside the file and renames it on commit.
    static const QRegularExpression leftover(QStringLiteral(
        R"(^(dashboard|dashboard-backup-[0-9-]+|cache|openmeteo-cache|zone-names)\.json\.[A-Za-z0-9]{6}$)"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir folder(dataDirectoryPath());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        // The name needs the six-character suffix, so "dashboard.json" itself is never matched.
        // The age test spares a save still in progress in another process.
        if (leftover.match(entry.fileName()).hasMatch() && entry.lastModified() < settled)
            QFile::remove(entry.filePath());
    }
}

QString AppPaths::legacyDataDirectory()
{
    // dir() of the data folder's path is its parent: /x/Vantobel leads to /x/Plaxa.
    return QFileInfo(dataDirectoryPath()).dir().filePath(QStringLiteral("Plaxa"));
}

void AppPaths::migrateLegacyDataIfNeeded()
{
    const fs::path legacy = nativePath(legacyDataDirectory());
    const fs::path current = nativePath(dataDirectoryPath());
    // The two paths are equal when the override itself names a folder called "Plaxa"; copying it
    // onto itself is avoided.
    if (!existsWithoutFollowing(legacy) || legacy == current)
        return;

    std::error_code ec;
    fs::create_directories(current, ec);

    // Hidden entries are listed too; a folder that cannot be listed copies nothing.
    fs::directory_iterator it(legacy, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path name = it->path().filename();
        if (name == ".DS_Store" || name == "Backup-before-fresh-preview")
            continue;
        // Only top-level names are compared, so a folder present on both sides is skipped whole
        // and not merged.
        const fs::path target = current / name;
        // Whatever already carries the name wins, even a dangling link.
        if (existsWithoutFollowing(target))
            continue;
        // A folder is copied whole; links are copied as links, not followed.
        std::error_code copyError;
        // The separate error code keeps one failed entry from ending the loop, which watches the
        // iterator's own.
        fs::copy(it->path(), target, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 copyError);
    }
}

QString AppPaths::firstFileIn(const QStringList& folders, const QString& fileName)
{
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        // An empty folder name would make QDir mean the current directory, so it is passed over.
        if (!folder.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}
