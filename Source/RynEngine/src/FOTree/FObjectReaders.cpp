#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/BlockLayout/NormalAreaWalker.h>

#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Tables/TableLayout.h>

#include <KwCommon/KwLength.h>

#include <algorithm>

namespace RynEngine {

KwValue FObject::getRequiredProperty(FPName name) const
{
    KwValue v = getComputedProperty(name);
    if (v.isName() && v.getNameValue().isEmpty())
        return KwValue(); // reported before
    if (!v.isNull())
        return v;
    reportError(10764, name.getQName().toString(), getNodeName());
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

// The column element that governs a cell once the cell has its place in
// the grid.
FObject* FObject::getTableColumnForCell() const
{
    if (getFOName() != KN_table_cell || isCSS())
        return nullptr;
    const FObject* table = TableLayout::findTable(this);
    if (!table || getColumnNumber() < 1)
        return nullptr;
    return TableLayout::findColumnElementForCell(table, 0, getColumnNumber(), std::max(1, getColumnsSpanned()));
}

// Walks the line's content back from its end: the last text with any
// characters decides; anything else that is a whole unit ends the search.
bool FObject::endsWithSpace(const Area* lineArea) const
{
    NormalAreaWalker w(const_cast<Area*>(lineArea), NormalAreaWalker::StopAfter, true);
    for (; w.area && w.stop != NormalAreaWalker::StopEnd; w.previous()) {
        if (w.stop < NormalAreaWalker::StopLine)
            continue;
        if (w.stop != NormalAreaWalker::StopText)
            return false;
        const auto* text = kw_cast<TextArea>(w.area);
        const UnicodeString chars = text ? text->getReplacedText() : UnicodeString();
        if (!chars.isEmpty())
            return chars.charAt(chars.length() - 1) == u' ';
    }
    return false;
}

KwLength FObject::getFontSize() const
{
    return getComputedProperty(FPName(KN_font_size)).getLengthValue();
}

} // namespace RynEngine
