#pragma once

// Files that a reader must neither wait for nor read, made as the whole-file reader opens and reads
// them (see Platform::wholeFileCalls): the real calls again when the object goes.

#include "testfiles.h"
#include "wholefilecalls.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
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

// While it lives, another program takes the file at path the moment a reader opens it, before the
// reader looks at it: it locks the file and writes "12345678" over its first bytes in place, in two
// halves a moment apart, and cuts the file to them before it lets go of the lock; or, keepsLock,
// it keeps the lock for longer than a reader waits for one (and lets go some seconds later, so that
// a reader that would wait for ever fails the test instead of hanging it).
class WrittenElsewhere
{
public:
    WrittenElsewhere(const QString &path, bool keepsLock)
    {
        s_path = QFile::encodeName(path);
        s_keepsLock = keepsLock;
        s_fd = -1;
        Platform::wholeFileCalls().open = [](const char *name, int flags, mode_t mode) {
            if (s_path == name && (flags & O_ACCMODE) == O_RDONLY && s_fd < 0) {
                s_fd = ::open(name, O_WRONLY | O_CLOEXEC);
                if (s_fd >= 0 && ::flock(s_fd, LOCK_EX) == 0 && !s_keepsLock)
                    (void)!::pwrite(s_fd, "1234", 4, 0);
            }
            return Platform::realWholeFileCalls().open(name, flags, mode);
        };
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(s_keepsLock ? 20000 : 300), [this] { return m_stop; });
            if (s_fd < 0)
                return;
            if (!s_keepsLock && ::pwrite(s_fd, "5678", 4, 4) == 4)
                (void)!::ftruncate(s_fd, 8);
            ::close(s_fd);
        });
    }
    ~WrittenElsewhere()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        Platform::wholeFileCalls() = Platform::realWholeFileCalls();
    }
    WrittenElsewhere(const WrittenElsewhere &) = delete;
    WrittenElsewhere &operator=(const WrittenElsewhere &) = delete;

private:
    static inline QByteArray s_path;
    static inline bool s_keepsLock = false;
    static inline std::atomic<int> s_fd{-1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

// While it lives, the file at path grows by four bytes as the reader first reads it, after any
// look the reader took at it.
class GrowsWhenRead
{
public:
    explicit GrowsWhenRead(const QString &path)
    {
        s_path = QFile::encodeName(path);
        s_grown = false;
        Platform::wholeFileCalls().read = [](int fd, void *data, size_t size) -> ssize_t {
            if (!s_grown) {
                s_grown = true;
                const int other = ::open(s_path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (other >= 0) {
                    (void)!::write(other, "more", 4);
                    ::close(other);
                }
            }
            return Platform::realWholeFileCalls().read(fd, data, size);
        };
    }
    ~GrowsWhenRead() { Platform::wholeFileCalls() = Platform::realWholeFileCalls(); }
    GrowsWhenRead(const GrowsWhenRead &) = delete;
    GrowsWhenRead &operator=(const GrowsWhenRead &) = delete;

private:
    static inline QByteArray s_path;
    static inline bool s_grown = false;
};

// While it lives, the named fault meets the reader of the file at path: "pipe at open" (PipeAtOpen),
// "read waits" (ReadWouldWait), "written in place" or "lock kept" (WrittenElsewhere), "grows"
// (GrowsWhenRead); any other text: none. A PipeRescue frees a reader caught in the open of a pipe.
class ReadFault
{
public:
    ReadFault(const QString &path, const QString &fault) : m_rescue(path)
    {
        if (fault == QLatin1String("pipe at open"))
            m_pipe.emplace(path);
        else if (fault == QLatin1String("read waits"))
            m_waits.emplace();
        else if (fault == QLatin1String("written in place") || fault == QLatin1String("lock kept"))
            m_writer.emplace(path, fault == QLatin1String("lock kept"));
        else if (fault == QLatin1String("grows"))
            m_grows.emplace(path);
    }
    // Whether the reader waited: in the open of a pipe, or in a read that would wait.
    bool waited() const { return m_rescue.rescued() || (m_waits && m_waits->waits() > 0); }

private:
    PipeRescue m_rescue;
    std::optional<PipeAtOpen> m_pipe;
    std::optional<ReadWouldWait> m_waits;
    std::optional<WrittenElsewhere> m_writer;
    std::optional<GrowsWhenRead> m_grows;
};
