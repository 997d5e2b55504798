#include "cli/console.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The first failure to write a result; later ones add nothing.
int resultErrno = 0;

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

void printProgress(const QString &line)
{
    // Standard error is where failures are told; when it fails too, nothing
    // is left to tell it on.
    put(stderr, line + QLatin1Char('\n'));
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
