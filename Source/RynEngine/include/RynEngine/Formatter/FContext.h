#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class RyIdAreaMap;

// The formatting context of one run of a Formatter: the loop position in the
// FO tree, the open areas, per-page-sequence numbering, the id maps and the
// deferred texts. Reached from any node or area through getFContext.
//
// So far it holds the id maps and the two flags the error rules consult;
// the loop, the area stack and the rest of the state join it with the main
// loop.
class RYNENGINE_API FContext : public KwRCObject {
    KW_DECLARE_TYPE(FContext, KwRCObject, 0x7832411Du)

public:
    FContext();

    // A nested trial pass is running: page breaks are refused and layout
    // messages are not queued.
    bool isTrialPass() const { return trialPass_; }
    // Layout is being run again from a restart point.
    bool isReLayout() const { return reLayout_; }

    // The id maps: the areas of the current run, and those that survive into
    // the second pass of two-pass formatting.
    RyIdAreaMap* getIdAreaMap() const { return idAreaMap_.get(); }
    RyIdAreaMap* getPassIdAreaMap() const { return passIdAreaMap_.get(); }
    // Stores the area under the id (replacing an earlier entry).
    void setAreaId(KwName id, Area* area);
    void setPassAreaId(KwName id, Area* area);
    // The area of the id in the first map; null when absent.
    Area* getAreaById(KwName id) const;

protected:
    ~FContext() override;

    bool trialPass_ = false;
    KwPtr<RyIdAreaMap> idAreaMap_;
    KwPtr<RyIdAreaMap> passIdAreaMap_;
    bool reLayout_ = false;

private:
    FContext(const FContext&) = delete;
    FContext& operator=(const FContext&) = delete;
};

} // namespace RynEngine
