// Baselines, text and relative-side queries, and the fonts and vertical
// text metrics of an area.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwScript.h>
#include <KwCommon/KwUtil.h>

#include <utility>

namespace RynEngine {

namespace {

// Turns a value of another type into the empty name, so callers can pass on a trait without
// testing its type first.
KwName nameOf(const KwValue& v)
{
    return v.isName() ? v.getNameValue() : KwName();
}

UnicodeString textOf(const KwValue& v)
{
    // Null is tested first so that an unset trait gives empty text and not whatever toString makes
    // of it.
    if (v.isNull())
        return UnicodeString();
    return v.isString() ? v.getStringValue() : v.toString();
}

} // namespace

// --- Baselines -----------------------------------------------------------------

KwLength Area::getBaselineBefore() const
{
    // The parts before and after the baseline add up to the allocation size, so a change to either
    // the size or the part after it moves this result.
    return getAllocBPDim() - getBaselineAfter();
}

// Offsets run from the before edge (0) towards the after edge (the full allocation size). Several
// names are resolved by asking again for another one, so a change to the text edges also moves the
// hanging, ideographic and mathematical baselines.
KwLength Area::getBaselineIdentifierOffset(KwName baseline) const
{
    const bool viewport = getAreaLocalName() == KN_InlineViewportArea;
    const bool vertical = isVerticalText();
    const KwLength alloc = getAllocBPDim();
    switch (static_cast<int32_t>(baseline.getID())) {
    case KN_alphabetic:
        // An inline viewport uses fixed shares of its size in place of font metrics: at a size of
        // 10, alphabetic lies at 6, hanging at 2, ideographic at 7 and mathematical at 5.
        return viewport ? alloc * 0.6f : getBaselineBefore();
    case KN_before_edge:
        return KwLength(0);
    case KN_after_edge:
        return alloc;
    case KN_top:
        // In vertical text the block direction runs horizontally, so top and bottom are not edges
        // along this axis and the dominant baseline stands in for them.
        return vertical ? getBaselineIdentifierOffset(KwName(KN_baseline)) : KwLength(0);
    case KN_bottom:
        return vertical ? getBaselineIdentifierOffset(KwName(KN_baseline)) : alloc;
    case KN_central:
        return alloc / 2;
    case KN_middle: {
        if (usesLargeAllocationRect())
            return alloc / 2;
        float h = 0;
        if (const RynFont::RyFont* font = getFont(false))
            h = font->getXHeight() / 2;
        // Written as a negation so that a NaN height fails the test too. The fallback of 0.25
        // matches an x-height of half the font size: at size 12 the middle lies 3 above the
        // baseline.
        if (!(h > 0))
            h = 0.25f;
        return getBaselineBefore() - getFontSize() * h;
    }
    case KN_hanging:
        // Measured down from the text's before edge: with a baseline at 8, an altitude of 8 and
        // font size 10, that edge is at 0, hanging at 2 and mathematical at 5.
        return viewport ? alloc * 0.2f
                        : getFontSize() * 0.2f
                + getBaselineIdentifierOffset(KwName(KN_text_before_edge));
    case KN_ideographic:
        return viewport ? alloc * 0.7f : getBaselineIdentifierOffset(KwName(KN_text_after_edge));
    case KN_mathematical:
        return viewport ? alloc / 2
                        : getFontSize() / 2
                + getBaselineIdentifierOffset(KwName(KN_text_before_edge));
    case KN_text_before_edge:
        // With the large allocation rectangle the edges are those of the content box; otherwise
        // they are placed around the baseline by altitude and depth.
        return usesLargeAllocationRect() ? getAllocContentOffset(RySide(RY_SIDE_BEFORE))
                                         : getBaselineBefore() - getTextAltitude();
    case KN_text_after_edge:
        return usesLargeAllocationRect() ? alloc - getAllocContentOffset(RySide(RY_SIDE_AFTER))
                                         : getBaselineBefore() + getTextDepth();
    case KN_text_top:
        return getBaselineIdentifierOffset(
            KwName(vertical ? KN_baseline : KN_text_before_edge));
    case KN_text_bottom:
        return getBaselineIdentifierOffset(KwName(vertical ? KN_baseline : KN_text_after_edge));
    case KN_baseline:
        return inlineViewportDominantOffset();
    default:
        return getBaselineIdentifierOffset(KwName(KN_baseline));
    }
}

// --- Text ------------------------------------------------------------------------

UnicodeString Area::getActualText() const
{
    if (!isText()) {
        UnicodeString out;
        // Joins the children's texts in tree order, recursively, and stops at the first child that
        // is not an area.
        for (KwNode* c = getFirstChild(); c && c->isArea(); c = c->getNextSibling())
            out += static_cast<const Area*>(c)->getActualText();
        return out;
    }
    const KwValue actual = getAttribute(KwName(u"actual-text"));
    // The test is for null and not for empty, so an empty replacement text also wins. It is
    // returned as it stands, without the space added below.
    if (!actual.isNull())
        return textOf(actual);
    UnicodeString text = getText();
    if (text.isEmpty())
        text = textOf(getAttribute(KwName(KN_text)));
    // Puts back a space dropped at a line break, so that text joined over several lines keeps its
    // words apart; a hyphenated end gets none.
    if (!isHyphenated() && isSuppressedAtLineBreak())
        text += u' ';
    return text;
}

KwLang Area::getExplicitLang() const
{
    const FObject* fo = getGeneratedBy();
    if (!fo)
        return KwLang();
    // Reads what was set on the object itself, so an inherited language gives an empty result
    // here, unlike in getLang.
    const KwValue v = fo->getExplicitProperty(FPName(KN_language));
    return v.isNull() ? KwLang() : KwLang(v.toString());
}

KwName Area::whichSide(KwName keyword) const
{
    static const KwName insideColumn(u"inside-column");
    static const KwName outsideColumn(u"outside-column");
    const bool column = keyword == insideColumn || keyword == outsideColumn;
    if (!column && keyword != KN_inside && keyword != KN_outside)
        return keyword;
    // Comparing the remainder with 0 makes negative odd numbers count as odd as well; page 0 is
    // even.
    const bool odd = getPageNumber() % 2 != 0;
    const bool inside = keyword == KN_inside || keyword == insideColumn;
    // True for inside on an odd page and for outside on an even one. On page 3 inside gives start
    // and outside gives end; on page 4 they swap.
    const bool start = inside == odd;
    if (column)
        return KwName(start ? u"start-column" : u"end-column");
    return KwName(start ? KN_start : KN_end);
}

KwName Area::getResolvedFloatPosition(KwName keyword) const
{
    switch (static_cast<int32_t>(keyword.getID())) {
    case KN_top:
    case KN_bottom:
    case KN_left:
    case KN_right:
        // Physical sides depend on the writing mode: left is the start side in left-to-right
        // horizontal text. The column keywords are not handled here and come back unchanged.
        return RySide(keyword).toRelative(getWritingMode()).getName();
    case KN_inside:
    case KN_outside:
        return whichSide(keyword);
    default:
        return keyword;
    }
}

bool Area::isSuppressedAtLineBreak() const
{
    if (isText())
        return false;
    // The end of a line is decided by its last normal child, so the question goes down the tree;
    // without such a child the answer is no.
    const Area* last = getLastChildNormalArea();
    return last && last->isSuppressedAtLineBreak();
}

bool Area::isHyphenated() const
{
    if (isText())
        return false;
    const Area* last = getLastChildNormalArea();
    return last && last->isHyphenated();
}

KwName Area::getResolvedTextAlign() const
{
    if (!getGeneratedBy())
        return KwName(KN_start);
    // Inside and outside depend on the page, so the same object can give different alignments for
    // areas on odd and even pages.
    return whichSide(nameOf(getFOTrait(FPName(KN_text_align))));
}

// --- Fonts and metrics -------------------------------------------------------------

RynFont::RyFont* Area::getFont(bool fromTraits) const
{
    // Sources are tried in order: the font kept for drawing, the generating object's choice, then
    // a selection from the area's traits. Passing true skips the first two.
    if (!fromTraits && keepsFontForDrawing())
        return keptFont();
    if (!isLoaded() && getGeneratedBy() && !fromTraits) {
        // The object's own script and language; made once, as a locale is
        // costly to make and line metrics ask here for every line.
        static const RynCommon::RyScript ownScript;
        static const RynCommon::RyLang ownLang;
        return getGeneratedBy()->selectFont(ownScript, ownLang, 0xFFFF, 0);
    }
    RySettings* settings = getSettings();
    RynFont::RyFontManager* manager = settings ? settings->getFontManager() : nullptr;
    if (!manager)
        return nullptr;
    int32_t weight = 0;
    const KwValue w = getTrait(FPName(KN_font_weight));
    // A weight that is missing, not numeric or 0 ends up as 400, the normal weight; the saturating
    // cast keeps huge values within range.
    if (w.isNumeric())
        weight = KwUtil::saturatingCast<int32_t>(w.getRealValue());
    if (weight == 0)
        weight = 400;
    const KwValue variant = getTrait(FPName(KN_font_variant));
    return manager->selectFont(getFontFamily(), getWritingMode(), RynCommon::RyScript(getScript()),
                               RynCommon::RyLang(getLang()), weight,
                               nameOf(getTrait(FPName(KN_font_style))),
                               getTrait(FPName(KN_font_stretch)), nameOf(variant));
}

UnicodeString Area::getFontFamily() const
{
    if (getGeneratedBy() && !isLoaded())
        return textOf(getFOTrait(FPName(KN_font_family)));
    return textOf(getTrait(FPName(KN_font_family)));
}

namespace {

// The altitude (or depth) trait; when auto, the font's at the area's size,
// or the fixed share of the size without a font.
KwLength textExtent(const Area& area, KwNameEnum trait, bool altitude)
{
    const KwLength l(area.getTrait(FPName(trait)));
    if (!l.isAuto())
        return l;
    const KwLength size = area.getFontSize();
    if (const RynFont::RyFont* font = area.getFont(false))
        return altitude ? font->getAltitude(size) : font->getDepth(size);
    // The shares add up to the font size: size 10 gives an altitude of 8 and a depth of 2.
    return size * (altitude ? 0.8f : 0.2f);
}

} // namespace

KwLength Area::getTextAltitude() const
{
    return textExtent(*this, KN_text_altitude, true);
}

KwLength Area::getTextDepth() const
{
    return textExtent(*this, KN_text_depth, false);
}

KwLength Area::getHalfLeading() const
{
    return getHalfLeadingSpace().getOptimum();
}

RySpace Area::getHalfLeadingSpace() const
{
    const KwLength l = getTextAltitude() + getTextDepth();
    // Leading is the line height less the text's own extent, split evenly over both sides. A line
    // height of 14 with altitude 8 and depth 2 gives 2 per side; a line height of 8 gives -1, so
    // lines may overlap.
    const RyLengthRange range(getTrait(FPName(KN_line_height)));
    const RyLengthRange half((range.getMinimum() - l) / 2, (range.getOptimum() - l) / 2,
                             (range.getMaximum() - l) / 2, (range.getLength() - l) / 2);
    RySpace space(half, RySpace::SS_HALF_LEADING);
    space.saveOptimum();
    return space;
}

KwScript Area::getScript() const
{
    const KwName script = nameOf(getTrait(FPName(KN_script)));
    return script.isEmpty() ? KwScript() : KwScript(script);
}

KwLang Area::getLang() const
{
    // Line breaking asks twice a line, nearly always for the same texts:
    // the language of the last texts is kept per thread (making one parses
    // a locale).
    struct Last {
        bool set = false;
        UnicodeString language, country;
        KwLang lang;
    };
    thread_local Last last;
    // An area read from a file has its language where its object gave it:
    // the others take the nearest ancestor's, as the object inherited it.
    const Area* from = this;
    if (isLoaded()) {
        // Stops at an area that has either attribute, so language and country come from the same
        // ancestor and are not mixed from two levels.
        while (from && !from->hasAttribute(KwName(KN_language)) && !from->hasAttribute(KwName(KN_country)))
            from = from->getParentArea();
        if (!from)
            from = this;
    }
    UnicodeString language = textOf(from->getTrait(FPName(KN_language)));
    UnicodeString country = textOf(from->getTrait(FPName(KN_country)));
    // The initial country "none" is no country: "en", not "en-None", so that
    // the document's dictionaries of a language are found for its text.
    if (country == u"none")
        country.remove();
    // The set flag matters on a thread's first call: with both texts empty they would match the
    // fresh strings and the language would not be made. The language is built before the texts are
    // moved away.
    if (!last.set || last.language != language || last.country != country) {
        last.lang = KwLang(language, country);
        last.language = std::move(language);
        last.country = std::move(country);
        last.set = true;
    }
    return last.lang;
}

KwColor Area::getColor() const
{
    const KwValue v = getTrait(FPName(KN_color));
    if (v.isColor())
        return v.getColorValue();
    // Colours may be kept as text, so a string is parsed at the time of the query.
    if (v.isString())
        return parseColor(v.getStringValue()).getColorValue();
    return KwColor(v);
}

} // namespace RynEngine
