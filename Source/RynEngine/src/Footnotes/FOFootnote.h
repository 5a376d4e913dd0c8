#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

class Area;

// fo:footnote: an fo:inline (the citation, laid out in its line like any
// inline) followed by an fo:footnote-body (laid out away from the line, at
// the foot of the page or of the column, or beside the line as a side
// note). Refused inside a float and inside another footnote.
class RYNENGINE_API FOFootnote : public FObject {
    KW_DECLARE_TYPE(FOFootnote, FObject, 0x7C2B70C7u)
    RYN_FO_ELEMENT_MEMBERS(FOFootnote, FObject, KN_footnote)
    bool isInline() const override { return true; }
    bool isOutOfLine() const override { return true; }
    UnicodeString getText() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool isApplicableProperty(FPName name) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    // Content the page sequence lays out for the page's own furniture (the
    // footnote separator) passes over the whole element, reported once.
    void format() override;

    // Where the body goes: the footnote's own placement when it gives one
    // the region's placement does not overrule, else the region-body's
    // (page when there is none).
    KwName getFootnotePlacement() const;
    // Side-note alignment (auto, before, after): the footnote's own value,
    // the region-body's when the footnote's is auto.
    KwName getSideNoteAlignment() const;
    // The side of the footnote area (auto, before, after): before moves the
    // notes up under the text of a page the text does not fill.
    KwName getFootnoteSide() const;
    // Stacking of consecutive notes (block, inline) and whether a note
    // takes its citation along to the next page (auto, always), resolved
    // the same way.
    KwName getFootnoteStacking() const;
    KwName getFootnoteKeep() const;
    // The footnote whose body made a note area; null for other areas (the
    // separator's, a body outside a footnote).
    static const FOFootnote* ofNote(const Area* note);

    // The float or footnote at or above the parent that refuses a footnote
    // (or a note body outside one) below it; null where it may stand.
    static KwNode* refusingAncestor(KwNode* parent);

    // Placement classes.
    static bool isSideNotePlacement(KwName placement);
    static bool isColumnPlacement(KwName placement);

private:
    // The footnote's computed value of an extension setting; where it is
    // the initial value, the region-body's.
    KwName resolveFootnoteSetting(KwNameEnum property, KwNameEnum initial) const;
};

} // namespace RynEngine
