/*
 * Loads and saves the zero points of an INI file. Loading reads the LINK section only and checks
 * each value by the rule for the file's source, which depends on whether the tool's own [INFO]
 * keys are present. Saving loads the existing file first, changes the keys in that object and
 * writes it back, so unrelated content is carried over.
 */
#include "calibration/zero_point_file.h"

#include "core/conversions.h"
#include "core/ini_file.h"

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
    ZeroPointFileLoad result;
    FileRead::Status status = FileRead::Missing;
    const IniFile file = IniFile::load(path, &status, &result.error);
    // A missing file reads like one without keys and is refused as Invalid.
    if (status != FileRead::Read && status != FileRead::Missing) {
        result.status = ZeroPointFileLoad::Unreadable;
        return result;
    }
    const ZeroPointSource source = zeroPointSourceOf(file);
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        const QString text = file.readString(Section, key(i), QStringLiteral("0"));
        // Text that is no number raises ConversionError here, so that case leaves the function
        // without a status.
        const int value = StrToInt(text);
        if (!isZeroPointByte(value, source)) {
            // Values before the refused one are already stored, so the row may be used only when
            // the status is Loaded.
            result.status = ZeroPointFileLoad::Invalid;
            return result;
        }
        result.values[i] = static_cast<std::uint8_t>(value);
    }
    result.status = ZeroPointFileLoad::Loaded;
    return result;
}

ZeroPointSource zeroPointSourceOf(const IniFile &file)
{
    return hasOwnInfoSection(file) ? ZeroPointSource::OwnFile : ZeroPointSource::File;
}

QString zeroPointFilePath(const QString &chosen)
{
    // The case is ignored so that a name such as "robot.INI" is kept exactly as chosen.
    if (QFileInfo(chosen).fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
        return chosen;
    return withIniExtension(chosen);
}

void putZeroPoints(IniFile &file, const BoxTexts &texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        file.writeString(Section, key(i), texts[i]);
        // The copy's key numbers are shifted by ten: servo 0 goes to ID0 in LINK and ID10 in
        // LINK1, servo 15 to ID15 and ID25.
        file.writeString(CopySection, key(i + 10), texts[i]);
    }
}

bool saveZeroPointFile(const QString &path, const BoxTexts &texts, const InfoSection &info, QString *error)
{
    FileRead::Status status = FileRead::Missing;
    IniFile file = IniFile::load(path, &status, error);
    // A file that is there but cannot be read would be replaced by our keys
    // alone; refuse rather than drop what it holds.
    if (status != FileRead::Read && status != FileRead::Missing)
        return false;
    putZeroPoints(file, texts);
    writeInfoSection(file, info);
    return file.save(path, error);
}
