#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// How a whole-file write failed: one kind, and the reason as the system gave it (for the program's
// own refusals, its built-in English text; FileTexts::reasonOf gives the language's).
struct WholeFileFailure {
    enum Kind {
        None,           // nothing failed
        Failed,         // the old file is as it was
        Incomplete,     // written in place and stopped part way: the file may hold part of the new
                        // bytes, or the new bytes and a tail of the old ones
        NotRegularFile, // refused: a folder, a pipe or a device in the file's place
        Locked          // refused: another program kept its lock on the file too long
    };
    Kind kind = None;
    QString reason;
};

// Writes bytes as the whole new contents of the file at path. They go to a temporary file of a
// short name of its own beside it (so that a file of any legal name can be replaced), and it takes
// the file's place only once every byte is on the disk; on any failure the temporary file is removed
// and the old file stays as it was. Over an old file the temporary is readable by the saver alone
// until it has the old file's owner and group, then it is given the old file's access list (none
// where it had none) and mode. A new file's temporary is made as any new file in its folder (mode
// 0666 less the umask, or what the folder's default access list gives), and no other file is made.
// A symbolic link is followed where the system would follow it: the file it names is replaced and
// the link stays; a link in a sticky folder that everyone may write (as /tmp) that is neither the
// saver's nor the folder owner's is refused with "Permission denied" and nothing is written. Group,
// access list and mode are kept as far as the saver and the file system allow; one that cannot be
// kept never fails the write, the group's rights never go to another group, and set-group-ID goes
// wherever the group is not kept. Another hard link of the old file keeps the old contents.
// A file the saver does not own is replaced only where the saver may give it to its owner (root):
// otherwise it is written in place, so that it keeps its owner, group, mode and access list.
// Where the file may be written but its folder refuses the replacement (no new file may be made
// there, or the old one may not be renamed over, as another user's file in a sticky folder), the
// file is written in place too. In place, it is written under an exclusive lock on it (a second
// such write, or a read, waits for the first; a lock another program keeps for longer than a few
// seconds fails the write); its mode and size are read once the lock is held; every byte is written
// and on the disk before the file is cut to its new length; a failure after the first byte leaves
// the file possibly incomplete, and says so. Written in place, the file keeps its owner, group and
// access list, and every hard link of it has the new bytes; the system takes set-user-ID (and
// set-group-ID with the group's execute right, or for a saver outside the group) off for the write,
// and they are set again as far as the saver may change the file's mode (its owner). A full disk or
// a file-size limit met while the temporary file is written stays a failure that keeps the old file
// whole (met in place, the file may be incomplete); the file-size limit's signal never ends the
// program. A write that the file system answers with no byte taken fails with EIO's reason.
// Refused at once, with nothing opened: a path that names something other than a regular file (a
// folder, a pipe, a device; an open of a pipe would wait for a reader), and a file the user may
// not write. On failure returns false and fills *failure.
bool writeWholeFile(const QString &path, const QByteArray &bytes, WholeFileFailure *failure);

}
