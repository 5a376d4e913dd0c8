// Merging the footnote reference areas of a column at a span change.
#include "Footnotes/FootnoteColumnMerge.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Pagination/FOPageSequence.h>

namespace RynEngine::FootnoteColumnMerge {

namespace {

// A note made for a footnote body, as against the separator's area.
bool mergedIsNote(const Area* a)
{
    return kw_cast<const FootnoteArea>(a) && !kw_cast<FOPageSequence>(a->getGeneratedBy());
}

} // namespace

bool mergeColumnFootnotes(Area* inColumn)
{
    Area* column = inColumn;
    while (column && !kw_cast<ColumnReferenceArea>(column))
        column = column->getParentArea();
    if (!column)
        return false;
    Area* first = nullptr;
    for (Area* c = column->getFirstChildArea(); c && !first; c = c->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(c))
            first = c;
    if (!first)
        return false;
    bool merged = false;
    Area* onward = first->getNextContinued();
    for (Area* c = first->getNextSiblingArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<FootnoteReferenceArea>(c)) {
            KwPtr<Area> hold(c);
            // Notes with content move over in order; the piece's own
            // separator and empty notes go with the piece.
            while (Area* n = c->getFirstChildArea()) {
                KwPtr<Area> note(n);
                c->removeChild(n);
                if (mergedIsNote(n) && n->getFirstChildArea())
                    first->appendChild(n);
            }
            if (onward == c)
                onward = c->getNextContinued();
            if (Area* later = c->getNextContinued())
                later->setPreviousContinued(first);
            c->setNextContinued(nullptr);
            c->setPreviousContinued(nullptr);
            column->removeChild(c);
            merged = true;
        }
        c = next;
    }
    if (!merged)
        return false;
    first->setNextContinued(onward);
    first->refinish();
    return true;
}

} // namespace RynEngine::FootnoteColumnMerge
