#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

namespace RynEngine {

// fo:external-graphic: a graphic named by src, laid out as a graphic
// viewport with a graphic area inside that loads, sizes and shows it. A
// reference to a range of pages of a multi-page source gives one pair of
// areas per page.
class RYNENGINE_API FOExternalGraphic : public FObject {
    KW_DECLARE_TYPE(FOExternalGraphic, FObject, 0xFC031870u)
    RYN_FO_ELEMENT_MEMBERS(FOExternalGraphic, FObject, KN_external_graphic)
    bool isInline() const override { return true; }
    UnicodeString getText() const override;
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
};

} // namespace RynEngine
