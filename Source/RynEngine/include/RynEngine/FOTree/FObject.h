#pragma once

#include <RynEngine/FOTree/FOElement.h>
#include <RynEngine/RynEngineExport.h>

namespace RynEngine {

// A formatting object: an element of the FO tree that lays itself out.
class RYNENGINE_API FObject : public FOElement {
    KW_DECLARE_TYPE(FObject, FOElement, 0x6B0E52D3u)

public:
    FObject(KwDocument* owner, KwName ns, KwName prefix, KwName localName);

protected:
    ~FObject() override;
};

} // namespace RynEngine
