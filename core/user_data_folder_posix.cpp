/*
 * Tries XDG_DATA_HOME, then HOME, then the account database; absoluteOrEmpty turns an unset, empty
 * or relative value into an empty string, which sends the search on to the next source.
 */
#include "core/user_data_folder.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace {

QString absoluteOrEmpty(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString homeFolder()
{
    const QString home = absoluteOrEmpty(qEnvironmentVariable("HOME"));
    if (!home.isEmpty())
        return home;
    const passwd *account = ::getpwuid(::getuid());
    // getpwuid returns null when the user ID has no entry.
    return account && account->pw_dir ? absoluteOrEmpty(QFile::decodeName(account->pw_dir)) : QString();
}

} // namespace

QString userDataFolder()
{
    const QString data = absoluteOrEmpty(qEnvironmentVariable("XDG_DATA_HOME"));
    if (!data.isEmpty())
        return data;
    const QString home = homeFolder();
    if (home.isEmpty())
        return QString();
    // The home may be "/" itself (some service accounts): no doubled slash.
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}
