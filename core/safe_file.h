#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Every file the tool reads or writes (settings, language and zero-point
// files) goes through these two functions, so that a FIFO, a device or a
// folder under a file's name is never opened, a huge file is never read into
// memory, and a save either completes or leaves the old file as it was.

// No file the tool writes comes near this; anything larger is refused.
constexpr qint64 MaxFileBytes = 1024 * 1024;

struct FileRead {
    enum Status {
        Read,       // bytes hold the whole file
        Missing,    // nothing stands at the path
        NotAFile,   // a folder, FIFO, device or socket (a link counts as what it points to)
        TooLarge,   // over MaxFileBytes
        Unreadable, // a regular file that could not be opened or read
    };
    Status status = Missing;
    QByteArray bytes;
    QString error; // names the file and the reason; empty for Read and Missing
};

// Opens path only if it is a regular file (or a link to one) of at most
// MaxFileBytes, and reads no more than that even if the file grows meanwhile.
FileRead readFileChecked(const QString &path);

// Writes bytes to a new file beside path, checks every step (write, flush,
// sync to disk, close) and only then renames it over path. A link is followed,
// so the link stays and the file it points to is replaced. On any failure the
// old file stays byte for byte, the new one is removed, and *error names path
// and the system's reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Like writeFileAtomically, but to a new file in folder: the first of
// nameFor(1), nameFor(2), ... at which nothing stands. An existing file is
// never replaced, not even one that appears while this runs. Returns the path
// written, or an empty string with *reason (the system's) when it fails.
QString createFileAtomically(const QString &folder, const std::function<QString(int)> &nameFor,
                             const QByteArray &bytes, QString *reason);

// "Cannot write <path>: <reason>", the path in the platform's spelling.
QString cannotWrite(const QString &path, const QString &reason);
