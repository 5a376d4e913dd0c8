#pragma once

#include "MifAttribute.h"

namespace RynMifOut {

// The document's counters of drawn-object IDs and of unique numbers; every
// element that carries "Unique" draws from the second. The first object
// gets ID 1 and the unique number 163841.
struct MifObjectCounters {
    int32_t objectId = 0;
    int32_t unique = 163840;
};

// The identity of a drawn object: its ID, its unique number and its group
// (0 for none). The drawing statements belong to the object's element,
// which writes them after these.
class MifAttributeGenericObject : public MifAttributeId {
public:
    // Called once, when the object's element is made: the next ID and the
    // next unique number of the document.
    void assignIds(MifObjectCounters& counters);
    int32_t getUnique() const { return unique_; }
    int32_t getGroup() const { return group_; }
    void setGroup(int32_t group) { group_ = group; }

    // "ID", "Unique", then "Group" when there is one.
    void write(MifWriter& writer) const override;

private:
    int32_t group_ = 0;
    int32_t unique_ = 0;
    MifAttributeDashPattern dashPattern_;
};

} // namespace RynMifOut
