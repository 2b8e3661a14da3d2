#pragma once

// Files that a reader must neither wait for nor read, made as the whole-file reader opens and reads
// them (see Platform::wholeFileCalls): the real calls again when the object goes.

#include "testfiles.h"
#include "wholefilecalls.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// While it lives, a named pipe takes the place of the file at path the moment a reader opens it,
// after any look the reader took at the file before, as another program might put one there. A
// plain open of it would wait for a writer (keep a PipeRescue around the read).
class PipeAtOpen
{
public:
    explicit PipeAtOpen(const QString &path)
    {
        s_path = QFile::encodeName(path);
        Platform::wholeFileCalls().open = [](const char *name, int flags, mode_t mode) {
            if (s_path == name && (flags & O_ACCMODE) == O_RDONLY && ::unlink(name) == 0)
                ::mkfifo(name, 0600);
            return Platform::realWholeFileCalls().open(name, flags, mode);
        };
    }
    ~PipeAtOpen() { Platform::wholeFileCalls() = Platform::realWholeFileCalls(); }
    PipeAtOpen(const PipeAtOpen &) = delete;
    PipeAtOpen &operator=(const PipeAtOpen &) = delete;

private:
    static inline QByteArray s_path;
};

// While it lives, every file the reader reads is like one of the system's files that deliver only
// as something happens (/proc/kmsg): with O_NONBLOCK a read says at once that it would wait
// (EAGAIN); without it, the read would wait for ever, and is counted in waits() instead.
class ReadWouldWait
{
public:
    ReadWouldWait()
    {
        s_waits = 0;
        Platform::wholeFileCalls().read = [](int fd, void *, size_t) -> ssize_t {
            if (!(::fcntl(fd, F_GETFL) & O_NONBLOCK))
                ++s_waits;
            errno = EAGAIN;
            return -1;
        };
    }
    ~ReadWouldWait() { Platform::wholeFileCalls() = Platform::realWholeFileCalls(); }
    ReadWouldWait(const ReadWouldWait &) = delete;
    ReadWouldWait &operator=(const ReadWouldWait &) = delete;
    int waits() const { return s_waits; }

private:
    static inline int s_waits = 0;
};

// While it lives, the named fault ("pipe at open", "read waits"; any other text: none) meets the
// reader of the file at path, and a PipeRescue frees a reader caught in the open of a pipe there.
class ReadFault
{
public:
    ReadFault(const QString &path, const QString &fault) : m_rescue(path)
    {
        if (fault == QLatin1String("pipe at open"))
            m_pipe.emplace(path);
        else if (fault == QLatin1String("read waits"))
            m_waits.emplace();
    }
    // Whether the reader waited: in the open of a pipe, or in a read that would wait.
    bool waited() const { return m_rescue.rescued() || (m_waits && m_waits->waits() > 0); }

private:
    PipeRescue m_rescue;
    std::optional<PipeAtOpen> m_pipe;
    std::optional<ReadWouldWait> m_waits;
};
