#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <optional>

#include <sys/resource.h>

// A full disk, as far as this process sees it: while this lives no file it writes grows past
// `bytes`. The kernel refuses the write that would pass the limit ("File too large") instead
// of sending SIGXFSZ; what fits is written, as on a disk with that much room left. Needs no
// privilege, and holds for every thread of the process: keep it to the writes under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds (a hard limit below it, say, makes it fail).
    bool active() const { return m_active; }
    // Space comes back.
    void lift()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        m_active = false;
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
        m_oldHandler = SIG_ERR;
    }

private:
    rlimit m_old{};
    bool m_active = false;
    void (*m_oldHandler)(int) = SIG_ERR;
};

// The writes of one file made to fail until lifted: by a full disk (room for no more than the
// file holds now) or by a folder in the file's place, which no one, root included, can write a
// file over.
class BlockedFile {
public:
    BlockedFile(const QString& path, bool fullDisk) : m_path(path)
    {
        if (fullDisk) {
            m_full.emplace(rlim_t(QFileInfo(path).size()));
            m_blocked = m_full->active();
        } else {
            m_blocked = QFile::remove(path) && QDir().mkdir(path);
        }
    }

    // Whether the block holds.
    bool blocked() const { return m_blocked; }
    // Space comes back, or the folder goes; false when the folder could not be removed.
    bool lift()
    {
        m_blocked = false;
        if (m_full) {
            m_full.reset();
            return true;
        }
        return QDir().rmdir(m_path);
    }

private:
    QString m_path;
    std::optional<FileSizeLimit> m_full;
    bool m_blocked = false;
};
