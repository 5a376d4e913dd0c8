/*
 * Turns code points into glyph IDs and advances for a font, and measures text with them. Lookups
 * by code point go through a cache, then the font service, then an end-user-defined character
 * font; a glyph ID of 0xFFFF means no glyph. Text is measured in two ways: getTextWidth1 filters a
 * range and asks the font service for its width, while makeAdvanceSums builds running sums of
 * single advances and marks the units such sums cannot measure. Layout information is kept on the
 * root font, under one process-wide lock.
 */
#include <RynFont/RyFont.h>

#include <RynFont/RyAdvanceSums.h>
#include <RynFont/RyColumnAdvance.h>
#include <RynFont/RyFontManager.h>

#include "RyGlyphCache.h"
#include "RyOpenTypeTag.h"

#include <KwFontService/FS_FontInfo.h>

#include <RynCommon/RyChar.h>

#include <KwCommon/KwChar.h>

#include <unicode/utf16.h>

#include <array>

namespace RynFont {

namespace {

// This is a range test, so it depends on the order of the enumerators: a type declared between
// these two takes the glyph ID path of getGlyphID, not the Type 1 path.
bool isCmapFileType(KwFontService_NS::FS_FontFileType type)
{
    return type >= KwFontService_NS::FS_FILETYPE_TRUETYPE && type <= KwFontService_NS::FS_FILETYPE_DFONT;
}

// The process-wide lock under which layout information is made, shared
// by all fonts; it lives until the process ends.
KwCommonNS::KwLock& layoutLock()
{
    static KwCommonNS::KwLock* lock = new KwCommonNS::KwLock();
    return *lock;
}

} // namespace

// Does the uncached work behind lookUpGlyph. Each branch leaves the glyph ID at 0xFFFF when it
// finds nothing, and that value is what starts the end-user-defined lookup.
RyFont::GlyphIDCash RyFont::getGlyphID(int codePoint) const
{
    GlyphIDCash answer;
    const bool vertical = writingMode_.isVerticalText();
    if (isCmapFileType(fontInfo_->getFontFileType())) {
        answer.glyphID = fontInfo_->getGlyphID(codePoint, vertical);
        if (answer.glyphID != 0xFFFF)
            answer.width = static_cast<int32_t>(
                fontInfo_->getGlyphWidth(answer.glyphID, -fontManager_->getUnitSize(), false));
    } else {
        // Type 1: the character code stands for the glyph. Its width is for
        // an em of unitSize like every other font's, so that a glyph's
        // advance means the same whatever the font's kind.
        const uint16_t code = fontInfo_->getType1CharCode(codePoint);
        // Code 0 means the font has no such character; the answer then stays as constructed and
        // the lookup goes on below.
        if (code != 0) {
            answer.glyphID = code;
            answer.width = static_cast<int32_t>(
                fontInfo_->getTextWidth(codePoint, -fontManager_->getUnitSize(), false, nullptr));
        }
    }
    if (answer.glyphID == 0xFFFF) {
        // An end-user-defined character: glyph 0 of this font, drawn from
        // the EUDC font the font service names, whose advance it takes.
        UnicodeString eudcName;
        int eudcWeight = 400;
        bool eudcItalic = false;
        if (fontInfo_->getEudcFontName(codePoint, eudcName, eudcWeight, eudcItalic)) {
            // Set before the other font is opened, so the character counts as present even if that
            // font cannot be created or lacks the glyph; just the width is then left unset.
            answer.glyphID = 0;
            FS_FontInfo eudc;
            if (eudc.createFont(eudcName, eudcWeight, eudcItalic, nullptr)) {
                const uint16_t g = eudc.getGlyphID(codePoint, false);
                if (g != 0xFFFF)
                    answer.width = static_cast<int32_t>(
                        eudc.getGlyphWidth(g, -fontManager_->getUnitSize(), false));
            }
        }
    }
    return answer;
}

RyFont::GlyphIDCash RyFont::lookUpGlyph(int codePoint) const
{
    GlyphIDCash answer;
    if (!glyphCache_->find(codePoint, answer)) {
        answer = getGlyphID(codePoint);
        // Failed lookups are stored too, so a character without a glyph is not searched for again.
        glyphCache_->store(codePoint, answer);
    }
    return answer;
}

uint16_t RyFont::getGlyphIDCash(int codePoint) const
{
    return lookUpGlyph(codePoint).glyphID;
}

int RyFont::getGlyphWidthCash(int codePoint) const
{
    return lookUpGlyph(codePoint).width;
}

int RyFont::getGlyphWidth(uint16_t glyph) const
{
    return static_cast<int>(fontInfo_->getGlyphWidth(glyph, -fontManager_->getUnitSize(), false));
}

int RyFont::getGlyphAdvanceHeightCash(uint16_t glyph) const
{
    GlyphIDCash answer;
    // This cache is keyed by glyph, not by code point, and the width field of its entries holds
    // the advance height.
    if (!heightCache_->find(glyph, answer)) {
        answer.glyphID = glyph;
        answer.width = static_cast<int32_t>(fontInfo_->getGlyphAdvanceHeight(glyph, -getUnitSize()));
        heightCache_->store(glyph, answer);
    }
    return answer.width;
}

int RyFont::getGlyphWidthRaw(uint16_t glyph) const
{
    return static_cast<int>(fontInfo_->getGlyphWidth(glyph, 0, false));
}

GlyphClassDef RyFont::getGlyphClassDef(uint16_t glyph) const
{
    return fontInfo_->getGlyphClassDef(glyph);
}

uint16_t RyFont::getEudcGlyphID(int codePoint) const
{
    return fontInfo_->getEudcGlyphID(codePoint);
}

// Creates the font if that has not been done yet, because its file type is read afterwards. A font
// that cannot be created gives false, as does a Type 1 font.
bool RyFont::isEnableGetGlyphID()
{
    if (!fontInfo_->isCreatedFont() && !createFontFS())
        return false;
    return isCmapFileType(fontInfo_->getFontFileType());
}

FS_GSUBGPOSInfo* RyFont::getGSUBGPOSInfo(uint32_t scriptTag) const
{
    const RyFont* root = getRootFont();
    KwCommonNS::KwMutex lock(layoutLock());
    auto found = root->gsubGposInfos_.find(scriptTag);
    if (found != root->gsubGposInfos_.end())
        return found->second;
    // Made while the lock is held, so two threads cannot both make the information for one script.
    // The result is stored as it comes, so a null answer is not asked for twice.
    FS_GSUBGPOSInfo* info = root->fontInfo_->getGSUBGPOSInfo(scriptTag);
    root->gsubGposInfos_.emplace(scriptTag, info);
    return info;
}

bool RyFont::hasGSUBFeature(const RynCommon::RyScript& script, uint32_t feature) const
{
    uint32_t scriptTag = 0;
    switch (script.getCode()) {
    // Characters common to several scripts are looked up under the Latin tag. Scripts without a
    // case here give false without asking the font.
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
        scriptTag = openTypeTag('l', 'a', 't', 'n');
        break;
    case USCRIPT_ARMENIAN:
        scriptTag = openTypeTag('a', 'r', 'm', 'n');
        break;
    case USCRIPT_CYRILLIC:
        scriptTag = openTypeTag('c', 'y', 'r', 'l');
        break;
    case USCRIPT_GEORGIAN:
        scriptTag = openTypeTag('g', 'e', 'o', 'r');
        break;
    case USCRIPT_GREEK:
        scriptTag = openTypeTag('g', 'r', 'e', 'k');
        break;
    case USCRIPT_HAN:
        scriptTag = openTypeTag('h', 'a', 'n', 'i');
        break;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        scriptTag = openTypeTag('k', 'a', 'n', 'a');
        break;
    default:
        return false;
    }
    FS_GSUBGPOSInfo* info = getGSUBGPOSInfo(scriptTag);
    return FS_FontInfo::hasGSUBInfo(info) && FS_FontInfo::hasGSUBFeature(info, feature);
}

// A missing glyph gives -1 point, so a caller has to test for a negative width before adding it
// up.
KwLength RyFont::getCharWidth(const KwLength& size, int codePoint) const
{
    const uint16_t glyph = getGlyphIDCash(codePoint);
    if (glyph == 0xFFFF)
        return KwLength::fromPoints(-1.0f);
    const int width = getGlyphWidth(glyph);
    return getSize(static_cast<float>(width), size);
}

namespace {

bool allFullWidth(const UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (!KwCommonNS::KwChar::isZenkaku(text.char32At(i)))
            return false;
    }
    return true;
}

// The position in text of the character that the filtered range t holds at
// i: start + i when nothing was filtered out of the whole text, else the
// first position at or after start of that code point (-1 if none).
int32_t mapBack(const UnicodeString& text, const UnicodeString& t, int32_t start, int32_t i)
{
    // Equality implies that the range was the whole text. Otherwise the search is by code point:
    // filtering drops all or none of a code point's occurrences, so the first hit from start is
    // also its first occurrence in t. With "A", U+200B, "B" and start 0, index 1 of "AB" maps back
    // to 2.
    if (t == text)
        return start + i;
    return text.indexOf(t.char32At(i), start);
}

} // namespace

KwLength RyFont::getTextWidth1(
    const KwLength& size, const UnicodeString& text, int start, int count, int* missing) const
{
    // Set before the early returns, so the caller can read it whatever happens.
    if (missing)
        *missing = -1;
    const int32_t length = text.length();
    if (start < 0)
        start = 0;
    if (start > length)
        start = length;
    // A negative count means up to the end. Comparing with length - start avoids the overflow that
    // start + count could have: for length 10, start 8 and count 5, the count becomes 2.
    if (count < 0 || count > length - start)
        count = length - start;
    if (count <= 0)
        return KwLength();

    // Zero-width spaces are dropped and soft hyphens kept, the same choice makeAdvanceSums passes
    // to isNeverDrawn; the two must change together.
    const UnicodeString t = getAvailableString(text.tempSubString(start, count), false, true);
    if (t.isEmpty())
        return KwLength();
    if (fixedCJK_ && allFullWidth(t)) {
        // A fixed-pitch CJK face: every full-width character is one em.
        if (missing && fontManager_->getMissingGlyphLevel() != 0) {
            for (int32_t i = 0; i < t.length(); i = t.moveIndex32(i, 1)) {
                if (getGlyphIDCash(t.char32At(i)) == 0xFFFF) {
                    *missing = mapBack(text, t, start, i);
                    break;
                }
            }
        }
        // Counts code points, not UTF-16 units, so a surrogate pair is one em. Three characters at
        // 10 points with a stretch of 1 give 30 points.
        return KwLength::fromPoints(
            (static_cast<float>(t.countChar32()) * size.getValue()) * stretch_);
    }
    // Receives a position within the filtered string t, which is why it is mapped back before the
    // caller sees it.
    int i = -1;
    const float w = fontInfo_->getTextWidth(t, -fontManager_->getUnitSize(), writingMode_.isVerticalText(), &i)
        + ryColumnAdvanceExcess(*this, t, 0, t.length());
    if (missing && i >= 0)
        *missing = mapBack(text, t, start, i);
    // Scales from font units to points: with a unit size of 1000, a width of 1500 at 12 points is
    // 18 points before the stretch.
    const float product = size.getValue() * w;
    return KwLength::fromPoints(stretch_ * (product / static_cast<float>(fontManager_->getUnitSize())));
}

namespace {

// Whether getAvailableString drops the code point.
bool isNeverDrawn(UChar32 c, bool keepZWSP, bool keepSoftHyphen, bool keepUndefined)
{
    // Printable ASCII is always drawn; supplementary characters are always
    // kept.
    if ((c >= 0x20 && c < 0x7F) || c >= 0x10000)
        return false;
    // Tested ahead of the zero-width check below, so that keepZWSP wins over it.
    if (c == 0x200B && keepZWSP)
        return false;
    // U+FFFF is dropped whatever the flags say, which lets getAvailableString use it as its
    // deletion mark.
    return (RynCommon::RyChar::isZeroWidthControlCode(c)
               && (!keepUndefined || !KwCommonNS::KwChar::isUndefined(c)))
        || (c == 0x00AD && !keepSoftHyphen) || c == 0xFFFF;
}

} // namespace

// Gives the advance of one UTF-16 unit in design units. In these cache entries the glyph ID is
// just a flag: 0 for found, 0xFFFF for no advance, and both outcomes are stored.
bool RyFont::getCharAdvance(char16_t c, uint16_t& advance) const
{
    GlyphIDCash answer;
    if (!advanceCache_->find(c, answer)) {
        uint16_t units = 0;
        if (fontInfo_->getCharAdvance(c, writingMode_.isVerticalText(), units)) {
            answer.glyphID = 0;
            answer.width = units;
            // Upright in a column: the vertical advance, in the same design
            // units, so that summed ranges measure columns too.
            if (ryIsUprightInColumn(*this, c))
                answer.width = static_cast<int32_t>(fontInfo_->getGlyphAdvanceHeight(getGlyphIDCash(c), 0));
        }
        advanceCache_->store(c, answer);
    }
    // Written even when the result is false, so the value counts only after the return value has
    // been checked.
    advance = static_cast<uint16_t>(answer.width);
    return answer.glyphID != 0xFFFF;
}

void RyFont::makeAdvanceSums(const UnicodeString& text, RyAdvanceSums& sums) const
{
    // The units getTextWidth1 measures otherwise: it drops the characters
    // getAvailableString drops, and a surrogate or a character without a
    // glyph changes what the font service answers.
    const bool keepUndefined = fontManager_->isZerizevEnabled();
    const int32_t n = text.length();
    const char16_t* units = text.getBuffer();
    // Entry i + 1 holds the sum of units 0 to i, so a range is measured by one subtraction.
    // Advances 500 and 600 give 500 and 1100, and the second unit alone is 1100 - 500 = 600.
    std::vector<uint64_t>& out = sums.prepare(this, n);
    // The parts of printable ASCII, asked of the cache once per text.
    constexpr uint64_t kNotAsked = ~uint64_t(0);
    // One slot for each of the 95 characters from 0x20 to 0x7E; "A" (0x41) is slot 33. An advance
    // fits in 16 bits, so the all-ones marker cannot be mistaken for one.
    std::array<uint64_t, 0x7F - 0x20> ascii;
    ascii.fill(kNotAsked);
    uint64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = units[i];
        uint16_t advance = 0;
        const bool printableAscii = c >= 0x20 && c < 0x7F;
        if (printableAscii) {
            uint64_t& part = ascii[static_cast<size_t>(c - 0x20)];
            if (part == kNotAsked)
                part = getCharAdvance(c, advance) ? advance : RyAdvanceSums::kOddUnit;
            total += part;
        } else if (U16_IS_SURROGATE(c) || isNeverDrawn(c, false, true, keepUndefined) || !getCharAdvance(c, advance)) {
            // The condition asks for the advance last, so surrogates and dropped characters do not
            // reach the advance cache. Both halves of a pair land here, adding the odd part twice.
            total += RyAdvanceSums::kOddUnit;
        } else {
            total += advance;
        }
        out[static_cast<size_t>(i) + 1] = total;
    }
}

// Works in two passes: dropped characters are first overwritten with U+FFFF in a copy, then the
// other units are gathered. The copy is made at the first dropped character, so text with nothing
// to drop is returned as it is.
UnicodeString RyFont::getAvailableString(
    const UnicodeString& text, bool keepZWSP, bool keepSoftHyphen, bool keepUndefined)
{
    UnicodeString out;
    bool marked = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (isNeverDrawn(c, keepZWSP, keepSoftHyphen, keepUndefined)) {
            if (!marked) {
                out = text;
                marked = true;
            }
            // Replaces exactly one unit, since isNeverDrawn keeps all supplementary characters;
            // positions in out and text therefore stay in step.
            out.setCharAt(i, 0xFFFF);
        }
    }
    if (!marked)
        return text;
    UnicodeString kept;
    // Going unit by unit is enough here: neither half of a surrogate pair equals 0xFFFF, so pairs
    // are copied whole.
    for (int32_t i = 0; i < out.length(); ++i) {
        if (out.charAt(i) != 0xFFFF)
            kept.append(out.charAt(i));
    }
    return kept;
}

} // namespace RynFont
