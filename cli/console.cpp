#include "cli/console.h"

#include <QByteArray>
#include <cstdio>

namespace {

void put(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void printResult(const QString &text)
{
    put(stdout, text);
}

void printProgress(const QString &line)
{
    put(stderr, line + QLatin1Char('\n'));
}
