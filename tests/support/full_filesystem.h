#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A real, small filesystem for saves that run out of space: a 64 KiB tmpfs
// mounted on a temporary folder or, where tmpfs cannot be mounted, a small
// ext2 image on a loop device. Both need the right to mount; when neither can
// be made, isValid() is false and problem says why (tests skip then).
class FullFilesystem {
public:
    FullFilesystem();
    ~FullFilesystem();
    FullFilesystem(const FullFilesystem &) = delete;
    FullFilesystem &operator=(const FullFilesystem &) = delete;

    bool isValid() const { return mounted_; }
    QString problem;

    QString filePath(const QString &name) const { return dir_.filePath(name); }
    bool writeFile(const QString &name, const QByteArray &bytes) const;
    // Takes up every byte still free, so the next new file cannot grow.
    bool fill();
    // Every entry in the folder but the filler, sorted.
    QStringList entries() const;

private:
    bool mountTmpfs();
    bool mountLoopImage();

    QTemporaryDir dir_;
    QTemporaryDir imageDir_;
    bool mounted_ = false;
};

// In a test function: a full filesystem or a skip that says why.
#define FULL_FILESYSTEM_OR_SKIP(name)                                                                                  \
    FullFilesystem name;                                                                                               \
    if (!name.isValid())                                                                                               \
        QSKIP(qPrintable(name.problem));
