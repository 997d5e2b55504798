#pragma once
#include <QFile>
#include <QString>

#include <sys/stat.h>

// A FIFO at path: opening one for reading blocks until a writer comes, which
// is what a tool that opens any path it is given runs into.
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
