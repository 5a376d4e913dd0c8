// Where a float area keeps its placement record, and the mark of a
// flow that holds side floats. Both live in attributes named after the
// relative-float area class, so that areas of every other kind carry
// nothing.
#include "SideFloatGeometry.h"

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::Floats {

namespace {

const KwName kRecordName { KN_relative_float };

const RelativeFloatRecord* storedRecord(const Area& a)
{
    return kw_cast<RelativeFloatRecord>(a.getAttribute(kRecordName).getRCObject());
}

} // namespace

const RelativeFloatRecord* getFloatRecord(const Area* area)
{
    if (!kw_cast<const FloatReferenceArea>(area))
        return nullptr;
    return storedRecord(*area);
}

RelativeFloatRecord* editFloatRecord(Area* area)
{
    if (!kw_cast<FloatReferenceArea>(area))
        return nullptr;
    const RelativeFloatRecord* stored = storedRecord(*area);
    // A copy of the area shares the record until one of them changes it.
    if (stored && stored->getRefCount() == 1)
        return const_cast<RelativeFloatRecord*>(stored);
    KwPtr<RelativeFloatRecord> own(
        stored ? new RelativeFloatRecord(*stored) : new RelativeFloatRecord());
    area->setAttribute(kRecordName, KwValue(own.get()));
    return own.get();
}

const RelativeFloatRecord& recordOf(const RelativeFloatArea& f)
{
    static const RelativeFloatRecord none;
    const RelativeFloatRecord* r = storedRecord(f);
    return r ? *r : none;
}

void addRelativeFloat(Area& flow, Area& relativeFloat, Area* before)
{
    if (before)
        flow.insertBefore(&relativeFloat, before);
    else
        flow.appendChild(&relativeFloat);
    flow.setAttribute(kRecordName, KwValue(true));
}

bool holdsRelativeFloats(const Area& flow)
{
    return !flow.getAttribute(kRecordName).isNull();
}

} // namespace RynEngine::Floats
