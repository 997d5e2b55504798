#include "cli/console.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The first failure to write a result; later ones add nothing.
int resultErrno = 0;
Verbosity level = Verbosity::Normal;

bool put(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) == std::size_t(bytes.size());
    const bool flushed = std::fflush(stream) == 0;
    return written && flushed; // errno says why when not
}

void noteResultFailure()
{
    if (resultErrno == 0)
        resultErrno = errno != 0 ? errno : EIO;
}

} // namespace

void printResult(const QString &text)
{
    if (!put(stdout, text))
        noteResultFailure();
}

void printError(const QString &line)
{
    // Standard error is where failures are told; when it fails too, nothing
    // is left to tell it on.
    put(stderr, terminalText(line) + QLatin1Char('\n'));
}

void printProgress(const QString &line)
{
    if (level != Verbosity::Quiet)
        printError(line);
}

void printBytes(const QString &line)
{
    if (level == Verbosity::Verbose)
        printError(line);
}

void setVerbosity(Verbosity verbosity)
{
    level = verbosity;
}

Verbosity verbosity()
{
    return level;
}

QString terminalText(QString text)
{
    return text.remove(QChar(0x00B6));
}

QString finishResults()
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteResultFailure();
    errno = 0;
    if (std::fclose(stdout) != 0)
        noteResultFailure();
    if (resultErrno == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(resultErrno));
}
