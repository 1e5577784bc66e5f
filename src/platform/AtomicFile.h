#pragma once

#include <QByteArray>
#include <QString>

// The one way our files are replaced: the new text goes into a temporary file beside the old
// one, which takes the old one's place only once all of it is on disk. Any failure leaves the
// old file whole.
//
// Qt 6.4's QSaveFile, opened buffered, takes a write of a few kilobytes into memory and
// reports success; a full disk then shows only when commit() flushes, and commit() still
// renames the empty temporary file over the good one. Hence unbuffered, with every count
// checked.
class AtomicFile {
public:
    AtomicFile() = delete;

    // Whether `path` now holds exactly `bytes`. On a failure `error`, when given, gets the
    // system's reason ("No space left on device", "Permission denied"). The folder must
    // exist. Safe on any thread.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};
