// Fuzz entry point: a family list and a text, as documents give them,
// through selection, the special-character replacement, truncation and
// measuring. Input: one control byte (bits 0-2 the string's control flags,
// bit 3 vertical writing, bits 4-5 the fallback level, bit 6 italic), then
// the family list in UTF-8 up to the first line feed, then the text.
//
// The fonts are those of Debian's fonts-dejavu-core and fonts-liberation,
// named by a configuration file written on the first call and removed once
// the catalog is built.
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwError.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace RynFont;

namespace {

RyFontManager* manager()
{
    static RyFontManager* m = [] {
        const std::string config = "/tmp/rynfont-fuzz-" + std::to_string(::getpid()) + ".xml";
        std::ofstream(config) << "<font-config><font-folder path=\"/usr/share/fonts/truetype/dejavu\"/>"
                                 "<font-folder path=\"/usr/share/fonts/truetype/liberation\"/></font-config>\n";
        ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
        RyFontManager::initFont();
        auto* made = new RyFontManager(nullptr);
        made->addRef();
        made->setGenericFontFamilyDefaults(false);
        made->setMissingFontLevel(2);
        // The catalog is built; the file is read no more.
        std::remove(config.c_str());
        return made;
    }();
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    RyFontManager* m = manager();
    const uint8_t control = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t newline = rest.find('\n');
    const UnicodeString families = UnicodeString::fromUTF8(rest.substr(0, newline));
    const UnicodeString text
        = newline == std::string::npos ? UnicodeString() : UnicodeString::fromUTF8(rest.substr(newline + 1));
    const KwWritingMode mode((control & 8) ? 2 : 0);
    const KwName style = (control & 0x40) ? KwName(KwCommonNS::KN_italic) : KwName();
    const int c = text.isEmpty() ? 0xFFFF : text.char32At(0);
    try {
        RyFont* font = m->selectFontEx(families, mode, RynCommon::RyScript::getScript(c), RyLang(), c,
            (control >> 4) & 3, 400, style, KwValue(), KwName());
        if (font) {
            const KwLength size(10);
            int missing = -1;
            font->getTextWidth1(size, text, 1, static_cast<int>(text.length()) - 2, &missing);
            RyStringWithGlyphInfo str(text, control & 7, font);
            std::vector<KwLength> values(static_cast<size_t>(str.getReplacedText().length()) + 1);
            font->getTextWidthWithGlyphInfo(size, str, 1, -1, &missing, 2);
            font->getPairKerningValues(size, str, values.data());
            RyStringWithGlyphInfo piece;
            piece.truncateText(1, static_cast<int>(text.length()) / 2, &str);
            piece.makeGlyphIDInfo(font, nullptr);
            font->getTextWidthWithGlyphInfo(size, piece, 0);
            piece.finishText();
            str.truncateText(text.length() / 3, text.length(), nullptr);
            str.countChar32(0, -1);
        }
    } catch (const KwCommonNS::KwError&) {
        // 0x5801 and 0x5802 are the errors selection may end in.
    }
    while (m->hasError())
        m->popError();
    return 0;
}
