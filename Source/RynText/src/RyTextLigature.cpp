/*
 * Replaces glyph sequences in a shaped run with the font's composed and ligature glyphs, for a
 * fixed set of scripts. The script picks the OpenType tag, then 'ccmp' and 'liga' run in that
 * order over a compact glyph list, and the results are written back into the position array
 * through an index map. Glyphs swallowed by a match are only marked at first; one backward pass at
 * the end clears them and hands their code units to the glyph before them.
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

// Marks a position whose glyph a match has consumed, until the closing pass clears it.
constexpr unsigned short kDeleted = 0xFFFF;

// The glyphs of the kept positions, and for each glyph its position.
void readGlyphs(const std::vector<GlyphIDPosition>& positions, GlyphIDArray& glyphs, std::vector<int>& at)
{
    // Both lists must skip the same positions: glyphs[i] belongs to positions[at[i]], and each
    // write-back depends on that pairing.
    glyphs.readGIDs(positions, false);
    at.clear();
    for (size_t p = 0; p < positions.size(); ++p) {
        if (positions[p].hasGlyph())
            at.push_back(static_cast<int>(p));
    }
}

} // namespace

// The string must not be null. False means no font, a script not handled here, or no glyph
// information; true means only that nothing failed, as it is also the answer when no glyph
// changed.
bool RyText::ligatureProc(RyStringWithGlyphInfo* string)
{
    RyFont* font = createFont();
    if (!font)
        return false;
    uint32_t scriptTag = 0;
    int kind = SUBST_LIGATURE;
    switch (string->getStrScript().getCode()) {
    case USCRIPT_ARMENIAN:
        scriptTag = otTag("armn");
        break;
    case USCRIPT_CYRILLIC:
        scriptTag = otTag("cyrl");
        break;
    case USCRIPT_GEORGIAN:
        scriptTag = otTag("geor");
        break;
    case USCRIPT_GREEK:
        scriptTag = otTag("grek");
        break;
    case USCRIPT_LATIN:
        scriptTag = otTag("latn");
        break;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        scriptTag = otTag("kana");
        kind = SUBST_KANA_LIGATURE;
        break;
    default:
        return false;
    }
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(scriptTag);
    // A font without substitutions for the script is no failure; the string is left untouched,
    // without even making its glyph information.
    if (!FS_FontInfo::hasGSUBInfo(info))
        return true;
    if (!string->hasGlyphIDInfo() && !string->makeGlyphIDInfo(font, nullptr))
        return false;

    std::vector<GlyphIDPosition>& positions = string->getGlyphIDInfo();
    GlyphIDArray glyphs;
    GlyphIDArray output;
    GlyphIDArray output2;
    std::vector<int> at;
    bool fresh = false;
    int firstChanged = -1;
    // 'ccmp' comes first so that 'liga' matches on composed glyphs. The list is read again only if
    // the earlier feature changed something.
    for (uint32_t feature : { otTag("ccmp"), otTag("liga") }) {
        if (!FS_FontInfo::hasGSUBFeature(info, feature))
            continue;
        if (!fresh) {
            readGlyphs(positions, glyphs, at);
            fresh = true;
        }
        const int count = glyphs.size();
        for (int i = 0; i < count;) {
            // processGSUB moves end past the glyphs it matched. If end has not moved, or nothing
            // was produced, the loop steps on by one, so it cannot stall.
            int end = i;
            output.clear();
            output2.clear();
            int produced = FS_FontInfo::processGSUB(info, feature, glyphs, end, output, output2, 1);
            if (produced <= 0 || end <= i) {
                ++i;
                continue;
            }
            // Both limits keep the indexes into output and at within bounds.
            produced = std::min(produced, output.size());
            end = std::min(end, count);
            // The output, then the glyphs a ligature passed over (marks),
            // go into the positions of the matched glyphs; the rest of the
            // match is deleted. Positions stand for code units, so an
            // output longer than the match has no room: the glyphs stay
            // as they are rather than overwrite the glyphs after them.
            const int written = produced + output2.size();
            if (written > end - i) {
                ++i;
                continue;
            }
            for (int k = 0; k < produced; ++k)
                positions[static_cast<size_t>(at[static_cast<size_t>(i + k)])].setGlyphIDClassPair(output[k]);
            for (int k = 0; k < output2.size(); ++k)
                positions[static_cast<size_t>(at[static_cast<size_t>(i + produced + k)])].setGlyphIDClassPair(output2[k]);
            // For three glyphs that become one, written is 1: the first position takes the
            // ligature and the other two are marked deleted.
            for (int k = i + written; k < end; ++k)
                positions[static_cast<size_t>(at[static_cast<size_t>(k)])].setGlyphID(kDeleted);
            if (firstChanged < 0 || at[static_cast<size_t>(i)] < firstChanged)
                firstChanged = at[static_cast<size_t>(i)];
            // The list now lags behind the positions, which does no harm within this feature
            // because i jumps past the match; the output is not matched again until the next
            // feature.
            fresh = false;
            i = end;
        }
    }
    if (firstChanged < 0)
        return true;

    // Rebuild the positions from the last: a kept glyph covers the code
    // units up to the next kept glyph.
    int covered = 0;
    for (size_t p = positions.size(); p-- > 0;) {
        GlyphIDPosition& position = positions[p];
        // Counted before clearGlyph, so a deleted position still passes its code unit on. With one
        // ligature and two deleted positions after it, covered goes 1, 2, 3 and the ligature gets
        // length 3.
        if (position.getCorrespondLength() != 0)
            ++covered;
        const unsigned short glyph = position.getGlyphID();
        if (glyph == kDeleted) {
            position.clearGlyph();
            continue;
        }
        const auto cls = font->getGlyphClassDef(glyph);
        // Class and width are looked up again because the glyph may have changed. Class 3 is a
        // mark in OpenType's GDEF table.
        position.setGlyph(glyph, cls, font->getGlyphWidthRaw(glyph), cls == 3);
        position.setCorrespondLength(covered);
        covered = 0;
    }
    string->setSubstitutedType(kind);
    // Only ever lowered, so an earlier substitution nearer the start is not forgotten.
    if (firstChanged < string->getFirstSubstituted())
        string->setFirstSubstituted(firstChanged);
    return true;
}

} // namespace RynText
