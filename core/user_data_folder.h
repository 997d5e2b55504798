#pragma once
#include <QString>

// The user's folder for application data: $XDG_DATA_HOME when it is an
// absolute path, else .local/share in the user's home on Linux; the local
// application data folder on Windows. The home is $HOME when that is an
// absolute path, else the account's home from the system's user database
// (a service or a `env -i` run has no HOME). Empty when no home is known:
// never a path under "/" made from an empty one.
QString userDataFolder();
