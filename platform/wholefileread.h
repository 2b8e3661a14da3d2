#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// What a whole-file read gave: the file's bytes, or why there are none.
struct WholeFileRead {
    enum Status {
        Ok,
        Unreadable,     // the system's reason
        NotRegularFile, // a folder, a pipe, a device
        TooLarge,       // more bytes than the reader takes
        Empty,          // a regular file without a byte
        Locked          // another program kept its lock on the file too long
    };
    Status status = Unreadable;
    QByteArray bytes;
    // The system's reason where Unreadable, else the built-in English one (see filetexts.h).
    QString reason;
};

// Reads the whole file at path, of at most maxSize bytes, never waiting: the file is opened
// without waiting (a pipe that took the file's place since anyone looked at it would hold a plain
// open until something writes to it) and only then looked at, so that what is read is what was
// looked at: anything but a regular file is refused. It is read under the file's shared lock, so
// that a write in place (see writeWholeFile) is never seen half done: a read waits as long as a
// write waits for the lock, and a lock another program keeps longer refuses the read (Locked). It
// is read without waiting otherwise: a file of the system's that delivers only as something happens
// gives the system's reason at once. A file that has more than maxSize bytes by the time it is read
// is refused whole (TooLarge), never cut. A symbolic link is followed.
WholeFileRead readWholeFile(const QString &path, qint64 maxSize);

}
