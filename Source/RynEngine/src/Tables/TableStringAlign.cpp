// String alignment of table cells: a text-align that names a string (such
// as a decimal point) lines up the first occurrence of that string in the
// first lines of a column's cells. Each cell records the width of its first
// line before and after the string and the largest such widths of the
// string-aligned cells above it; a cell whose parts are longer moves the
// lines of the cells above as well.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <vector>

namespace RynEngine::TableLayout {

namespace {

// The first line area of a cell area's content, in document order.
LineArea* firstLine(Area* cellArea)
{
    for (KwNode* n = cellArea ? cellArea->getFirstChildArea() : nullptr; n; n = n->getNextInSubtree(cellArea))
        if (n->isArea())
            if (auto* line = kw_cast<LineArea>(static_cast<Area*>(n)))
                return line;
    return nullptr;
}

// What a string-valued text-align asks for: the string to line up and the
// relative side that keeps its place (start, center or end).
struct AlignRequest {
    UnicodeString string;
    KwName side;
};

KwName sideOfToken(const LineArea* line, const UnicodeString& token)
{
    if (token == u"right")
        return KwName(KN_end);
    if (token == u"left")
        return KwName(KN_start);
    if (token == u"start" || token == u"center" || token == u"end")
        return KwName(token);
    if (token == u"inside" || token == u"outside")
        return line->whichSide(KwName(token));
    return KwName();
}

// Reads the text-align of the line; false when it names no string. The
// side starts as the string-align-side extension gives it; the tokens of
// the text are read in order: a side keyword sets the side, any other token
// is the string.
bool readRequest(const LineArea* line, AlignRequest& out)
{
    const KwValue align = line->getFOTrait(FPName(KN_text_align));
    if (!align.isString())
        return false;
    const UnicodeString text = align.getStringValue();
    out.side = KwName(KN_end);
    if (const FObject* by = line->getGeneratedBy()) {
        const KwValue side = by->getComputedProperty(
            FPName(KwName::fromRaw(KN_ns_extension), KwName(KN_kwr_string_align_side)));
        if (side.isName())
            out.side = sideOfToken(line, side.getNameValue().toString());
    }
    out.string.remove();
    const int32_t n = text.length();
    for (int32_t i = 0; i < n;) {
        while (i < n && text.charAt(i) == u' ')
            ++i;
        int32_t j = i;
        while (j < n && text.charAt(j) != u' ')
            ++j;
        if (j > i) {
            const UnicodeString token = text.tempSubString(i, j - i);
            const KwName side = sideOfToken(line, token);
            if (!side.isEmpty())
                out.side = side;
            else
                out.string = token;
        }
        i = j;
    }
    if (out.side != KN_start && out.side != KN_center && out.side != KN_end)
        out.side = KwName(KN_end);
    return !out.string.isEmpty();
}

// The width of the line before the first occurrence of the string: the
// text area's place in the line plus its characters before the string.
// False when no text area of the line holds the string.
bool widthBeforeString(LineArea* line, const UnicodeString& string, KwLength& before)
{
    const KwLength lineStart = line->getPosition(RySide(RY_SIDE_START)) + line->getContentAlignOffset();
    for (KwNode* n = line->getFirstChildArea(); n; n = n->getNextInSubtree(line)) {
        auto* text = n->isArea() ? kw_cast<TextArea>(static_cast<Area*>(n)) : nullptr;
        if (!text)
            continue;
        const int32_t at = text->getText().indexOf(string);
        if (at < 0)
            continue;
        KwLength x = text->getPosition(RySide(RY_SIDE_START)) - lineStart;
        if (at > 0)
            x += text->measureText(0, at).getOptimum();
        before = x;
        return true;
    }
    return false;
}

// Places a finished line so that its string stands maxBefore from the
// side the request keeps.
void placeLine(LineArea* line, KwName side, const TableCellImpl& record)
{
    const KwLength width = line->getIPDim();
    if (width.isAuto())
        return;
    KwLength offset(0);
    if (side == KN_start)
        offset = record.alignMaxBefore - record.alignBefore;
    else if (side == KN_center)
        offset = (width - (record.alignMaxBefore + record.alignMaxAfter)) / 2 + record.alignMaxBefore
            - record.alignBefore;
    else
        offset = width - record.alignMaxAfter - record.alignBefore;
    line->setContentAlignOffset(offset);
}

// The first cell areas of the given cells in the table area around
// cellArea, in the order of the cells.
std::vector<Area*> firstAreasOf(const Area* cellArea, const std::vector<FObject*>& cells)
{
    std::vector<Area*> out(cells.size(), nullptr);
    TableArea* table = enclosingTable(cellArea);
    for (Area* row = table ? table->getFirstChildArea() : nullptr; row; row = row->getNextSiblingArea()) {
        if (!kw_cast<TableRowArea>(row))
            continue;
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            const auto at = std::find(cells.begin(), cells.end(), c->getGeneratedBy());
            if (at != cells.end() && !out[size_t(at - cells.begin())])
                out[size_t(at - cells.begin())] = c;
        }
    }
    return out;
}

} // namespace

void applyStringAlignment(TableCellImpl& record, FObject* cell, Area* cellArea)
{
    record.stringAligned = false;
    LineArea* line = firstLine(cellArea);
    AlignRequest request;
    if (!line || !readRequest(line, request))
        return;
    KwLength before(0);
    const KwLength lineWidth = line->getContentAmount().getLength();
    if (lineWidth.isAuto() || !widthBeforeString(line, request.string, before))
        return; // a string found in no text leaves the line as it is
    record.stringAligned = true;
    record.alignBefore = before;
    record.alignAfter = lineWidth - before;
    record.alignMaxBefore = record.alignBefore;
    record.alignMaxAfter = record.alignAfter;

    // The string-aligned cells above in the same column, nearest first.
    FObject* table = findTable(cell);
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    std::vector<FObject*> above;
    if (impl && record.columnNumber > 0) {
        for (int32_t r = record.rowNumber - 1; r >= 1;) {
            FObject* other = impl->getCellAt(r, record.columnNumber);
            const TableCellImpl* o = other ? other->getTableCellImpl() : nullptr;
            if (!o || o == &record) {
                --r;
                continue;
            }
            if (o->stringAligned && o->columnNumber == record.columnNumber) {
                above.push_back(other);
                record.alignMaxBefore = std::max(record.alignMaxBefore, o->alignMaxBefore);
                record.alignMaxAfter = std::max(record.alignMaxAfter, o->alignMaxAfter);
            }
            // A cell spanning rows is visited once.
            r = std::min(r, o->rowNumber) - 1;
        }
    }
    if (above.empty() && request.side == KN_end)
        return;

    FContext* context = cell->getFContext();
    if (context && context->tableFlags().suppressGridMessages) {
        // Measuring: the line needs the room of the widest parts.
        const KwLength w = record.alignMaxBefore + record.alignMaxAfter;
        line->setContentAmount(RyLengthRange(w, w, w, w));
        return;
    }
    placeLine(line, request.side, record);

    // Cells above whose parts were shorter move to the new maxima.
    std::vector<FObject*> moving;
    for (FObject* other : above) {
        const TableCellImpl* o = other->getTableCellImpl();
        if (o->alignMaxBefore < record.alignMaxBefore || o->alignMaxAfter < record.alignMaxAfter)
            moving.push_back(other);
    }
    if (moving.empty())
        return;
    const std::vector<Area*> areas = firstAreasOf(cellArea, moving);
    for (size_t k = 0; k < moving.size(); ++k) {
        TableCellImpl* o = moving[k]->getTableCellImpl();
        o->alignMaxBefore = record.alignMaxBefore;
        o->alignMaxAfter = record.alignMaxAfter;
        LineArea* otherLine = firstLine(areas[k]);
        AlignRequest otherRequest;
        if (otherLine && readRequest(otherLine, otherRequest))
            placeLine(otherLine, otherRequest.side, *o);
    }
}

} // namespace RynEngine::TableLayout
