#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "Formatter/FContextSaver.h"

#include <memory>

namespace RynEngine {

class Area;
class FContext;
class FOFootnote;

// fo:footnote-body. Laid out in a nested pass into a footnote area at the
// foot of the region (or of the column) whose flow holds its citation, under
// the footnote separator; the notes take their room from the flow. A body
// outside a footnote goes to the foot of the page too: it may stand where
// blocks or inlines may (refused, as a footnote is, inside a float or a
// footnote), and a place holder where it stands anchors its note.
class RYNENGINE_API FOFootnoteBody : public FObject {
    KW_DECLARE_TYPE(FOFootnoteBody, FObject, 0x6C0C8CFFu)
    RYN_FO_ELEMENT_MEMBERS(FOFootnoteBody, FObject, KN_footnote_body)
    bool isNeutral() const override { return true; }
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    bool isApplicableProperty(FPName name) const override;
    // Entering the element: opens the footnote area (and, the first time on
    // a page, the footnote reference area with its separator), into which
    // the loop then lays the content out; or passes over the body where no
    // page flow holds it.
    void format() override;
    // Leaving the element: closes the footnote area and gives the notes
    // their room at the foot of the region.
    void finishFormat() override;
    void closeNestedPass() override;
    // Reports the note standing past the foot of its page (0x3A02), once
    // for each page that holds it so.
    void reportPastFoot(const Area& note);

private:
    // Opens the side-note area in the page's start or end region; false
    // (nothing opened) when the page has no such region.
    bool formatSideNote(FContext& ctx, const FOFootnote& footnote, Area* flow, KwName placement);

    std::unique_ptr<FContextSaver> pass_;
    // The footnote area opened by format, compared by address only: areas
    // hold their objects, so the object holds no count on its areas.
    const Area* openNote_ = nullptr;
    int32_t reportedPastFootOn_ = 0;
};

} // namespace RynEngine
