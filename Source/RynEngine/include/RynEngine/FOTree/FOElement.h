#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwElement.h>

namespace RynEngine {

using namespace KwCommonNS;

class FODocument;

// The base of the elements of an FO tree (formatting objects and the
// elements of the CSS path).
class RYNENGINE_API FOElement : public KwElement {
    KW_DECLARE_TYPE(FOElement, KwElement, 0x2F61A3C9u)

public:
    FOElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName);

    // The owner document when it is an FODocument, else null.
    FODocument* getFODocument() const;

protected:
    ~FOElement() override;
};

} // namespace RynEngine
