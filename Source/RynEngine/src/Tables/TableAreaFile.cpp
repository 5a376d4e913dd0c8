// What table areas keep in the area-tree file beyond the shared attributes:
// a cell's borders, padding, row number and spans, a row's group, a table's
// border model.
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

void TableCellArea::writeOwnClassAttributes()
{
    for (RySideEnum s : kRelativeSides) {
        const RySide side(s);
        if (getFlag(AreaFlag::BORDER)) {
            setAttribute(side.concatName(KwName(KN_border_style)),
                KwValue(getCellBorderStyle(side).isEmpty() ? KwName(KN_none)
                                                           : getCellBorderStyle(side)));
            setAttribute(
                side.concatName(KwName(KN_border_color)), KwValue(getCellBorderColor(side)));
            setAttribute(
                side.concatName(KwName(KN_border_width)), KwValue(getCellBorderWidth(side)));
        }
    }
    for (RySideEnum s : kRelativeSides) {
        const RySide side(s);
        const KwLength p = getCellPadding(side);
        if (getFlag(AreaFlag::PADDING) || !p.isZero())
            setAttribute(side.concatName(KwName(KN_padding)), KwValue(p));
    }
    setAttribute(KwName(KN_kwr_row_number), KwValue(getTableRowNumber()));
    if (getColspan() > 1)
        setAttribute(KwName(KN_number_columns_spanned), KwValue(getColspan()));
    if (getRowspan() > 1)
        setAttribute(KwName(KN_number_rows_spanned), KwValue(getRowspan()));
    if (getFlag2(AreaFlag2::EMPTY_HIDDEN_CELL))
        setAttribute(KwName(KN_empty_cells), KwValue(KwName(KN_hide)));
}

void TableCellArea::loadOwnClassAttributes()
{
    for (RySideEnum s : kRelativeSides) {
        const RySide side(s);
        const KwName styleName = side.concatName(KwName(KN_border_style));
        const KwValue& style = getAttribute(styleName);
        if (style.isName() && style.getNameValue() != KN_none
            && style.getNameValue() != KN_hidden) {
            KwLength w(getAttribute(side.concatName(KwName(KN_border_width))));
            setCellBorder(side, style.getNameValue(),
                getAttribute(side.concatName(KwName(KN_border_color))).getColorValue(),
                w.isAuto() ? KwLength(0) : w);
            setFlag(AreaFlag::BORDER, true);
        }
        KwLength p(getAttribute(side.concatName(KwName(KN_padding))));
        if (p.isAuto())
            p = KwLength(0);
        setCellPadding(side, p);
        if (!p.isZero())
            setFlag(AreaFlag::PADDING, true);
    }
    const KwValue& row = getAttribute(KwName(KN_kwr_row_number));
    if (row.isNumeric())
        setTableRowNumber(row.getIntegerValue());
    const KwValue& cs = getAttribute(KwName(KN_number_columns_spanned));
    const KwValue& rs = getAttribute(KwName(KN_number_rows_spanned));
    setSpans(cs.isNumeric() ? cs.getIntegerValue() : 1, rs.isNumeric() ? rs.getIntegerValue() : 1);
    const KwValue& empty = getAttribute(KwName(KN_empty_cells));
    if (empty.isName() && empty.getNameValue() == KN_hide)
        setFlag2(AreaFlag2::EMPTY_HIDDEN_CELL, true);
}

void TableRowArea::writeOwnClassAttributes()
{
    if (!getRowGroupType().isEmpty())
        setAttribute(KwName(KN_row_group), KwValue(getRowGroupType()));
}

void TableRowArea::loadOwnClassAttributes()
{
    // Only the three group kinds are taken; anything else leaves the
    // kind unknown.
    const KwValue& group = getAttribute(KwName(KN_row_group));
    const KwName kind = group.isName() ? group.getNameValue()
        : group.isString()             ? KwName(group.getStringValue())
                                       : KwName();
    if (kind == KN_table_header || kind == KN_table_footer || kind == KN_table_body)
        setRowGroupType(kind);
}

void TableViewportArea::writeOwnClassAttributes()
{
    if (!getBorderCollapse().isEmpty())
        setAttribute(KwName(KN_border_collapse), KwValue(getBorderCollapse()));
}

} // namespace RynEngine
