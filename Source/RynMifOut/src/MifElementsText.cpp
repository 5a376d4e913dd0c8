/*
 * Builds text-flow, page and drawn-object elements with their fixed children and starting
 * statements, and writes them out through a MifWriter. Constructors draw IDs and unique numbers
 * from the owning document, so the order in which elements are created decides their numbering.
 * Writing recurses from an element into its children, and each override chooses which parts come
 * out and in what order. A page uses the object IDs once more, to interleave its text frames with
 * its imported objects.
 */
#include "MifElementsText.h"

#include "MifDocument.h"
#include "MifElementFactory.h"
#include "MifValues.h"
#include "MifWriter.h"

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

// The children of two containers merged by their order keys (object IDs);
// when one list is used up the rest of the other follows.
void writeMerged(MifWriter& writer, const MifElement* a, const MifElement* b)
{
    const MifElement* x = firstChildElement(a);
    const MifElement* y = firstChildElement(b);
    while (x || y) {
        // Only the two current heads are compared, so each list must already be in rising key
        // order. With keys 3 and 7 in a and 5 in b, the output runs 3, 5, 7. On equal keys the
        // element of a goes first.
        if (x && (!y || x->getOrderKey() <= y->getOrderKey())) {
            x->write(writer);
            x = nextSiblingElement(x);
        } else {
            y->write(writer);
            y = nextSiblingElement(y);
        }
    }
}

} // namespace

void MifElementStatement::write(MifWriter& writer) const
{
    writer.beginStatement(name_, UnicodeString(), MN_Yes);
    writer.indent();
    for (const MifStatement& s : statements_)
        writer.writeStatement(s);
    writeChildren(writer);
    writeStatementClose(writer);
}

void MifElementNotes::write(MifWriter& writer) const
{
    writeStatementOpen(writer, nullptr, 0);
    writeStatementClose(writer);
}

MifElementTextFlow::MifElementTextFlow(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
    // The notes container has to exist from construction on, because MifManageText::setUp looks it
    // up to put an empty Notes into it.
    appendMifElement(this, MN_ContainerNotes);
    appendMifElement(this, MN_ContainerPara);
}

void MifElementTextFlow::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_TFTag,          MN_TFAutoConnect, MN_TFPostScript,
                                            MN_TFFeather,      MN_TFSynchronized, MN_TFLineSpacing,
                                            MN_TFMinHangHeight, MN_TFSideheads,   MN_TFMaxInterLine,
                                            MN_TFMaxInterPgf };
    writeStatementWithChildren(writer, kOrder, static_cast<int32_t>(std::size(kOrder)));
}

MifElementPage::MifElementPage(MifDocument* owner, MifNameId name)
    : MifElement(owner, name)
{
    // The order of these calls does not matter for the file, since write() lists the statements by
    // its own kOrder.
    statements_.setStatement(MN_Unique, MN_integer, KwValue(owner->nextUnique()));
    statements_.setStatement(MN_PageType, MN_keyword, mifWord(MN_BodyPage));
    statements_.setStatement(MN_PageTag, MN_string, KwValue(UnicodeString(), KW_UNIT_NONE));
    statements_.setStatement(MN_PageAngle, MN_degrees, KwValue(0));
    statements_.setStatement(MN_PageBackground, MN_keyword, mifWord(MN_Default));
    // The containers are ordinary children, but the pointers are kept because write() handles each
    // one differently.
    graphicObjects_ = appendMifElement(this, MN_ContainerGraphicObject);
    textRects_ = appendMifElement(this, MN_ContainerTextRect);
    importObjects_ = appendMifElement(this, MN_ContainerImportObject);
}

void MifElementPage::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_Unique,    MN_PageType,  MN_PageNum,        MN_PageTag,
                                            MN_PageSize,  MN_PageAngle, MN_PageBackground, MN_Pen };
    writeStatementOpen(writer, kOrder, static_cast<int32_t>(std::size(kOrder)));
    if (graphicObjects_)
        graphicObjects_->write(writer);
    // Frames and imported objects share one sequence by ID, after the graphic objects. The
    // containers are named one by one here instead of through writeChildren, so a further
    // container would need its own call.
    writeMerged(writer, textRects_, importObjects_);
    writeStatementClose(writer);
}

MifElementGraphicObject::MifElementGraphicObject(MifDocument* owner, MifNameId name)
    : MifElementStatement(owner, name)
{
    genericObject_.assignIds(owner->getCounters());
    // The key is copied from the ID, so it must be read after assignIds; writeMerged later sorts
    // by it.
    orderKey_ = genericObject_.getId();
}

void MifElementGraphicObject::write(MifWriter& writer) const
{
    writer.beginStatement(name_, UnicodeString(), MN_Yes);
    writer.indent();
    // The generic object's part goes out ahead of the element's own statements and children.
    genericObject_.write(writer);
    for (const MifStatement& s : statements_)
        writer.writeStatement(s);
    writeChildren(writer);
    writeStatementClose(writer);
}

void MifElementTextRect::write(MifWriter& writer) const
{
    static constexpr MifNameId kOrder[] = { MN_Pen,           MN_Fill,          MN_ShapeRect,
                                            MN_TRNumColumns,  MN_TRColumnGap,   MN_TRColumnBalance,
                                            MN_TRSideheadWidth, MN_TRSideheadGap, MN_TRSideheadPlacement,
                                            MN_TRNext };
    writer.beginStatement(name_, UnicodeString(), MN_Yes);
    writer.indent();
    genericObject_.write(writer);
    // Unlike the base class, a text frame passes an explicit statement order and does not write
    // its children.
    writer.writeStatements(statements_, kOrder, static_cast<int32_t>(std::size(kOrder)));
    writeStatementClose(writer);
}

MifElementPara::MifElementPara(MifDocument* owner, MifNameId name)
    : MifElementStatement(owner, name)
{
    appendMifElement(this, MN_ContainerParaLine);
}

// Replaces the inherited output completely: statements or children put on this element are not
// written, only the font is.
void MifElementFont::write(MifWriter& writer) const { font_.write(writer); }

MifElementMarker::MifElementMarker(MifDocument* owner, MifNameId name)
    : MifElementParaLineSub(owner, name)
{
    statements_.setStatement(MN_Unique, MN_integer, KwValue(owner->nextUnique()));
}

} // namespace RynMifOut
