#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

class FContext;
class FOMarker;

// fo:retrieve-marker: picks one registered marker by class name, position
// and boundary (MarkerRegistry.h) and lays the marker's content out where
// the retrieve element stands, as if it stood there.
class RYNENGINE_API FORetrieveMarker : public FObject {
    KW_DECLARE_TYPE(FORetrieveMarker, FObject, 0x88368175u)
    RYN_FO_ELEMENT_MEMBERS(FORetrieveMarker, FObject, KN_retrieve_marker)
    bool isInline() const override { return false; }
    // It may stand wherever block or inline content may.
    bool isNeutral() const override { return true; }
    void format() override;

private:
    // Lays the marker's content out at the loop's position. Inline content
    // is refused in block-level contexts other than fo:block.
    void layOutContent(FContext* context, FOMarker* marker);
    void reportRefusedContent(const KwNode* child);

    // Whether content that could not be placed here was reported already
    // (once per element, not once per page).
    bool refusalReported_ = false;
};

// fo:retrieve-table-marker: placed only in a table header or footer. It
// picks a marker of its table by class name, by where the marker's parent
// begins or ends among the table's pieces, and by boundary (the table, the
// piece, the page), and lays the marker's content out where it stands; the
// table lays its header and footer out again for each piece, so that each
// shows the marker retrieved for it.
class RYNENGINE_API FORetrieveTableMarker : public FObject {
    KW_DECLARE_TYPE(FORetrieveTableMarker, FObject, 0x0037644Bu)
    RYN_FO_ELEMENT_MEMBERS(FORetrieveTableMarker, FObject, KN_retrieve_table_marker)
    bool isInline() const override { return false; }
    bool isNeutral() const override { return true; }
    // Refused anywhere but inside fo:table-header or fo:table-footer.
    KwNode* findInvalidParent(KwNode* parent) const override;
    int32_t getRowNumber() const override { return rowNumber_; }
    void setRowNumber(int32_t n) override { rowNumber_ = n; }
    void format() override;

private:
    // The marker picked for the table piece being laid out, or null. Marks
    // the table as retrieving table markers.
    FOMarker* chooseMarker(FContext* context);
    // Lays the marker's content out at the loop's position, with no page
    // break taken meanwhile.
    void layOutContent(FContext* context, FOMarker* marker);

    int32_t rowNumber_ = 0;
};

} // namespace RynEngine
