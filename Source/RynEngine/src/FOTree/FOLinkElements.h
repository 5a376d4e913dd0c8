#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

// fo:basic-link and the bookmark elements.

namespace RynEngine {

// An inline area flagged as a link; the destination it names is recorded
// so that a missing one is reported at the end of the document.
class RYNENGINE_API FOBasicLink : public FObject {
    KW_DECLARE_TYPE(FOBasicLink, FObject, 0xA357029Bu)
    RYN_FO_ELEMENT_MEMBERS(FOBasicLink, FObject, KN_basic_link)
    bool isInline() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    void format() override;
    void finishFormat() override;
};

class RYNENGINE_API FOBookmarkTree : public FObject {
    KW_DECLARE_TYPE(FOBookmarkTree, FObject, 0x780061BFu)
    RYN_FO_ELEMENT_MEMBERS(FOBookmarkTree, FObject, KN_bookmark_tree)
    bool isValidChild(KwNode* child, KwNode* previous) const override;
};

// Counts the nesting of bookmarks while its title records the entry.
class RYNENGINE_API FOBookmark : public FObject {
    KW_DECLARE_TYPE(FOBookmark, FObject, 0xD80520E3u)
    RYN_FO_ELEMENT_MEMBERS(FOBookmark, FObject, KN_bookmark)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    void format() override;
    void finishFormat() override;
};

// Records its bookmark's outline entry on the area tree; its text is not
// laid out.
class RYNENGINE_API FOBookmarkTitle : public FObject {
    KW_DECLARE_TYPE(FOBookmarkTitle, FObject, 0x72C7AC73u)
    RYN_FO_ELEMENT_MEMBERS(FOBookmarkTitle, FObject, KN_bookmark_title)
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    void format() override;
};

} // namespace RynEngine
