// The fields the float areas carry into their copies, and the intrusion
// adjustment of a relative float.
#include "Floats/FloatReferenceAreas.h"

#include "AreaTree/AreaClassSupport.h"

namespace RynEngine {

// Runs the base class copy first, as the overrides below do, so a derived area's copy gathers the
// fields of each level in turn.
void FloatReferenceArea::copyFieldsTo(Area* copy) const
{
    FlowReferenceArea::copyFieldsTo(copy);
    if (FloatReferenceArea* c = copyAs<FloatReferenceArea>(copy)) {
        c->link_ = link_;
        c->length_ = length_;
        c->word_ = word_;
    }
}

KwLength RelativeFloatArea::getIntrusionAdjustment(RySide side) const
{
    return intrusionOf(intrusion_, side);
}

void RelativeFloatArea::copyFieldsTo(Area* copy) const
{
    FloatReferenceArea::copyFieldsTo(copy);
    if (RelativeFloatArea* c = copyAs<RelativeFloatArea>(copy)) {
        // Both entries start as auto and are copied unresolved, so an adjustment not yet set stays
        // auto in the copy.
        c->intrusion_[0] = intrusion_[0];
        c->intrusion_[1] = intrusion_[1];
    }
}

void BeforeFloatArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (BeforeFloatArea* c = copyAs<BeforeFloatArea>(copy)) {
        c->word_ = word_;
        // Copies the pointer, not the area: original and copy name the same anchor.
        c->anchor_ = anchor_;
    }
}

} // namespace RynEngine
