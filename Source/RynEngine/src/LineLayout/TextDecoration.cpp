// Text decoration of a text area: which score lines and blinking apply to
// its text, decided once when the area begins by walking from the text's
// formatting object outwards (nearest mention first), and stored as traits
// of the area for the renderers.
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// Decider's mask uses these bits: a plain bit means the decoration is taken, the same bit moved up
// by NO_SHIFT means it is refused. Underline is 1 when taken and 256 when refused. A new
// decoration needs a single bit below 256, or the two halves overlap.
constexpr uint32_t UNDERLINE = 1;
constexpr uint32_t OVERLINE = 2;
constexpr uint32_t THROUGH = 4;
constexpr uint32_t BLINK = 8;
constexpr uint32_t NO_SHIFT = 8; // "no-x" bits sit eight bits above "x"

// The cast has no runtime check, so it holds only while the object is the decoration part of a
// TextArea.
const Area* areaOf(const RyTextDecoration* d)
{
    return static_cast<const TextArea*>(d);
}

// Decider stores the name true for a decoration it takes and writes no trait for one it refuses.
bool isTrueTrait(const RyTextDecoration* d, KwNameEnum trait)
{
    return areaOf(d)->getTrait(FPName(trait)).getNameValue() == KwName(KN_true);
}

// The trait keeps the property's value as it was computed, so a value that is not yet a color is
// converted here on reading.
KwColor colorTrait(const RyTextDecoration* d, KwNameEnum trait)
{
    const KwValue v = areaOf(d)->getTrait(FPName(trait));
    return v.isColor() ? v.getColorValue() : KwColor(v);
}

// A trait that does not hold a name reads as solid.
KwName styleTrait(const RyTextDecoration* d, KwNameEnum trait)
{
    const KwValue v = areaOf(d)->getTrait(FPName(trait));
    return v.isName() ? v.getNameValue() : KwName(KN_solid);
}

// The values one element contributes to the decorations it names.
struct Score {
    KwValue color;
    KwValue style;
    KwValue width;
    // Stored for underline and overline; the line-through case leaves it out.
    KwValue position;
};

// The first property counts only when it is set on this very element; otherwise its computed value
// would always hide the second one.
KwValue explicitOr(const FObject* p, KwNameEnum first, KwNameEnum second)
{
    if (p->hasExplicitProperty(FPName(first)))
        return p->getComputedProperty(FPName(first));
    return p->getComputedProperty(FPName(second));
}

// For each decoration the first mention wins, and later ones are ignored. With no-underline on the
// inner element and "underline overline" on the outer one, the mask goes from 256 to 258: the
// underline stays refused, the overline is taken.
class Decider {
public:
    explicit Decider(Area* area) : area_(area) {}

    // Traits are written only after take() succeeds, so an outer element cannot overwrite the
    // color, style or width of an inner one. Keywords outside the list are ignored.
    void apply(KwName keyword, const Score& s)
    {
        switch (keyword.getID()) {
        case KN_underline:
            if (take(UNDERLINE)) {
                set(KN_underline_score, KwValue(KwName(KN_true)));
                set(KN_underline_score_color, s.color);
                set(KN_underline_score_style, s.style);
                set(KN_underline_score_width, s.width);
                set(KN_underline_score_position, s.position);
            }
            break;
        case KN_overline:
            if (take(OVERLINE)) {
                set(KN_overline_score, KwValue(KwName(KN_true)));
                set(KN_overline_score_color, s.color);
                set(KN_overline_score_style, s.style);
                set(KN_overline_score_width, s.width);
                set(KN_overline_score_position, s.position);
            }
            break;
        case KN_line_through:
            if (take(THROUGH)) {
                set(KN_through_score, KwValue(KwName(KN_true)));
                set(KN_through_score_color, s.color);
                set(KN_through_score_style, s.style);
                set(KN_through_score_width, s.width);
            }
            break;
        case KN_blink:
            if (take(BLINK))
                set(KN_blink, KwValue(KwName(KN_true)));
            break;
        // A refusal leaves no trait on the area; it lives only in the mask and so only as long as
        // this Decider.
        case KN_no_underline: refuse(UNDERLINE); break;
        case KN_no_overline: refuse(OVERLINE); break;
        case KN_no_line_through: refuse(THROUGH); break;
        case KN_no_blink: refuse(BLINK); break;
        default: break;
        }
    }

    // Refused bits are left out, so an area whose decorations were all refused counts as
    // undecorated.
    bool any() const { return (mask_ & (UNDERLINE | OVERLINE | THROUGH | BLINK)) != 0; }

private:
    bool decided(uint32_t bit) const { return (mask_ & (bit | (bit << NO_SHIFT))) != 0; }
    bool take(uint32_t bit)
    {
        if (decided(bit))
            return false;
        mask_ |= bit;
        return true;
    }
    // Comes too late once the decoration is taken: "underline no-underline" within one value keeps
    // the underline.
    void refuse(uint32_t bit)
    {
        if (!decided(bit))
            mask_ |= bit << NO_SHIFT;
    }
    void set(KwNameEnum trait, const KwValue& v) { area_->setTrait(FPName(trait), v); }

    Area* area_;
    uint32_t mask_ = 0;
};

// Applies every keyword of a decoration value: one name, a list of values,
// or a text of space-separated keywords, left to right.
void applyValue(Decider& decider, const KwValue& v, const Score& s)
{
    if (v.isName()) {
        decider.apply(v.getNameValue(), s);
    } else if (v.isArray()) {
        // Item order matters, since the first mention wins; nested lists are handled by the
        // recursion.
        for (int32_t i = 0; i < v.getItemCount(); ++i)
            applyValue(decider, v.getItem(i), s);
    } else if (v.isString()) {
        const UnicodeString text = v.getStringValue();
        int32_t start = 0;
        const int32_t n = text.length();
        while (start < n) {
            // Every code unit up to U+0020 separates keywords, so tabs and line breaks do too.
            while (start < n && text.charAt(start) <= u' ')
                ++start;
            int32_t end = start;
            while (end < n && text.charAt(end) > u' ')
                ++end;
            // Start and end are equal here only when trailing separators ran to the end of the
            // text.
            if (end > start)
                decider.apply(KwNameTable::findSharedNameEnum(text.tempSubString(start, end - start)),
                              s);
            start = end;
        }
    }
}

} // namespace

// Reads the property called name on each element of the walk. A given color replaces the elements'
// own decoration colors; without fo the walk starts at the object that generated the area.
void RyTextDecoration::initTextDecoration(KwName name, const KwValue* color, const FObject* fo)
{
    TextArea* area = static_cast<TextArea*>(this);
    Decider decider(area);
    const FObject* p = fo ? fo : area->getGeneratedBy();
    while (p) {
        // The walk leaves a marker-like element for whatever it finds for this area, and ends if
        // it finds nothing.
        if (p->isMarkerLikeElement()) {
            p = p->findCurrentArea(area);
            if (!p)
                break;
        }
        const KwValue v = p->getComputedProperty(FPName(name));
        // A value of none adds nothing but does not stop the walk, so an outer underline still
        // reaches the text; only no-underline blocks it.
        if (!v.isNull() && !(v.isName() && v.getNameValue() == KwName(KN_none))) {
            Score s;
            if (color) {
                s.color = *color;
            } else {
                s.color = explicitOr(p, KN_text_decoration_color, KN_text_line_color);
                // auto takes the color of the element that names the decoration, which may differ
                // from the color of the text itself.
                if (s.color.isName() && s.color.getNameValue() == KwName(KN_auto))
                    s.color = p->getComputedProperty(FPName(KN_color));
            }
            s.style = explicitOr(p, KN_text_decoration_style, KN_text_line_style);
            s.width = explicitOr(p, KN_text_decoration_width, KN_text_line_width);
            s.position = p->getComputedProperty(FPName(KN_text_underline_position));
            applyValue(decider, v, s);
        }
        // Tested after the element's own value was applied: an out-of-line element decorates its
        // text, but its ancestors do not.
        if (p->isOutOfLine())
            break;
        p = kw_cast<FObject>(p->getParentFO());
    }
    if (decider.any())
        area->setFlag(AreaFlag::TEXT_DECORATION, true);
}

bool RyTextDecoration::getBlink() const { return isTrueTrait(this, KN_blink); }
bool RyTextDecoration::getUnderlineScore() const { return isTrueTrait(this, KN_underline_score); }
bool RyTextDecoration::getOverlineScore() const { return isTrueTrait(this, KN_overline_score); }
bool RyTextDecoration::getThroughScore() const { return isTrueTrait(this, KN_through_score); }

KwColor RyTextDecoration::getUnderlineScoreColor() const
{
    return colorTrait(this, KN_underline_score_color);
}
KwColor RyTextDecoration::getOverlineScoreColor() const
{
    return colorTrait(this, KN_overline_score_color);
}
KwColor RyTextDecoration::getThroughScoreColor() const
{
    return colorTrait(this, KN_through_score_color);
}

KwName RyTextDecoration::getUnderlineScoreStyle() const
{
    return styleTrait(this, KN_underline_score_style);
}
KwName RyTextDecoration::getOverlineScoreStyle() const
{
    return styleTrait(this, KN_overline_score_style);
}
KwName RyTextDecoration::getThroughScoreStyle() const
{
    return styleTrait(this, KN_through_score_style);
}

// Widths are handed out as stored, without the conversion or fallback that colors and styles get.
KwValue RyTextDecoration::getUnderlineScoreWidth() const
{
    return areaOf(this)->getTrait(FPName(KN_underline_score_width));
}
KwValue RyTextDecoration::getOverlineScoreWidth() const
{
    return areaOf(this)->getTrait(FPName(KN_overline_score_width));
}
KwValue RyTextDecoration::getThroughScoreWidth() const
{
    return areaOf(this)->getTrait(FPName(KN_through_score_width));
}
KwValue RyTextDecoration::getUnderlineScorePosition() const
{
    return areaOf(this)->getTrait(FPName(KN_underline_score_position));
}

} // namespace RynEngine
