// zeropoint-cli: the zero-point operations of the zeropoint window from a
// terminal, for scripts and classrooms.
#include "cli/commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The window's name: its settings copy lives in the same user folder.
    QCoreApplication::setApplicationName(QStringLiteral("zeropoint"));
    return runProgram(QCoreApplication::arguments().mid(1));
}
