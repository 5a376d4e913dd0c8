// Cuts of a text run after glyph substitution.
#include "Formatter/TextRunCuts.h"

#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyTextSplitter.h>

#include <KwCommon/KwChar.h>

#include <unicode/utf16.h>

#include <algorithm>

namespace RynEngine {

namespace {

// A cut never falls between the two halves of a surrogate pair: it moves
// to the pair's start or past its end.
int32_t wholeCodePoint(const icu::UnicodeString& text, int32_t at, bool backward)
{
    // Both halves are tested, so a lone trail surrogate stays where it is, as do 0 and the text's
    // length. For a pair at units 4 and 5, a cut at 5 moves to 4 when backward is set and to 6
    // otherwise.
    if (at > 0 && at < text.length() && U16_IS_TRAIL(text.charAt(at))
        && U16_IS_LEAD(text.charAt(at - 1)))
        return backward ? at - 1 : at + 1;
    return at;
}

} // namespace

TextRunCut findLigatureWordCut(const icu::UnicodeString& text, int32_t firstSubstituted)
{
    TextRunCut cut;
    const int32_t n = text.length();
    if (firstSubstituted < 0 || firstSubstituted >= n)
        return cut;
    int32_t spaceBefore = -1;
    for (int32_t i = firstSubstituted; i > 0;) {
        i = text.moveIndex32(i, -1);
        if (KwCommonNS::KwChar::isWhitespace(text.char32At(i))) {
            spaceBefore = i;
            break;
        }
    }
    int32_t spaceAfter = -1;
    for (int32_t i = text.moveIndex32(firstSubstituted, 1); i < n; i = text.moveIndex32(i, 1)) {
        if (KwCommonNS::KwChar::isWhitespace(text.char32At(i))) {
            spaceAfter = i;
            break;
        }
    }
    // With no space before the word, spaceBefore is -1 and the word starts at 0. In "an office is"
    // with firstSubstituted 4, the spaces are at 2 and 9, so keep becomes 3 and wordEnd 9.
    const int32_t wordStart = spaceBefore + 1;
    if (spaceBefore >= 0 && spaceAfter >= 0) {
        cut.keep = wordStart;
        cut.wordEnd = spaceAfter;
    } else if (spaceBefore >= 0) {
        cut.keep = wordStart;
    } else if (spaceAfter >= 0) {
        cut.keep = spaceAfter;
    }
    return cut;
}

TextRunCut findSubstitutedGlyphCut(const RynFont::RyStringWithGlyphInfo& string)
{
    TextRunCut cut;
    if (!string.hasGlyphIDInfo())
        return cut;
    const icu::UnicodeString& text = string.getNormalizedText();
    const int32_t n = text.length();
    const int32_t first = string.getFirstSubstituted();
    const int32_t substituted = first > 0 && first < n ? wholeCodePoint(text, first, true) : 0;
    if (substituted > 0) {
        cut.keep = substituted;
        cut.reshape = true;
    } else {
        const int32_t covered = static_cast<int32_t>(string.getGlyphIDInfo().size());
        if (covered > 0 && covered < n)
            cut.keep = wholeCodePoint(text, covered, false);
    }
    // Moving a cut past a trail surrogate can bring it to the end of the text; nothing is left to
    // cut then, so the default result goes back.
    if (cut.keep >= n)
        cut = TextRunCut();
    return cut;
}

int32_t giveBackAfterCut(RynText::RyTextSplitter& splitter, int32_t textLength,
                         const TextRunCut& cut)
{
    if (cut.keep <= 0 || cut.keep >= textLength)
        return 0;
    // Worked out before splitBack changes the piece. With split point 10, split length 12 and
    // textLength 11, the text starts at 11; keep 3 and wordEnd 9 then give back 8 units and answer
    // 20.
    const int32_t textStart = splitter.getSplitPoint() + splitter.getSplitLength() - textLength;
    splitter.splitBack(textLength - cut.keep);
    return cut.wordEnd > cut.keep ? textStart + cut.wordEnd : 0;
}

void clipGlyphCoverage(RynFont::RyStringWithGlyphInfo& string, int32_t length)
{
    // The entries stay in the list, those past the limit with a count of zero: counts 2, 1, 3
    // clipped to 4 become 2, 1, 1. A negative length counts as 0.
    int32_t left = std::max(length, 0);
    for (RynFont::GlyphIDPosition& position : string.getGlyphIDInfo()) {
        const int32_t n = std::min(position.getCorrespondLength(), left);
        position.setCorrespondLength(n);
        left -= n;
    }
}

} // namespace RynEngine
