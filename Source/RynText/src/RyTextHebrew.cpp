#include <RynText/RyText.h>

#include "RyOpenTypeTags.h"
#include "RyShapingRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <unicode/normalizer2.h>

#include <algorithm>
#include <utility>
#include <vector>

// Hebrew: a font with OpenType layout for the script gets its 'ccmp'
// compositions and its kerning and mark positioning; a font without gets
// the glyphs of the precomposed presentation forms (U+FB1D to U+FB4E) in
// place of a letter and its points, as far as it has them.
namespace RynText {

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::GlyphIDArray;

namespace {

// (base, mark) -> presentation form, from the canonical decompositions of
// the forms that decompose into exactly two characters. Made once per
// process (the first caller builds it; a concurrent first use waits).
class HebrewCompositions {
public:
    static const HebrewCompositions& instance()
    {
        static const HebrewCompositions table;
        return table;
    }
    // The composed character, or -1.
    UChar32 compose(UChar32 base, UChar32 mark) const
    {
        const auto found = std::lower_bound(pairs_.begin(), pairs_.end(), Entry { base, mark, 0 },
            [](const Entry& a, const Entry& b) { return a.base != b.base ? a.base < b.base : a.mark < b.mark; });
        if (found == pairs_.end() || found->base != base || found->mark != mark)
            return -1;
        return found->composed;
    }

private:
    struct Entry {
        UChar32 base;
        UChar32 mark;
        UChar32 composed;
    };
    HebrewCompositions()
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status) || !nfc)
            return;
        for (UChar32 c = 0xFB1D; c <= 0xFB4E; ++c) {
            UnicodeString decomposition;
            if (!nfc->getRawDecomposition(c, decomposition) || decomposition.countChar32() != 2)
                continue;
            const UChar32 base = decomposition.char32At(0);
            const UChar32 mark = decomposition.char32At(decomposition.moveIndex32(0, 1));
            pairs_.push_back({ base, mark, c });
        }
        std::sort(pairs_.begin(), pairs_.end(),
            [](const Entry& a, const Entry& b) { return a.base != b.base ? a.base < b.base : a.mark < b.mark; });
    }
    std::vector<Entry> pairs_;
};

// Presentation forms in place of letter-and-point sequences, as glyphs
// over the text as written: a composed form's glyph covers the letter and
// its points, whose positions are emptied; the text keeps its characters.
// Answers the first position changed, or -1.
int hebrewComposeForms(const RyFont& font, RyStringWithGlyphInfo& string)
{
    const HebrewCompositions& table = HebrewCompositions::instance();
    const UnicodeString& text = string.getReplacedText();
    std::vector<KwFontService_NS::GlyphIDPosition>& positions = string.getGlyphIDInfo();
    // Positions stand for code points.
    std::vector<UChar32> chars;
    chars.reserve(static_cast<size_t>(text.length()));
    for (int i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        chars.push_back(text.char32At(i));
    const int length = std::min(static_cast<int>(chars.size()), static_cast<int>(positions.size()));
    int firstChanged = -1;
    for (int k = 0; k < length;) {
        const UChar32 start = chars[static_cast<size_t>(k)];
        UChar32 result = start;
        int next = k + 1;
        while (next < length) {
            const UChar32 composed = table.compose(result, chars[static_cast<size_t>(next)]);
            if (composed < 0)
                break;
            result = composed;
            ++next;
        }
        const unsigned short glyph = result == start ? Shaping::kNoGlyph : font.getGlyphIDCash(result);
        if (glyph == Shaping::kNoGlyph) {
            ++k;
            continue;
        }
        KwFontService_NS::GlyphIDPosition& position = positions[static_cast<size_t>(k)];
        position.setGlyph(glyph, font.getGlyphClassDef(glyph), font.getGlyphWidthRaw(glyph), false);
        position.setCorrespondLength(next - k);
        for (int i = k + 1; i < next; ++i)
            positions[static_cast<size_t>(i)].clearGlyph();
        if (firstChanged < 0)
            firstChanged = k;
        k = next;
    }
    return firstChanged;
}

} // namespace

bool RyText::hebrewProc(RyStringWithGlyphInfo* string)
{
    RyFont* font = createFont();
    if (!string || !font)
        return false;
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(otTag("hebr"));
    if (!FS_FontInfo::hasGSUBInfo(info)) {
        if (string->getReplacedText().length() < 2)
            return false;
        if (string->makeGlyphIDInfo(font, nullptr)) {
            const int firstChanged = hebrewComposeForms(*font, *string);
            if (firstChanged >= 0)
                string->setFirstSubstituted(std::min(string->getFirstSubstituted(), firstChanged));
        }
        string->setSubstitutedType(SUBST_HEBREW);
        return true;
    }
    if (!string->hasGlyphIDInfo() && !string->makeGlyphIDInfo(font, nullptr))
        return false;
    std::vector<KwFontService_NS::GlyphIDPosition>& positions = string->getGlyphIDInfo();
    const uint32_t ccmp = otTag("ccmp");
    if (FS_FontInfo::hasGSUBFeature(info, ccmp)) {
        RyShapingRun run(positions);
        GlyphIDArray output;
        GlyphIDArray output2;
        int firstChanged = -1;
        for (int i = 0; i < run.size();) {
            int end = i;
            output.clear();
            output2.clear();
            const int produced = FS_FontInfo::processGSUB(info, ccmp, run.glyphs(), end, output, output2, 1);
            if (produced <= 0 || end <= i) {
                ++i;
                continue;
            }
            if (firstChanged < 0)
                firstChanged = run.positionOf(i);
            i += std::max(1, run.applyOutput(i, end - i, output, produced, output2));
        }
        if (firstChanged >= 0) {
            Shaping::rebuildPositions(positions, *font, false);
            string->setFirstSubstituted(std::min(string->getFirstSubstituted(), firstChanged));
        }
    }
    static constexpr uint32_t kHebrewGpos[] = { otTag("kern"), otTag("mark") };
    Shaping::applyGposFeatures(info, kHebrewGpos, 2, positions, true);
    string->setSubstitutedType(SUBST_HEBREW);
    return true;
}

} // namespace RynText
