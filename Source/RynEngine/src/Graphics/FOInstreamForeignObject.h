#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

namespace RynEngine {

// fo:instream-foreign-object: one root element of a foreign vocabulary,
// laid out as a graphic viewport with a graphic area inside, sized from
// the object's explicit dimensions. The foreign content is not formatted.
class RYNENGINE_API FOInstreamForeignObject : public FObject {
    KW_DECLARE_TYPE(FOInstreamForeignObject, FObject, 0xBDBE97A3u)
    RYN_FO_ELEMENT_MEMBERS(FOInstreamForeignObject, FObject, KN_instream_foreign_object)
    bool isInline() const override { return true; }
    UnicodeString getText() const override;
    KwNameList getPropertyGroups() const override;
    bool checkChild(KwNode* child) override;
    // Text only before the foreign root (white space around it).
    bool acceptsText() const override { return !hasChildNodes(); }
    void format() override;
    void finishFormat() override;
};

} // namespace RynEngine
