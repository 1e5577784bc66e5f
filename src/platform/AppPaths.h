#pragma once

#include <QString>
#include <QStringList>

// Where the application keeps its files: the data folder "Vantobel" in the XDG data home
// (VANTOBEL_DATA_DIR replaces the whole path, for tests and development), and the data
// folder of the application's earlier name, "Plaxa", beside it.
class AppPaths {
public:
    AppPaths() = delete;

    // The data folder, created with any missing parents on each call; a failure to create
    // it is ignored and the path returned all the same. Callers append their own names
    // ("dashboard.json", "cache.json", "Widgets", …).
    static QString applicationSupportDirectory();

    // Copies into the data folder every entry of the legacy folder that the data folder
    // lacks, except ".DS_Store" and "Backup-before-fresh-preview". Runs at every launch while
    // the legacy folder exists and leaves it in place; errors are ignored entry by entry.
    static void migrateLegacyDataIfNeeded();

    // Removes what an interrupted atomic save of our files leaves behind in the data folder
    // ("cache.json.Xy12Ab" and the like), once it is a minute old: a copy of the app that is
    // saving right now keeps its file.
    static void removeLeftoverSaveFiles();

    // The legacy folder: "Plaxa" in the parent of the data folder.
    static QString legacyDataDirectory();

    // The path of `fileName` in the first of `folders` that holds it as a file (a run-time
    // module beside the executable or in the build's folder); empty when none does.
    static QString firstFileIn(const QStringList& folders, const QString& fileName);

private:
    static QString dataDirectoryPath();
};
