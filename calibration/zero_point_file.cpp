#include "calibration/zero_point_file.h"

#include "core/conversions.h"
#include "core/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("LINK");
const QString CopySection = QStringLiteral("LINK1");

QString key(std::size_t number)
{
    return QStringLiteral("ID%1").arg(number);
}

} // namespace

ZeroPointFileLoad loadZeroPointFile(const QString &path)
{
    const IniFile file = IniFile::load(path);
    ZeroPointFileLoad result;
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        const QString text = file.readString(Section, key(i), QStringLiteral("0"));
        int value = 0;
        if (!TryStrToInt(text, &value)) {
            result.status = ZeroPointFileLoad::NotANumber;
            result.badText = text;
            return result;
        }
        if (lowByte(value) == 0) {
            result.status = ZeroPointFileLoad::Invalid;
            return result;
        }
        result.values[i] = lowByte(value);
    }
    result.status = ZeroPointFileLoad::Loaded;
    return result;
}

QString zeroPointFilePath(const QString &chosen)
{
    if (QFileInfo(chosen).fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
        return chosen;
    return withIniExtension(chosen);
}

bool saveZeroPointFile(const QString &path, const BoxTexts &texts, QString *error)
{
    bool exists = false;
    IniFile file = IniFile::load(path, &exists);
    // A file that is there but cannot be read would be replaced by our keys
    // alone; refuse rather than drop what it holds.
    if (exists && !QFileInfo(path).isReadable()) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        file.writeString(Section, key(i), texts[i]);
        file.writeString(CopySection, key(i + 10), texts[i]);
    }
    return file.save(path, error);
}
