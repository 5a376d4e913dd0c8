/*
 * Writes the table part of the file and builds the default table formats. Most elements follow the
 * open, content, close pattern of MifElement and differ in the list of statement names they pass;
 * a statement that is set but missing from its element's list is not written. Several constructors
 * create containers at once, so the code that fills a table finds them in place. resetTblCatalog
 * fills the catalog through setDefaultTblFormat, which shares the footing settings with
 * MifElementTblColumnF.
 */
#include "MifElementsTable.h"

#include "MifDocument.h"
#include "MifElementFactory.h"
#include "MifValues.h"
#include "MifWriter.h"

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// Takes the array by reference so that the length comes from its type and follows any edit of a
// name list; a plain pointer does not compile here.
template <size_t N>
int32_t countOf(const MifNameId (&)[N])
{
    return static_cast<int32_t>(N);
}

// The footing's paragraph format of a column, with its cell margins.
void setFootingFormat(MifAttributePgf& pgf, float marginTop, float marginBottom)
{
    pgf.setName(MN_CellFooting);
    MifStatementSet& s = pgf.getStatements();
    s.setStatement(MN_PgfAlignment, MN_keyword, mifWord(MN_Center));
    s.setStatement(MN_PgfRunInDefaultPunct, MN_string, KwValue(UnicodeString(u"."), KW_UNIT_NONE));
    s.setStatement(MN_PgfBlockSize, MN_integer, KwValue(1));
    s.setStatement(MN_PgfHyphenate, MN_boolean, mifWord(MN_No));
    s.setStatement(MN_PgfPDFStructureLevel, MN_integer, KwValue(6));
    s.setStatement(MN_PgfCellAlignment, MN_keyword, mifWord(MN_Middle));
    // The order is left, top, right, bottom: margins of 2 and 2, as the default format passes
    // them, give 0, 2, 0, 2.
    s.setStatement(MN_PgfCellMargins, MN_L_T_R_B, mifNumber(0), mifNumber(marginTop), mifNumber(0),
                   mifNumber(marginBottom));
}

} // namespace

void MifElementTbls::write(MifWriter& writer) const
{
    writeStatementWithChildren(writer, nullptr, 0);
}

void MifElementTblCatalog::write(MifWriter& writer) const
{
    writeStatementWithChildren(writer, nullptr, 0);
}

float MifElementTbl::getRowsHeight(int32_t n) const
{
    float sum = 0;
    // The second test caps n at the rows known. With heights 10, 12 and 14, n = 2 gives 22 and n =
    // 5 gives 36, the whole table.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(rowHeights.size()); ++i)
        sum += rowHeights[i];
    return sum;
}

void MifElementTbl::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_TblID, MN_TblTag };
    writeStatementOpen(writer, kOrder, countOf(kOrder));
    // The first element child is taken to be the table's own format, whatever its name, so it must
    // stand ahead of the parts. A title or row group in that place would be written here and again
    // by the loop below.
    if (const MifElement* format = firstChildElement(this))
        format->write(writer);
    MifStatement s(MN_TblNumColumns);
    // The count is taken from the same vector as the width statements below, so the two always
    // agree: widths 72 and 36 give a count of 2 and two TblColumnWidth statements.
    s.setValue(MN_integer, KwValue(static_cast<int32_t>(columnWidths.size())));
    writer.writeStatement(s);
    writer.writeStatement(statements_.findStatement(MN_Unique));
    for (float width : columnWidths) {
        MifStatement w(MN_TblColumnWidth);
        w.setValue(MN_CharUnits, mifNumber(width));
        writer.writeStatement(w);
    }
    // Looking the parts up by name fixes their order in the output however the children were
    // appended. Only the first child of each name is written, and a missing part is passed over.
    for (MifNameId part : { MN_TblTitle, MN_TblH, MN_TblBody, MN_TblF })
        if (const MifElement* e = findChildElement(this, part))
            e->write(writer);
    writeStatementClose(writer);
}

MifElementTblFormat::MifElementTblFormat(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
    // Made at once, so the column container is the first child of every format and stands ahead of
    // any column appended to the format directly.
    appendMifElement(this, MN_ContainerTblColumn);
}

void MifElementTblFormat::write(MifWriter& writer) const
{
    static constexpr MifNameId kTag[] = { MN_TblTag };
    static constexpr MifNameId kFormat[] = {
        MN_TblCellMargins, MN_TblLIndent,      MN_TblRIndent,      MN_TblAlignment,    MN_TblPlacement,
        MN_TblSpBefore,    MN_TblSpAfter,      MN_TblBlockSize,    MN_TblHFFill,       MN_TblHFSeparation,
        MN_TblHFColor,     MN_TblBodyFill,     MN_TblBodySeparation, MN_TblBodyColor,  MN_TblShadeByColumn,
        MN_TblLocked,      MN_TblShadePeriod,  MN_TblXFill,        MN_TblXSeparation,  MN_TblXColor,
        MN_TblAltShadePeriod, MN_TblLRuling,   MN_TblBRuling,      MN_TblRRuling,      MN_TblTRuling,
    };
    static constexpr MifNameId kRulings[] = {
        MN_TblColumnRuling,   MN_TblXColumnRuling, MN_TblBodyRowRuling,  MN_TblXRowRuling,
        MN_TblHFRowRuling,    MN_TblSeparatorRuling, MN_TblXColumnNum,   MN_TblRulingPeriod,
        MN_TblLastBRuling,    MN_TblTitlePlacement, MN_TblInitNumColumns, MN_TblInitNumHRows,
        MN_TblInitNumBodyRows, MN_TblInitNumFRows,
    };
    static constexpr MifNameId kTitle[] = { MN_TblTitleGap,      MN_TblInitNumColumns, MN_TblInitNumHRows,
                                            MN_TblInitNumBodyRows, MN_TblInitNumFRows, MN_TblNumByColumn };
    writeStatementOpen(writer, kTag, countOf(kTag));
    // The columns go between the tag and the remaining statements, which is why the statement
    // lists are split and not passed to writeStatementOpen together.
    writeChildren(writer);
    writer.writeStatements(statements_, kFormat, countOf(kFormat));
    writer.writeStatements(statements_, kRulings, countOf(kRulings));
    // This block is written even when titlePgfs is empty; it then has an opening and a closing
    // line with nothing between them.
    writer.beginStatement(MN_TblTitlePgf1, UnicodeString(), MN_Yes);
    writer.indent();
    for (const MifAttributePgf& pgf : titlePgfs)
        pgf.write(writer);
    writer.outdent();
    writer.endStatement(MN_TblTitlePgf1, UnicodeString());
    writer.writeStatements(statements_, kTitle, countOf(kTitle));
    writeStatementClose(writer);
}

void MifElementTblColumn::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_TblColumnNum, MN_TblColumnWidth };
    writeStatementWithChildren(writer, kOrder, countOf(kOrder));
}

void MifElementTblColumnBase::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_PgfTag };
    writeStatementOpen(writer, kOrder, countOf(kOrder));
    // An untouched format is left out, so a part that was given only a PgfTag refers to its
    // paragraph format by that tag alone. Children of the part are not written.
    if (!pgf_.getStatements().empty())
        pgf_.write(writer);
    writeStatementClose(writer);
}

void MifElementTblColumnBase::completeFormat(const RynEngine::Area*) {}

// Applies the settings of the default footing with top and bottom margins of 0 where the default
// has 2. The area is not used.
void MifElementTblColumnF::completeFormat(const RynEngine::Area*) { setFootingFormat(pgf_, 0, 0); }

MifElementTblRows::MifElementTblRows(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
    appendMifElement(this, MN_ContainerConditional);
    appendMifElement(this, MN_ContainerCell);
}

void MifElementTblRows::write(MifWriter& writer) const
{
    bool any = false;
    // The two containers exist from construction on, so having children proves nothing; the test
    // has to look one level down, inside each container. A new group is therefore silent, and a
    // single row in the second container is enough to have the whole statement written.
    for (const MifElement* c = firstChildElement(this); c && !any; c = nextSiblingElement(c))
        any = firstChildElement(c) != nullptr;
    if (!any)
        return;
    writeStatementWithChildren(writer, nullptr, 0);
}

void MifElementRow::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_RowMinHeight, MN_RowMaxHeight, MN_RowHeight,
                                            MN_RowPlacement, MN_RowWithNext,  MN_RowWithPrev };
    writeStatementWithChildren(writer, kOrder, countOf(kOrder));
}

void MifElementCell::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_CellColumns,  MN_CellRows,    MN_CellFill,
                                            MN_CellColor,    MN_CellSeparation, MN_CellLRuling,
                                            MN_CellBRuling,  MN_CellRRuling, MN_CellTRuling,
                                            MN_CellAffectsColumnWidthA, MN_CellAngle };
    writeStatementOpen(writer, kOrder, countOf(kOrder));
    // The children sit in a nested CellContent statement, two levels below the cell's own line,
    // while the cell's properties stay one level below it. The nested statement is written for an
    // empty cell as well. The alignment and position fields do not appear in the output of this
    // method.
    writer.beginStatement(MN_CellContent, UnicodeString(), MN_Yes);
    writer.indent();
    writeChildren(writer);
    writer.outdent();
    writer.endStatement(MN_CellContent, UnicodeString());
    writeStatementClose(writer);
}

// Builds the complete empty title, so it needs a document: the children are made through it and
// owner is used directly for the unique number.
MifElementTblTitle::MifElementTblTitle(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
    appendMifElement(appendMifElement(this, MN_ContainerNotes), MN_Notes);
    MifElement* para = appendMifElement(appendMifElement(this, MN_ContainerPara), MN_Para);
    para->getStatements().setStatement(MN_Unique, MN_integer, KwValue(owner->nextUnique()));
    para->getStatements().setStatement(MN_PgfTag, MN_string, KwValue(UnicodeString(), KW_UNIT_NONE));
    // The line goes into the paragraph's first element child and not into the paragraph itself. If
    // there were no such child, appendMifElement would get null and add no line.
    appendMifElement(firstChildElement(para), MN_ParaLine);
}

void MifElementTblTitle::write(MifWriter& writer) const
{
    writeStatementOpen(writer, nullptr, 0);
    writer.beginStatement(MN_TblTitleContent, UnicodeString(), MN_Yes);
    writer.indent();
    writeChildren(writer);
    writer.outdent();
    writer.endStatement(MN_TblTitleContent, UnicodeString());
    writeStatementClose(writer);
}

// Children and statements are removed before the defaults are added, so repeated calls still leave
// exactly two formats. The catalog's document must still exist, because the result of
// appendMifElement is dereferenced at once.
void resetTblCatalog(MifElement& catalog)
{
    catalog.removeAllChildNodes();
    catalog.getStatements().clear();
    for (MifNameId name : { MN_Format_A, MN_Format_B })
        setDefaultTblFormat(*appendMifElement(&catalog, MN_TblFormat), name);
}

// Meant for a newly made format: each call appends one more column. Words go in as mifWord for
// keyword and boolean values and as mifWordText for tags, in step with the value type named beside
// them.
void setDefaultTblFormat(MifElement& format, MifNameId name)
{
    MifStatementSet& s = format.getStatements();
    const KwValue no = mifWord(MN_No);
    s.setStatement(MN_TblTag, MN_tagstring, mifWordText(name));
    s.setStatement(MN_TblCellMargins, MN_L_T_R_B, mifNumber(2), mifNumber(2), mifNumber(2), mifNumber(2));
    s.setStatement(MN_TblLIndent, MN_dimension, mifNumber(0));
    s.setStatement(MN_TblRIndent, MN_dimension, mifNumber(0));
    s.setStatement(MN_TblAlignment, MN_keyword, mifWord(MN_Left));
    s.setStatement(MN_TblPlacement, MN_keyword, mifWord(MN_Anywhere));
    s.setStatement(MN_TblSpBefore, MN_CharUnits, mifNumber(0));
    s.setStatement(MN_TblSpAfter, MN_CharUnits, mifNumber(0));
    s.setStatement(MN_TblBlockSize, MN_integer, KwValue(1));
    for (MifNameId n : { MN_TblHFFill, MN_TblBodyFill, MN_TblXFill })
        s.setStatement(n, MN_integer, KwValue(15));
    for (MifNameId n : { MN_TblHFSeparation, MN_TblBodySeparation, MN_TblXSeparation })
        s.setStatement(n, MN_integer, KwValue(0));
    for (MifNameId n : { MN_TblHFColor, MN_TblBodyColor, MN_TblXColor })
        s.setStatement(n, MN_tagstring, mifWordText(MN_Black));
    s.setStatement(MN_TblShadeByColumn, MN_boolean, no);
    s.setStatement(MN_TblLocked, MN_boolean, no);
    s.setStatement(MN_TblShadePeriod, MN_integer, KwValue(2));
    s.setStatement(MN_TblAltShadePeriod, MN_integer, KwValue(2));
    for (MifNameId n : { MN_TblLRuling, MN_TblBRuling, MN_TblRRuling, MN_TblTRuling, MN_TblColumnRuling,
                         MN_TblXColumnRuling, MN_TblBodyRowRuling, MN_TblXRowRuling, MN_TblHFRowRuling })
        s.setStatement(n, MN_tagstring, mifWordText(MN_Thin));
    s.setStatement(MN_TblSeparatorRuling, MN_tagstring, mifWordText(MN_Double));
    s.setStatement(MN_TblXColumnNum, MN_integer, KwValue(1));
    s.setStatement(MN_TblRulingPeriod, MN_integer, KwValue(4));
    s.setStatement(MN_TblLastBRuling, MN_boolean, no);
    s.setStatement(MN_TblTitlePlacement, MN_keyword, mifWord(MN_None));
    s.setStatement(MN_TblTitleGap, MN_CharUnits, mifNumber(0));
    s.setStatement(MN_TblInitNumColumns, MN_integer, KwValue(5));
    s.setStatement(MN_TblInitNumHRows, MN_integer, KwValue(1));
    s.setStatement(MN_TblInitNumBodyRows, MN_integer, KwValue(8));
    s.setStatement(MN_TblInitNumFRows, MN_integer, KwValue(0));
    s.setStatement(MN_TblNumByColumn, MN_boolean, no);

    // The column is appended to the format itself, next to the container its constructor made.
    // Containers add no depth, so columns in either place are written at the same level.
    MifElement* column = appendMifElement(&format, MN_TblColumn);
    column->getStatements().setStatement(MN_TblColumnNum, MN_integer, KwValue(0));
    column->getStatements().setStatement(MN_TblColumnWidth, MN_CharUnits, mifNumber(72));
    appendMifElement(column, MN_TblColumnH)
        ->getStatements()
        .setStatement(MN_PgfTag, MN_tagstring, mifWordText(MN_CellHeading));
    appendMifElement(column, MN_TblColumnBody)
        ->getStatements()
        .setStatement(MN_PgfTag, MN_tagstring, mifWordText(MN_CellBody));
    // The footing gets no PgfTag; its name and settings go into its own paragraph format, which is
    // then no longer empty and so is written in full. The heading and body parts above carry a tag
    // only. The cast is needed because appendMifElement returns the base type, which has no
    // getPgf.
    auto* footing = kw_cast<MifElementTblColumnBase>(appendMifElement(column, MN_TblColumnF));
    if (footing)
        setFootingFormat(footing->getPgf(), 2, 2);
}

} // namespace RynMifOut
