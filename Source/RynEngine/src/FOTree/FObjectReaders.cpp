/*
 * Reads computed properties of formatting objects and turns them into plain answers such as a
 * flag, a length or a direction. A missing required property is reported once and the outcome is
 * written back to the object, so later reads find either a substitute or an empty name. The two
 * dimension checks share one test, which accepts a length or a percentage in any part of a range.
 */
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/Properties/RyLengthRange.h>

#include <KwCommon/KwLength.h>

namespace RynEngine {

KwValue FObject::getRequiredProperty(FPName name) const
{
    KwValue v = getComputedProperty(name);
    if (v.isName() && v.getNameValue().isEmpty())
        return KwValue(); // reported before
    if (!v.isNull())
        return v;
    reportError(10764, name.getQName().toString(), getNodeName());
    // Two cases have a substitute: a flow without flow-name gets xsl-region-body, and a missing
    // master-reference takes the object's master-name. If master-name is missing too, the property
    // is marked as reported like the others.
    KwValue substitute;
    if (name.getLocalName() == KN_flow_name && getFOName() == KN_flow)
        substitute = KwValue(KN_xsl_region_body);
    else if (name.getLocalName() == KN_master_reference)
        substitute = getComputedProperty(FPName(KN_master_name));
    if (!substitute.isNull()) {
        setPropertyValue(name, substitute);
        return substitute;
    }
    // The empty name marks the property as reported.
    setPropertyValue(name, KwValue(KwName()));
    return KwValue();
}

bool FObject::isDimensionSet(KwNameEnum property) const
{
    KwValue v = readComputed(KwName::fromRaw(property));
    if (v.isNull())
        return false;
    RyLengthRange range(v);
    if (!range.getMinimum().isAuto() || !range.getOptimum().isAuto()
        || !range.getMaximum().isAuto())
        return true;
    // A percentage counts as set even when the range above shows auto in all three parts, so the
    // raw value is looked at again, part by part if compound.
    if (v.isCompound()) {
        return v.getNamedItem(KwName::fromRaw(KN_optimum)).isPercentage()
            || v.getNamedItem(KwName::fromRaw(KN_maximum)).isPercentage()
            || v.getNamedItem(KwName::fromRaw(KN_minimum)).isPercentage();
    }
    return v.isPercentage();
}

bool FObject::isBlockProgressionDimensionSet() const
{
    return isDimensionSet(KN_block_progression_dimension);
}

bool FObject::isInlineProgressionDimensionSet() const
{
    return isDimensionSet(KN_inline_progression_dimension);
}

KwName FObject::getDirection() const
{
    return getComputedProperty(FPName(KN_direction)).getNameValue();
}

bool FObject::isWrapBreakWord() const
{
    KwValue v = getComputedProperty(FPName(KN_overflow_wrap));
    return v.getNameValue() == KN_break_word;
}

int32_t FObject::getPunctuationJustifyMask() const
{
    return getComputedProperty(FPName(KN_kwr_auto_punctuation_justify)).isTrue() ? 3 : 0;
}

KwLength FObject::getFontSize() const
{
    return getComputedProperty(FPName(KN_font_size)).getLengthValue();
}

} // namespace RynEngine
