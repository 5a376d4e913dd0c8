#pragma once

#include <KwFontService/FS_FontTypes.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>

namespace RynFont {

// The letter of a style in font and selection keys: space for normal (and
// any value that is no style), I, O, B.
inline char16_t styleLetter(KwFontService_NS::FS_FontStyle style)
{
    switch (style) {
    case KwFontService_NS::FS_STYLE_ITALIC:
        return u'I';
    case KwFontService_NS::FS_STYLE_OBLIQUE:
        return u'O';
    case KwFontService_NS::FS_STYLE_BACKSLANT:
        return u'B';
    default:
        return u' ';
    }
}

inline uint32_t floatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The units of a request shared by the font key and the selection key:
// weight class, style letter, writing mode and the stretch ratio's bits.
inline void appendRequestUnits(icu::UnicodeString& key, int weightClass,
    KwFontService_NS::FS_FontStyle style, KwCommonNS::KwWritingMode writingMode, float ratio)
{
    const uint32_t bits = floatBits(ratio);
    const char16_t units[5] = { static_cast<char16_t>(weightClass), styleLetter(style),
        static_cast<char16_t>(writingMode.getIndex() & 0xFFFF), static_cast<char16_t>(bits & 0xFFFF),
        static_cast<char16_t>(bits >> 16) };
    key.append(units, 5);
}

// The font key of a request: the seven-unit record (family id, weight
// class, style letter, writing mode, stretch bits) interned in the shared
// name table.
inline int32_t fontKey(KwCommonNS::KwName family, int weightClass,
    KwFontService_NS::FS_FontStyle style, KwCommonNS::KwWritingMode writingMode, float ratio)
{
    const uint32_t id = static_cast<uint32_t>(family.getID());
    icu::UnicodeString key;
    const char16_t head[2] = { static_cast<char16_t>(id & 0xFFFF), static_cast<char16_t>(id >> 16) };
    key.append(head, 2);
    appendRequestUnits(key, weightClass, style, writingMode, ratio);
    return KwCommonNS::KwNameTable::getSharedNameEnum(key).getID();
}

} // namespace RynFont
