#include "core/interface_texts.h"

#include "core/install_layout.h"

#include "core/built_in_texts.h"

#include "core/conversions.h"
#include "core/ini_file.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The built-in texts of a language, indexed by key.
const UiTexts &builtInTexts(Language language)
{
    static const auto fill = [](TextTable table) {
        UiTexts texts;
        for (std::size_t i = 0; i < table.size; ++i)
            texts.set(table.entries[i].key, QString::fromUtf16(table.entries[i].text));
        return texts;
    };
    static const UiTexts korean = fill(koreanTextTable());
    static const UiTexts english = fill(englishTextTable());
    return language == Language::English ? english : korean;
}

QString versionSuffix()
{
    return QStringLiteral(" v") + QLatin1String(ProgramVersion);
}

// A whole number read from the file, or def when the text is not one.
int readNumber(const IniFile &file, const QString &section, const QString &key, int def)
{
    int value = def;
    if (!TryStrToInt(file.readString(section, key, QString::number(def)), &value))
        return def;
    return value;
}

} // namespace

const QString &UiTexts::operator[](int key) const
{
    static const QString empty;
    return key >= 1 && key <= Count ? slots_[static_cast<size_t>(key)] : empty;
}

void UiTexts::set(int key, const QString &text)
{
    if (key >= 1 && key <= Count)
        slots_[static_cast<size_t>(key)] = text;
}

QString languageFilePath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/language.ini");
    // An installed program reads the language file from its data folder when
    // none lies beside it.
    const QString data = installedDataFolder();
    if (!data.isEmpty() && !QFileInfo::exists(beside) && QFileInfo::exists(data + QStringLiteral("/language.ini")))
        return data + QStringLiteral("/language.ini");
    return beside;
}

QString builtInText(Language language, int key)
{
    return builtInTexts(language)[key];
}

SettledTexts settleUiTexts(const QString &languageFilePath, Language language)
{
    // An empty or unreadable file counts as present; a folder, FIFO or device
    // under that name, or a file too large to be one, counts as missing.
    FileRead::Status status = FileRead::Missing;
    QString error;
    if (!languageFilePath.isEmpty()) {
        const IniFile file = IniFile::load(languageFilePath, &status, &error);
        if (status == FileRead::Read || status == FileRead::Unreadable)
            return languageFileTexts(file, language);
    }
    SettledTexts settled;
    settled.refusal = error;
    settled.texts = builtInTexts(language);
    settled.texts.set(Text::Title, settled.texts[Text::Title] + versionSuffix());
    return settled;
}

SettledTexts languageFileTexts(const IniFile &file, Language language)
{
    SettledTexts settled;
    settled.fromLanguageFile = true;
    settled.font.name = file.readString(QStringLiteral("CONFIG"), QStringLiteral("FONT"), QStringLiteral("Arial"));
    // A number that is not a whole number falls back to its default.
    settled.font.charset = lowByte(readNumber(file, QStringLiteral("CONFIG"), QStringLiteral("CHSET"), 1));
    settled.font.size = readNumber(file, QStringLiteral("CONFIG"), QStringLiteral("FSIZE"), 8);

    // A key the file lacks, or gives no text, keeps the built-in text: a
    // partial file, or one left empty, never blanks a caption or a message.
    settled.texts = builtInTexts(language);
    for (int key = 1; key <= UiTexts::Count; ++key) {
        const QString text = file.readString(QStringLiteral("TEXT"), QStringLiteral("T%1").arg(key), QString());
        if (!text.isEmpty())
            settled.texts.set(key, text);
    }
    settled.texts.set(Text::Title, settled.texts[Text::Title] + versionSuffix());
    return settled;
}
