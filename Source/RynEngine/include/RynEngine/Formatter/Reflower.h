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
//
// Declared here for the main loop and page-sequence layout, which build it.
class RYNENGINE_API Reflower {
public:
    // Captures the area, the formatting object under the loop position, the
    // visit and the depth of the bidi block-embedding stack.
    explicit Reflower(Area* restartArea);
    Reflower(const Reflower& other);
    Reflower& operator=(const Reflower& other);
    ~Reflower();

    Area* getRestartArea() const { return restartArea_.get(); }

    // Removes the layout done after the restart point; whether a restart is
    // possible.
    bool rollBack();
    // Lays out again up to where layout was; true.
    bool restore();

private:
    KwPtr<Area> restartArea_;
    int32_t reserved_ = 0;
    FObject* node_ = nullptr;
    bool postVisit_ = false;
    int32_t bidiDepth_ = 0;
};

} // namespace RynEngine
