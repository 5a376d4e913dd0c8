#pragma once

// The areas of lists: the list block, the list item and its label and body.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API ListBlockArea : public BlockArea {
    RY_AREA(ListBlockArea, BlockArea)
};

// The area of an fo:list-item: a label and a body side by side, both
// starting at the item's offset; the item is as tall as the taller of the
// two. With relative-align="baseline" the sub-area whose first baseline
// lies higher is moved down to the other's. Implemented in Lists/.
class RYNENGINE_API ListItemArea : public BlockArea {
    RY_AREA(ListItemArea, BlockArea)
    bool isSpecialNonReferenceNormalArea() const override { return true; }
    void begin() override;
    void finish() override;
    void refinish() override;

    bool isBaselineAligned() const { return baselineAligned_; }
    // The shift of the item's start edge by side floats that the body's
    // start (body-start()) and the label's end (label-end()) take into
    // account; zero without intrusion.
    KwLength getIntrusionOffset() const;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    // Places label and body at the item's offset (shifted for baseline
    // alignment) and sizes the item to the taller of them.
    void alignLabelAndBody();

    bool baselineAligned_ = false;
};

// The label or body of a list item. It stacks its content from the item's
// offset and takes no spaces, border or padding of its own; its indents are
// those of its formatting object.
class RYNENGINE_API ListItemSubArea : public BlockArea {
    RY_AREA_BASE(ListItemSubArea, BlockArea)
    bool isSpecialNonReferenceNormalArea() const override { return true; }
    RY_AREA_BOX_PARTS(false, false, false, false)
    void begin() override;
    void finish() override;
    void refinish() override;

    // The offset of the first line's baseline below the sub-area's before
    // edge, part by part; every part NaN when the sub-area holds no line,
    // or another unit (a nested list item, a table) comes before it.
    RyLengthRange getFirstBaselineOffset() const;
};

class RYNENGINE_API ListItemBodyArea : public ListItemSubArea {
    RY_AREA(ListItemBodyArea, ListItemSubArea)
};

class RYNENGINE_API ListItemLabelArea : public ListItemSubArea {
    RY_AREA(ListItemLabelArea, ListItemSubArea)
    // The sub-area's begin, then the label must not be broken.
    void begin() override;
};

} // namespace RynEngine
