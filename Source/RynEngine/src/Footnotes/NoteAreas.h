#pragma once

// The areas of footnotes and side notes: the note areas and the reference
// areas that hold them.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API FootnoteArea : public BlockArea {
    RY_AREA(FootnoteArea, BlockArea)
    bool isSpecialNonReferenceNormalArea() const override
    {
        return getFlag2(AreaFlag2::SPECIAL_NORMAL);
    }
    // The area holding the footnote's citation; null for the separator's
    // area. Held, so that it outlives a discard.
    Area* getCitation() const { return citation_.get(); }
    void setCitation(Area* citation) { citation_ = KwPtr<Area>(citation); }
    // Where the note's first line starts when it runs on in the last line of
    // the note before it (inline stacking); 0 for a note that starts a line.
    KwLength getInlineOffset() const { return length_; }
    void setInlineOffset(KwLength offset) { length_ = offset; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwPtr<KwRCObject> link_;
    KwLength length_{0};
    KwPtr<Area> citation_;
};

// A side note: its citation is the anchor it stands beside.
class RYNENGINE_API SideNoteArea : public FootnoteArea {
    RY_AREA(SideNoteArea, FootnoteArea)
    // The placement that chose the region (start, end, inside, outside).
    KwName getSide() const { return names_[0]; }
    void setSide(KwName side) { names_[0] = side; }
    // before, after, or anything else for beside the anchor.
    KwName getAlignment() const { return names_[1]; }
    void setAlignment(KwName alignment) { names_[1] = alignment; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwName names_[2];
};

class RYNENGINE_API FootnoteReferenceArea : public FlowReferenceArea {
    RY_AREA(FootnoteReferenceArea, FlowReferenceArea)
    bool isColumnFlowReferenceArea() const override { return false; }
    // The parent's number; one more for notes waiting in a region beside
    // the notes area before them (a continuation that goes to the next
    // page): what is laid out in them is shown there.
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
    void finish() override;
    // Restacks the notes (a separator left without notes goes), takes their
    // extent and tells its region or column.
    void refinish() override;
    // Absolutely placed floats never intrude into footnotes.
    bool hasAbsoluteFloatArea(const Area* area) const override;

    // What the box of a kwr:footnote-region adds to the notes in block
    // progression (before them, and before and after together), kept for
    // the element it was worked out from.
    struct BoxOutset {
        const FObject* frame = nullptr;
        KwLength before = KwLength(0);
        KwLength all = KwLength(0);
    };
    const BoxOutset& getBoxOutset() const { return boxOutset_; }
    void setBoxOutset(const BoxOutset& outset) { boxOutset_ = outset; }

private:
    KwPtr<KwRCObject> map_;
    Area* pointer_ = nullptr;
    BoxOutset boxOutset_;
};

// The side notes of a start or end region, laid over the region's own
// content. Each note stands level with its anchor's line, below the note
// before it; notes that do not fit give up their gaps from the bottom.
class RYNENGINE_API SideNoteReferenceArea : public FlowReferenceArea {
    RY_AREA(SideNoteReferenceArea, FlowReferenceArea)
    void begin() override;
    void finish() override;
    // Moves notes whose anchors went on to a later page there, hides
    // repeated notes and positions the rest.
    void refinish() override;
    // The side-note reference area among the area's children; null when
    // there is none (or for a null area).
    static SideNoteReferenceArea* find(Area* area);
};

} // namespace RynEngine
