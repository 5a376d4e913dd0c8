#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <vector>

namespace RynEngine {

class ColumnReferenceArea;
class FContext;
class FObject;

// The multi-column manager of a multi-column container's reference area:
// it knows how many columns a row has and how wide one is, and switches
// between rows of columns and spanning parts while the container's content
// is laid out. A row's state lives in the area tree (the rows, their
// places) and in the formatting context's current area; the manager keeps
// only the used count and width.
class MultiColumnManager : public KwRCObject {
    KW_DECLARE_TYPE(MultiColumnManager, KwRCObject, 0x5e222132u)
public:
    explicit MultiColumnManager(Area* multiColumnArea);
    Area* getArea() const { return area_; }
    // The area the manager serves now: copies of a multi-column area (its
    // pieces on later pages) share the manager, and each caller names the
    // piece it found it through, which may outlive the first.
    void serve(Area* multiColumnArea) { area_ = multiColumnArea; }
    int32_t getColumnCount() const { return count_; }
    KwLength getColumnWidth() const { return width_; }
    // The room between two columns (normal: the area's font size).
    KwLength getColumnGap() const;
    // Works the count and width out again from the area's properties and
    // inline room; answers whether the width changed.
    bool computeColumns();

    // A block-level object begins in the managed area: switches rows where
    // the object starts or ends content that spans columns.
    void beginBlock(FObject* node);
    // Closes the current row and lays the rest of the element out in a part
    // that spans the given number of columns (2 up to the count).
    void layoutSpanningBlock(int32_t span, FObject* node);
    // Ends the current row (balanced when content spanning all columns
    // follows and no page break is asked for) and opens the next: a part
    // across every column when spanAll, else a new row of columns.
    void closeRow(bool spanAll, bool ownElement, FObject* node);

    // At the end of the element's content: cuts the area (and its
    // viewport) into pieces, one a page, before every part that a page
    // break asked for and before a row that passes the room left on its
    // page, moving the rows of each later piece to its top. Answers false,
    // cutting nothing, when a row alone is taller than a page: the element
    // is then laid out again as one run of columns. A later piece (earlier
    // ones stand on earlier pages) never answers false: a row of it that
    // runs past the column count goes on in new pieces.
    bool cutIntoPagePieces();
    // After a row closed in a container that its page's flow carries: cuts
    // off the pieces whose rows are all settled (every piece before the one
    // that holds the part before the open part) and sends each to a page of
    // its own, so that the pages of a long element are finished, and can be
    // handed out, while its content goes on (blocks around it are cut with
    // it). Does nothing for an element that may still be laid out again as
    // a whole (kept together, or inside a block kept together).
    void cutSettledPieces(Area* openPart);
    // Before a block begins in a row of columns still held in its first
    // column: once the row holds more than the columns of its page take,
    // and a column more, it is shared out over the columns of its page
    // and the pages after it, the filled pages are cut off and sent to
    // their pages, and what the last page's columns took goes back into
    // one column, in which the content goes on. A long run of columns is
    // so laid out and let go page by page, not shared out whole at its
    // end, also when it lies inside enclosing blocks, which are cut where
    // they stand and go on in that column. On a page of region columns
    // each region column takes a page's piece: the pieces go on in the
    // region's next column, then on the next page. Only where
    // cutSettledPieces cuts.
    void shareOutFilledPages();
    // Finishes again each piece of the element between its first and the
    // given last one that is shorter than its rows: cut off while it still
    // stood on the page before its own, it was given the room left there.
    void refinishMiddlePieces(Area* lastPiece) const;
    // The number of pieces cutIntoPagePieces made beyond the first.
    int32_t getCutCount() const { return cutCount_; }
    // The room a row of columns (given by one of its columns) has on its
    // page: what the element has left there below the rows above it, or,
    // for a row that starts a new piece on a page of its own, that page's
    // room less the rows above it in the piece. Auto when the element is
    // not carried on from page to page.
    KwLength rowRoom(const Area* column) const;
    // Whether the element's rows and spanning parts, each row shared out
    // over its columns, are taller than a whole page: a keep-together on
    // the element cannot be honoured then. Only for an element that its
    // page is able to carry on to the next page.
    bool isTallerThanPage() const;
    // Whether the row being shared out over its columns goes on over the
    // columns of as many later pages as it needs (each page's set of
    // columns filled to that page's room, the last set balanced) rather
    // than stopping at the column count: true while the manager closes a
    // row of an element that its page carries on to the next.
    bool rowGoesOnAcrossPages() const { return rowAcrossPages_; }
    // Whether a column of the row being shared out over the columns of
    // later pages may stay empty, its content going on in the next page's
    // columns: a column of the row's first set whose room there is less
    // than a page's, or a column after the first of a later piece whose
    // room on its page is less than a page's. (A paragraph part that its widows and orphans
    // hold together may need more than a short room left at the page's
    // foot.)
    bool mayLeaveColumnEmpty(const Area* column) const;

protected:
    ~MultiColumnManager() override = default;

private:
    FContext* context() const;
    // The current flow when it stands in a column of this area, else null.
    Area* currentColumnFlow() const;
    // Ends the row the flow stands in and opens a part of the given span
    // (0: a row of columns, INT_MAX: across all) below it.
    void switchRow(Area* flow, int32_t span, KwName breakAfter, KwName breakBefore);

    // Whether a page break asked for inside the element can start a new
    // piece of it: only a container that a page's flow carries, right in it
    // or through blocks and containers of automatic height, goes on to
    // another page.
    bool pageCutsPossible() const;
    // The break that starts a piece because its rows passed the room left:
    // a page break, or a column break on a page of region columns.
    KwName roomBreakKind() const;
    // Whether pieces of the element may go to their pages while its
    // content goes on: it stands right in a page's flow, in a pass that
    // breaks pages, and no keep may still move it, or lay it out again, as
    // a whole when it ends.
    bool cutsWhileOpen() const;
    // Shares a row's content out over its columns (balanced, or filling
    // them one after another to the room of the page and going on over the
    // columns of later pages), after moving it to a new piece when it
    // cannot start in the room left below the rows above it.
    void shareOutRow(ColumnReferenceArea* column, bool balance);
    // The page's flow that carries the element from page to page, or null.
    Area* pageFlow() const;
    // A later piece, laid out again on its own page, fills its columns to
    // the room of that page, not to what was left on the page before it.
    void fitLaterPieceToPage();
    // Before a row is shared out over its columns: a row that would pass
    // the room left below earlier content of its piece starts a new piece
    // (on the next page) instead.
    void moveRowToNewPiece(ColumnReferenceArea* column);
    // Whether the element's first row of columns (given by its first
    // column) starts on the next page: the element stands below other
    // content of its page, and the room left there cannot hold what the
    // row's content needs before its first allowed break (the first lines
    // of a paragraph that orphans and widows hold together). The element's
    // first piece is then left empty and its content starts the next one
    // (dropEmptyFirstPiece takes the empty piece off its page).
    bool firstRowStartsOnNextPage(const Area* first) const;
    // Whether the element's first piece stands below other content of its
    // page (a page of its own would give it more room): only then may that
    // piece be left empty, its content going on to the next page.
    bool standsBelowOtherContent() const;
    // Once the element's content went on to its second piece: takes the
    // first piece off its page when nothing stands in it, so that the
    // element begins (edge, border, background) where its content does.
    // An open element's rows then share out the room of the new page.
    void dropEmptyFirstPiece(bool open);

    // Where a new piece starts, the break that starts it, and how far its
    // rows move up to its top.
    struct PieceStart {
        Area* part;
        KwName kind;
        KwLength shift;
    };
    // The pieces the area is cut into, in order: false, finding none, when
    // a row alone is taller than the room it can have.
    bool findPieceStarts(std::vector<PieceStart>& starts) const;
    // Cuts the area and its viewport before each start, moving the rows of
    // each piece to its top; answers the last piece's area.
    Area* cutAtPieceStarts(const std::vector<PieceStart>& starts);
    // Sends the pieces cut off to pages of their own.
    void breakPagesForPieces(int32_t pieces);
    // While the element's content goes on: cuts the area before each start,
    // sends the pieces cut off to their pages and serves the last one.
    void sendPiecesToPages(const std::vector<PieceStart>& starts);

    // A part that a page break asked for starts on a new page.
    struct PageCut {
        KwPtr<Area> part;
        KwName kind; // page, even-page or odd-page
    };

    int32_t count_ = 0;
    KwLength width_;
    std::vector<PageCut> pageCuts_;
    int32_t cutCount_ = 0;
    bool rowAcrossPages_ = false;
    Area* area_; // not counted: the area holds the manager; set by serve
};

} // namespace RynEngine
