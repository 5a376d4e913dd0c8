#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwElement.h>

namespace RynEngine {

using namespace KwCommonNS;

// The base of every area of the output tree. The area classes, their
// traits and their geometry come with the area model; the formatter so far
// needs only the identity and the page number.
class RYNENGINE_API Area : public KwElement {
    KW_DECLARE_TYPE(Area, KwElement, 0x8FB14FF9u)

public:
    Area(KwDocument* owner, KwName ns, KwName prefix, KwName localName);

    // The absolute number of the page the area stands for; 0 for an area
    // that is no page.
    virtual int32_t getAbsPageNumber() const;

protected:
    ~Area() override;
};

// The root of the output tree, under which the page viewport areas hang.
class RYNENGINE_API AreaRoot : public Area {
    KW_DECLARE_TYPE(AreaRoot, Area, 0x1D6342B8u)

public:
    explicit AreaRoot(KwDocument* owner);

protected:
    ~AreaRoot() override;
};

} // namespace RynEngine
