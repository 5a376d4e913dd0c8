#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

using namespace KwCommonNS;

class AreaRoot;

// Drives the page layout of a CSS document; made by the area root of such a
// document and owned by it.
class RYNENGINE_API RootManager : public KwRCObject {
    KW_DECLARE_TYPE(RootManager, KwRCObject, 0x3d871353u)

public:
    explicit RootManager(AreaRoot* root) : root_(root) {}

    AreaRoot* getAreaRoot() const { return root_; }

protected:
    ~RootManager() override;

private:
    AreaRoot* root_; // not counted: the root owns the manager
};

} // namespace RynEngine
