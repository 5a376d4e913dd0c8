// What a table cell cut in two drops at the cut: the conditional border and
// padding its object discards at a break.
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// True when the formatting object discards the length-conditional value at
// a break (its default).
bool discardsAtBreak(const Area& area, KwNameEnum name)
{
    const KwValue v = area.getFOTrait(FPName(name));
    if (!v.isCompound())
        return true;
    const KwValue& c = v.getNamedItem(KwName(KN_conditionality));
    return !(c.isName() && c.getNameValue() == KN_retain);
}

} // namespace

void Area::splitCellEdges(Area* parent, Area* next)
{
    if (auto* cell = kw_cast<TableCellArea>(parent)) {
        // The cell's conditional border and padding at the cut. Re-reading
        // the cell's border information from its object waits for table
        // layout; the widths the cell holds are kept.
        if ((parent->getFlag(AreaFlag::BORDER) || parent->getFlag(AreaFlag::PADDING))
            && parent->getGeneratedBy()) {
            auto* nextCell = kw_cast<TableCellArea>(next);
            if (discardsAtBreak(*parent, KN_border_after_width))
                cell->setCellBorderWidth(RySide(RY_SIDE_AFTER), KwLength(0));
            if (discardsAtBreak(*parent, KN_border_before_width))
                nextCell->setCellBorderWidth(RySide(RY_SIDE_BEFORE), KwLength(0));
            if (discardsAtBreak(*parent, KN_padding_after))
                cell->setCellPadding(RySide(RY_SIDE_AFTER), KwLength(0));
            if (discardsAtBreak(*parent, KN_padding_before))
                nextCell->setCellPadding(RySide(RY_SIDE_BEFORE), KwLength(0));
        }
    }
}

} // namespace RynEngine
