#include "wholefile.h"

#include "filetexts.h"

#ifdef Q_OS_UNIX

#include "filetexts.h"
#include "wholefilecalls.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace Platform {

namespace {

int systemOpen(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

WholeFileCalls &calls()
{
    static WholeFileCalls current = realWholeFileCalls();
    return current;
}

// The system's own text for an error number, in the language its C library speaks here.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(WholeFileFailure *failure, const QString &reason, bool fileMayBeIncomplete = false)
{
    failure->reason = reason;
    failure->fileMayBeIncomplete = fileMayBeIncomplete;
    return false;
}

bool notRegularFile(WholeFileFailure *failure)
{
    failure->notRegularFile = true;
    return fail(failure, notRegularFileText());
}

// While it lives, a write past the file-size limit fails with EFBIG instead of ending the program.
class FileSizeSignalIgnored
{
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_set = ::sigaction(SIGXFSZ, &ignore, &m_saved) == 0;
    }
    ~FileSizeSignalIgnored()
    {
        if (m_set)
            ::sigaction(SIGXFSZ, &m_saved, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction m_saved {};
    bool m_set = false;
};

// Whether the system would let the saver follow the link at path (its own status: link): in a sticky
// folder that everyone may write, as /tmp, only a link of the saver's own or of the folder's owner,
// so that a link another user put there never leads a save to a file of the saver's.
bool mayFollow(const QByteArray &path, const struct stat &link)
{
    if (link.st_uid == ::geteuid())
        return true;
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return false;
    const mode_t openToAll = S_ISVTX | S_IWOTH;
    return (st.st_mode & openToAll) != openToAll || st.st_uid == link.st_uid;
}

// The file a path ends at: symbolic links are followed, a relative link from its own folder, so
// that the file a link names is replaced and the link stays. A link that names nothing yet gives
// the path the file is to have. A link the system would not follow (mayFollow) ends it with EACCES.
QByteArray finalPath(const QByteArray &path, int *error)
{
    QByteArray current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (!mayFollow(current, st)) {
            *error = EACCES;
            return QByteArray();
        }
        QByteArray target(st.st_size > 0 ? int(st.st_size) + 1 : 4096, '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size()) {
            *error = length < 0 ? errno : ENAMETOOLONG;
            return QByteArray();
        }
        target.truncate(int(length));
        if (!target.startsWith('/')) {
            const int slash = current.lastIndexOf('/');
            if (slash >= 0)
                target.prepend(current.left(slash + 1));
        }
        current = target;
    }
    *error = ELOOP;
    return QByteArray();
}

// A new file of a short name of its own in folder (never one that is there: made exclusively),
// open for writing and made with mode (as far as the umask or the folder's default access list
// allow); -1 with errno set when none can be made. Its name is short whatever the name of the file
// it is to replace, so that every legal name can be replaced.
int makeTemporary(const QByteArray &folder, mode_t mode, QByteArray *name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder + "~";
        for (int i = 0; i < 8; ++i)
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        candidate += ".tmp";
        const int fd = calls().open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    return -1;
}

// Writes every byte; false with errno set when a write fails. A write that takes nothing (as some
// user-space file systems answer) fails with EIO: asked again, it would be asked for ever. *done
// counts the bytes written.
bool writeAll(int fd, const QByteArray &bytes, qint64 *done)
{
    const char *data = bytes.constData();
    *done = 0;
    for (qint64 left = bytes.size(); left > 0;) {
        const ssize_t written = calls().write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
        *done += written;
    }
    return true;
}

// A file's access list as the system stores it: a version word, then entries of a tag, the rights
// and an id (little-endian); empty where the file has none or the file system stores none.
const char AccessListName[] = "system.posix_acl_access";
enum ListTag : quint16 { OwningGroupEntry = 0x04, MaskEntry = 0x10, OthersEntry = 0x20 };
constexpr int ListHeaderSize = 4;
constexpr int ListEntrySize = 8;

QByteArray accessList(const QByteArray &path)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), AccessListName, nullptr, 0);
        if (size <= 0)
            return QByteArray();
        QByteArray list(int(size), '\0');
        const ssize_t read = ::getxattr(path.constData(), AccessListName, list.data(), size_t(list.size()));
        if (read >= 0) {
            list.truncate(int(read));
            return list;
        }
        if (errno != ERANGE)
            return QByteArray();
    }
    return QByteArray();
}

// The rights of the list's entry of tag (there is one of each of these), 0 where it has none.
mode_t listRights(const QByteArray &list, ListTag tag)
{
    for (int at = ListHeaderSize; at + ListEntrySize <= list.size(); at += ListEntrySize) {
        if (qFromLittleEndian<quint16>(list.constData() + at) == tag)
            return qFromLittleEndian<quint16>(list.constData() + at + 2) & 07;
    }
    return 0;
}

void setListRights(QByteArray *list, ListTag tag, mode_t rights)
{
    for (int at = ListHeaderSize; at + ListEntrySize <= list->size(); at += ListEntrySize) {
        if (qFromLittleEndian<quint16>(list->constData() + at) == tag)
            qToLittleEndian<quint16>(quint16(rights & 07), list->data() + at + 2);
    }
}

// The old file's owner, group, access list and mode bits on the new one, as far as the saver and
// the file system let them be given: the owner only with the privilege to give files away, the
// group where the saver belongs to it. Whatever cannot be given is left. List and mode come only
// after the owner and group: until then the file is the saver's alone. Set-user-ID and
// set-group-ID stay only with the owner and group they were set for, and the group's rights never
// go to another group: a group not kept gets no more than anyone has (a named user or group of the
// list keeps its rights). Where the old file has no list the new one has none either (none that
// the folder's default list gave it); a list that cannot be set leaves the group the rights of its
// own entry, not those the list gave its named users and groups.
void keepAttributes(int fd, const struct stat *old, QByteArray list)
{
    if (calls().fchown(fd, old->st_uid, old->st_gid) != 0)
        calls().fchown(fd, uid_t(-1), old->st_gid);
    struct stat now;
    const bool known = ::fstat(fd, &now) == 0;
    const bool ownerKept = known && now.st_uid == old->st_uid;
    const bool groupKept = known && now.st_gid == old->st_gid;
    mode_t mode = old->st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID);
    if (!groupKept) {
        mode &= ~mode_t(S_ISGID);
        if (list.isEmpty())
            mode = (mode & ~mode_t(S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
        else
            setListRights(&list, OwningGroupEntry, listRights(list, OwningGroupEntry) & listRights(list, OthersEntry));
    }
    if (list.isEmpty()) {
        ::fremovexattr(fd, AccessListName);
    } else if (calls().fsetxattr(fd, AccessListName, list.constData(), size_t(list.size()), 0) != 0) {
        const mode_t groupRights = listRights(list, OwningGroupEntry) & listRights(list, MaskEntry);
        mode = (mode & ~mode_t(S_IRWXG)) | (groupRights << 3);
    }
    calls().fchmod(fd, mode);
}

// The old file's folder refuses a new file or the rename over the old one, although the file
// itself may be written.
// A new file's mode and access list as the system gives them in its folder (the umask, or the
// folder's default access list), taken from an empty file made there for the purpose and given to
// the written one, which stayed the saver's alone while its bytes went in. Where no such file can be
// made the written one stays the saver's alone.
void giveNewFileAttributes(int fd, const QByteArray &folder)
{
    QByteArray probe;
    const int probeFd = makeTemporary(folder, 0666, &probe);
    if (probeFd < 0)
        return;
    struct stat st;
    const bool known = ::fstat(probeFd, &st) == 0;
    const QByteArray list = accessList(probe);
    ::close(probeFd);
    ::unlink(probe.constData());
    if (!known)
        return;
    if (list.isEmpty())
        ::fremovexattr(fd, AccessListName);
    else
        calls().fsetxattr(fd, AccessListName, list.constData(), size_t(list.size()), 0);
    calls().fchmod(fd, st.st_mode & 07777);
}

bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Takes the file's lock for a write, waiting as long as another writer of it may take
// (LockWaitMs); false when another program holds it longer. On a file system without such locks
// the file is written unlocked.
constexpr int LockWaitMs = 5000;
constexpr int LockPollMs = 10;

bool lockForWriting(int fd)
{
    for (int waited = 0;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (waited >= LockWaitMs)
            return false;
        const timespec pause{0, LockPollMs * 1000000L};
        ::nanosleep(&pause, nullptr);
        waited += LockPollMs;
    }
}

// The file written where it is, under its lock (so that two such writes never mix): every byte
// written and on the disk first, then the file cut to its new length. Owner and group stay the
// file's own; its mode too: where the system took set-user-ID or set-group-ID off for the write,
// they are set again as far as the saver may. Once a byte may have changed, a failure says that
// the file may be incomplete.
bool writeInPlace(const QByteArray &target, const QByteArray &bytes, WholeFileFailure *failure)
{
    // Not waiting in the open of a pipe that took the file's place since it was looked at.
    const int fd = calls().open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return fail(failure, systemReason(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegularFile(failure);
    }
    if (!lockForWriting(fd)) {
        ::close(fd);
        failure->locked = true;
        return fail(failure, lockedFileText());
    }
    qint64 done = 0;
    bool written = writeAll(fd, bytes, &done);
    int error = written ? 0 : errno;
    bool changed = done > 0;
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    if (written && ::ftruncate(fd, off_t(bytes.size())) != 0) {
        written = false;
        error = errno;
    }
    changed = changed || (written && st.st_size != bytes.size());
    struct stat after;
    if (written && ::fstat(fd, &after) == 0 && (after.st_mode & 07777) != (st.st_mode & 07777))
        calls().fchmod(fd, st.st_mode & 07777);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        return fail(failure, systemReason(error), changed);
    return true;
}

}

WholeFileCalls realWholeFileCalls()
{
    return WholeFileCalls{systemOpen, ::write, ::fchown, ::fchmod, ::rename, ::fsetxattr, ::read};
}

WholeFileCalls &wholeFileCalls()
{
    return calls();
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, WholeFileFailure *failure)
{
    *failure = WholeFileFailure();
    const FileSizeSignalIgnored fileSizeSignal;
    int error = 0;
    const QByteArray target = finalPath(QFile::encodeName(path), &error);
    if (target.isEmpty())
        return fail(failure, systemReason(error ? error : ENOENT));
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(failure, systemReason(errno));
    // A pipe would hold the open until something reads it; a folder or device is no file to replace.
    if (exists && !S_ISREG(old.st_mode))
        return notRegularFile(failure);
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(failure, systemReason(errno));
    const QByteArray oldList = exists ? accessList(target) : QByteArray();

    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    QByteArray temporary;
    // The saver's alone until it has the old file's owner and group, or a new file's mode.
    const int fd = makeTemporary(folder, 0600, &temporary);
    if (fd < 0) {
        error = errno;
        return exists && folderRefuses(error) ? writeInPlace(target, bytes, failure)
                                              : fail(failure, systemReason(error));
    }
    // Every byte down and on the disk before the new file takes the old one's place; on any failure
    // the temporary file goes and the old file stays as it was.
    qint64 done = 0;
    bool written = writeAll(fd, bytes, &done);
    if (written) {
        if (exists)
            keepAttributes(fd, &old, oldList);
        else
            giveNewFileAttributes(fd, folder);
        written = ::fsync(fd) == 0;
    }
    error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && calls().rename(temporary.constData(), target.constData()) != 0) {
        written = false;
        error = errno;
        if (exists && (error == EPERM || error == EACCES)) {
            ::unlink(temporary.constData());
            return writeInPlace(target, bytes, failure);
        }
    }
    if (!written) {
        ::unlink(temporary.constData());
        return fail(failure, systemReason(error));
    }
    // The new name on the disk too; a folder that cannot be synced changes nothing written.
    const int folderFd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

}

#else

#include "datapaths.h"
#include "filetexts.h"

#include <QSaveFile>

namespace Platform {

bool writeWholeFile(const QString &path, const QByteArray &bytes, WholeFileFailure *failure)
{
    *failure = WholeFileFailure();
    const FileState::Kind kind = fileState(path).kind;
    if (kind != FileState::Missing && kind != FileState::Regular) {
        failure->reason = notRegularFileText();
        failure->notRegularFile = true;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure->reason = file.errorString();
        return false;
    }
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            failure->reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.commit()) {
        failure->reason = file.errorString();
        return false;
    }
    return true;
}

}

#endif

namespace Platform {

QString incompleteFileText()
{
    return QStringLiteral("The write stopped part way while the file was written in place: the file on disk may be "
                          "incomplete. The data stay in the program: save them to another file.");
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    WholeFileFailure failure;
    const bool written = writeWholeFile(path, bytes, &failure);
    *reason = failure.reason;
    if (failure.fileMayBeIncomplete)
        *reason += QLatin1Char('\n') + incompleteFileText();
    return written;
}

}
