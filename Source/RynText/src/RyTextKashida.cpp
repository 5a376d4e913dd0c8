#include <RynText/RyText.h>

#include "RyShapingRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <algorithm>
#include <climits>
#include <vector>

// Kashida justification: ARABIC TATWEEL (U+0640) is inserted at one place
// of an Arabic run and the run is shaped again, lengthening the joins
// without touching the spaces. The tatweels stay glyphs: the run's text
// keeps its own characters.
namespace RynText {

using KwFontService_NS::GlyphIDPosition;

namespace {

constexpr char16_t kTatweel = 0x0640;

bool kashidaStartsArabic(const UnicodeString& text)
{
    if (text.length() < 2)
        return false;
    const char16_t c = text.charAt(0);
    return (c >= 0x0600 && c <= 0x065F) || (c >= 0x066A && c <= 0x06EF) || (c >= 0x06FA && c <= 0x06FF);
}

// The text index at which tatweels go, or -1: before the last final letter
// that is not preceded by a mark, else after the first code unit of the
// last initial or medial letter that is not followed by a mark.
int kashidaPlace(const std::vector<GlyphIDPosition>& positions)
{
    int end = 0;
    for (const GlyphIDPosition& position : positions)
        end += position.getCorrespondLength();
    int remembered = -1;
    UDecompositionType following = U_DT_ISOLATED; // the end of the run
    for (size_t p = positions.size(); p-- > 0;) {
        const GlyphIDPosition& position = positions[p];
        const int length = position.getCorrespondLength();
        if (length == 0)
            continue;
        end -= length;
        const UDecompositionType form = position.getDecompositionType();
        if (form == U_DT_FINAL && (p == 0 || positions[p - 1].getDecompositionType() != U_DT_NONE))
            return end;
        if (remembered < 0 && (form == U_DT_INITIAL || form == U_DT_MEDIAL) && following != U_DT_NONE)
            remembered = end + 1;
        following = form;
    }
    return remembered;
}

// Gives the string back its shaping text and index map.
void kashidaRestoreText(RyStringWithGlyphInfo& string, const UnicodeString& source,
    const std::vector<int32_t>& correspond)
{
    std::vector<int32_t> map = correspond;
    if (map.empty()) {
        map.resize(static_cast<size_t>(source.length()) + 1);
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = static_cast<int32_t>(i);
    }
    string.setSubstitutedText(source, map, true);
}

// Shapes the source text with count tatweels at place.
bool kashidaShapeLengthened(RyText& text, RyStringWithGlyphInfo& string, const UnicodeString& source,
    const std::vector<int32_t>& correspond, int place, int count)
{
    kashidaRestoreText(string, source, correspond);
    UnicodeString lengthened(source, 0, place);
    for (int k = 0; k < count; ++k)
        lengthened.append(kTatweel);
    lengthened.append(source, place, source.length() - place);
    std::vector<int32_t> map(static_cast<size_t>(source.length()) + 1);
    for (int i = 0; i <= source.length(); ++i)
        map[static_cast<size_t>(i)] = i < place ? i : i + count;
    string.clearGlyphIDInfo();
    string.setSubstitutedText(lengthened, map, false);
    return text.arabicProc(&string);
}

// The tatweels are glyphs, not text: their positions stand for no code
// unit, and the string gets its own text back.
void kashidaHideTatweels(RyStringWithGlyphInfo& string, const UnicodeString& source,
    const std::vector<int32_t>& correspond, int place, int count)
{
    int at = 0;
    for (GlyphIDPosition& position : string.getGlyphIDInfo()) {
        const int length = position.getCorrespondLength();
        const int overlap = std::max(0, std::min(at + length, place + count) - std::max(at, place));
        position.setCorrespondLength(length - overlap);
        at += length;
    }
    kashidaRestoreText(string, source, correspond);
}

} // namespace

bool RyText::isKashidaPossible(RyStringWithGlyphInfo* string) const
{
    if (!string)
        string = string_.get();
    if (!string || !font_ || !string->hasGlyphIDInfo() || !kashidaStartsArabic(string->getReplacedText()))
        return false;
    if (font_->getGlyphIDCash(kTatweel) == Shaping::kNoGlyph)
        return false;
    return kashidaPlace(string->getGlyphIDInfo()) >= 0;
}

bool RyText::insertKashida(RyStringWithGlyphInfo* string, int count)
{
    if (!string)
        string = string_.get();
    if (!string || count < 1 || !font_ || font_->getGlyphIDCash(kTatweel) == Shaping::kNoGlyph
        || !string->hasGlyphIDInfo())
        return false;
    const int place = kashidaPlace(string->getGlyphIDInfo());
    if (place < 0 || place > string->getReplacedText().length())
        return false;
    const int before = string->getWidthGlyphIDInfo(0, INT_MAX);
    const UnicodeString source = string->getReplacedText();
    const std::vector<int32_t> correspond = string->getCorrespond();
    if (!kashidaShapeLengthened(*this, *string, source, correspond, place, count)) {
        kashidaRestoreText(*string, source, correspond);
        if (string->isFinished())
            string->refinishText();
        return false;
    }
    const int after = string->getWidthGlyphIDInfo(0, INT_MAX);
    // In the font's own units, as the positions measure.
    const int tatweel = font_->getGlyphWidthRaw(font_->getGlyphIDCash(kTatweel));
    const int shortfall = tatweel > 0 ? count + (before - after) / tatweel : 0;
    int total = count;
    if (shortfall >= 1 && kashidaShapeLengthened(*this, *string, source, correspond, place, count + shortfall))
        total = count + shortfall;
    else if (shortfall >= 1)
        kashidaShapeLengthened(*this, *string, source, correspond, place, count);
    kashidaHideTatweels(*string, source, correspond, place, total);
    if (string->isFinished())
        string->refinishText();
    return true;
}

} // namespace RynText
