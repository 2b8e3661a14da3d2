#include "filetexts.h"
#include "wholefile.h"
#include "wholefilecalls.h"

#include "../testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <thread>

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owner ownerOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return Owner{st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

QString describe(const Owner &owner)
{
    const passwd *user = ::getpwuid(owner.uid);
    const group *grp = ::getgrgid(owner.gid);
    return QStringLiteral("%1:%2 %3")
        .arg(user ? QString::fromLocal8Bit(user->pw_name) : QString::number(owner.uid),
             grp ? QString::fromLocal8Bit(grp->gr_name) : QString::number(owner.gid),
             QString::number(owner.mode, 8).rightJustified(5, QLatin1Char('0')));
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// What a write came to, as the tests compare it.
QString outcome(const QString &path, const QByteArray &bytes)
{
    Platform::WholeFileFailure failure;
    if (Platform::writeWholeFile(path, bytes, &failure))
        return QStringLiteral("written");
    const bool incomplete = failure.kind == Platform::WholeFileFailure::Incomplete;
    return QStringLiteral("failed: ") + Platform::FileTexts().reasonOf(failure)
           + (incomplete ? QStringLiteral(", may be incomplete") : QString());
}

// A child process started by startChild: its id and the read end of what it says.
struct Child {
    pid_t pid = -1;
    int channel = -1;
};

// Starts step in a child process, as nobody when asNobody (the folder the test made must let nobody
// in; a member of memberOf where one is given).
Child startChild(bool asNobody, const std::function<QString()> &step, const gid_t *memberOf = nullptr)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return Child();
    const passwd *user = ::getpwnam("nobody");
    const uid_t uid = user ? user->pw_uid : 65534;
    const gid_t gid = user ? user->pw_gid : 65534;
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        if (asNobody && (::setgroups(memberOf ? 1 : 0, memberOf) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            _exit(2);
        const QByteArray said = step().toUtf8();
        const bool told = ::write(channel[1], said.constData(), size_t(said.size())) == said.size();
        _exit(told ? 0 : 1);
    }
    ::close(channel[1]);
    return Child{child, channel[0]};
}

// What a child's step returned, once it has ended, or how the child ended when it returned nothing.
QString resultOf(const Child &child)
{
    if (child.channel < 0)
        return QStringLiteral("no pipe");
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = ::read(child.channel, buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            said.append(buffer, int(n));
        else if (errno != EINTR)
            break;
    }
    ::close(child.channel);
    int status = 0;
    if (child.pid < 0 || waitpid(child.pid, &status, 0) != child.pid)
        return QStringLiteral("no child");
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    return WEXITSTATUS(status) == 0 ? QString::fromUtf8(said) : QStringLiteral("exit %1").arg(WEXITSTATUS(status));
}

// Runs step in a child process (see startChild) and gives what it returned.
QString inChild(bool asNobody, const std::function<QString()> &step, const gid_t *memberOf = nullptr)
{
    return resultOf(startChild(asNobody, step, memberOf));
}

// Runs the steps in child processes of the saver at once, each beginning only when all have been
// started, and gives what each returned.
QStringList atOnce(const QVector<std::function<QString()>> &steps)
{
    int start[2];
    if (::pipe(start) != 0)
        return {QStringLiteral("no pipe")};
    QVector<Child> children;
    for (const std::function<QString()> &step : steps) {
        children << startChild(false, [&] {
            ::close(start[1]);
            char none;
            while (::read(start[0], &none, 1) < 0 && errno == EINTR) {
            }
            return step();
        });
    }
    ::close(start[1]);
    ::close(start[0]);
    QStringList results;
    for (const Child &child : children)
        results << resultOf(child);
    return results;
}

// The writer's system calls as a file system may answer them: the temporary file's open, the
// rename, fchown, fchmod or the setting of an access list failing with an error; a folder that
// takes only so many more files (made counts those the writer made); writes that take
// writeBudget bytes and then fail with writeError, or, where writeError is 0, take no more bytes
// (after a hundred such answers one fails with ETIME, so that a writer that would ask for ever
// fails the test instead of hanging it); writes of at most writePiece bytes each, with a pause
// after each, so that the calls of two writers at once come between each other. While it lives,
// each write reports the file's mode as the writer left it, and each fchmod the owner, group and
// mode the file has when it comes.
struct Injection {
    static inline int temporaryOpenError = 0;
    static inline int renameError = 0;
    static inline int fchownError = 0;
    static inline int fchmodError = 0;
    static inline int setAccessListError = 0;
    static inline int room = -1; // new files the folder takes yet (then ENOSPC); -1: any number
    static inline int made = 0;
    static inline qint64 writeBudget = -1;
    static inline int writeError = 0;
    static inline size_t writePiece = 0;
    static inline int nothingWritten = 0;
    static inline QStringList seen;

    Injection()
    {
        temporaryOpenError = renameError = fchownError = fchmodError = setAccessListError = writeError = 0;
        nothingWritten = made = 0;
        room = -1;
        writePiece = 0;
        writeBudget = -1;
        seen.clear();
        Platform::WholeFileCalls &calls = Platform::wholeFileCalls();
        calls.open = [](const char *path, int flags, mode_t mode) {
            if ((flags & O_EXCL) && (temporaryOpenError || room == 0)) {
                errno = temporaryOpenError ? temporaryOpenError : ENOSPC;
                return -1;
            }
            const int fd = Platform::realWholeFileCalls().open(path, flags, mode);
            if (fd >= 0 && (flags & O_EXCL)) {
                ++made;
                room -= room > 0 ? 1 : 0;
            }
            return fd;
        };
        calls.write = [](int fd, const void *data, size_t size) -> ssize_t {
            seen << QStringLiteral("write to ") + describe(ownerOfFd(fd));
            if (writeBudget >= 0 && qint64(size) > writeBudget) {
                if (writeBudget == 0) {
                    if (writeError == 0 && ++nothingWritten < 100)
                        return 0;
                    errno = writeError ? writeError : ETIME;
                    return -1;
                }
                size = size_t(writeBudget);
            }
            if (writePiece)
                size = qMin(size, writePiece);
            const ssize_t written = Platform::realWholeFileCalls().write(fd, data, size);
            if (writeBudget >= 0 && written > 0)
                writeBudget -= written;
            if (writePiece)
                ::usleep(200);
            return written;
        };
        calls.fchown = [](int fd, uid_t owner, gid_t group) {
            if (fchownError) {
                errno = fchownError;
                return -1;
            }
            return Platform::realWholeFileCalls().fchown(fd, owner, group);
        };
        calls.fchmod = [](int fd, mode_t mode) {
            seen << QStringLiteral("fchmod on ") + describe(ownerOfFd(fd));
            if (fchmodError) {
                errno = fchmodError;
                return -1;
            }
            return Platform::realWholeFileCalls().fchmod(fd, mode);
        };
        calls.rename = [](const char *from, const char *to) {
            if (renameError) {
                errno = renameError;
                return -1;
            }
            return Platform::realWholeFileCalls().rename(from, to);
        };
        calls.setAccessList = [](int fd, acl_t list) {
            if (setAccessListError) {
                errno = setAccessListError;
                return -1;
            }
            return Platform::realWholeFileCalls().setAccessList(fd, list);
        };
    }
    ~Injection() { Platform::wholeFileCalls() = Platform::realWholeFileCalls(); }

    static Owner ownerOfFd(int fd)
    {
        struct stat st {};
        ::fstat(fd, &st);
        return Owner{st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
    }
};

// The ids of a user (with its own group) and a group by name; false when the system has no such one.
bool userId(const char *name, uid_t *uid, gid_t *gid = nullptr)
{
    const passwd *user = ::getpwnam(name);
    if (user) {
        *uid = user->pw_uid;
        if (gid)
            *gid = user->pw_gid;
    }
    return user;
}

bool groupId(const char *name, gid_t *gid)
{
    const group *found = ::getgrnam(name);
    if (found)
        *gid = found->gr_gid;
    return found;
}

bool setOwner(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

// Makes the folder "folder" in dir, which other users may reach, with that owner, group and mode;
// its path, empty where it could not be made so.
QString folderIn(const QTemporaryDir &dir, uid_t uid, gid_t gid, mode_t mode)
{
    const QString folder = dir.filePath("folder");
    const QFile::Permissions reachable = QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ExeGroup;
    const bool made = QFile::setPermissions(dir.path(), reachable) && QDir(dir.path()).mkdir("folder")
                      && setOwner(folder, uid, gid, mode);
    return made ? folder : QString();
}

// Access lists in their short text form, entries in the order the system keeps them:
// "user::rw- user:daemon:r-- group::r-- mask::r-- other::---".
// A file's access list, "none" where it has none beyond the file's mode.
QString listOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (acl_extended_file(name.constData()) != 1)
        return QStringLiteral("none");
    acl_t list = acl_get_file(name.constData(), ACL_TYPE_ACCESS);
    char *text = list ? acl_to_text(list, nullptr) : nullptr;
    const QString entries = QString::fromLocal8Bit(text).simplified();
    acl_free(text);
    acl_free(list);
    return entries;
}

// Gives a file that access list (or a folder that default list); false where the file system
// stores none (errno tells why) or the text names an unknown user or group.
bool setList(const QString &path, const QString &text, acl_type_t which = ACL_TYPE_ACCESS)
{
    acl_t list = acl_from_text(text.toLocal8Bit().constData());
    const bool set = list && acl_set_file(QFile::encodeName(path).constData(), which, list) == 0;
    const int error = errno;
    acl_free(list);
    errno = error;
    return set;
}

}

// The writer every file save goes through: a file of any legal name replaced whole, the old file's
// owner, group and mode kept as far as the saver may keep them.
class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesAnyLegalName_data();
    void replacesAnyLegalName();
    void linksFollowedAsTheSystemWould_data();
    void linksFollowedAsTheSystemWould();
    void keepsOwnerGroupAndMode_data();
    void keepsOwnerGroupAndMode();
    void temporaryIsTheSaversAlone_data();
    void temporaryIsTheSaversAlone();
    void attributesAsFarAsAllowed_data();
    void attributesAsFarAsAllowed();
    void accessLists_data();
    void accessLists();
    void folderRefusals_data();
    void folderRefusals();
    void unprivilegedFolders_data();
    void unprivilegedFolders();
    void modeReadUnderTheLock();
    void ownerOutsideItsGroup_data();
    void ownerOutsideItsGroup();
    void twoWritersAtOnce_data();
    void twoWritersAtOnce();
    void lockHeldElsewhere();
    void fileSizeLimit_data();
    void fileSizeLimit();
};

void TestWholeFile::replacesAnyLegalName_data()
{
    QTest::addColumn<QString>("name"); // of the file, in the folder "files"
    QTest::addColumn<QString>("path"); // written, below the test's folder
    const QString longest = QString(251, QLatin1Char('k')) + QStringLiteral(".bin");
    const QString polish = QString(126, QChar(0x017C)) + QStringLiteral(".id"); // "ż": two bytes each
    QTest::newRow("249 bytes") << QString(245, QLatin1Char('k')) + ".bin" << QString();
    QTest::newRow("255 bytes") << longest << QString();
    QTest::newRow("255 bytes of Polish letters") << polish << QString();
    QTest::newRow("255 bytes through a link") << longest << "link.bin";
    QTest::newRow("255 bytes in a linked folder") << longest << "linked/" + longest;
}

// Written twice over a file there (the first write makes a new file, which needs no temporary name
// that long), through a link to it or a link to its folder: the link stays a link, the file it names
// gets the new bytes, and nothing else is left in the folder.
void TestWholeFile::replacesAnyLegalName()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("files"));
    const QString file = dir.filePath("files/" + name);
    QVERIFY(QFile::link("files/" + name, dir.filePath("link.bin")));
    QVERIFY(QFile::link("files", dir.filePath("linked")));
    const QString written = dir.filePath(path.isEmpty() ? "files/" + name : path);

    for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second")}) {
        QCOMPARE(outcome(written, bytes), QStringLiteral("written"));
        QCOMPARE(readFile(file), bytes);
    }
    QCOMPARE(entriesOf(dir.filePath("files")), QStringList{name});
    QVERIFY(QFileInfo(dir.filePath("link.bin")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("linked")).isSymLink());
}

void TestWholeFile::linksFollowedAsTheSystemWould_data()
{
    QTest::addColumn<int>("folderMode");     // of the folder "shared", where the link img.bin stands
    QTest::addColumn<QString>("folderOwner");
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<QString>("saved");      // the path saved to: the link, or the saver's own link to it
    QTest::addColumn<QString>("target");     // the file the link names: "secret" (root's alone), "missing"
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's link in a sticky folder open to all")
        << 01777 << "root" << "daemon" << "shared/img.bin" << "secret" << false;
    QTest::newRow("the same, naming no file yet") << 01777 << "root" << "daemon" << "shared/img.bin" << "missing" << false;
    QTest::newRow("the same, reached through the saver's own link")
        << 01777 << "root" << "daemon" << "mine.bin" << "secret" << false;
    QTest::newRow("the saver's own link there") << 01777 << "root" << "root" << "shared/img.bin" << "secret" << true;
    QTest::newRow("the folder owner's link there") << 01777 << "daemon" << "daemon" << "shared/img.bin" << "secret" << true;
    QTest::newRow("another user's link in a folder open to all, not sticky")
        << 0777 << "root" << "daemon" << "shared/img.bin" << "secret" << true;
    QTest::newRow("another user's link in a sticky folder that only its owner may write")
        << 01755 << "root" << "daemon" << "shared/img.bin" << "secret" << true;
}

// Saved by root: a link that another user put in a sticky folder that everyone may write (as /tmp)
// is not followed, as the system itself follows no such link, at whatever step of the way it comes;
// the save fails with "Permission denied" and writes nothing. The saver's own link there, the
// folder owner's, and links in other folders lead to the file they name.
void TestWholeFile::linksFollowedAsTheSystemWould()
{
    QFETCH(int, folderMode);
    QFETCH(QString, folderOwner);
    QFETCH(QString, linkOwner);
    QFETCH(QString, saved);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("needs root to give a link to another user");
    uid_t folderUid = 0, linkUid = 0;
    gid_t folderGid = 0, linkGid = 0;
    QVERIFY(userId(qPrintable(folderOwner), &folderUid, &folderGid));
    QVERIFY(userId(qPrintable(linkOwner), &linkUid, &linkGid));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("secret"), "secret"));
    QVERIFY(QFile::setPermissions(dir.filePath("secret"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QDir(dir.path()).mkdir("shared"));
    QVERIFY(setOwner(dir.filePath("shared"), folderUid, folderGid, mode_t(folderMode)));
    const QString link = dir.filePath("shared/img.bin");
    QVERIFY(QFile::link(dir.filePath(target), link));
    QVERIFY(::lchown(QFile::encodeName(link).constData(), linkUid, linkGid) == 0);
    QVERIFY(QFile::link("shared/img.bin", dir.filePath("mine.bin")));

    const QString written = outcome(dir.filePath(saved), "image");

    const QByteArray before = target == QLatin1String("secret") ? QByteArray("secret") : QByteArray("<missing>");
    QCOMPARE(written, followed ? QStringLiteral("written") : "failed: " + systemReason(EACCES));
    QCOMPARE(readFile(dir.filePath(target)), followed ? QByteArray("image") : before);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(entriesOf(dir.filePath("shared")), QStringList{"img.bin"});
    QCOMPARE(entriesOf(dir.path()), QStringList({"mine.bin", "secret", "shared"}));
}

void TestWholeFile::keepsOwnerGroupAndMode_data()
{
    QTest::addColumn<bool>("asNobody"); // saved by nobody, a member of users (which may write the folder); else by root
    QTest::addColumn<QString>("group"); // the file's (the file is daemon's)
    QTest::addColumn<int>("mode");      // of the file
    QTest::addColumn<QString>("list");  // of the file; empty: none
    QTest::addColumn<QString>("owner"); // of the saved file
    QTest::addColumn<bool>("inPlace");  // the old file's inode holds the new bytes
    const QString named = QStringLiteral("user::rw- user:nobody:rw- group::--- mask::rw- other::---");
    QTest::newRow("as root") << false << "users" << 02660 << "" << "daemon:users 02660" << false;
    QTest::newRow("as a member of the group") << true << "users" << 02660 << "" << "daemon:users 02660" << true;
    // Not set-group-ID: the system takes it off a file written by a user outside its group.
    QTest::newRow("as a user its access list names")
        << true << "daemon" << 0660 << named << "daemon:daemon 00660" << true;
}

// A file of another owner in a shared folder (daemon's): the saved file keeps its owner,
// group and mode bits, set-group-ID included, and its access list. Root, who may give the file to
// its owner, replaces it; a saver who may not (a member of its group, a user its list names) writes
// it in place.
void TestWholeFile::keepsOwnerGroupAndMode()
{
    QFETCH(bool, asNobody);
    QFETCH(QString, group);
    QFETCH(int, mode);
    QFETCH(QString, list);
    QFETCH(QString, owner);
    QFETCH(bool, inPlace);
    if (::geteuid() != 0)
        QSKIP("needs root to give the file to another owner");
    uid_t daemonUid = 0;
    gid_t usersGid = 0, fileGid = 0;
    QVERIFY(userId("daemon", &daemonUid) && groupId("users", &usersGid) && groupId(qPrintable(group), &fileGid));

    QTemporaryDir dir;
    // Not set-group-ID: a new file in it gets the saver's group.
    const QString folder = folderIn(dir, 0, usersGid, 0775);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + "/unit.bin";
    QVERIFY(writeFile(path, "old"));
    QVERIFY(setOwner(path, daemonUid, fileGid, mode_t(mode)));
    if (!list.isEmpty() && !setList(path, list))
        QSKIP("the file system stores no access lists");
    const ino_t inode = inodeOf(path);

    const auto save = [&path] { return outcome(path, "new"); };
    QCOMPARE(asNobody ? inChild(true, save, &usersGid) : save(), QStringLiteral("written"));
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(describe(ownerOf(path)), owner);
    QCOMPARE(listOf(path), list.isEmpty() ? QStringLiteral("none") : list);
    QCOMPARE(inodeOf(path) == inode, inPlace);
    QCOMPARE(entriesOf(folder), QStringList{"unit.bin"});
}

void TestWholeFile::temporaryIsTheSaversAlone_data()
{
    QTest::addColumn<QString>("old");  // owner and group of the old file; empty: a new file
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("roomForOne");  // the folder takes one more file only
    QTest::addColumn<QStringList>("seen"); // the temporary file at each write and at the mode change
    QTest::addColumn<QString>("result");
    QTest::newRow("over a private file of another owner")
        << "daemon:users" << 0600 << 022 << false
        << QStringList{"write to root:root 00600", "fchmod on daemon:users 00600"} << "daemon:users 00600";
    QTest::newRow("over a shared file") << "daemon:users" << 0664 << 022 << false
                                        << QStringList{"write to root:root 00600", "fchmod on daemon:users 00600"}
                                        << "daemon:users 00664";
    QTest::newRow("new file") << "" << 0 << 022 << false << QStringList{"write to root:root 00644"}
                              << "root:root 00644";
    QTest::newRow("new file, umask 027") << "" << 0 << 027 << false << QStringList{"write to root:root 00640"}
                                         << "root:root 00640";
    QTest::newRow("new file, room for one more file only")
        << "" << 0 << 022 << true << QStringList{"write to root:root 00644"} << "root:root 00644";
}

// Nobody but the saver may read the new bytes before the file has the old one's owner and group:
// over an old file the temporary file is the saver's alone while it is written (a save killed then
// leaves it so), and takes the old file's mode only once it has them. A new file's temporary is
// made as any new file there (the umask here), so that it needs no mode changed, and the
// temporary is the one file a save makes: a folder with room for one more file takes it.
void TestWholeFile::temporaryIsTheSaversAlone()
{
    QFETCH(QString, old);
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    QFETCH(bool, roomForOne);
    QFETCH(QStringList, seen);
    QFETCH(QString, result);
    if (::geteuid() != 0 || ::getegid() != 0)
        QSKIP("needs root to give the file to another owner");
    uid_t daemonUid = 0;
    gid_t usersGid = 0;
    QVERIFY(userId("daemon", &daemonUid) && groupId("users", &usersGid));
    QTemporaryDir dir;
    // A file system with room for one more file: a small one of its own where the test may mount
    // one (the root folder takes one of its two files), else a folder that refuses a second file.
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    const bool mounted =
        roomForOne && ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "nr_inodes=2,mode=0700") == 0;
    const QString path = dir.filePath("unit.bin");
    if (!old.isEmpty()) {
        QVERIFY(writeFile(path, "old"));
        QVERIFY(setOwner(path, daemonUid, usersGid, mode_t(oldMode)));
    }
    const mode_t savedMask = ::umask(mode_t(umask));
    QString written;
    {
        Injection injection;
        Injection::room = roomForOne && !mounted ? 1 : -1;
        written = outcome(path, QByteArray(8192, 'n'));
    }
    ::umask(savedMask);
    const QString owner = describe(ownerOf(path));
    const QStringList entries = entriesOf(dir.path());
    if (mounted)
        QCOMPARE(::umount(mountPoint.constData()), 0);

    QCOMPARE(written, QStringLiteral("written"));
    QCOMPARE(Injection::made, 1);
    QCOMPARE(Injection::seen, seen);
    QCOMPARE(owner, result);
    QCOMPARE(entries, QStringList{"unit.bin"});
}

void TestWholeFile::attributesAsFarAsAllowed_data()
{
    QTest::addColumn<QString>("call"); // the call that fails
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("result");
    for (const int error : {EOPNOTSUPP, EINVAL, ENOSYS, EPERM}) {
        // The group's rights do not go to the saver's group: no more than anyone has.
        QTest::addRow("fchown, %s", qPrintable(systemReason(error))) << "fchown" << error << "root:root 00644";
        QTest::addRow("fchmod, %s", qPrintable(systemReason(error))) << "fchmod" << error << "root:users 00600";
    }
}

// A file system that cannot keep an owner, group or mode (some network and user-space ones answer
// EOPNOTSUPP, EINVAL or ENOSYS) still takes the save: the attributes are kept as far as it allows,
// and the new bytes never become readable by more than the old ones.
void TestWholeFile::attributesAsFarAsAllowed()
{
    QFETCH(QString, call);
    QFETCH(int, error);
    QFETCH(QString, result);
    if (::geteuid() != 0 || ::getegid() != 0)
        QSKIP("needs root to give the file to another group");
    gid_t usersGid = 0;
    QVERIFY(groupId("users", &usersGid));
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    QVERIFY(writeFile(path, "old"));
    QVERIFY(setOwner(path, 0, usersGid, 0664));

    QString written;
    {
        Injection injection;
        (call == QLatin1String("fchown") ? Injection::fchownError : Injection::fchmodError) = error;
        written = outcome(path, "new");
    }

    QCOMPARE(written, QStringLiteral("written"));
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(describe(ownerOf(path)), result);
    QCOMPARE(entriesOf(dir.path()), QStringList{"unit.bin"});
}

void TestWholeFile::accessLists_data()
{
    QTest::addColumn<QString>("folderList"); // the folder's default access list; empty: none
    QTest::addColumn<QString>("oldList");    // the old file's list; empty: no old file
    QTest::addColumn<int>("oldMode");        // the old file's mode where it has no list
    QTest::addColumn<QString>("refused");    // the call that fails: "fchown", "setAccessList"
    QTest::addColumn<QString>("list");       // the new file's
    QTest::addColumn<QString>("result");
    const QString named = QStringLiteral("user::rw- user:daemon:rw- group::--- mask::rw- other::---");
    QTest::newRow("new file, the folder's list gives others nothing")
        << "user::rw- group::r-- other::---" << "" << 0 << "" << "none" << "root:root 00640";
    QTest::newRow("new file, the folder's list names a user")
        << "user::rw- user:daemon:r-- group::r-- mask::r-- other::---" << "" << 0 << ""
        << "user::rw- user:daemon:r-- group::r-- mask::r-- other::---" << "root:root 00640";
    QTest::newRow("the old file's list") << "" << named << 0 << "" << named << "root:users 00660";
    QTest::newRow("no list where the old file had none, the folder's names a user")
        << "user::rw- user:daemon:rw- group::r-- mask::rw- other::---" << "none" << 0640 << "" << "none"
        << "root:users 00640";
    // The group's own rights do not go to the saver's group; the named user keeps its rights.
    QTest::newRow("the old file's list, its group not kept")
        << "" << "user::rw- user:daemon:r-- group::rw- mask::rw- other::r--" << 0 << "fchown"
        << "user::rw- user:daemon:r-- group::r-- mask::rw- other::r--" << "root:root 00664";
    // The owning group gets the rights of its own entry, not those of the mask.
    QTest::newRow("the old file's list cannot be set") << "" << named << 0 << "setAccessList" << "none"
                                                         << "root:users 00600";
}

// A new file gets what any new file gets in its folder: its default access list where it has one,
// else the umask (022 here). The replaced file carries the old file's access list, and none where
// the old one had none; it never gives anyone more than the old file did.
void TestWholeFile::accessLists()
{
    QFETCH(QString, folderList);
    QFETCH(QString, oldList);
    QFETCH(int, oldMode);
    QFETCH(QString, refused);
    QFETCH(QString, list);
    QFETCH(QString, result);
    if (::geteuid() != 0 || ::getegid() != 0)
        QSKIP("needs root to give the file to another group");
    gid_t usersGid = 0;
    QVERIFY(groupId("users", &usersGid));
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString path = folder + "/unit.bin";
    if (!setList(folder, QStringLiteral("user::rwx group::r-x other::r-x"))) {
        if (errno == ENOTSUP || errno == EOPNOTSUPP)
            QSKIP("the file system stores no access lists");
        QFAIL("no access list set");
    }
    if (!oldList.isEmpty()) {
        QVERIFY(writeFile(path, "old"));
        QVERIFY(setOwner(path, 0, usersGid, mode_t(oldMode)));
        if (oldList != QLatin1String("none"))
            QVERIFY(setList(path, oldList));
    }
    if (!folderList.isEmpty())
        QVERIFY(setList(folder, folderList, ACL_TYPE_DEFAULT));
    const mode_t savedMask = ::umask(022);
    QString written;
    {
        Injection injection;
        Injection::fchownError = refused == QLatin1String("fchown") ? EPERM : 0;
        Injection::setAccessListError = refused == QLatin1String("setAccessList") ? EOPNOTSUPP : 0;
        written = outcome(path, "new");
    }
    ::umask(savedMask);

    QCOMPARE(written, QStringLiteral("written"));
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(listOf(path), list);
    QCOMPARE(describe(ownerOf(path)), result);
    QCOMPARE(entriesOf(folder), QStringList{"unit.bin"});
}

void TestWholeFile::folderRefusals_data()
{
    QTest::addColumn<int>("openError");   // of the temporary file
    QTest::addColumn<int>("renameError");
    QTest::addColumn<int>("writeBudget"); // bytes written before writes fail with writeError (0: take nothing); -1: all
    QTest::addColumn<int>("writeError");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("contents"); // "new", "old" or "part": the first four new bytes over the old
    QTest::addColumn<bool>("sameFile");    // the old file's inode holds the contents
    const QString written = QStringLiteral("written");
    for (const int error : {EACCES, EPERM, EROFS}) {
        QTest::addRow("no new file in the folder: %s", qPrintable(systemReason(error)))
            << error << 0 << -1 << 0 << written << "new" << true;
    }
    for (const int error : {EPERM, EACCES}) {
        QTest::addRow("rename refused: %s", qPrintable(systemReason(error)))
            << 0 << error << -1 << 0 << written << "new" << true;
    }
    QTest::newRow("in place, stopped part way") << EACCES << 0 << 4 << EIO
                                                << "failed: " + systemReason(EIO) + ", may be incomplete" << "part"
                                                << true;
    QTest::newRow("in place, a write that takes nothing") << EACCES << 0 << 4 << 0
                                                          << "failed: " + systemReason(EIO) + ", may be incomplete"
                                                          << "part" << true;
    QTest::newRow("in place, no byte written") << EACCES << 0 << 0 << ENOSPC << "failed: " + systemReason(ENOSPC)
                                               << "old" << true;
    // A full disk is no refusal of the folder: the old file stays whole.
    QTest::newRow("no inode left") << ENOSPC << 0 << -1 << 0 << "failed: " + systemReason(ENOSPC) << "old" << true;
    QTest::newRow("disk full in the temporary") << 0 << 0 << 4 << ENOSPC << "failed: " + systemReason(ENOSPC)
                                                << "old" << true;
    QTest::newRow("a write that takes nothing") << 0 << 0 << 4 << 0 << "failed: " + systemReason(EIO) << "old"
                                                << true;
    QTest::newRow("rename fails otherwise") << 0 << EBUSY << -1 << 0 << "failed: " + systemReason(EBUSY) << "old"
                                            << true;
}

// Where the folder refuses the replacement but the file may be written, the file is written in
// place; a failure part way says the file may be incomplete. Anything else keeps the old file.
void TestWholeFile::folderRefusals()
{
    QFETCH(int, openError);
    QFETCH(int, renameError);
    QFETCH(int, writeBudget);
    QFETCH(int, writeError);
    QFETCH(QString, result);
    QFETCH(QString, contents);
    QFETCH(bool, sameFile);
    const QByteArray old("old bytes, longer than the new ones");
    const QByteArray bytes("new bytes");
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    QVERIFY(writeFile(path, old));
    const ino_t inode = inodeOf(path);

    QString written;
    {
        Injection injection;
        Injection::temporaryOpenError = openError;
        Injection::renameError = renameError;
        Injection::writeBudget = writeBudget;
        Injection::writeError = writeError;
        written = outcome(path, bytes);
    }

    QCOMPARE(written, result);
    const QByteArray expected = contents == QLatin1String("new") ? bytes
                                : contents == QLatin1String("old") ? old
                                                                   : bytes.left(4) + old.mid(4);
    QCOMPARE(readFile(path), expected);
    QCOMPARE(inodeOf(path) == inode, sameFile);
    QCOMPARE(entriesOf(dir.path()), QStringList{"unit.bin"});
}

void TestWholeFile::unprivilegedFolders_data()
{
    QTest::addColumn<bool>("sticky");      // the folder: sticky and open to all; else root's, 0755
    QTest::addColumn<QString>("owner");    // of the file, which nobody may write
    QTest::addColumn<int>("mode");         // of the file
    QTest::addColumn<int>("limit");        // the saver's file-size limit, 0: none
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("kept");         // leading new bytes the file holds afterwards; -1: all of them
    QTest::newRow("own file in a folder nobody may write") << false << "nobody" << 0666 << 0 << "written" << -1;
    // The system takes set-user-ID and set-group-ID off a file written by an unprivileged user.
    QTest::newRow("own set-user-ID file there") << false << "nobody" << 06775 << 0 << "written" << -1;
    QTest::newRow("another user's file in a sticky folder") << true << "daemon" << 0666 << 0 << "written" << -1;
    QTest::newRow("in place, stopped by a file-size limit")
        << false << "nobody" << 0666 << 4096 << "failed: " + systemReason(EFBIG) + ", may be incomplete" << 4096;
}

// Saved by nobody: a file it may write whose folder refuses a new file (no write right in it), or
// the rename over it (another user's file in a sticky folder such as /tmp), is written in place and
// keeps its owner, group and mode, its own set-user-ID and set-group-ID included.
void TestWholeFile::unprivilegedFolders()
{
    QFETCH(bool, sticky);
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(int, limit);
    QFETCH(QString, result);
    QFETCH(int, kept);
    if (::geteuid() != 0)
        QSKIP("needs root to save as another user");
    uid_t uid = 0;
    gid_t gid = 0;
    QVERIFY(userId(qPrintable(owner), &uid, &gid));
    QTemporaryDir dir;
    const QString folder = folderIn(dir, 0, 0, sticky ? 01777 : 0755);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + "/unit.bin";
    QVERIFY(writeFile(path, QByteArray(100, 'o')));
    QVERIFY(setOwner(path, uid, gid, mode_t(mode)));
    const QString before = describe(ownerOf(path));
    const ino_t inode = inodeOf(path);
    const QByteArray bytes(8192, 'n');

    const QString written = inChild(true, [&] {
        rlimit fileSize{rlim_t(limit), rlim_t(limit)};
        if (limit && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return QStringLiteral("no limit");
        return outcome(path, bytes);
    });

    QCOMPARE(written, result);
    QCOMPARE(readFile(path), kept < 0 ? bytes : bytes.left(kept));
    QCOMPARE(inodeOf(path), inode);
    QCOMPARE(describe(ownerOf(path)), before);
    QCOMPARE(entriesOf(folder), QStringList{"unit.bin"});
}

// Another program writes the set-user-ID file in place as the save begins: the system has taken
// set-user-ID off for its write when the save opens the file, and it sets it again before it lets
// go of its lock. The save, in place as nobody, the file's owner, waits for the lock and keeps the
// mode the file has then, set-user-ID included.
void TestWholeFile::modeReadUnderTheLock()
{
    if (::geteuid() != 0)
        QSKIP("needs root to save as another user");
    uid_t uid = 0;
    gid_t gid = 0;
    QVERIFY(userId("nobody", &uid, &gid));
    QTemporaryDir dir;
    const QString folder = folderIn(dir, 0, 0, 0755);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + "/unit.bin";
    QVERIFY(writeFile(path, "old"));
    QVERIFY(setOwner(path, uid, gid, 04755));
    const QString before = describe(ownerOf(path));

    static QByteArray s_path;
    static std::thread s_otherWriter;
    s_path = QFile::encodeName(path);
    const QString written = inChild(true, [] {
        ::alarm(10);
        Platform::wholeFileCalls().open = [](const char *name, int flags, mode_t mode) {
            if (s_path == name && !(flags & O_CREAT) && !s_otherWriter.joinable()) {
                const int other = ::open(name, O_WRONLY | O_CLOEXEC);
                if (other >= 0 && ::flock(other, LOCK_EX) == 0 && ::fchmod(other, 0755) == 0) {
                    s_otherWriter = std::thread([other] {
                        ::usleep(300000);
                        ::fchmod(other, 04755);
                        ::close(other);
                    });
                }
            }
            return Platform::realWholeFileCalls().open(name, flags, mode);
        };
        const QString result = outcome(QFile::decodeName(s_path), "new");
        if (s_otherWriter.joinable())
            s_otherWriter.join();
        Platform::wholeFileCalls() = Platform::realWholeFileCalls();
        return result;
    });

    QCOMPARE(written, QStringLiteral("written"));
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(describe(ownerOf(path)), before);
}

void TestWholeFile::ownerOutsideItsGroup_data()
{
    QTest::addColumn<QString>("list"); // of the file; empty: none
    QTest::addColumn<QString>("kept"); // the saved file's list
    QTest::addColumn<QString>("result");
    QTest::newRow("no access list") << "" << "none" << "nobody:nogroup 00644";
    QTest::newRow("an access list") << "user::rw- user:daemon:r-- group::rw- mask::rw- other::r--"
                                    << "user::rw- user:daemon:r-- group::r-- mask::rw- other::r--"
                                    << "nobody:nogroup 00664";
}

// Saved by its owner, nobody, who is not in its group (daemon's): the file is replaced and gets the
// owner's group, which gets no more than anyone has, and no set-group-ID, with an access list or
// without one.
void TestWholeFile::ownerOutsideItsGroup()
{
    QFETCH(QString, list);
    QFETCH(QString, kept);
    QFETCH(QString, result);
    if (::geteuid() != 0)
        QSKIP("needs root to save as another user");
    uid_t uid = 0;
    gid_t gid = 0, daemonGid = 0;
    QVERIFY(userId("nobody", &uid, &gid) && groupId("daemon", &daemonGid));
    QTemporaryDir dir;
    const QString folder = folderIn(dir, uid, gid, 0755);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + "/unit.bin";
    QVERIFY(writeFile(path, "old"));
    QVERIFY(setOwner(path, uid, daemonGid, 02664));
    if (!list.isEmpty() && !setList(path, list))
        QSKIP("the file system stores no access lists");
    const ino_t inode = inodeOf(path);

    QCOMPARE(inChild(true, [&] { return outcome(path, "new"); }), QStringLiteral("written"));
    QCOMPARE(readFile(path), QByteArray("new"));
    QVERIFY(inodeOf(path) != inode);
    QCOMPARE(listOf(path), kept);
    QCOMPARE(describe(ownerOf(path)), result);
    QCOMPARE(entriesOf(folder), QStringList{"unit.bin"});
}

void TestWholeFile::twoWritersAtOnce_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("in place") << true;
    QTest::newRow("replacing the file") << false;
}

// Two saves of one file at once (two windows, or an export and the extractor), of different lengths,
// each writing in small pieces: both succeed, and the file holds the whole of one of them, never
// parts of both nor of the old file. Written in place, the second waits until the first is done.
void TestWholeFile::twoWritersAtOnce()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    const QByteArray first(8192, 'a');
    const QByteArray second(3000, 'b');
    Injection injection;
    Injection::temporaryOpenError = inPlace ? EACCES : 0;
    Injection::writePiece = 512;
    for (int round = 0; round < 30; ++round) {
        QVERIFY(writeFile(path, QByteArray(5000, 'o')));
        const QStringList results = atOnce({[&] { return outcome(path, first); }, [&] { return outcome(path, second); }});
        const QByteArray bytes = readFile(path);
        const QString said = QStringLiteral("round %1: %2 bytes, %3 'a', %4 'b'")
                                 .arg(round)
                                 .arg(bytes.size())
                                 .arg(bytes.count('a'))
                                 .arg(bytes.count('b'));
        QCOMPARE(results, QStringList({"written", "written"}));
        QVERIFY2(bytes == first || bytes == second, qPrintable(said));
        QCOMPARE(entriesOf(dir.path()), QStringList{"unit.bin"});
    }
}

// Another program that holds a lock on the file and keeps it: a write in place waits a while, then
// fails with its reason and leaves the file as it was; it never waits for ever (a save that waited
// longer than a few seconds more is ended, and the test fails instead of hanging).
void TestWholeFile::lockHeldElsewhere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    QVERIFY(writeFile(path, "old bytes"));
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX), 0);
    const QString written = inChild(false, [&] {
        ::alarm(10);
        Injection injection;
        Injection::temporaryOpenError = EACCES;
        return outcome(path, "new");
    });
    ::close(holder);

    QCOMPARE(written, QStringLiteral("failed: the file is locked by another program"));
    QCOMPARE(readFile(path), QByteArray("old bytes"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"unit.bin"});
}

void TestWholeFile::fileSizeLimit_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("over a file") << true;
    QTest::newRow("a new file") << false;
}

// A file-size limit met while the temporary file is written fails the write with its reason and
// keeps the old file whole; it never ends the program.
void TestWholeFile::fileSizeLimit()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    if (exists)
        QVERIFY(writeFile(path, "old"));

    const QString written = inChild(false, [&] {
        rlimit fileSize{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return QStringLiteral("no limit");
        return outcome(path, QByteArray(8192, 'n'));
    });

    QCOMPARE(written, "failed: " + systemReason(EFBIG));
    QCOMPARE(readFile(path), exists ? QByteArray("old") : QByteArray("<missing>"));
    QCOMPARE(entriesOf(dir.path()), exists ? QStringList{"unit.bin"} : QStringList());
}

QTEST_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
