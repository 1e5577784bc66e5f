#pragma once

#include <csignal>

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
