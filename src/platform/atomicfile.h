#pragma once
// Whole-or-nothing file writes. Every file Linkery writes in place of an
// older one (data file, settings, backup, exports) goes through here, so a
// full disk, a quota or a crash never leaves a cut or empty file behind.

#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Writes `path` through a new file beside it that replaces the old one only when every byte
// was written, flushed and synced; on any failure the old file stays whole and `error` (when
// given) reads "<path>: <system reason>".
//
// `write` gets a write-only device and returns false to give up; a write to
// the device that fails makes the whole call fail even when `write` ignores
// it. A path that is a symbolic link writes the file it points to. The new
// file gets the old one's permissions and group; a file that did not exist
// gets the usual permissions of a new file (0666 less the umask).
//
// `sync` false leaves the syncing to the caller, who writes many new files
// at once and syncs them together with SyncFileSystem before it reports
// success (an export of thousands of shortcut files).
bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr,
                         bool sync = true);

// Removes the temporary files that writes of `path` (a link: of the file it
// points to) left beside it when they were cut short by a crash or a kill,
// and that no living write holds: a write holds a lock on its temporary file
// from its making until it is renamed or removed. Nothing else is touched:
// only regular files named as this function's temporaries of that very name.
void RemoveAbandonedTemporaries(const QString &path);

// For a program that lets SIGINT, SIGTERM and SIGHUP end it (linkery-cli):
// such a signal that comes while WriteFileAtomically replaces a file takes
// effect once the file is whole and the temporary gone; at any other moment it
// ends the program at once, as before. A signal the program handles or
// ignores already is left as it is.
void DeferTerminationDuringWrites();

// Makes the folder `path` (its parent exists), or takes the real folder that
// is there already. Anything else there, a symbolic link included, is
// refused: false, with `error` "<path>: <reason>".
bool MakeFolder(const QString &path, QString *error);

// Whether the two paths name one existing file, however each is spelled
// (links, "..", a second hard link).
bool IsSameFile(const QString &a, const QString &b);

// What tells one version of a file from another without reading it: the
// file (device and inode; a replacing rename makes a new one), its size and
// its modification time to the nanosecond. A second name made for the file
// changes none of them.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// The stamp of the file `path` names (a link: of the file it points to).
FileStamp StampOf(const QString &path);

// Writes everything waiting for the file system that holds `path` to its
// disk. False, with the reason in `error`, when the disk refused it.
bool SyncFileSystem(const QString &path, QString *error = nullptr);

namespace testing {
// Makes the writes of WriteFileAtomically fail with `errnoValue` once
// `atByte` bytes of a file have reached the system, as a full disk would;
// a negative `atByte` ends the injection. For tests only.
void failAtomicWritesAt(qint64 atByte, int errnoValue);
}  // namespace testing

}  // namespace platform
