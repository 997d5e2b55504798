/*
 * Leaves the choice of folder to Qt's standard paths.
 */
#include "core/user_data_folder.h"

#include <QStandardPaths>

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
