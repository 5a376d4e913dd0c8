#pragma once

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <vector>

// The look-ups that region columns and multi-column containers share when
// content switches between rows of columns and spanning parts: which
// objects span, the breaks asked for around an object, and the cutting of
// content still open in a column.
namespace KwCommonNS {
class KwNode;
}

namespace RynEngine {

class Area;
class ColumnReferenceArea;
class FContext;
class FObject;

namespace Columns {

// The objects whose content goes into a reference area of their own: a span
// inside them is theirs, never their surroundings'.
bool establishesOwnReferenceArea(const KwCommonNS::KwNode* n);
// Whether the break value asks for a new page (page, even-page, odd-page).
bool isPageBreak(KwCommonNS::KwName value);
// Whether a block of a multi-column container's column (not a spanning
// part, whose page breaks the container's manager makes) asks for a page
// break before it or after the block before it: the column ends there even
// when everything would fit, and the next piece starts on a new page.
bool hasPageBreakInColumn(const Area* flow);
// The page's flow that carries a multi-column container's viewport from
// page to page, cutting it into pieces: the viewport's parent when it
// stands right in a page's flow, else the flow of a one-column page above
// the plain blocks and one-flow block containers of automatic height around
// it, which are cut with it. Null when the viewport or a container around it
// has a fixed height, or when it stands in anything else (the columns of
// another container, an absolutely placed or rotated area, a table cell, a
// list item), where the container is not carried on to another page.
Area* pageFlowCarrying(const Area* viewport);
// Whether the page's flow holds the viewport only through other areas.
bool isNestedInFlow(const Area* viewport);
// Whether the area is a piece of a multi-column container that a page break
// (or, on a page of region columns, a column break) puts on the page, or in
// the region column, after the piece right before it: the next break moves
// it on, and its content is refinished and told of floats where it lands,
// not on each page it passes (which, for a long container's later pieces,
// would go over them once a page).
bool isPieceMovingOn(const Area* area);
// Whether the node is an object that spans all columns.
bool spansAllColumns(const KwCommonNS::KwNode* n);
// Whether an ancestor of the object below its flow (and below the stop
// object, when one is given) spans all columns.
bool ancestorSpansAllColumns(const FObject* fo, const FObject* stop = nullptr);
// Whether an ancestor of the object below its flow passes the test.
bool hasAncestorBelowFlow(const FObject* fo, bool (*test)(const KwCommonNS::KwNode*));
// Whether the object lies inside an fo:float below its flow: its content
// is laid out in the float's own area and switches no rows.
bool insideFloatContent(const FObject* fo);
// Whether the first content of the object, reached through first children,
// is a block that spans all columns (white space and markers passed over).
bool firstContentSpansAllColumns(const FObject* fo);
// The first break-after other than auto of the content before the object,
// walking into the last children of its previous sibling.
KwCommonNS::KwName breakAfterBeforeObject(const FObject* fo);
// The first break-before other than auto of the object and its first
// descendants.
KwCommonNS::KwName breakBeforeOfObject(FObject* fo);
// Splits the content still open in the flow at the current place: the
// areas from the current one up to the flow end there, and their
// continuations (one piece, taken out of the flow) are answered to go on
// in the next part; reopened is set to the continuation of the current
// area.
KwCommonNS::KwPtr<Area> cutOpenColumnContent(FContext* context, Area* flow, Area*& reopened);
// Content cut aside from a column (cutOpenColumnContent) while the column's
// continuations are joined back into one: the held parts' links to the
// parts they go on from are taken off for the join, which would otherwise
// pull the held content back in through those links (and free the parts
// the caller still holds), and are made again, on destruction, to whatever
// each chain's last part is after the join. The held content must outlive
// this object.
class HeldContentLinks {
public:
    explicit HeldContentLinks(Area* held);
    ~HeldContentLinks();
    HeldContentLinks(const HeldContentLinks&) = delete;
    HeldContentLinks& operator=(const HeldContentLinks&) = delete;

private:
    struct Link {
        KwCommonNS::KwPtr<Area> head; // the first part of the chain the part goes on
        Area* part;
    };
    std::vector<Link> links_;
};
// Gives every column of the row that ends with the column (back to the
// one numbered 1) the height of the tallest of them and an open after
// position (telling each that float areas were added when asked), and
// answers that height.
KwCommonNS::KwLength closeRowAtTallest(ColumnReferenceArea* last, bool notifyFloats);

} // namespace Columns
} // namespace RynEngine
