#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class FObject;

// A request to lay content out again from an earlier area: thrown by the
// formatting context's reflow check and caught by the loop step that runs.
// A value of five fields, taken from the context when it is made.
class RYNENGINE_API Reflower {
public:
    // Captures the area, the formatting object under the loop position, the
    // visit and the depth of the bidi block-embedding stack.
    explicit Reflower(Area* restartArea);
    Reflower(const Reflower& other);
    Reflower& operator=(const Reflower& other);
    ~Reflower();

    Area* getRestartArea() const { return restartArea_.get(); }
    FObject* getRestartNode() const { return restartNode_; }
    FObject* getTriggerNode() const { return triggerNode_; }

    // The object a restart from the area would lay out first, read from the
    // tree as it is (null: no restart is possible from there).
    static FObject* firstReplayedNode(Area* restartArea);

    // Removes the layout done after the restart point and places the loop
    // before the object to lay out again. False, with the area tree left as
    // it was, when no restart is possible from the area.
    bool rollBack();
    // Lays out again up to where layout was; true.
    bool restore();

private:
    KwPtr<Area> restartArea_;
    FObject* restartNode_ = nullptr;
    FObject* triggerNode_ = nullptr;
    bool triggerAtPostVisit_ = false;
    int32_t blockEmbedDepth_ = 0;
};

} // namespace RynEngine
