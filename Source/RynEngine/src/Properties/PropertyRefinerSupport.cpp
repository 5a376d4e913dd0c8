/*
 * Works out the dimensions, margins, borders and indents of one element, reading its properties
 * and writing the results back to the same element. The element's property store is the only state
 * these steps share, so their order matters. The border step settles the widths that the margin
 * and indent steps read; run before it, those two would use the widths as they stood earlier.
 * Indents are built as space plus border plus padding, and the page-margin step takes that sum
 * apart again. The small helpers at the top reduce plain, compound, percentage and keyword values
 * to something that can be calculated with.
 */
#include "Properties/PropertyRefiner.h"

#include "PropertyRefinerUtil.h"

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Settings/RySettings.h>
#include "FOTree/TableRecords.h"

#include <KwCommon/KwLength.h>

#include <iterator>
#include <utility>

namespace RynEngine {

namespace {

bool startsWith(const UnicodeString& text, const char16_t* prefix)
{
    return text.startsWith(UnicodeString(prefix));
}

// A length read from a value; none, auto and anything that is no length
// give auto.
KwLength lengthOf(const KwValue& v)
{
    // A percentage is numeric but has no length until its base is known, so it gives auto here;
    // refineDimensions stores percentages separately.
    if (!v.isNumeric() || v.isPercentage())
        return KwLength::getAuto();
    return KwLength(v);
}

// The three parts of a length range built for a dimension, kept apart so
// that no part is clamped to another.
struct Parts {
    // Auto in a part means that nothing limits or sets it.
    KwLength minimum = KwLength::getAuto();
    KwLength optimum = KwLength::getAuto();
    KwLength maximum = KwLength::getAuto();

    KwValue toValue() const
    {
        // Three parts that agree within tolerance become one plain length, so 100/100/100 is
        // stored as 100. With an auto optimum the compound form is kept, even if all three parts
        // are auto.
        if (!optimum.isAuto() && RyLengthRange::nearlyEqual(minimum, optimum)
            && RyLengthRange::nearlyEqual(maximum, optimum))
            return KwValue(optimum);
        KwValue v = KwValue::makeCompound();
        v.setNamedItem(KwName(KN_minimum), KwValue(minimum));
        v.setNamedItem(KwName(KN_optimum), KwValue(optimum));
        v.setNamedItem(KwName(KN_maximum), KwValue(maximum));
        return v;
    }
};

KwValue zeroIfNegative(const KwValue& percentage)
{
    return percentage.getRealValue() < 0 ? KwValue(0.0f, KW_UNIT_PERCENT) : percentage;
}

// A length in points, or null for a value that is no length.
KwValue reduceSpace(const KwValue& v)
{
    // A value that is not compound is returned unchanged, be it null, a percentage or a keyword,
    // so callers have to test the result. A compound gives its optimum, else its unnamed item,
    // else 0.
    if (!v.isCompound())
        return v;
    const KwValue& optimum = v.getNamedItem(KwName(KN_optimum));
    if (!optimum.isNull())
        return optimum;
    const KwValue& plain = v.getNamedItem(KwName());
    return plain.isNull() ? KwValue(KwLength(0)) : plain;
}

// Tells whether a part of a range really constrains a percentage: null, auto and other percentages
// do not.
bool isAbsoluteNonAuto(const KwValue& v)
{
    return !v.isNull() && !v.isPercentage() && !(v.isName() && v.getNameValue() == KN_auto)
        && !KwLength(v).isAuto();
}

} // namespace

KwLength RefinerUtil::conditionalWidth(const KwValue& value)
{
    KwValue part = value;
    if (value.isCompound()) {
        // The unnamed item stands for the whole value and goes before the length part. A width
        // with length 2pt and a conditionality but no unnamed item gives 2pt.
        const KwValue& whole = value.getNamedItem(KwName());
        part = whole.isNull() ? value.getNamedItem(KwName(KN_length)) : whole;
    }
    if (!part.isNumeric() || part.isPercentage())
        return KwLength(0);
    const KwLength w(part);
    return w.isAuto() ? KwLength(0) : w;
}

bool isInheritLikeValue(const KwValue& value)
{
    if (value.isName())
        return FPName::isInheritEtcKeyword(value.getNameValue());
    // The functions are recognised by their text alone, in a value kept as an unknown string: it
    // must begin with one of the names below and end with a closing parenthesis. The arguments are
    // not examined.
    if (!value.isUnknownString())
        return false;
    const UnicodeString text = value.getStringValue();
    if (!text.endsWith(UnicodeString(u")")))
        return false;
    return startsWith(text, u"inherited-property-value(") || startsWith(text, u"from-parent(")
        || startsWith(text, u"from-nearest-specified-value(")
        || startsWith(text, u"from-table-column(") || startsWith(text, u"merge-property-values(");
}

void swapValues(KwValue& a, KwValue& b)
{
    std::swap(a, b);
}

bool PropertyRefiner::hasRelativeCounterpart(
    const FObject* element, KwWritingMode mode, FPName absoluteProperty)
{
    KwName relative = RySide::toRelativeName(absoluteProperty.getLocalName(), mode);
    // No relative name for this property means there is nothing that could take precedence.
    if (relative.isEmpty())
        return false;
    // Only what is specified on the element itself counts, so the explicit property is read and
    // not the computed one.
    KwValue v = element->getExplicitProperty(FPName(relative));
    if (v.isNull())
        return false;
    if (!v.isCompound())
        return true;
    // A compound counts only if it carries a length or a whole value. One that sets nothing but,
    // say, a conditionality leaves the absolute property in force.
    if (!v.getNamedItem(KwName(KN_length)).isNull())
        return true;
    return !v.getNamedItem(KwName()).isNull();
}

void PropertyRefiner::refineDimensions(KwWritingMode mode, const KwValue& width,
    const KwValue& minWidth, const KwValue& maxWidth, const KwValue& height,
    const KwValue& minHeight, const KwValue& maxHeight)
{
    struct Dimension {
        KwNameEnum name;
        const KwValue& value;
        const KwValue& minimum;
        const KwValue& maximum;
    };
    const Dimension dimensions[]
        = { { KN_width, width, minWidth, maxWidth }, { KN_height, height, minHeight, maxHeight } };
    const bool css = element_->isCSS();
    for (const Dimension& d : dimensions) {
        // With none of the three specified, the value already computed for the relative dimension
        // stays untouched.
        if (d.value.isNull() && d.minimum.isNull() && d.maximum.isNull())
            continue;
        FPName target(RySide::toRelativeName(KwName(d.name), mode));
        Parts parts;
        // The parts start from the present computed value, so whatever the absolute properties do
        // not override survives.
        KwValue start = element_->getComputedProperty(target);
        if (start.isCompound()) {
            parts.minimum = lengthOf(start.getNamedItem(KwName(KN_minimum)));
            parts.optimum = lengthOf(start.getNamedItem(KwName(KN_optimum)));
            parts.maximum = lengthOf(start.getNamedItem(KwName(KN_maximum)));
        } else {
            parts.minimum = parts.optimum = parts.maximum = lengthOf(start);
        }
        // On a CSS element the value sets the optimum alone; elsewhere it sets all three parts.
        // Starting from auto, a width of 100pt with a minimum of 50pt gives 50/100/auto in CSS and
        // 50/100/100 otherwise.
        if (!d.value.isNull() && !d.value.isPercentage()) {
            KwLength l = lengthOf(d.value);
            if (css)
                parts.optimum = l;
            else
                parts.minimum = parts.optimum = parts.maximum = l;
        }
        // The limits come after the value because they must replace the parts it has just filled
        // in. A maximum of none gives auto, which lifts the upper limit.
        if (!d.minimum.isNull() && !d.minimum.isPercentage())
            parts.minimum = lengthOf(d.minimum);
        if (!d.maximum.isNull() && !d.maximum.isPercentage())
            parts.maximum = lengthOf(d.maximum);
        // Each negative part becomes 0 on its own; auto is skipped as it has no number to compare.
        for (KwLength* l : { &parts.minimum, &parts.optimum, &parts.maximum }) {
            if (!l->isAuto() && l->getValue() < 0)
                *l = KwLength(0);
        }
        KwValue v = parts.toValue();
        // Replaces one part of the range. A plain length is first spread over all three parts, so
        // 100pt with a maximum of 50% becomes 100/100/50%.
        auto component = [&v](KwNameEnum item, const KwValue& c) {
            if (!v.isCompound()) {
                KwValue whole = KwValue::makeCompound();
                whole.setNamedItem(KwName(KN_minimum), v);
                whole.setNamedItem(KwName(KN_optimum), v);
                whole.setNamedItem(KwName(KN_maximum), v);
                v = whole;
            }
            v.setNamedItem(KwName(item), c);
        };
        if (d.minimum.isPercentage())
            component(KN_minimum, zeroIfNegative(d.minimum));
        if (d.maximum.isPercentage())
            component(KN_maximum, zeroIfNegative(d.maximum));
        // Handled last, since the choice depends on the finished limits. With an absolute minimum
        // of 100pt, a width of 50% becomes the optimum between the limits; without an absolute
        // limit the percentage replaces the whole range.
        if (d.value.isPercentage()) {
            bool bounded = v.isCompound()
                && (isAbsoluteNonAuto(v.getNamedItem(KwName(KN_minimum)))
                    || isAbsoluteNonAuto(v.getNamedItem(KwName(KN_maximum))));
            // A plain length is bounded on both sides by itself.
            if (!v.isCompound())
                bounded = isAbsoluteNonAuto(v);
            if (!bounded)
                v = zeroIfNegative(d.value);
            else
                component(KN_optimum, zeroIfNegative(d.value));
        }
        element_->setPropertyValue(target, v);
    }
}

void PropertyRefiner::refinePageMargins(KwWritingMode mode)
{
    for (RySideEnum s : kRelativeSides) {
        RySide side(s);
        FPName margin(side.toAbsolute(mode).concatName(KwName(KN_margin)));
        // A margin that already has a value wins over the derived one.
        if (margin.isUndefined() || element_->hasPropertyValue(margin))
            continue;
        KwValue v;
        switch (s) {
        case RY_SIDE_BEFORE:
            v = element_->getComputedProperty(FPName(KN_space_before));
            break;
        case RY_SIDE_AFTER:
            v = element_->getComputedProperty(FPName(KN_space_after));
            break;
        default: {
            const bool start = s == RY_SIDE_START;
            // Reverses the sum made in refineIndents: an indent of 30pt with a border of 2pt and
            // padding of 5pt leaves a margin of 23pt.
            v = reduceSpace(
                element_->getComputedProperty(FPName(start ? KN_start_indent : KN_end_indent)));
            v -= reduceSpace(element_->getComputedProperty(
                FPName(start ? KN_border_start_width : KN_border_end_width)));
            v -= reduceSpace(
                element_->getComputedProperty(FPName(start ? KN_padding_start : KN_padding_end)));
            break;
        }
        }
        v = reduceSpace(v);
        // An absent space, or a subtraction that gave no value, counts as a margin of 0.
        if (v.isNull())
            v = KwValue(KwLength(0));
        element_->setPropertyValue(margin, v);
    }
}

void PropertyRefiner::refineBordersAndPaddings()
{
    RySettings* settings = RefinerUtil::settingsOf(element_);
    // Without settings to ask, the medium width falls back to 3.
    const KwValue medium(settings ? settings->getBorderMediumWidth() : KwLength(3));
    const KwValue color = element_->getComputedProperty(FPName(KN_color));
    // A table cell keeps its four sides in its border record as well, for
    // the resolution of collapsed borders against its neighbours.
    TableCellImpl* record = element_->isCSS() ? nullptr : element_->getTableCellImpl();
    if (record)
        record->resetBorders();
    for (size_t i = 0; i < std::size(kRelativeSides); ++i) {
        RySide side(kRelativeSides[i]);
        FPName style(side.concatName(KwName(KN_border_style)));
        FPName width(side.concatName(KwName(KN_border_width)));
        FPName colour(side.concatName(KwName(KN_border_color)));
        KwName st = element_->getComputedProperty(style).getNameValue();
        // A side that is not drawn takes no room, so this overrides even a specified width.
        if (st == KN_none || st == KN_hidden) {
            element_->setPropertyValue(width, KwValue(KwLength(0)));
        } else {
            // Defaults fill only what is unset: the medium width here, and the element's own
            // colour below.
            if (!element_->hasPropertyValue(width))
                element_->setPropertyValue(width, medium);
            if (!element_->hasPropertyValue(colour))
                element_->setPropertyValue(colour, color);
        }
        if (!record)
            continue;
        // The record's sides are indexed in the order of kRelativeSides, so the two must stay
        // aligned. The width is read back after the step above and is therefore already 0 or the
        // medium default where that applies.
        TableCellBorderSide& entry = record->borders[i];
        entry.style = st;
        entry.width = RefinerUtil::conditionalWidth(element_->getComputedProperty(width));
        const KwValue c = element_->getComputedProperty(colour);
        entry.color = c.isColor() ? c.getColorValue() : KwColor::getInvalidColor();
        entry.padding = RefinerUtil::conditionalWidth(
            element_->getComputedProperty(FPName(side.concatName(KwName(KN_padding)))));
    }
    if (element_->getFlag(FOFlag::BORDER_EXTRA)) {
        for (KwNameEnum n :
            { KN_kwr_diagonal_border_color, KN_kwr_reverse_diagonal_border_color }) {
            FPName name(KwName::fromRaw(KN_ns_extension), KwName(n));
            if (!element_->hasPropertyValue(name))
                element_->setPropertyValue(name, color);
        }
    }
}

void PropertyRefiner::refineIndents(const KwValue& spaceStart, const KwValue& spaceEnd)
{
    RySettings* settings = RefinerUtil::settingsOf(element_);
    const bool table = !element_->isCSS() && element_->getFOName() == KN_table;
    // A reference area starts its indents afresh instead of adding to the stored ones. For a table
    // the settings decide, and without settings it is not treated as one.
    bool referenceArea = table ? settings && settings->getTableIsReferenceArea()
                               : element_->isReferenceAreaGenerator();
    // CSS boxes in normal flow go on adding to the stored indent even if they generate a reference
    // area.
    if (element_->isCSS() && !element_->isOutOfLine() && !element_->isInlineBlock())
        referenceArea = false;
    bool leaveOut = false;
    if (table) {
        KwName collapse = element_->getComputedProperty(FPName(KN_border_collapse)).getNameValue();
        // Unless borders are separate, the table's own border and padding do not push its content
        // inwards.
        leaveOut = collapse != KN_separate;
    }
    struct Side {
        const KwValue& space;
        KwNameEnum indent;
        KwNameEnum border;
        KwNameEnum padding;
    };
    const Side sides[] = {
        { spaceStart, KN_start_indent, KN_border_start_width, KN_padding_start },
        { spaceEnd, KN_end_indent, KN_border_end_width, KN_padding_end },
    };
    for (const Side& s : sides) {
        // An unspecified space leaves that side's indent as it is.
        if (s.space.isNull())
            continue;
        FPName indent(s.indent);
        KwValue sum(KwLength(0));
        // With 20pt stored, a space of 10pt, a border of 2pt and padding of 5pt the indent becomes
        // 37pt; in a reference area it is 17pt.
        if (!referenceArea)
            sum = reduceSpace(element_->getStoredPropertyValue(indent));
        if (!leaveOut) {
            sum += reduceSpace(element_->getComputedProperty(FPName(s.border)));
            sum += reduceSpace(element_->getComputedProperty(FPName(s.padding)));
        }
        KwValue result = reduceSpace(s.space);
        const bool zero = sum.isNumeric() && sum.getRealValue() == 0;
        // Null is ruled out before the sum is turned into a length. A zero or auto sum adds
        // nothing, so the space is stored as given, percentage or not.
        if (!sum.isNull() && !zero && !KwLength(sum).isAuto()) {
            KwValue added = result + sum;
            // A percentage cannot be added to a length without its base;
            // the space alone is kept then.
            if (!added.isNull())
                result = added;
        }
        element_->setPropertyValue(indent, result);
    }
}

} // namespace RynEngine
