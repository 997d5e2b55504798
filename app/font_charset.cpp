/*
 * Turns a Windows character-set number into a Qt writing system and builds a font family list from
 * it. fontFamiliesFor keeps the requested name first and adds at most one fallback, trying the
 * preferred faces before any other installed family.
 */
#include "app/font_charset.h"

namespace {

using WS = QFontDatabase::WritingSystem;

struct CharsetWritingSystem {
    std::uint8_t charset;
    WS system;
};

// Windows character-set numbers (wingdi.h) and the writing system each covers.
constexpr CharsetWritingSystem CharsetTable[] = {
    {0, WS::Latin},                // ANSI
    {2, WS::Symbol},               // SYMBOL
    {128, WS::Japanese},           // SHIFTJIS
    {129, WS::Korean},             // HANGEUL
    {130, WS::Korean},             // JOHAB
    {134, WS::SimplifiedChinese},  // GB2312
    {136, WS::TraditionalChinese}, // CHINESEBIG5
    {161, WS::Greek},              // GREEK
    {162, WS::Latin},              // TURKISH
    {163, WS::Vietnamese},         // VIETNAMESE
    {177, WS::Hebrew},             // HEBREW
    {178, WS::Arabic},             // ARABIC
    {186, WS::Latin},              // BALTIC
    {204, WS::Cyrillic},           // RUSSIAN
    {222, WS::Thai},               // THAI
    {238, WS::Latin},              // EASTEUROPE
};

// Plain interface faces worth preferring, Windows names first; any installed
// family with the writing system is taken when none of these is there.
QStringList preferredFamilies(WS system)
{
    switch (system) {
    case WS::Korean:
        return {"Gulim", "Malgun Gothic", "Dotum", "NanumGothic", "Noto Sans CJK KR", "Noto Sans KR", "UnDotum"};
    case WS::Japanese:
        return {"MS UI Gothic", "MS Gothic", "Meiryo", "Noto Sans CJK JP", "IPAGothic", "TakaoGothic", "VL Gothic"};
    case WS::SimplifiedChinese:
        return {"SimSun", "Microsoft YaHei", "Noto Sans CJK SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei"};
    case WS::TraditionalChinese:
        return {"PMingLiU", "MingLiU", "Microsoft JhengHei", "Noto Sans CJK TC", "AR PL UMing TW"};
    default:
        return {"Arial", "Tahoma", "Liberation Sans", "DejaVu Sans", "Noto Sans", "FreeSans"};
    }
}

// True only for an installed family that also lists the writing system.
bool covers(const QString &family, WS system)
{
    return QFontDatabase::hasFamily(family) && QFontDatabase::writingSystems(family).contains(system);
}

} // namespace

std::optional<QFontDatabase::WritingSystem> writingSystemForCharset(std::uint8_t charset)
{
    // Several numbers may share a system: 129 and 130 both give Korean.
    for (const CharsetWritingSystem &entry : CharsetTable) {
        if (entry.charset == charset)
            return entry.system;
    }
    return std::nullopt;
}

QStringList fontFamiliesFor(const QString &name, std::uint8_t charset)
{
    QStringList families{name};
    const auto system = writingSystemForCharset(charset);
    // A number outside the table, such as 1, gives nothing to test against, so the name stands
    // alone.
    if (!system || covers(name, *system))
        return families;
    // For a missing font with charset 129 this tries Gulim first, then Malgun Gothic, and stops at
    // the first one that covers Korean.
    for (const QString &candidate : preferredFamilies(*system)) {
        if (covers(candidate, *system)) {
            families.append(candidate);
            return families;
        }
    }
    // Last resort is the first family Qt lists for the system. If there is none, the result still
    // holds the requested name.
    const QStringList any = QFontDatabase::families(*system);
    if (!any.isEmpty())
        families.append(any.first());
    return families;
}
