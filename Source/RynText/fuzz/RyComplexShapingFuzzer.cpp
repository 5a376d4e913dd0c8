// Fuzz entry point of complex-script shaping: random text of Arabic,
// Devanagari, Hebrew or Thai (letters, marks, joiners, digits, spaces)
// through the script's procedure in a real font, then through the kashida
// insertion, checking that every code unit stays accounted for.
// Input: byte 0 picks the script (bits 0-1) and the font (bit 2); byte 1
// holds the string's text flags (the context and joiner bits); byte 2 the
// kashida count; every further byte picks one character of the script's
// alphabet.
//
// The fonts are the installed DejaVu, Noto and Garuda fonts, named by a
// configuration file written on the first call and removed once the
// catalog is built.
#include <RynText/RyText.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/GlyphIDPosition.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwValue.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace RynText;
using RynFont::RyFontManager;
using RynFont::RyStringWithGlyphInfo;

namespace {

RyFontManager* shapingManager()
{
    static RyFontManager* m = [] {
        const std::string config = "/tmp/ryntext-shaping-fuzz-" + std::to_string(::getpid()) + ".xml";
        std::ofstream(config) << "<font-config><font-folder path=\"/usr/share/fonts/truetype/dejavu\"/>"
                                 "<font-folder path=\"/usr/share/fonts/truetype/noto\"/>"
                                 "<font-folder path=\"/usr/share/fonts/truetype/tlwg\"/></font-config>\n";
        ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
        RyFontManager::initFont();
        auto* made = new RyFontManager(nullptr);
        made->addRef();
        std::remove(config.c_str());
        return made;
    }();
    return m;
}

struct ShapingAlphabet {
    const char16_t* families[2];
    const char16_t* characters;
};

// Letters of each joining type, marks, joiners, digits, spaces and a few
// characters of other scripts.
const ShapingAlphabet kShapingAlphabets[4] = {
    { { u"Noto Naskh Arabic", u"DejaVu Sans" },
        u"\u0627\u0628\u062A\u062F\u0631\u0633\u0639\u0644\u0645\u0646\u0647\u0648\u064A\u0629\u0622\u0649"
        u"\u064B\u064E\u064F\u0650\u0651\u0652\u0670\u0654\u0640\u0660\u0661\u0020\u200C\u200D\u0041\u06CC" },
    { { u"Noto Sans Devanagari", u"Noto Serif Devanagari" },
        u"\u0915\u0916\u0924\u0930\u0937\u091F\u0926\u0935\u092F\u0905\u0906\u0907\u0929\u0958\u094D\u094D"
        u"\u093C\u093F\u093E\u0940\u0941\u0947\u094B\u0901\u0902\u0903\u0951\u0952\u0966\u0964\u200C\u200D" },
    { { u"Noto Sans Hebrew", u"DejaVu Sans" },
        u"\u05D0\u05D1\u05D3\u05D4\u05D5\u05D9\u05DB\u05DC\u05DE\u05E9\u05EA\u05E4\u05E8\u05B0\u05B4\u05B5"
        u"\u05B7\u05B8\u05B9\u05BC\u05BF\u05C1\u05C2\u05C7\u05F2\u0031\u0020\u05BE\u05F3\u200D\uFB2C\u0591" },
    { { u"Garuda", u"Noto Sans Thai" },
        u"\u0E01\u0E0D\u0E0E\u0E10\u0E1B\u0E1D\u0E1F\u0E2D\u0E40\u0E44\u0E30\u0E32\u0E33\u0E31\u0E34\u0E37"
        u"\u0E38\u0E39\u0E3A\u0E47\u0E48\u0E49\u0E4A\u0E4B\u0E4C\u0E4D\u0E4E\u0E50\u0E3F\u0020\uFFFF\u0E46" },
};

[[noreturn]] void shapingFail()
{
    std::abort();
}

// Every position covers a share of the shaping text: the shares never
// exceed it.
void checkShapingCoverage(const RyStringWithGlyphInfo& string)
{
    int covered = 0;
    for (const KwFontService_NS::GlyphIDPosition& p : string.getGlyphIDInfo()) {
        if (p.getCorrespondLength() < 0)
            shapingFail();
        covered += p.getCorrespondLength();
    }
    if (covered > string.getReplacedText().length())
        shapingFail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const ShapingAlphabet& alphabet = kShapingAlphabets[data[0] & 3];
    const char16_t* family = alphabet.families[(data[0] >> 2) & 1];
    const int flags = (data[1] & (0x10 | 0x20 | 0x80)) | RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ;
    const int kashidas = data[2] % 40;
    icu::UnicodeString text;
    for (size_t i = 3; i < size && text.length() < 400; ++i)
        text.append(alphabet.characters[data[i] & 31]);

    RynFont::RyFont* font = shapingManager()->createFont(KwCommonNS::KwName(family), 400,
        KwFontService_NS::FS_STYLE_NORMAL, KwCommonNS::KwWritingMode(), KwCommonNS::KwValue());
    if (!font)
        return 0;
    RyText run;
    run.setFont(font);
    run.setText(text, flags);
    RyStringWithGlyphInfo* string = run.getStringWithGlyphInfo();
    KwCommonNS::KwError error;
    run.glyphSubstitution(string, &error, nullptr);
    checkShapingCoverage(*string);
    if (run.isKashidaPossible(string) && !run.insertKashida(string, kashidas) && kashidas > 0)
        shapingFail();
    checkShapingCoverage(*string);
    // Each procedure directly on a fresh copy, whatever the script.
    RyText other;
    other.setFont(font);
    other.setText(text, flags);
    other.arabicProc(other.getStringWithGlyphInfo());
    other.setText(text, flags);
    other.devanagariProc(other.getStringWithGlyphInfo());
    other.setText(text, flags);
    other.hebrewProc(other.getStringWithGlyphInfo());
    other.setText(text, flags);
    other.thaiProc(other.getStringWithGlyphInfo(), &error);
    other.insertKashida(other.getStringWithGlyphInfo(), kashidas);
    checkShapingCoverage(*other.getStringWithGlyphInfo());
    return 0;
}
