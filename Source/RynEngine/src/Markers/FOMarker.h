#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

#include <KwCommon/KwNameEnum.h>

#include <cstdint>

namespace RynEngine {

class Area;
class FContext;

// fo:marker. Its content is never laid out where the marker stands: the
// marker records, in the formatting context's marker registry, on which
// pages the areas of its parent begin and end, and a fo:retrieve-marker
// lays the content out where it stands (FORetrieveMarker.h).
//
// Page numbers are absolute; 0 means not known yet. A last page of 0 (the
// parent is still being laid out) counts as later than every page.
class RYNENGINE_API FOMarker : public FObject {
    KW_DECLARE_TYPE(FOMarker, FObject, 0xB9BE9A62u)
    RYN_FO_ELEMENT_MEMBERS(FOMarker, FObject, KN_marker)
    bool isInline() const override { return false; }
    bool isMarker() const override { return true; }
    // Any content: it is checked where it is retrieved.
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    bool acceptsText() const override { return true; }
    // A marker inside a float or a footnote is refused: its parent's areas
    // do not lie in the page's flow.
    KwNode* findInvalidParent(KwNode* parent) const override;
    // Registers the marker and moves the loop past its content.
    void format() override;

    KwName getMarkerClassName() const { return className_; }
    int32_t getFirstPage() const { return firstPage_; }
    int32_t getLastPage() const { return lastPage_; }
    void setFirstPage(int32_t page) { firstPage_ = page; }
    void setLastPage(int32_t page) { lastPage_ = page; }
    // The pieces of the enclosing table (1 for its first table area) that
    // hold the first and the last area of the parent, for a table whose
    // header or footer retrieves table markers; 0 otherwise, and 0 for the
    // last piece while the parent is still being laid out.
    int32_t getFirstFragment() const { return firstFragment_; }
    int32_t getLastFragment() const { return lastFragment_; }
    void setFirstFragment(int32_t n) { firstFragment_ = n; }
    void setLastFragment(int32_t n) { lastFragment_ = n; }
    // The nearest fo:table ancestor, set by the format step (identity
    // only: compared, never dereferenced).
    const KwNode* getTable() const { return table_; }
    // Reads marker-class-name; done by the format step, and by anything
    // that asks before the marker is formatted.
    void readClassName();
    // Whether the node is the element the marker stood in when it was
    // registered (compared by identity only: that element may be gone).
    bool isOwnedBy(const KwNode* node) const { return node && node == owner_; }
    // Set while the content is being laid out at a retrieve point, so that
    // a retrieve element inside the content cannot take the same marker
    // again (without end).
    bool isBeingRetrieved() const { return retrievedBy_ != nullptr; }
    // The retrieve element laying the content out now, or null: content
    // retrieved into a table header or footer belongs to that group.
    FObject* getRetrievedBy() const { return retrievedBy_; }
    void setRetrievedBy(FObject* retrieve) { retrievedBy_ = retrieve; }

    // Sets the pages of the markers whose parents generated the area: the
    // first page from an area that is the first of its parent's areas, the
    // last page from a finished area that is the last. With recursive, the
    // same for every area below it. Areas without markers to register cost
    // a flag test.
    static void registerMarkers(Area* area, bool recursive);
    // Before a page's static content is laid out: registers the markers of
    // every area of the page but the moved one (content that a break sends
    // to a later page, still standing on this one), and those of the moved
    // content for the page it moves to.
    static void registerClosingPage(Area* page, Area* moved, int32_t movedToPage);

private:
    // Appends the marker to the context's registry with the page of the
    // area its parent is being laid out in, and marks that area.
    void registerInContext(FContext* context);

    KwName className_;
    int32_t firstPage_ = 0;
    int32_t lastPage_ = 0;
    int32_t firstFragment_ = 0;
    int32_t lastFragment_ = 0;
    const KwNode* owner_ = nullptr; // identity only, never dereferenced
    const KwNode* table_ = nullptr; // identity only, never dereferenced
    FObject* retrievedBy_ = nullptr; // set only while it lays the content out
};

} // namespace RynEngine
