#include "wholefile.h"

#include "filetexts.h"

namespace Platform {
namespace {

bool fail(WholeFileFailure *failure, WholeFileFailure::Kind kind, const QString &reason)
{
    failure->kind = kind;
    failure->reason = reason;
    return false;
}

}
}

#ifdef Q_OS_UNIX

#include "wholefilecalls.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Failed with the system's reason for error: the old file as it was.
bool fail(WholeFileFailure *failure, int error)
{
    return fail(failure, WholeFileFailure::Failed, systemReason(error));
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

// An access list, freed when it goes; null where there is none.
struct FreeList {
    void operator()(void *list) const { acl_free(list); }
};
using AccessList = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeList>;

// The file's access list where it has one beyond its mode; null where it has none or the file system
// keeps none.
AccessList accessList(const QByteArray &path)
{
    AccessList list(acl_get_file(path.constData(), ACL_TYPE_ACCESS));
    if (list && acl_equiv_mode(list.get(), nullptr) == 0)
        list.reset();
    return list;
}

// The list's entry of tag (there is one of each of these), null where it has none.
acl_entry_t entryOf(acl_t list, acl_tag_t tag)
{
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t entryTag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &entryTag) == 0 && entryTag == tag)
            return entry;
    }
    return nullptr;
}

// The rights of the list's entry of tag as mode bits (read 4, write 2, execute 1); 0 where it has none.
mode_t listRights(acl_t list, acl_tag_t tag)
{
    const acl_entry_t entry = entryOf(list, tag);
    acl_permset_t rights = nullptr;
    if (!entry || acl_get_permset(entry, &rights) != 0)
        return 0;
    return (acl_get_perm(rights, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(rights, ACL_WRITE) == 1 ? 2 : 0)
           | (acl_get_perm(rights, ACL_EXECUTE) == 1 ? 1 : 0);
}

void setListRights(acl_t list, acl_tag_t tag, mode_t bits)
{
    const acl_entry_t entry = entryOf(list, tag);
    acl_permset_t rights = nullptr;
    if (!entry || acl_get_permset(entry, &rights) != 0)
        return;
    acl_clear_perms(rights);
    if (bits & 4)
        acl_add_perm(rights, ACL_READ);
    if (bits & 2)
        acl_add_perm(rights, ACL_WRITE);
    if (bits & 1)
        acl_add_perm(rights, ACL_EXECUTE);
    acl_set_permset(entry, rights);
}

// The old file's owner, group, access list and mode bits on the new one, as far as the saver and
// the file system let them be given: the owner only with the privilege to give files away, the
// group where the saver belongs to it. Whatever cannot be given is left. List and mode come only
// after the owner and group: until then the file is the saver's alone. Set-user-ID and
// set-group-ID stay only with the owner and group they were set for, and the group's rights never
// go to another group: a group not kept gets no more than anyone has (a named user or group of the
// list keeps its rights). Where the old file has no list the new one has none either (none that
// the folder's default list gave it); a list that cannot be set leaves the group the rights of its
// own entry, not those the list gave its named users and groups. True where the owner was kept.
bool keepAttributes(int fd, const struct stat *old, acl_t list)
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
        if (!list)
            mode = (mode & ~mode_t(S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
        else
            setListRights(list, ACL_GROUP_OBJ, listRights(list, ACL_GROUP_OBJ) & listRights(list, ACL_OTHER));
    }
    if (!list) {
        // A list of no more than the mode the file has now takes the place of any it was made with.
        const AccessList none(known ? acl_from_mode(now.st_mode) : nullptr);
        if (none)
            acl_set_fd(fd, none.get());
    } else if (calls().setAccessList(fd, list) != 0) {
        const mode_t groupRights = listRights(list, ACL_GROUP_OBJ) & listRights(list, ACL_MASK);
        mode = (mode & ~mode_t(S_IRWXG)) | (groupRights << 3);
    }
    calls().fchmod(fd, mode);
    return ownerKept;
}

// The old file's folder refuses a new file or the rename over the old one, although the file
// itself may be written.
bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// How long a lock another program holds may hold up a write in place or a read.
constexpr int LockWaitMs = 5000;
constexpr int LockPollMs = 10;

// The file written where it is, under its lock (so that two such writes never mix, and a read never
// sees one half done): every byte written and on the disk first, then the file cut to its new length.
// Owner and group stay the file's own; its mode too: where the system took set-user-ID or
// set-group-ID off for the write, they are set again as far as the saver may. Mode and size are
// read once the lock is held, so that a write that waited for another never takes the mode that one
// left while it wrote. Once a byte may have changed, a failure says that the file may be incomplete.
bool writeInPlace(const QByteArray &target, const QByteArray &bytes, WholeFileFailure *failure)
{
    // Not waiting in the open of a pipe that took the file's place since it was looked at.
    const int fd = calls().open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return fail(failure, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(failure, WholeFileFailure::NotRegularFile, notRegularFileText());
    }
    if (!lockWholeFile(fd, LOCK_EX)) {
        ::close(fd);
        return fail(failure, WholeFileFailure::Locked, lockedFileText());
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(failure, error);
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
        return fail(failure, changed ? WholeFileFailure::Incomplete : WholeFileFailure::Failed, systemReason(error));
    return true;
}

}

WholeFileCalls realWholeFileCalls()
{
    return WholeFileCalls{systemOpen, ::write, ::fchown, ::fchmod, ::rename, ::acl_set_fd, ::read};
}

WholeFileCalls &wholeFileCalls()
{
    return calls();
}

bool lockWholeFile(int fd, int operation)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        const timespec pause{0, LockPollMs * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, WholeFileFailure *failure)
{
    *failure = WholeFileFailure();
    const FileSizeSignalIgnored fileSizeSignal;
    int error = 0;
    const QByteArray target = finalPath(QFile::encodeName(path), &error);
    if (target.isEmpty())
        return fail(failure, error ? error : ENOENT);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(failure, errno);
    // A pipe would hold the open until something reads it; a folder or device is no file to replace.
    if (exists && !S_ISREG(old.st_mode))
        return fail(failure, WholeFileFailure::NotRegularFile, notRegularFileText());
    // A file the user may not write stays as it is, although its folder would let it be replaced.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(failure, errno);
    const AccessList oldList = exists ? accessList(target) : AccessList();

    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    QByteArray temporary;
    // Over an old file, the saver's alone until it has the old file's owner and group; a new file
    // as any new file there, which whoever may read it then may read once it is written.
    const int fd = makeTemporary(folder, exists ? 0600 : 0666, &temporary);
    if (fd < 0) {
        error = errno;
        return exists && folderRefuses(error) ? writeInPlace(target, bytes, failure) : fail(failure, error);
    }
    // Every byte down and on the disk before the new file takes the old one's place; on any failure
    // the temporary file goes and the old file stays as it was.
    qint64 done = 0;
    bool written = writeAll(fd, bytes, &done);
    // Another's file that the saver cannot give back to its owner is written in place instead.
    const bool ownerLost = written && exists && !keepAttributes(fd, &old, oldList.get()) && old.st_uid != ::geteuid();
    written = written && !ownerLost && ::fsync(fd) == 0;
    error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (ownerLost) {
        ::unlink(temporary.constData());
        return writeInPlace(target, bytes, failure);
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
        return fail(failure, error);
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

#include <QSaveFile>

namespace Platform {

bool writeWholeFile(const QString &path, const QByteArray &bytes, WholeFileFailure *failure)
{
    *failure = WholeFileFailure();
    const FileState::Kind kind = fileState(path).kind;
    if (kind != FileState::Missing && kind != FileState::Regular)
        return fail(failure, WholeFileFailure::NotRegularFile, notRegularFileText());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(failure, WholeFileFailure::Failed, file.errorString());
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            fail(failure, WholeFileFailure::Failed, file.errorString());
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.commit())
        return fail(failure, WholeFileFailure::Failed, file.errorString());
    return true;
}

}

#endif
