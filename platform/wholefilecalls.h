#pragma once

// The system calls of the whole-file writer and reader, each replaceable, so that a test can look at
// the file between them or make one answer as some file system does; the real calls unless replaced.

#include <sys/acl.h>
#include <sys/types.h>

namespace Platform {

struct WholeFileCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *data, size_t size);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*rename)(const char *from, const char *to);
    int (*setAccessList)(int fd, acl_t list); // acl_set_fd
    ssize_t (*read)(int fd, void *data, size_t size);
};

// The calls the writer and the reader make; a test sets a member and puts back realWholeFileCalls() after.
WholeFileCalls &wholeFileCalls();
WholeFileCalls realWholeFileCalls();

// Takes the lock of the open file fd, operation LOCK_SH to read it or LOCK_EX to write it in place,
// waiting as long as another writer of it may take (a few seconds); false when another program
// holds it longer. On a file system without such locks the file goes unlocked.
bool lockWholeFile(int fd, int operation);

}
