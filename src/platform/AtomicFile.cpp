#include "AtomicFile.h"

#include <QSaveFile>

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // The temporary file goes with `file` unless it was committed.
    const auto fail = [&] {
        if (error) {
            *error = file.errorString();
            // Callers take an empty reason for success.
            if (error->isEmpty())
                *error = QStringLiteral("the file could not be written");
        }
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    // Unbuffered, a write goes straight to the system, which may take part of it: the rest is
    // offered again, so that the call that takes nothing carries the system's reason.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return fail();
        written += count;
    }
    return file.commit() || fail();
}
