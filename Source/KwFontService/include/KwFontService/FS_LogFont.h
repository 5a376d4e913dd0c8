#pragma once

#include <KwFontService/KwFontServiceExport.h>

#include <unicode/unistr.h>

namespace OylPlatform {
struct LOGFONTW;
struct ENUMLOGFONTEXW;
} // namespace OylPlatform

namespace KwFontService_NS {

using icu::UnicodeString;

// A face as the font service describes it: family (face) name, weight on
// the 100..900 scale and the italic flag.
class KWFONTSERVICE_API FS_LogFont {
public:
    FS_LogFont() = default;
    // From an operating-system logical font: its weight, italic byte and
    // face name (up to the terminating zero); nothing else is used.
    explicit FS_LogFont(const OylPlatform::LOGFONTW& lf);

    int getWeight() const { return weight; }
    bool isItalic() const { return italic; }
    const UnicodeString& getFaceName() const { return faceName; }

    // Orders by face name (code units, case-sensitive), then weight, then
    // upright before italic.
    bool operator<(const FS_LogFont& other) const;

    int weight = 400;
    bool italic = false;
    UnicodeString faceName;
};

// A logical font with the full font name (family and style).
class KWFONTSERVICE_API FS_EnumLogFontEx : public FS_LogFont {
public:
    FS_EnumLogFontEx() = default;
    explicit FS_EnumLogFontEx(const FS_LogFont& lf) : FS_LogFont(lf) {}
    // From an operating-system enumerated font: the logical font and the
    // full name; the style and script texts are not used.
    explicit FS_EnumLogFontEx(const OylPlatform::ENUMLOGFONTEXW& elf);

    const UnicodeString& getFullName() const { return fullName; }

    UnicodeString fullName;
};

} // namespace KwFontService_NS
