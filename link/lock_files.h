#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// UUCP-style lock files (LCK..ttyUSB0, LCK..pts_3) that programs leave in the
// lock folders while they hold a serial device. Anybody may create a file in
// those folders, so nothing found there may hang the tool or keep a port from
// it: a lock file is opened without blocking, only when it is a regular file,
// and read up to a small limit; one whose owner has gone, or which holds no
// lock at all, is stale.

// What one lock file says, from its first bytes: the owner's PID in decimal
// (leading blanks allowed), and on the next line the owner's program name
// (Qt's serial port writes it; terminal programs often do not). A file of
// more than MaxLockFileSize bytes, with bytes that are no text, or whose
// first line is no PID, holds no lock.
constexpr int MaxLockFileSize = 256;
struct LockFileContent {
    bool isLock = false;
    qint64 pid = 0;
    QString program; // empty when the file names none
};
LockFileContent parseLockFile(const QByteArray &bytes);

// Something found at a lock path that does not claim the device.
struct LockFileNote {
    enum class Kind {
        OwnerGone,  // a lock whose PID is not running, or runs another program
        NotALock,   // a regular file whose content is no lock
        NotAFile,   // a FIFO, folder, device or dangling link: never opened
        Removed,    // a stale lock removed so the serial layer can take the device
    };
    Kind kind = Kind::OwnerGone;
    QString path;
    QString detail; // OwnerGone: the PID; NotAFile: what stands there
    bool operator==(const LockFileNote &other) const
    {
        return kind == other.kind && path == other.path && detail == other.detail;
    }
};

// A running process named by a lock file.
struct LockOwner {
    qint64 pid = 0;
    QString program;
};

// The lock files for a device in the given folders: the first live owner
// found (pid 0 when none), and a note for everything else that stands at a
// lock path.
struct LockFileSurvey {
    LockOwner owner;
    QList<LockFileNote> notes;
};

// The file name of the device's lock: "LCK.." and the device path without
// "/dev/", with '/' as '_' (the serial layer's own rule).
QString lockFileName(const QString &device);

// The folders the serial layer and other programs keep lock files in, in the
// serial layer's order of preference.
QStringList lockFolders();

// Whether a process runs and, when the lock names a program, runs that one.
using ProcessCheck = std::function<bool(qint64 pid, const QString &program)>;
bool lockOwnerRuns(qint64 pid, const QString &program);

LockFileSurvey surveyLockFiles(const QString &device, const QStringList &folders = lockFolders(),
                               const ProcessCheck &runs = lockOwnerRuns);

// Readies the lock path the serial layer will use for the device before it
// opens it. The serial layer reads whatever stands there with a blocking
// open and no size limit, so a FIFO there would hang it and a link to a
// device would flood it: such a path refuses the open (false, *error names
// the path and what stands there). A stale lock there is removed, as the
// serial layer itself would do, so it does not refuse the port for half a
// minute. A live lock is left alone.
bool prepareSerialLockPath(const QString &device, QString *error, const QStringList &folders = lockFolders(),
                           const ProcessCheck &runs = lockOwnerRuns);

// Where notes go as they are found: the window's log, the terminal. The
// newest reporting alive receives them; with none they are dropped. The same
// note again within two seconds is told once (a connect examines the same
// paths more than once).
using LockNoteSink = std::function<void(const LockFileNote &note)>;
class LockNoteReporting {
public:
    explicit LockNoteReporting(LockNoteSink sink);
    ~LockNoteReporting();
    LockNoteReporting(const LockNoteReporting &) = delete;
    LockNoteReporting &operator=(const LockNoteReporting &) = delete;

private:
    friend void reportLockNote(const LockFileNote &note);
    LockNoteSink sink_;
};
void reportLockNote(const LockFileNote &note);

class UiTexts;
// The log line for a note.
QString lockNoteLine(const LockFileNote &note, const UiTexts &texts);
