/*
 * Turns the font variant settings into single glyph substitutions. alternateProcA, C, N, E and W
 * decode one group of settings each and call alternateProc with an OpenType tag; that looks up the
 * tag in kFeatures, fetches the GSUB data for the string's script and replaces glyphs in the
 * string's positions. Results build up in the string, so features applied one after another see
 * each other's glyphs, and the string's script must be set before the first call.
 */
#include <RynText/RyText.h>

#include "RyOpenTypeTags.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <algorithm>

namespace RynText {

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::GlyphIDArray;
using KwFontService_NS::GlyphIDPosition;

namespace {

// The substitution kind of an alternate feature, and whether it takes an
// index; 0 for a tag that is no alternate feature.
struct AlternateFeature {
    uint32_t tag;
    // Recorded in the string when the feature has changed at least one glyph.
    int kind;
    // Such a feature takes an alternate number counted from 1; the others are called with
    // alternate 0.
    bool indexed;
};

// A tag that is missing here is ignored by alternateProc, so a new feature needs an entry as well
// as a call.
constexpr AlternateFeature kFeatures[] = {
    { otTag("hist"), RyText::SUBST_ALTERNATE, false },
    { otTag("ruby"), RyText::SUBST_ALTERNATE, false },
    { otTag("aalt"), RyText::SUBST_ALTERNATE, true },
    { otTag("salt"), RyText::SUBST_ALTERNATE, true },
    { otTag("swsh"), RyText::SUBST_ALTERNATE, true },
    { otTag("ornm"), RyText::SUBST_ALTERNATE, true },
    { otTag("nalt"), RyText::SUBST_ALTERNATE, true },
    { otTag("lnum"), RyText::SUBST_NUMERAL, false },
    { otTag("onum"), RyText::SUBST_NUMERAL, false },
    { otTag("pnum"), RyText::SUBST_NUMERAL, false },
    { otTag("tnum"), RyText::SUBST_NUMERAL, false },
    { otTag("frac"), RyText::SUBST_NUMERAL, false },
    { otTag("afrc"), RyText::SUBST_NUMERAL, false },
    { otTag("zero"), RyText::SUBST_NUMERAL, false },
    { otTag("smcp"), RyText::SUBST_CAPITAL, false },
    { otTag("c2sc"), RyText::SUBST_CAPITAL, false },
    { otTag("pcap"), RyText::SUBST_CAPITAL, false },
    { otTag("c2pc"), RyText::SUBST_CAPITAL, false },
    { otTag("titl"), RyText::SUBST_CAPITAL, false },
    { otTag("unic"), RyText::SUBST_CAPITAL, false },
    { otTag("hojo"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("jp78"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("jp83"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("jp90"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("jp04"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("nlck"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("smpl"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("trad"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("fwid"), RyText::SUBST_EAST_ASIAN, false },
    { otTag("pwid"), RyText::SUBST_EAST_ASIAN, false },
};

// The OpenType script of a run for the alternate features; 0 for none.
uint32_t alternateScriptTag(int script)
{
    // Common shares the Latin tag, so digits and punctuation find their features there. Armenian
    // and Georgian have no tag, which makes alternateProc answer false for them.
    switch (script) {
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
        return otTag("latn");
    case USCRIPT_CYRILLIC:
        return otTag("cyrl");
    case USCRIPT_GREEK:
        return otTag("grek");
    case USCRIPT_HAN:
        return otTag("hani");
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        return otTag("kana");
    default:
        return 0;
    }
}

// Only ever lowers the value, so after several features it marks the earliest position that any of
// them changed.
void lowerFirstChanged(RyStringWithGlyphInfo* string, int index)
{
    if (index < string->getFirstSubstituted())
        string->setFirstSubstituted(index);
}

} // namespace

// False means that the lookup could not be tried, for want of a font, a script tag or glyph data.
// True does not promise a change: it is also the answer for an unknown tag, an index below 1 or a
// feature the font lacks.
bool RyText::alternateProc(RyStringWithGlyphInfo* string, unsigned tag, int index)
{
    if (tag == TAG_GLYPH_BY_CID || tag == TAG_GLYPH_BY_ID) {
        // Index 0 stands for no choice, and glyphs that are already there are not replaced by this
        // direct form.
        if (index == 0 || string->hasGlyphIDInfo())
            return true;
        RyFont* font = createFont();
        if (!font)
            return false;
        unsigned short glyph = tag == TAG_GLYPH_BY_CID
            ? font->fontInfo()->getGlyphIDfromCID(static_cast<unsigned short>(index))
            : static_cast<unsigned short>(index);
        // 0xFFFF marks a missing glyph, so the string keeps its normal glyphs.
        if (glyph == 0xFFFF)
            return true;
        GlyphIDPosition position;
        position.setGlyph(glyph, font->getGlyphClassDef(glyph), font->getGlyphWidthRaw(glyph), false);
        // One glyph stands for the whole text, so it has to account for all of its code units.
        position.setCorrespondLength(string->getReplacedText().length());
        string->setGlyphIDInfo({ position });
        string->setFirstSubstituted(0);
        return true;
    }

    const AlternateFeature* feature = nullptr;
    for (const AlternateFeature& f : kFeatures) {
        if (f.tag == tag)
            feature = &f;
    }
    if (!feature)
        return true;
    int alternate = 0;
    if (feature->indexed) {
        if (index < 1)
            return true;
        alternate = index;
    }
    RyFont* font = createFont();
    if (!font)
        return false;
    const uint32_t scriptTag = alternateScriptTag(string->getStrScript().getCode());
    if (!scriptTag)
        return false;
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(scriptTag);
    if (!FS_FontInfo::hasGSUBInfo(info) || !FS_FontInfo::hasGSUBFeature(info, tag))
        return true;
    // Glyphs are made only when there are none yet; making them again would discard what earlier
    // features substituted.
    if (!string->hasGlyphIDInfo() && !string->makeGlyphIDInfo(font, nullptr))
        return false;

    std::vector<GlyphIDPosition>& positions = string->getGlyphIDInfo();
    GlyphIDArray glyphs;
    glyphs.readGIDs(positions, false);
    GlyphIDArray output;
    GlyphIDArray output2;
    int firstChanged = -1;
    int position = advanceGlyphIDPosition(positions, 0);
    // Position and glyph index move in step: glyph i belongs to the i-th position that is not
    // 0xFFFF. The advance sits in the loop header so that continue cannot skip it. With glyphs 5,
    // 0xFFFF, 7 the second glyph is written to position 2.
    for (int i = 0; i < glyphs.size(); ++i, position = advanceGlyphIDPosition(positions, position + 1)) {
        // A copy goes to the lookup, so the loop counter stays tied to position whatever the call
        // does with it.
        int at = i;
        output.clear();
        output2.clear();
        if (FS_FontInfo::processGSUB(info, tag, glyphs, at, output, output2, alternate) <= 0 || output.empty())
            continue;
        if (position >= static_cast<int>(positions.size()))
            break;
        // One for one only: a longer output keeps its first glyph.
        const auto& pair = output[0];
        // Results go into positions and not into glyphs, so this loop does not feed its own output
        // to the next lookup.
        positions[static_cast<size_t>(position)].setGlyph2(pair, font->getGlyphWidthRaw(pair.glyphID));
        if (firstChanged < 0)
            firstChanged = position;
    }
    // Without a change the kind and the first changed position keep what earlier features set.
    if (firstChanged >= 0) {
        string->setSubstitutedType(feature->kind);
        lowerFirstChanged(string, firstChanged);
    }
    return true;
}

// The bits are independent and several can be set: 0x44 applies hist and then swsh. The
// non-shortcut |= makes each selected feature run whatever the earlier ones answered.
bool RyText::alternateProcA(RyStringWithGlyphInfo* string, const FontVariants& v)
{
    bool any = false;
    if (v.alternates & 0x4)
        any |= alternateProc(string, otTag("hist"), 0);
    if (v.alternates & 0x8)
        any |= alternateProc(string, otTag("salt"), v.stylisticIndex);
    if (v.alternates & 0x40)
        any |= alternateProc(string, otTag("swsh"), v.swashIndex);
    if (v.alternates & 0x80)
        any |= alternateProc(string, otTag("ornm"), v.ornamentsIndex);
    if (v.alternates & 0x100)
        any |= alternateProc(string, otTag("nalt"), v.annotationIndex);
    if (v.alternates & 0x200)
        any |= alternateProc(string, otTag("ruby"), 0);
    return any;
}

// The six bits are read as one choice, so a combination such as 3 matches no case and changes
// nothing.
bool RyText::alternateProcC(RyStringWithGlyphInfo* string, const FontVariants& v)
{
    switch (v.capitals & 0x3F) {
    case 1:
        return alternateProc(string, otTag("smcp"), 0);
    case 2: {
        // The first call is made on its own and its result comes last in the expression; with any
        // in front of ||, a true result would skip smcp.
        bool any = alternateProc(string, otTag("c2sc"), 0);
        return alternateProc(string, otTag("smcp"), 0) || any;
    }
    case 4:
        return alternateProc(string, otTag("pcap"), 0);
    case 8: {
        bool any = alternateProc(string, otTag("c2pc"), 0);
        return alternateProc(string, otTag("pcap"), 0) || any;
    }
    case 16:
        return alternateProc(string, otTag("titl"), 0);
    case 32:
        return alternateProc(string, otTag("unic"), 0);
    default:
        return false;
    }
}

// Three two-bit groups and one single bit, so one feature of each can apply together: 0x55 gives
// lnum, pnum, frac and zero. A group with both bits set selects nothing.
bool RyText::alternateProcN(RyStringWithGlyphInfo* string, const FontVariants& v)
{
    bool any = false;
    switch (v.numerals & 0x3) {
    case 1:
        any |= alternateProc(string, otTag("lnum"), 0);
        break;
    case 2:
        any |= alternateProc(string, otTag("onum"), 0);
        break;
    default:
        break;
    }
    switch (v.numerals & 0xC) {
    case 4:
        any |= alternateProc(string, otTag("pnum"), 0);
        break;
    case 8:
        any |= alternateProc(string, otTag("tnum"), 0);
        break;
    default:
        break;
    }
    switch (v.numerals & 0x30) {
    case 16:
        any |= alternateProc(string, otTag("frac"), 0);
        break;
    case 32:
        any |= alternateProc(string, otTag("afrc"), 0);
        break;
    default:
        break;
    }
    if (v.numerals & 0x40)
        any |= alternateProc(string, otTag("zero"), 0);
    return any;
}

bool RyText::alternateProcE(RyStringWithGlyphInfo* string, const FontVariants& v)
{
    // The position in the array is the bit number, so the order must match the flags: 0x10 is bit
    // 4 and selects jp04.
    static constexpr uint32_t kTags[8] = { otTag("hojo"), otTag("jp78"), otTag("jp83"), otTag("jp90"),
        otTag("jp04"), otTag("nlck"), otTag("smpl"), otTag("trad") };
    for (int bit = 0; bit < 8; ++bit) {
        // The whole value is compared, not masked, so two bits set at once select no feature.
        if (v.eastAsian == (1u << bit))
            return alternateProc(string, kTags[bit], 0);
    }
    return false;
}

// Both bits together, value 3, leave the width as it is.
bool RyText::alternateProcW(RyStringWithGlyphInfo* string, const FontVariants& v)
{
    switch (v.width & 0x3) {
    case 1:
        return alternateProc(string, otTag("fwid"), 0);
    case 2:
        return alternateProc(string, otTag("pwid"), 0);
    default:
        return false;
    }
}

} // namespace RynText
