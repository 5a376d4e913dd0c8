/*
 * Turns the attributes written on an element into its computed property values.
 * PropertyRefiner::refine makes a Refinement for one pass, and its run() settles font size and
 * writing mode first, then sends the attributes through property(), which evaluates, checks,
 * completes and stores a value and derives the writing-mode-relative counterpart of an absolute
 * side. Dimensions and the start and end spaces are gathered in fields during that loop and handed
 * to the refiner afterwards, because they need all attributes to have been seen. A value already
 * stored is not replaced by property(), so the order of the steps decides which source wins. A
 * repeated pass works on an empty map and then takes back from the old map whatever it did not
 * compute itself.
 */
#include "Properties/PropertyRefiner.h"

#include "PropertyRefinerUtil.h"

#include "../FOTree/FOLimits.h"

#include "FOTree/FOPlaceholders.h"
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include "Properties/FPEvaluator.h"
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwNamedValueMap.h>

#include <cmath>
#include <limits>

namespace RynEngine {

namespace {

bool isName(const KwValue& v, KwNameEnum n)
{
    return v.isName() && v.getNameValue() == n;
}

// "Length out of range: {0}="{1}" on {2} ..." (warning).
constexpr int32_t LENGTH_OUT_OF_RANGE = 0x2A40;
// The report's text states the bound as a fixed number, so changing the constant alone stops the
// build here until the text is changed with it.
static_assert(FOLimits::MAX_LENGTH_POINTS == 1'000'000.0f, "the text of 0x2A40 names the bound");

// Whether a checked value holds a length beyond any medium: an absolute
// length of more than the bound in points, a percentage of more than that
// many percent, or, on a property that takes lengths, a plain number of that
// size (points or a factor of the font size). Items of compound values and
// lists count alike. Lengths that do not convert to points yet count as
// within the bound.
bool beyondLengthBound(const KwValue& v, bool takesLength)
{
    // One item beyond the bound refuses the whole compound, so a single component of 2000000pt is
    // enough even when the others are small.
    if (v.isCompound()) {
        const KwNamedValueMap* items = v.getNamedValueMap();
        for (int32_t i = 0; i < items->size(); ++i) {
            if (beyondLengthBound(items->getValue(i), takesLength))
                return true;
        }
        return false;
    }
    if (v.isArray()) {
        for (int32_t i = 0; i < v.getItemCount(); ++i) {
            if (beyondLengthBound(v.getItem(i), takesLength))
                return true;
        }
        return false;
    }
    // NaN stands for "no size to compare": a comparison with it is false, so names, colours and
    // relative lengths fall through as within the bound. The test is strict and takes the absolute
    // value, so 1000000pt passes while 1000001pt and -1000001pt do not.
    float size = std::numeric_limits<float>::quiet_NaN();
    if (v.isAbsoluteLength())
        size = KwLength(v).getValue();
    else if (v.isPercentage() || (takesLength && (v.isNumber() || v.isInteger())))
        size = v.getRealValue(KW_UNIT_NONE);
    return std::fabs(size) > FOLimits::MAX_LENGTH_POINTS;
}

// Whether a checked value gives a page no extent: a page-width or
// page-height that is an absolute length of zero or less (within 0.001 mm).
// Such a page would show none of its content (a negative width drawn as
// its size), so the value is invalid, as in the size shorthand.
bool emptyPageDimension(FPName name, const KwValue& v)
{
    return (name.getLocalName() == KN_page_width || name.getLocalName() == KN_page_height)
        && v.isAbsoluteLength() && KwLength(v).getValue() <= RyLengthRange::ALMOST_ZERO;
}

// Block-level elements: the element classes say so themselves; a
// placeholder of an element not built yet counts as block-level when it is
// not inline. A list item is not a block of the loop (its list block is),
// but its margins set its indents as a block's do.
bool isBlockLevel(const FObject* e)
{
    return e->isBlock() || (!e->isInline() && dynamic_cast<const FOPlaceholder*>(e) != nullptr)
        || (!e->isCSS() && e->getFOName() == KN_list_item);
}

bool isRelativeBorderWidth(KwName n)
{
    return n == KN_border_before_width || n == KN_border_after_width || n == KN_border_start_width
        || n == KN_border_end_width;
}

bool isRelativeConditional(KwName n)
{
    return isRelativeBorderWidth(n) || n == KN_padding_before || n == KN_padding_after
        || n == KN_padding_start || n == KN_padding_end;
}

// The absolute-side properties whose writing-mode-relative counterpart
// takes their value: those whose trait mapping says they disappear, and
// the absolute borders and paddings.
bool hasCorrespondingStep(FPName name)
{
    // Width, height and their minimum and maximum forms are left out before the trait mapping is
    // looked at; groupFlags() gathers them and refineDimensions() maps them together.
    if (name.getGroupId() == FP_GROUP_AREA_DIMENSION)
        return false;
    if (name.getRow().traitMapping == FP_TRAIT_MAPPING_DISAPPEARS)
        return true;
    if (name.getGroupId() != FP_GROUP_BORDER_PADDING_BACKGROUND)
        return false;
    return RySide::getSideFromName(name.getLocalName()).isAbsolute();
}

// Builds a new compound and leaves v untouched. A plain value goes under the empty name, so 3pt
// with retain becomes an unnamed item of 3pt plus conditionality retain. The conditionality is set
// after the copy, so it replaces one that v already had.
KwValue withConditionality(const KwValue& v, KwNameEnum conditionality)
{
    KwValue c = KwValue::makeCompound();
    if (v.isCompound()) {
        const KwNamedValueMap* items = v.getNamedValueMap();
        for (int32_t i = 0; i < items->size(); ++i)
            c.setNamedItem(items->getName(i), items->getValue(i));
    } else {
        c.setNamedItem(KwName(), v);
    }
    c.setNamedItem(KwName(KN_conditionality), KwValue(conditionality));
    return c;
}

// Accepts 100, 200 and so on up to 900. 450 is in range and whole but leaves 50 from the division
// by 100, so it fails. The floor test has to come before the cast, which would cut 400.5 down to
// 400, and the negated range test also refuses NaN.
bool isValidWeight(const KwValue& v)
{
    const float f = v.getRealValue();
    if (!(f >= 100 && f <= 900) || std::floor(f) != f)
        return false;
    return static_cast<int32_t>(f) % 100 == 0;
}

} // namespace

// One run of refinement over an element.
class Refinement {
public:
    Refinement(PropertyRefiner& refiner, FObject* e)
        : refiner_(refiner)
        , e_(e)
        , css_(e->isCSS())
        , ev_(e)
    {
    }
    // Meant for one call per object: the gathered fields below are not reset between calls.
    void run();

private:
    KwWritingMode findWritingMode() const;
    bool takesOwnWritingMode() const;
    void pageMasterMargins();
    void fontSize();
    void writingMode();
    void floatSides();
    void property(KwName ns, KwName local, KwValue value);
    bool ownRules(FPName name, KwValue& v, const KwValue& specified);
    void completeCompound(FPName name, KwValue& v);
    bool extensionRules(FPName name, const KwValue& v);
    void groupFlags(FPName name, const KwValue& v);
    void corresponding(FPName p, const KwValue& v);
    void reportInvalid(FPName name, KwName component, const KwValue& specified);
    // Evaluates and checks an explicit value; null (reported, attribute
    // cleared) when invalid. A length beyond any medium is reported and the
    // property's initial value takes its place, in the attribute too. The
    // value's text is made only for a report.
    KwValue checked(FPName name, const KwValue& specified, KwName ns, KwName local);
    KwValue initialInstead(FPName name, const KwValue& specified, KwName ns, KwName local);
    // The same for the element's explicit value of the property, if any.
    KwValue explicitChecked(FPName name);

    PropertyRefiner& refiner_;
    FObject* e_;
    bool css_;
    FPEvaluator ev_;
    KwWritingMode mode_;
    // The writing mode the sides of absolute properties are read in.
    KwWritingMode sideMode_;
    // True when the element had been refined before this run. It silences reports for attributes
    // that keep their faulty text, and makes the earlier position win over the written one.
    bool again_ = false;
    // The position held by the computed map of the previous run; null in a first run.
    KwValue position_;
    // The values as checked, null where the element does not give them; groupFlags() fills them
    // and run() passes them on once the loop is over.
    KwValue width_, height_, minWidth_, minHeight_, maxWidth_, maxHeight_;
    // Also set by block-progression-dimension and inline-progression-dimension, whose values are
    // stored on the element and not kept in the fields above.
    bool dimensions_ = false;
    // Filled by space-start and space-end or by the absolute margins that map to them on a
    // block-level element, whichever the loop meets first; later ones do not overwrite.
    KwValue spaceStart_, spaceEnd_;
};

// An element without a parent counts as having its own mode even where the property does not
// apply, which is why findWritingMode() can go to the parent without a null test.
bool Refinement::takesOwnWritingMode() const
{
    return e_->isApplicableProperty(FPName(KN_writing_mode)) || !e_->getParentFO();
}

// Gives the mode in force before this run's own writing-mode attribute is evaluated; writingMode()
// replaces it where the element takes one. Flow and static-content read the stored property even
// when they do not take a mode of their own, and the rest ask the parent.
KwWritingMode Refinement::findWritingMode() const
{
    KwName n = e_->getFOName();
    if (takesOwnWritingMode() || n == KN_flow || n == KN_static_content)
        return KwWritingMode(e_->getStoredPropertyValue(FPName(KN_writing_mode)).getNameValue());
    return e_->getParentFO()->getWritingMode();
}

// Supplies the page margins from the settings as if they had been written on the master. A margin
// shorthand turns all four off; otherwise they are filled one by one, so with only margin-top
// given the other three come from the settings. It runs before shorthands are expanded, while
// margin can still be told from its four sides.
void Refinement::pageMasterMargins()
{
    if (css_ || e_->getFOName() != KN_simple_page_master)
        return;
    RySettings* settings = RefinerUtil::settingsOf(e_);
    if (!settings || !settings->getUseDefaultPageMarginXSL()
        || e_->hasExplicitProperty(FPName(KN_margin)))
        return;
    const std::pair<KwNameEnum, KwValue> margins[] = {
        { KN_margin_top, settings->getDefaultPageMarginTop() },
        { KN_margin_right, settings->getDefaultPageMarginRight() },
        { KN_margin_bottom, settings->getDefaultPageMarginBottom() },
        { KN_margin_left, settings->getDefaultPageMarginLeft() },
    };
    for (const auto& m : margins) {
        FPName name(m.first);
        if (!e_->hasExplicitProperty(name))
            e_->setExplicitProperty(name, m.second);
    }
}

// Quotes the text of the failing component when the check named one and the written value has it,
// otherwise the whole written value. The text is taken from the value before evaluation, so the
// report shows what the author wrote.
void Refinement::reportInvalid(FPName name, KwName component, const KwValue& specified)
{
    const KwValue& part = component.isEmpty() ? specified : specified.getNamedItem(component);
    RefinerUtil::reportInvalidValue(
        e_, name, component, (part.isNull() ? specified : part).toValueText());
}

KwValue Refinement::checked(FPName name, const KwValue& specified, KwName ns, KwName local)
{
    KwValue v = ev_.evaluate(specified, name);
    KwName component;
    const int32_t kind = name.getKind();
    const bool cssRules = css_ && (kind == 0 || kind == 2 || kind == 6);
    // The check fills component with the part that failed; it stays empty when evaluation gave
    // nothing or only the page dimension is refused, and the whole value is then reported.
    if (!v.isNull() && name.checkPropertyValue(v, &component, cssRules) && !emptyPageDimension(name, v)) {
        if (beyondLengthBound(v, name.takesLength()))
            return initialInstead(name, specified, ns, local);
        return v;
    }
    reportInvalid(name, component, specified);
    // With the attribute cleared, property() and explicitChecked() meet a null in a later run and
    // leave at once, so the same fault is not reported twice.
    e_->setAttributeNS(ns, local, KwValue());
    return KwValue();
}

KwValue Refinement::initialInstead(FPName name, const KwValue& specified, KwName ns, KwName local)
{
    const UnicodeString shown = css_
        ? FPName::makeCssName(name.getPrefix(), name.getLocalName()).toString()
        : name.getQName().toString();
    e_->reportError(LENGTH_OUT_OF_RANGE, shown, specified.toValueText(), e_->getNodeName());
    // The attribute takes the initial value, so that a later refinement of
    // the element neither reports again nor meets the refused length.
    const KwValue initial = e_->getDefaultPropertyValue(name);
    e_->setAttributeNS(ns, local, initial);
    if (initial.isNull())
        return initial;
    // The initial value is evaluated and tested directly instead of through checked(), which would
    // come back here for an initial value beyond the bound. One that fails is dropped together
    // with the attribute, and the property is left without a value of its own.
    KwValue v = ev_.evaluate(initial, name);
    KwName component;
    if (v.isNull() || !name.checkPropertyValue(v, &component, false)
        || beyondLengthBound(v, name.takesLength())) {
        e_->setAttributeNS(ns, local, KwValue());
        return KwValue();
    }
    return v;
}

// Lets font size and writing mode be read ahead of the attribute loop with the same evaluation,
// reports and clearing. An absent attribute returns null without a report.
KwValue Refinement::explicitChecked(FPName name)
{
    const KwName ns = name.getNamespaceUri();
    const KwValue specified = e_->getAttributeNS(ns, name.getLocalName());
    return specified.isNull() ? specified : checked(name, specified, ns, name.getLocalName());
}

void Refinement::fontSize()
{
    FPName name(KN_font_size);
    KwValue v = explicitChecked(name);
    if (v.isNull())
        return;
    // A negative size is dropped without a report. The attribute must be cleared as well, or the
    // loop in run() would find the property without a value and store the negative size after all.
    if (v.isNumeric() && v.getRealValue() < 0) {
        e_->setAttributeNS(name.getNamespaceUri(), name.getLocalName(), KwValue());
        return;
    }
    e_->setPropertyValue(name, v);
    e_->setFlag(FOFlag::FONT_SIZE_STORED, true);
}

void Refinement::writingMode()
{
    FPName name(KN_writing_mode);
    KwValue v = explicitChecked(name);
    // An element that takes no mode of its own keeps the one from findWritingMode(); its attribute
    // is left to the loop in run(), which may store the value but does not change mode_.
    if (v.isNull() || !takesOwnWritingMode())
        return;
    e_->setPropertyValue(name, v);
    mode_ = KwWritingMode(v.getNameValue());
    // A page master reads its absolute sides in its own mode. For other elements sideMode_ stays
    // as run() set it before this attribute was evaluated.
    if (e_->getFOName() == KN_simple_page_master)
        sideMode_ = mode_;
}

// Adjusts a value that passed the general check, by rules of single properties; v may be replaced,
// while specified is kept for the text of a report.
bool Refinement::ownRules(FPName name, KwValue& v, const KwValue& specified)
{
    switch (static_cast<KwNameEnum>(name.getLocalName())) {
    case KN_font_weight:
    case KN_kwr_annotation_font_weight:
        // Numeric weights only; names pass through. The attribute is not cleared here, so a weight
        // of 450 comes back in the next run, and again_ keeps it from being reported a second
        // time.
        if (v.isNumeric() && !isValidWeight(v)) {
            if (!again_)
                reportInvalid(name, KwName(), specified);
            v = KwValue(KwName());
        }
        return true;
    case KN_text_align:
        if (v.isEmpty()) {
            if (!again_)
                reportInvalid(name, KwName(), specified);
            v = KwValue(KN_start);
        }
        return true;
    case KN_id: {
        Formatter* formatter = e_->getFormatter();
        // An id is registered once per element and not at all in the formatter's two-pass state 2.
        // The flag is set even when the tree refuses the id, so the refusal is not reported again
        // by a later run.
        if ((formatter && formatter->getTwoPassState() == 2) || e_->getFlag(FOFlag::ID_REGISTERED))
            return true;
        if (FOTree* tree = kw_cast<FOTree>(e_->getOwnerDocument())) {
            if (!tree->registerId(v.getNameValue(), e_))
                e_->reportError(10768, name.getLocalName().toString(), v.getStringValue());
        }
        e_->setFlag(FOFlag::ID_REGISTERED, true);
        return true;
    }
    case KN_position:
        // Keeps the position that was in the computed map, which may differ from the attribute
        // evaluated anew.
        if (again_ && !position_.isNull())
            v = position_;
        return true;
    default:
        return true;
    }
}

// Fills in components missing from a compound value. It works before the value is stored, so
// getStoredPropertyValue() does not yet give this element's own value and can serve as the source
// of the missing parts.
void Refinement::completeCompound(FPName name, KwValue& v)
{
    if (!v.isCompound())
        return;
    KwName local = name.getLocalName();
    if (isRelativeBorderWidth(local)) {
        // With only border-before-width.conditionality written there is neither a length nor an
        // unnamed item, and the medium width of the settings becomes the length. corresponding()
        // therefore looks at the explicit value, not the stored one, to see whether a length was
        // really given.
        if (v.getNamedItem(KwName(KN_length)).isNull() && v.getNamedItem(KwName()).isNull()) {
            RySettings* settings = RefinerUtil::settingsOf(e_);
            if (settings)
                v.setNamedItem(KwName(KN_length), KwValue(settings->getBorderMediumWidth()));
        }
        return;
    }
    if (local == KN_keep_together) {
        KwValue inherited;
        for (KwNameEnum c : { KN_within_page, KN_within_column, KN_within_line }) {
            if (!v.getNamedItem(KwName(c)).isNull())
                continue;
            // Looked up only once a component is missing. If the stored value is a plain one it
            // serves for each missing component; if it is a compound, the component of the same
            // name is taken and a missing one stays missing.
            if (inherited.isNull())
                inherited = e_->getStoredPropertyValue(name);
            const KwValue& part
                = inherited.isCompound() ? inherited.getNamedItem(KwName(c)) : inherited;
            if (!part.isNull())
                v.setNamedItem(KwName(c), part);
        }
        return;
    }
    // An unnamed item already gives the whole value, so completion is needed only without one.
    if ((local == KN_line_height || local == KN_leader_length)
        && v.getNamedItem(KwName()).isNull()) {
        KwValue inherited = e_->getStoredPropertyValue(name);
        for (KwNameEnum c : { KN_minimum, KN_optimum, KN_maximum }) {
            KwValue part = v.getNamedItem(KwName(c));
            if (part.isNull()) {
                // The inherited component of the same name comes first, then the inherited unnamed
                // item; an inherited plain value is used as it is.
                part = inherited.isCompound() ? inherited.getNamedItem(KwName()) : inherited;
                if (inherited.isCompound() && !inherited.getNamedItem(KwName(c)).isNull())
                    part = inherited.getNamedItem(KwName(c));
            }
            // Applies to written and inherited parts alike: a minimum of -1.2 becomes a length of
            // zero, while negative lengths are not plain numbers and pass unchanged.
            if (part.isNumber() && part.getRealValue() < 0)
                part = KwValue(KwLength(0));
            if (!part.isNull())
                v.setNamedItem(KwName(c), part);
        }
    }
}

// False when the value is stored elsewhere or not at all.
bool Refinement::extensionRules(FPName name, const KwValue& v)
{
    switch (static_cast<KwNameEnum>(name.getLocalName())) {
    case KN_kwr_diagonal_border_style:
    case KN_kwr_reverse_diagonal_border_style:
        // Raising BORDER as well makes run() call refineBordersAndPaddings() even if the element
        // has no ordinary border property.
        if (!isName(v, KN_none))
            e_->setFlag(FOFlag::BORDER | FOFlag::BORDER_EXTRA, true);
        return true;
    case KN_border_top_left_radius:
    case KN_border_top_right_radius:
    case KN_border_bottom_left_radius:
    case KN_border_bottom_right_radius:
    case KN_border_radius:
    case KN_box_shadow:
        e_->setFlag(FOFlag::BORDER | FOFlag::BORDER_EXTRA, true);
        return true;
    default:
        return true;
    }
}

// Records on the element which kinds of property it uses, and keeps the values that run() needs
// after the loop.
void Refinement::groupFlags(FPName name, const KwValue& v)
{
    KwName local = name.getLocalName();
    switch (name.getGroupId()) {
    case FP_GROUP_AREA_DIMENSION:
        switch (static_cast<KwNameEnum>(local)) {
        case KN_width:
            width_ = v;
            break;
        case KN_height:
            height_ = v;
            break;
        case KN_min_width:
            minWidth_ = v;
            break;
        case KN_min_height:
            minHeight_ = v;
            break;
        case KN_max_width:
            maxWidth_ = v;
            break;
        case KN_max_height:
            maxHeight_ = v;
            break;
        case KN_block_progression_dimension:
        case KN_inline_progression_dimension:
            break;
        // Other properties of the group must not set dimensions_, so they leave here.
        default:
            return;
        }
        dimensions_ = true;
        return;
    case FP_GROUP_BLOCK_AND_LINE:
        if (local == KN_linefeed_treatment || local == KN_white_space_collapse
            || local == KN_white_space_treatment || local == KN_wrap_option)
            e_->setFlag(FOFlag::WHITE_SPACE, true);
        return;
    case FP_GROUP_BORDER_PADDING_BACKGROUND: {
        // A cell's border record is filled with its completed borders.
        KwName shorthand = name.getShorthandName();
        if (shorthand == KN_background) {
            // A transparent background colour paints nothing and does not raise the flag; another
            // background property on the same element still does.
            if (!(local == KN_background_color && v.isColor() && v.getColorValue().isTransparent()))
                e_->setFlag(FOFlag::BACKGROUND, true);
        } else if (shorthand == KN_border) {
            e_->setFlag(FOFlag::BORDER, true);
        } else if (shorthand == KN_padding) {
            e_->setFlag(FOFlag::PADDING, true);
        }
        return;
    }
    case FP_GROUP_MARGIN_BLOCK:
    case FP_GROUP_MARGIN_INLINE:
        // Inheritable properties of the margin groups do not raise the flag.
        if (!name.isInheritable())
            e_->setFlag(FOFlag::MARGIN_OR_SPACE, true);
        if (local == KN_space_start && spaceStart_.isNull())
            spaceStart_ = v;
        else if (local == KN_space_end && spaceEnd_.isNull())
            spaceEnd_ = v;
        return;
    default:
        return;
    }
}

// Gives the writing-mode-relative counterpart of an absolute property its value. In a
// left-to-right, top-to-bottom mode border-top-width goes to border-before-width and margin-left
// to space-start. Margins follow rules of their own in the second half, since they become spaces
// or indents depending on the kind of element.
void Refinement::corresponding(FPName p, const KwValue& v)
{
    KwName relative = RySide::toRelativeName(p.getLocalName(), sideMode_);
    if (relative.isEmpty() || relative == p.getLocalName())
        return;
    FPName r(relative);
    if (r.isUndefined())
        return;
    const bool margin = RySide::removeSideFromName(p.getLocalName()) == KN_margin
        || p.getLocalName() == KN_margin_top || p.getLocalName() == KN_margin_bottom
        || p.getLocalName() == KN_margin_left || p.getLocalName() == KN_margin_right;
    if (!margin) {
        KwValue rExplicit = e_->getExplicitProperty(r);
        if (e_->hasPropertyValue(r)) {
            // A relative width or padding given only by a component other
            // than its length (border-before-width.conditionality, written
            // before the absolute width) keeps that component and takes
            // its length from the absolute property, not the initial
            // value the component completed it with.
            const bool givesLength = !rExplicit.isCompound()
                || !rExplicit.getNamedItem(KwName()).isNull()
                || !rExplicit.getNamedItem(KwName(KN_length)).isNull();
            if (givesLength)
                return;
            const KwValue& cond = rExplicit.getNamedItem(KwName(KN_conditionality));
            e_->setPropertyValue(r,
                withConditionality(v, isName(cond, KN_retain) ? KN_retain : KN_discard));
            return;
        }
        // The counterpart has no value yet, but its conditionality may stand in an attribute the
        // loop has not reached. It has to be picked up now, because property() skips the
        // counterpart once it is stored. A box-decoration-break of clone also means retain, for
        // border widths and paddings alone.
        KwValue value = v;
        if (isName(rExplicit.getNamedItem(KwName(KN_conditionality)), KN_retain)
            || (isRelativeConditional(relative)
                && isName(e_->getExplicitProperty(FPName(KN_box_decoration_break)), KN_clone)))
            value = withConditionality(v, KN_retain);
        e_->setPropertyValue(r, value);
        return;
    }
    if (isName(v, KN_auto))
        return;
    const bool startOrEnd = relative == KN_space_start || relative == KN_space_end;
    // On an inline element only the margins that map to space-start and space-end have an effect;
    // those on the block axis are ignored.
    if (e_->isInline()) {
        if (startOrEnd && !e_->hasPropertyValue(r))
            e_->setPropertyValue(r, v);
        return;
    }
    if (!isBlockLevel(e_))
        return;
    if (!startOrEnd) {
        // A margin-top of 12pt on a block becomes space-before with 12pt and conditionality
        // retain, as XSL otherwise discards space at the edge of a reference area.
        if (!e_->hasPropertyValue(r))
            e_->setPropertyValue(r, withConditionality(v, KN_retain));
        return;
    }
    // Start and end margins of a block are not stored as spaces but remembered for
    // refineIndents(), which turns them into indents after the loop.
    KwValue& remembered = relative == KN_space_start ? spaceStart_ : spaceEnd_;
    if (remembered.isNull())
        remembered = v;
}

// A float value names the float's side on one axis: before on the block
// axis, every other value on the inline axis. Side properties given
// explicitly win.
void Refinement::floatSides()
{
    const FPName floatName { KwName(KN_float) };
    if (css_ || !e_->hasPropertyValue(floatName))
        return;
    const KwValue f = e_->getStoredPropertyValue(floatName);
    if (!f.isName() || f.getNameValue() == KN_none)
        return;
    const FPName side { KwName(f.getNameValue() == KN_before ? KN_kwr_float_y : KN_kwr_float_x) };
    // Needs the attribute loop to be finished, so that a side written after float has been stored
    // and is seen here.
    if (!e_->hasPropertyValue(side))
        e_->setPropertyValue(side, f);
}

// Takes one attribute through all steps. Storing comes before corresponding(), and a property that
// already has a value is skipped, which covers font size and writing mode set ahead of the loop
// and counterparts derived from an earlier absolute side.
void Refinement::property(KwName ns, KwName local, KwValue value)
{
    FPName name(ns, local);
    if (name.isUndefined() || name.isNonPropertyBasedTrait() || name.isShorthand() || value.isNull()
        || e_->hasPropertyValue(name))
        return;
    KwValue v = checked(name, value, ns, local);
    if (v.isNull())
        return;
    ownRules(name, v, value);
    if (!v.isColor())
        completeCompound(name, v);
    bool store = true;
    if (name.isExtProperty())
        store = extensionRules(name, v);
    if (store)
        e_->setPropertyValue(name, v);
    groupFlags(name, v);
    switch (static_cast<KwNameEnum>(name.getLocalName())) {
    case KN_kwr_japanese_glyph_variant:
        if (!again_)
            e_->reportError(11151, name.getQName().toString());
        break;
    case KN_usage_context_of_suppress_at_line_break:
        e_->setFlag(FOFlag::WHITE_SPACE, true);
        if (!again_)
            e_->reportError(11151, name.getQName().toString());
        break;
    default:
        break;
    }
    if (hasCorrespondingStep(name))
        corresponding(name, v);
}

void Refinement::run()
{
    pageMasterMargins();
    mode_ = findWritingMode();
    sideMode_ = mode_;
    // Spreads the mode's index over three flags: its two low bits go side by side from
    // WRITING_MODE_SHIFT and the bit of value 4 goes to the block-reversed flag. Index 5 sets the
    // first and the reversed flag and clears the second. Bits are cleared as well as set, since a
    // later run may find another mode.
    auto storeMode = [this] {
        const auto index = static_cast<uint32_t>(mode_.getIndex());
        for (uint32_t bit = 0; bit < 2; ++bit) {
            const uint32_t mask = 1u << (FOFlag::WRITING_MODE_SHIFT + bit);
            e_->setFlag(mask, (index >> bit) & 1u);
        }
        e_->setFlag(FOFlag::WRITING_MODE_BLOCK_REVERSED, (index & 4u) != 0);
    };
    // Without attributes there is nothing to compute, so only the mode is recorded. The page
    // margins have to be supplied before this test.
    if (!e_->hasAttributes()) {
        storeMode();
        e_->setFlag(FOFlag::REFINED, true);
        return;
    }
    // Held to the end of the run; REFINED is read after it is taken, so a thread that waited here
    // sees that the element has been refined.
    KwMutex hold(e_->getRefinementLock());
    KwPtr<KwNamedValueMap> old;
    again_ = e_->getFlag(FOFlag::REFINED);
    if (again_) {
        // The empty map is needed because property() skips whatever has a value; with the old
        // values in place nothing would be computed anew.
        old = PropertyRefiner::swapComputed(e_, makeKw<KwNamedValueMap>());
        if (old)
            position_ = old->get(KwName(KN_position));
    } else {
        refiner_.expandShorthands();
    }
    // Font size comes first because lengths in em depend on it, and the mode must be known before
    // the loop maps absolute sides.
    fontSize();
    writingMode();
    storeMode();
    // The count is read at each turn and the names are copied, since checked() can change the
    // element's attributes while the loop runs.
    for (int32_t i = 0; i < e_->getAttributeCount(); ++i) {
        const KwAttribute& a = e_->getAttributeAt(i);
        const KwName ns = a.ns;
        const KwName local = a.localName;
        if (ns == KN_ns_xmlns)
            continue;
        property(ns, local, a.getValue());
    }
    floatSides();
    // Waits for the end of the loop, when the flags and the values of all sides are in place.
    if (e_->getFlag(FOFlag::BORDER | FOFlag::PADDING))
        refiner_.refineBordersAndPaddings();
    if (dimensions_)
        refiner_.refineDimensions(
            mode_, width_, minWidth_, maxWidth_, height_, minHeight_, maxHeight_);
    if ((!spaceStart_.isNull() || !spaceEnd_.isNull()) && isBlockLevel(e_)
        && e_->isApplicableProperty(FPName(KN_start_indent)))
        refiner_.refineIndents(spaceStart_, spaceEnd_);
    KwName n = e_->getFOName();
    if (!css_ && (n == KN_simple_page_master || n == KN_region_body))
        refiner_.refinePageMargins(sideMode_);
    // Values of the previous run that this one did not produce are carried over; where both have
    // one, the new value stays.
    if (old) {
        for (int32_t i = 0; i < old->size(); ++i) {
            FPName name(old->getName(i));
            if (!name.isUndefined() && !e_->hasPropertyValue(name))
                e_->setPropertyValue(name, old->getValue(i));
        }
    }
    e_->setFlag(FOFlag::REFINED, true);
}

// Exchanges the map under the element's own lock and hands the old one to the caller, null if
// there was none. run() calls it while holding the refinement lock, so code that needs both must
// take them in that order.
KwPtr<KwNamedValueMap> PropertyRefiner::swapComputed(FObject* element, KwPtr<KwNamedValueMap> fresh)
{
    KwMutex hold(element->computedLock_);
    element->noteOwnValueChange();
    KwPtr<KwNamedValueMap> old = std::move(element->computed_);
    element->computed_ = std::move(fresh);
    return old;
}

void PropertyRefiner::refine()
{
    // A new object for each call, so no gathered dimensions or spaces carry over from an earlier
    // pass.
    Refinement(*this, element_).run();
}

} // namespace RynEngine
