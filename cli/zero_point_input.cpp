#include "cli/zero_point_input.h"

#include "cli/cli_language.h"
#include "calibration/zero_point_file.h"
#include "core/conversions.h"
#include "core/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>

namespace {

ZeroPointInput failure(const QString &error)
{
    ZeroPointInput input;
    input.error = error;
    return input;
}

// A value as typed, with control characters made visible, so a message
// never hides part of it; nothing at all shows as ''.
QString shown(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("''");
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Standard input, up to a size no zero-point file comes near, so a device
// or an endless pipe cannot fill the memory.
constexpr qint64 MaxInputBytes = 1 << 20;
const char *const StandardInputName = "standard input";

bool readStandardInput(QByteArray *bytes, QString *error)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        *error = QStringLiteral("standard input cannot be read: %1").arg(in.errorString());
        return false;
    }
    *bytes = in.read(MaxInputBytes + 1);
    if (bytes->size() > MaxInputBytes) {
        *error = QStringLiteral("standard input holds more than %1 bytes").arg(MaxInputBytes);
        return false;
    }
    return true;
}

// One zero point from source; otherwise why not, the value named after `what`.
QString zeroPointValue(const QString &text, const QString &what, ZeroPointSource source, std::uint8_t *value)
{
    int number = 0;
    if (!TryStrToInt(text, &number))
        return QStringLiteral("%1%2 is not a whole number").arg(what, shown(text));
    if (!isZeroPointByte(number, source))
        return QStringLiteral("%1%2 is outside %3-%4")
            .arg(what)
            .arg(number)
            .arg(lowestZeroPoint(source))
            .arg(HighestZeroPoint);
    *value = lowByte(number);
    return QString();
}

} // namespace

ZeroPointInput parseValueList(const QString &text)
{
    // A comma with blanks around it is one separator; so is a run of blanks.
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*|\\s+"));
    const QString trimmed = text.trimmed();
    const QStringList parts = trimmed.isEmpty() ? QStringList() : trimmed.split(separator);
    if (parts.size() != ServoCount)
        return failure(QStringLiteral("--values: %1 values given, %2 needed").arg(parts.size()).arg(ServoCount));
    ZeroPointInput input;
    for (int i = 0; i < ServoCount; ++i) {
        const QString error = zeroPointValue(parts.at(i).trimmed(), QStringLiteral("--values: servo %1: ").arg(i),
                                             ZeroPointSource::Box, &input.values[std::size_t(i)]);
        if (!error.isEmpty())
            return failure(error);
    }
    input.ok = true;
    return input;
}

ZeroPointInput loadZeroPointInput(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("%1: no such file").arg(name));
    if (!info.isFile())
        return failure(QStringLiteral("%1: not a regular file").arg(name));
    if (!info.isReadable())
        return failure(QStringLiteral("%1: cannot be read").arg(name));

    // A file that cannot be read whole (too large) is refused for that, not
    // for the keys an empty read would lack.
    FileRead::Status status = FileRead::Missing;
    QString unreadable;
    const IniFile file = IniFile::load(path, &status, &unreadable);
    if (status != FileRead::Read)
        return failure(unreadable.isEmpty() ? QStringLiteral("%1: cannot be read").arg(name) : unreadable);
    // The keys are looked at first to name what is wrong.
    const QString missing = QStringLiteral("\x01");
    ZeroPointRow seen{};
    const ZeroPointSource source = zeroPointSourceOf(file);
    for (int i = 0; i < ServoCount; ++i) {
        const QString key = QStringLiteral("ID%1").arg(i);
        const QString text = file.readString(QStringLiteral("LINK"), key, missing);
        if (text == missing)
            return failure(QStringLiteral("%1: [LINK] has no %2").arg(name, key));
        const QString error = zeroPointValue(text, QStringLiteral("%1: %2=").arg(name, key), source,
                                             &seen[std::size_t(i)]);
        if (!error.isEmpty())
            return failure(error);
    }
    // Every key passed; the window's loader still decides what the file holds.
    const ZeroPointFileLoad load = loadZeroPointFile(path);
    if (load.status != ZeroPointFileLoad::Loaded)
        return failure(QStringLiteral("%1: %2").arg(name, cliTexts()[Text::FileInvalid]));
    ZeroPointInput input;
    input.ok = true;
    input.values = load.values;
    return input;
}

ZeroPointInput loadZeroPointInput(const QByteArray &bytes, const QString &name)
{
    // Through a file, so the window's loader decides what it holds, as for
    // any other file.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return failure(QStringLiteral("%1 could not be kept in a temporary file: %2").arg(name, file.errorString()));
    ZeroPointInput input = loadZeroPointInput(file.fileName());
    input.error.replace(QDir::toNativeSeparators(file.fileName()), name);
    return input;
}

ZeroPointInput zeroPointInputOf(const std::optional<QString> &values, const QString &file)
{
    const bool fromInput = values ? *values == QLatin1String("-") : file == QLatin1String("-");
    if (!fromInput)
        return values ? parseValueList(*values) : loadZeroPointInput(file);
    QByteArray bytes;
    QString error;
    if (!readStandardInput(&bytes, &error))
        return failure(error);
    if (!values)
        return loadZeroPointInput(bytes, QLatin1String(StandardInputName));
    ZeroPointInput input = parseValueList(QString::fromUtf8(bytes));
    input.error.replace(QStringLiteral("--values:"), QStringLiteral("--values - (%1):").arg(QLatin1String(StandardInputName)));
    return input;
}
