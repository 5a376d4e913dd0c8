/*
 * Numbers a drawn object from the document's shared counters and writes that identity, followed by
 * its dash pattern; until assignIds has run, the unique number is 0.
 */
#include "MifAttributeGenericObject.h"

#include "MifWriter.h"

namespace RynMifOut {

void MifAttributeGenericObject::assignIds(MifObjectCounters& counters)
{
    id_ = ++counters.objectId;
    unique_ = ++counters.unique;
}

void MifAttributeGenericObject::write(MifWriter& writer) const
{
    // One statement object is replaced for each keyword, so no value carries over.
    MifStatement s(MN_ID);
    s.setValue(MN_integer, KwValue(id_));
    writer.writeStatement(s);
    s = MifStatement(MN_Unique);
    s.setValue(MN_integer, KwValue(unique_));
    writer.writeStatement(s);
    if (group_ != 0) {
        s = MifStatement(MN_Group);
        s.setValue(MN_integer, KwValue(group_));
        writer.writeStatement(s);
    }
    dashPattern_.write(writer);
}

} // namespace RynMifOut
