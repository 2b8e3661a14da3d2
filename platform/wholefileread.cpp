#include "wholefileread.h"

#include "filetexts.h"

#include <QFile>

#ifdef Q_OS_UNIX

#include "wholefilecalls.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#else

#include "datapaths.h"

#endif

namespace Platform {

namespace {

WholeFileRead refused(WholeFileRead::Status status, const QString &reason)
{
    WholeFileRead read;
    read.status = status;
    read.reason = reason;
    return read;
}

WholeFileRead tooLarge(qint64 maxSize)
{
    return refused(WholeFileRead::TooLarge, tooLargeFileText().arg(maxSize));
}

// The bytes read, judged by what the reader takes.
WholeFileRead judged(const QByteArray &bytes, qint64 maxSize)
{
    if (bytes.size() > maxSize)
        return tooLarge(maxSize);
    if (bytes.isEmpty())
        return refused(WholeFileRead::Empty, emptyFileText());
    WholeFileRead read;
    read.status = WholeFileRead::Ok;
    read.bytes = bytes;
    return read;
}

}

#ifdef Q_OS_UNIX

WholeFileRead readWholeFile(const QString &path, qint64 maxSize)
{
    // O_NONBLOCK stays on while reading: a regular file reads as ever, and a file of the system's
    // that would wait for something to happen (as /proc/kmsg) says so instead.
    const int fd = wholeFileCalls().open(QFile::encodeName(path).constData(),
                                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return refused(WholeFileRead::Unreadable, systemReason(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refused(WholeFileRead::Unreadable, systemReason(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(WholeFileRead::NotRegularFile, notRegularFileText());
    }
    // A write in place holds the file's lock until every byte is there and the file has its length.
    if (!lockWholeFile(fd, LOCK_SH)) {
        ::close(fd);
        return refused(WholeFileRead::Locked, lockedFileText());
    }
    // Its size under the lock; read to the end, one byte past the limit at most all the same: a file
    // of the system's tells no size, and one written by a program that takes no lock may grow.
    const bool sized = ::fstat(fd, &st) == 0;
    const int statError = errno;
    if (!sized || st.st_size > maxSize) {
        ::close(fd);
        return sized ? tooLarge(maxSize) : refused(WholeFileRead::Unreadable, systemReason(statError));
    }
    QByteArray bytes;
    int error = 0;
    for (;;) {
        const qint64 room = maxSize + 1 - bytes.size();
        if (room <= 0)
            break;
        const int at = bytes.size();
        bytes.resize(at + int(qMin<qint64>(room, 1 << 16)));
        const ssize_t got = wholeFileCalls().read(fd, bytes.data() + at, size_t(bytes.size() - at));
        const int readError = got < 0 ? errno : 0;
        bytes.resize(at + int(qMax<ssize_t>(got, 0)));
        if (readError == EINTR)
            continue;
        error = readError;
        if (got <= 0)
            break;
    }
    ::close(fd);
    if (error)
        return refused(WholeFileRead::Unreadable, systemReason(error));
    return judged(bytes, maxSize);
}

#else

WholeFileRead readWholeFile(const QString &path, qint64 maxSize)
{
    const FileState state = fileState(path);
    if (state.kind == FileState::Folder || state.kind == FileState::Other)
        return refused(WholeFileRead::NotRegularFile, notRegularFileText());
    if (state.size > maxSize)
        return tooLarge(maxSize);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(WholeFileRead::Unreadable, file.errorString());
    const QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(WholeFileRead::Unreadable, file.errorString());
    return judged(bytes, maxSize);
}

#endif

}
