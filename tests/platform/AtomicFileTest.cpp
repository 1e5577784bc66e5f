#include "platform/AtomicFile.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A layout-sized text: larger than what a full disk has room for, smaller than a write buffer.
const QByteArray newText = QByteArray(6000, 'n');
const QByteArray oldText = QByteArray("{\"version\": 2}\n").repeated(20);

} // namespace

// A write the disk cannot take fails with the system's reason, leaves the old file as it was
// and no temporary file beside it.
TEST(AtomicFile, AWriteTheDiskRefusesLeavesTheOldFileWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dashboard.json"));
    ASSERT_TRUE(AtomicFile::write(path, oldText));
    EXPECT_EQ(readAll(path), oldText);

    QString error;
    {
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(AtomicFile::write(path, newText, &error));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readAll(path), oldText);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("dashboard.json")});

    // An empty text is a text like any other.
    EXPECT_TRUE(AtomicFile::write(path, QByteArray()));
    EXPECT_EQ(readAll(path), QByteArray());
    // A folder that does not exist.
    EXPECT_FALSE(
        AtomicFile::write(folder.filePath(QStringLiteral("none/x.json")), oldText, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The same on a real full file system: a small tmpfs in a mount namespace of a child process.
// Skipped where the system allows no such mount (an unprivileged run, a container without the
// capability).
TEST(AtomicFile, AFullFileSystemLeavesTheOldFileWhole)
{
    QTemporaryDir folder;
    const QByteArray mountPoint = QFile::encodeName(folder.path());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=96k") != 0)
            _exit(77);
        const QString path = folder.filePath(QStringLiteral("dashboard.json"));
        if (!AtomicFile::write(path, oldText))
            _exit(2);
        // Fill what is left.
        QFile filler(folder.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            _exit(3);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        QString error;
        const bool written = AtomicFile::write(path, newText, &error);
        const bool whole = readAll(path) == oldText;
        const QByteArray text = error.toUtf8();
        if (write(report[1], text.constData(), size_t(text.size())) < 0)
            _exit(4);
        _exit(written ? 5 : whole ? 0 : 6);
    }
    close(report[1]);
    QByteArray error;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, n);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "5: written, 6: the old file was changed";
    EXPECT_EQ(QString::fromUtf8(error), QString::fromLocal8Bit(std::strerror(ENOSPC)));
}
