#include "link/lock_files.h"

// Windows keeps no lock files for serial ports: the system itself refuses a
// second open.

QStringList lockFolders()
{
    return {};
}

bool lockOwnerRuns(qint64, const QString &)
{
    return false;
}

LockFileSurvey surveyLockFiles(const QString &, const QStringList &, const ProcessCheck &)
{
    return {};
}

bool prepareSerialLockPath(const QString &, QString *, const QStringList &, const ProcessCheck &)
{
    return true;
}
