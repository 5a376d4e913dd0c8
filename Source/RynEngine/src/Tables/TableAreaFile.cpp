// What table areas keep in the area-tree file beyond the shared attributes:
// a cell's borders, padding, row number, spans and square border joins, a
// row's group, a table's border model.
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// The bits of TableCellArea::getSquareJoins, as a number.
const KwName& squareJoinsName()
{
    static const KwName name(u"square-joins");
    return name;
}

// A keyword read back, as a name or as the text the file kept.
KwName keywordOf(const KwValue& value)
{
    return value.isName() ? value.getNameValue() : value.isString() ? KwName(value.getStringValue()) : KwName();
}

} // namespace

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
    // The collapsed borders' square joins, found through the table's grid
    // when the page was finished: a file read back has no grid.
    if (getSquareJoins() != 0)
        setAttribute(squareJoinsName(), KwValue(static_cast<int32_t>(getSquareJoins())));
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
    // A number from 0 to 255 (the file keeps it as text); anything else
    // leaves the corners mitred.
    const KwValue& joins = getAttribute(squareJoinsName());
    int32_t bits = joins.isNumeric() ? joins.getIntegerValue() : -1;
    if (joins.isString()) {
        const UnicodeString text = joins.toString();
        bits = text.isEmpty() || text.length() > 3 ? -1 : 0;
        for (int32_t i = 0; bits >= 0 && i < text.length(); ++i)
            bits = text[i] >= u'0' && text[i] <= u'9' ? bits * 10 + (text[i] - u'0') : -1;
    }
    if (bits >= 0 && bits <= 0xFF)
        squareJoins_ = static_cast<uint8_t>(bits);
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
    const KwName kind = keywordOf(getAttribute(KwName(KN_row_group)));
    if (kind == KN_table_header || kind == KN_table_footer || kind == KN_table_body)
        setRowGroupType(kind);
}

void TableViewportArea::writeOwnClassAttributes()
{
    if (!getBorderCollapse().isEmpty())
        setAttribute(KwName(KN_border_collapse), KwValue(getBorderCollapse()));
}

void TableViewportArea::loadOwnClassAttributes()
{
    // The border model its cells ask for; a table read back without one
    // collapses, as a table whose element gives none.
    const KwName kind = keywordOf(getAttribute(KwName(KN_border_collapse)));
    if (kind == KN_separate || kind == KN_collapse || kind == KN_collapse_with_precedence)
        borderCollapse_ = kind;
}

} // namespace RynEngine
