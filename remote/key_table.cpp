#include "remote/key_table.h"

#include <cstring>

namespace {

constexpr int PlainKeys = 21;
constexpr const char *ButtonPrefix = "Sbtn_";

} // namespace

QStringList keyListNames()
{
    // Each key button is named "Sbtn_" + the key, and the list names the same
    // keys, in the same order, under three prefixes.
    static const QStringList names = [] {
        QStringList list;
        for (const char *prefix : {"BTN_", "BTN_STAR_", "BTN_SHARP_"}) {
            for (int i = 0; i < PlainKeys; ++i)
                list.append(QLatin1String(prefix) + QLatin1String(KeyButtons[i].control + std::strlen(ButtonPrefix)));
        }
        return list;
    }();
    return names;
}

std::uint8_t keyListCode(int index)
{
    return static_cast<std::uint8_t>(static_cast<unsigned>(index + 1) & 0xFFu);
}

int keyListIndex(const QString &name)
{
    return keyListNames().indexOf(name);
}

QString keyHumanName(int code, KeyNameLanguage language)
{
    for (const KeyHumanName &key : KeyHumanNames) {
        if (key.code == code)
            return language == KeyNameLanguage::Korean ? QString::fromUtf16(key.korean) : QLatin1String(key.english);
    }
    return QString();
}
