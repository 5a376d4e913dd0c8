#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "Formatter/RyIdAreaMap.h"

#include <vector>

// fo:block and fo:block-container: the block-level objects that open block
// areas of their own.

namespace RynEngine {

// A block of lines and nested blocks.
class RYNENGINE_API FOBlock : public FObject {
    KW_DECLARE_TYPE(FOBlock, FObject, 0x9CAE6740u)
    RYN_FO_ELEMENT_MEMBERS(FOBlock, FObject, KN_block)
    bool isBlock() const override { return true; }
    UnicodeString getText() const override;
    bool isBidiBlock() const override { return true; }
    bool isBlockElement() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }

    // Set by the formatting context when it opens a line for this block.
    bool isLineAreaOpened() const { return lineAreaOpened_; }
    void setLineAreaOpened(bool on) { lineAreaOpened_ = on; }

private:
    bool lineAreaOpened_ = false;
};

// A reference area of its own inside a viewport: in the flow, absolutely
// positioned or fixed to the page, with one flow or with columns.
class RYNENGINE_API FOBlockContainer : public FObject {
    KW_DECLARE_TYPE(FOBlockContainer, FObject, 0x52AF30E7u)
    RYN_FO_ELEMENT_MEMBERS(FOBlockContainer, FObject, KN_block_container)
    bool isBlock() const override { return true; }
    UnicodeString getText() const override;
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    void closeNestedPass() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // The keep-together of a container that gave its keep up is auto; the
    // column count of one whose columns were given up is 1.
    KwValue getComputedProperty(FPName name, const Area* area = nullptr) const override;
    // Whether the container's columns take no spanning rows: set when a
    // row of it did not fit on a page, before it is laid out again as one
    // run of columns.
    bool areSpanRowsOff() const { return spanRowsOff_; }

private:
    // Takes the container's areas out and places the loop so that it lays
    // the container out again from its start.
    void restartContainer(Area* viewport);
    // At the end of a multi-column container kept together: when its
    // columns are taller than a page, the keep is given up and the
    // container laid out again from its start (answers true).
    bool givesUpKeep();
    // At the end of a multi-column container in a table cell: when its
    // columns would run past the room the cell has on its page (a cell is
    // carried on to the next page only where its content is one flow), the
    // columns are given up and the container laid out again in one column
    // (answers true).
    bool givesUpColumns();
    // Lays out the content of the container's columns and splits off the
    // columns beyond the count; answers the flow with the tallest content.
    Area* settleColumns(Area* candidate);
    void handleOverflow(Area* flow);
    void clearSnapshot();

    // What the context held when the container began, so that it can be
    // laid out again from its start.
    Area* savedCurrentArea_ = nullptr;
    KwPtr<RyIdAreaMap> savedIdAreaMap_;
    KwPtr<RyIdAreaMap> savedIdAreaMap2_;
    std::vector<KwPtr<KwNode>> savedUnresolvedAreas_;
    // Measures of the last condensing step; condensing is retried only
    // while one of them shrinks.
    KwLength lastLineExtentSum_{0};
    KwLength lastContentExtent_{0};
    bool spanRowsOff_ = false;
    // Set when the container's columns, kept together, were taller than a
    // page: it is laid out again without the keep, cut across pages.
    bool keepGivenUp_ = false;
    // Set when the container's columns, in a table cell, were taller than
    // the cell's room on its page.
    bool columnsGivenUp_ = false;
};

} // namespace RynEngine
