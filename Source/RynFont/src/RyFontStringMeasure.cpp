/*
 * Measures a stretch of a string as a length in points, and the pair kerning inside it. Offsets
 * into the original text are first mapped to the replaced text. The width then comes from the
 * glyph positions if the string has them, otherwise from its running advance sums, with direct
 * measuring as the fallback. The string keeps its sums and kerning tables once built, so it is
 * passed non-const and later calls reuse them.
 */
#include <RynFont/RyFont.h>

#include <RynFont/RyAdvanceSums.h>
#include <RynFont/RyColumnAdvance.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <cmath>

namespace RynFont {

namespace {

// Clamps [start, start + count) to a text of the length; a negative count,
// or one past the end, means to the end.
void clampRange(int length, int& start, int& count)
{
    if (start < 0)
        start = 0;
    if (start > length)
        start = length;
    // Comparing with what is left, rather than adding start and count, cannot overflow. Length 10,
    // start 8, count 5 gives count 2.
    if (count < 0 || count > length - start)
        count = length - start;
}

} // namespace

KwLength RyFont::getTextWidthWithGlyphInfo(
    const KwLength& size, RyStringWithGlyphInfo& str, int start, int count, int* missing, int flags) const
{
    if (missing)
        *missing = -1;
    clampRange(str.getOriginalText().length(), start, count);
    if (count <= 0)
        return KwLength();
    int from = start;
    int to = start + count;
    const RyCharCorrespondence& correspond = str.getCorrespondence();
    // The map has one entry more than the text, so an end offset equal to the length is valid.
    // With the soft hyphen removed from "a", U+00AD, "b" it holds 0, 1, 1, 2, and [1, 3) becomes
    // [1, 2).
    if (!correspond.empty() && static_cast<size_t>(to) < correspond.size()) {
        from = correspond[static_cast<size_t>(from)];
        to = correspond[static_cast<size_t>(to)];
    }
    if (!str.hasGlyphIDInfo()) {
        KwLength width;
        if (!getSummedWidth(size, str, from, to, width))
            width = getTextWidth1(size, str.getReplacedText(), from, to - from, missing);
        if ((flags & 2) && !width.isAuto())
            width += getPairKerningValues(size, str, from, to - from, nullptr);
        return width;
    }
    const int units = str.getWidthGlyphIDInfo(from, to);
    if (missing)
        *missing = str.hasMissingGlyph();
    const float unitSize = static_cast<float>(fontManager_->getUnitSize());
    // With 2048 units per em and a unit size of 1000, 1024 units become 500; at size 10 that gives
    // 5 points before stretch and column excess.
    const float perUnit = unitSize / static_cast<float>(fontInfo_->getUnitsPerEm());
    const float designUnits = perUnit * static_cast<float>(units) + ryColumnAdvanceExcess(*this, str.getReplacedText(), from, to);
    const float scaled = designUnits * size.getValue();
    return KwLength::fromPoints(stretch_ * (scaled / unitSize));
}

bool RyFont::getSummedWidth(
    const KwLength& size, RyStringWithGlyphInfo& str, int from, int to, KwLength& width) const
{
    // A fixed-pitch CJK face measures full-width text by the em instead.
    if (fixedCJK_)
        return false;
    const UnicodeString& text = str.getReplacedText();
    int count = to - from;
    clampRange(text.length(), from, count);
    if (count <= 0 || text.length() > RyAdvanceSums::kMaxLength)
        return false;
    RyAdvanceSums& sums = str.getAdvanceSums();
    // The sums belong to one font, so measuring with another rebuilds them.
    if (!sums.isFor(this))
        makeAdvanceSums(text, sums);
    uint64_t units = 0;
    if (!sums.range(from, from + count, units))
        return false;
    // The arithmetic of getTextWidth1 over the font service's width.
    const int unitSize = fontManager_->getUnitSize();
    const float w = fontInfo_->scaleTextAdvance(static_cast<double>(units), -unitSize);
    const float product = size.getValue() * w;
    width = KwLength::fromPoints(stretch_ * (product / static_cast<float>(unitSize)));
    return true;
}

// Offsets here count in the replaced text. When given, values[0] receives the number of kerned
// pairs and values[k] the kerning before the k-th unit; an early return sets only values[0].
KwLength RyFont::getPairKerningValues(
    const KwLength& size, RyStringWithGlyphInfo& str, int start, int count, KwLength* values) const
{
    clampRange(str.getReplacedText().length(), start, count);
    if (values)
        values[0] = KwLength();
    if (count <= 1)
        return KwLength();
    const bool vertical = writingMode_.isVerticalText();
    const std::span<const float> kerning = str.setupPairKerningInfo(this, vertical);
    // Must follow the setup call, which builds the table this checks; an empty table cannot be
    // indexed below.
    if (!str.hasPairKerningInfo(vertical))
        return KwLength();
    const float unitSize = static_cast<float>(fontManager_->getUnitSize());
    float total = 0;
    // Entry i kerns unit i with what precedes it, so the pair across the range's start is left
    // out.
    for (int i = start + 1; i < start + count; ++i) {
        const float product = size.getValue() * kerning[static_cast<size_t>(i)];
        const float x = stretch_ * (product / unitSize);
        if (values)
            values[i - start] = KwLength::fromPoints(x);
        if (x != 0 && !std::isnan(x)) {
            if (values && !values[0].isAuto())
                values[0] += 1.0f;
            total += x;
        }
    }
    return KwLength::fromPoints(total);
}

KwLength RyFont::getPairKerningValues(const KwLength& size, const UnicodeString& text, KwLength* values) const
{
    RyStringWithGlyphInfo str(text, 0, this);
    return getPairKerningValues(size, str, 0, -1, values);
}

} // namespace RynFont
