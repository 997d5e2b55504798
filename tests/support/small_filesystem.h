#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A real, small filesystem for saves that run out of space or meet a
// read-only folder: a 64 KiB tmpfs mounted on a temporary folder or, where
// tmpfs cannot be mounted, a small ext2 image on a loop device. Both need the
// right to mount; when neither can be made, isValid() is false and problem
// says why (tests skip then).
class SmallFilesystem {
public:
    SmallFilesystem();
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool isValid() const { return mounted_; }
    QString problem;

    QString filePath(const QString &name) const { return dir_.filePath(name); }
    bool writeFile(const QString &name, const QByteArray &bytes) const;
    // Takes up every byte still free, so the next new file cannot grow.
    bool fill();
    // Mounts it again read-only: nothing can be created or changed, not even
    // by the superuser.
    bool makeReadOnly();
    // Every entry in the folder but the filler, sorted.
    QStringList entries() const;

private:
    bool mountTmpfs();
    bool mountLoopImage();

    QTemporaryDir dir_;
    QTemporaryDir imageDir_;
    bool mounted_ = false;
};

// In a test function: a small filesystem or a skip that says why.
#define SMALL_FILESYSTEM_OR_SKIP(name)                                                                                 \
    SmallFilesystem name;                                                                                              \
    if (!name.isValid())                                                                                               \
        QSKIP(qPrintable(name.problem));
