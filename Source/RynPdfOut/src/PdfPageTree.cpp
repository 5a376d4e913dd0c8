// Page-tree nodes and the boxes they and pages carry.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <algorithm>

namespace {

// Object kind of page-tree nodes (group 5).
constexpr int32_t kPagesKind = 1504;

} // namespace

// Returns zero-based kid positions in writing order, from ranges that count from 1 and include
// both ends. For five kids and the range 2 to 4, the plain order is 0, 3, 2, 1, 4 and the reversed
// one 4, 1, 2, 3, 0: a range always runs against its surroundings.
std::vector<size_t> PdfKidOrder(
    size_t n, std::vector<std::pair<int32_t, int32_t>> ranges, bool reverse)
{
    // A range of one kid would change nothing.
    std::erase_if(ranges, [](const auto& r) { return r.second <= r.first; });
    std::sort(ranges.begin(), ranges.end());
    std::vector<size_t> order;
    order.reserve(n);
    const auto count = static_cast<int64_t>(n);
    if (!reverse) {
        size_t next = 0;
        for (int64_t p = 1; p <= count; ++p) {
            // A range that starts before p overlaps one already written, so it is dropped: after 2
            // to 4, the range 3 to 5 has no effect. This keeps any kid from being listed twice.
            while (next < ranges.size() && ranges[next].first < p)
                ++next;
            if (next < ranges.size() && ranges[next].first == p) {
                // Cut to the kids there are: with five kids, 4 to 9 gives 5, 4.
                const int64_t last = std::min<int64_t>(ranges[next].second, count);
                for (int64_t k = last; k >= p; --k)
                    order.push_back(static_cast<size_t>(k - 1));
                // The loop's own step then moves on to the first kid after the range.
                p = last;
                ++next;
            } else {
                order.push_back(static_cast<size_t>(p - 1));
            }
        }
    } else {
        auto next = static_cast<int64_t>(ranges.size()) - 1;
        for (int64_t p = count; p >= 1; --p) {
            // Ranges are taken from the end: skip those ending above p.
            while (next >= 0 && ranges[static_cast<size_t>(next)].second > p)
                --next;
            if (next >= 0 && ranges[static_cast<size_t>(next)].second == p) {
                const int64_t first = std::max<int64_t>(ranges[static_cast<size_t>(next)].first, 1);
                // Ascending inside the range, since everything around it now descends.
                for (int64_t k = first; k <= p; ++k)
                    order.push_back(static_cast<size_t>(k - 1));
                p = first;
                --next;
            } else {
                order.push_back(static_cast<size_t>(p - 1));
            }
        }
    }
    return order;
}

void PdfPageBoxes::setAll(float width, float height, int32_t precision)
{
    // The base and the partial boxes are covered too, so boxes rebuilt from them later agree with
    // the paper.
    for (PF_RectangleTD& box : slots)
        box = PF_RectangleTD {precision, 0, 0, width, height};
}

// A zero box stands for one that was not set: fillBase, writePageBoxes and pageSize all rely on
// this.
bool PdfIsZeroBox(const PF_RectangleTD& box)
{
    return PdfNearlyEqual(box.x1, 0, box.precision) && PdfNearlyEqual(box.y1, 0, box.precision)
        && PdfNearlyEqual(box.x2, 0, box.precision) && PdfNearlyEqual(box.y2, 0, box.precision);
}

// Only the precision of a is used, so the order of the arguments matters when the two differ.
bool PdfBoxesEqual(const PF_RectangleTD& a, const PF_RectangleTD& b)
{
    return PdfNearlyEqual(a.x1, b.x1, a.precision) && PdfNearlyEqual(a.y1, b.y1, a.precision)
        && PdfNearlyEqual(a.x2, b.x2, a.precision) && PdfNearlyEqual(a.y2, b.y2, a.precision);
}

// The new node becomes the current one and owns its parent, so the open nodes form a chain from
// the innermost up to the root.
void C_Pdf::createPagesNode()
{
    auto node = std::make_unique<PdfPagesNode>();
    node->ref = PdfObjRef {newObjectNumber(), 0};
    if (pagesNode) {
        // Both references are exchanged before the move below, which leaves pagesNode empty.
        pagesNode->kids.push_back(node->ref);
        node->parentRef = pagesNode->ref;
        node->parent = std::move(pagesNode);
    } else {
        document.pagesRoot = node->ref;
    }
    pagesNode = std::move(node);
}

// The dictionary is written only now, when the kids are known. Afterwards the parent becomes the
// current node again and the closed one is freed.
PL_ERROR C_Pdf::closePagesNode()
{
    if (!pagesNode)
        return raise(PL_ERR_EMPTY_POINTER);
    PdfWriterState save;
    beginObject(kPagesKind, pagesNode->ref.number, save);
    PL_ERROR e = writePagesDict(*pagesNode);
    // Called even when the dictionary failed, so that beginObject is always matched; the first
    // error is the one returned.
    const PL_ERROR ended = endObject(save);
    if (!e)
        e = ended;
    if (!e)
        e = flushObjectStreams(false);
    // The root stays current: it is freed at close or finish.
    if (pagesNode->parent)
        pagesNode = std::move(pagesNode->parent);
    return e;
}

PL_ERROR C_Pdf::writePagesDict(const PdfPagesNode& node)
{
    PL_ERROR e;
    if ((e = writePrintf("<<\n/Type /Pages\n")) || (e = writePrintf("/Kids [")))
        return e;
    for (size_t position : PdfKidOrder(node.kids.size(), reverseRanges, reversePages)) {
        const PdfObjRef& kid = node.kids[position];
        if ((e = writeObjectRef(kid.number, kid.generation)))
            return e;
    }
    // The count is kept apart from the kids list, because Count in a PDF page tree means the pages
    // below a node, not its direct kids.
    if ((e = writePrintf("]\n/Count %i\n", node.kidCount)) || (e = writePageBoxes(node.boxes)))
        return e;
    // The root has no parent and gets no Parent entry.
    if (node.parent) {
        if ((e = writeName("Parent")) || (e = writeObjectRef(node.parentRef.number, 0)))
            return e;
    }
    return writeToken(">>", 'r');
}

// Boxes that are zero are left out. With PDF/X on, exactly one of TrimBox and ArtBox is written,
// with TrimBox first in line.
PL_ERROR C_Pdf::writePageBoxes(const PdfPageBoxes& boxes)
{
    auto writeBox = [&](const char* name, const PF_RectangleTD& box) -> PL_ERROR {
        PL_ERROR e;
        if ((e = writeName(name)) || (e = writeToken("[")) || (e = writeReal(box.x1))
            || (e = writeReal(box.y1)) || (e = writeReal(box.x2)) || (e = writeReal(box.y2)))
            return e;
        return writeToken("]");
    };
    const bool pdfx = conformance().pdfxMode != 0;
    const PF_RectangleTD& crop = boxes[PdfPageBoxes::kCropBox];
    PL_ERROR e;
    if (!PdfIsZeroBox(boxes[PdfPageBoxes::kMediaBox])
        && (e = writeBox("MediaBox", boxes[PdfPageBoxes::kMediaBox])))
        return e;
    if (!PdfIsZeroBox(crop) && (e = writeBox("CropBox", crop)))
        return e;
    if (!PdfIsZeroBox(boxes[PdfPageBoxes::kBleedBox])
        && (e = writeBox("BleedBox", boxes[PdfPageBoxes::kBleedBox])))
        return e;
    const PF_RectangleTD& trim = boxes[PdfPageBoxes::kTrimBox];
    bool trimWritten = false;
    // Without an entry a reader takes the CropBox as TrimBox, so an equal box can be omitted, but
    // PDF/X needs it stated.
    if (!PdfIsZeroBox(trim) && (pdfx || !PdfBoxesEqual(trim, crop))) {
        if ((e = writeBox("TrimBox", trim)))
            return e;
        trimWritten = true;
    }
    const PF_RectangleTD& art = boxes[PdfPageBoxes::kArtBox];
    bool artWritten = false;
    if (!PdfIsZeroBox(art)) {
        if (!pdfx) {
            if (PdfBoxesEqual(art, crop))
                return PL_OK;
            return writeBox("ArtBox", art);
        }
        // PDF/X does not allow both boxes, so the ArtBox gives way.
        if (trimWritten)
            return PL_OK;
        if ((e = writeBox("ArtBox", art)))
            return e;
        artWritten = true;
    }
    if (pdfx && !trimWritten && !artWritten) {
        // Neither box was set, so the base serves as TrimBox, or failing that the page size from
        // the origin.
        PF_RectangleTD fallback = boxes[PdfPageBoxes::kBase];
        if (PdfIsZeroBox(fallback)) {
            const auto [width, height] = pageSize();
            fallback = PF_RectangleTD {precision, 0, 0, width, height};
        }
        return writeBox("TrimBox", fallback);
    }
    return PL_OK;
}

// Returns the upper right corner, which equals width and height only for a box starting at 0, 0.
// flipY measures from this height.
std::pair<float, float> C_Pdf::pageSize() const
{
    const PF_RectangleTD& own = page.boxes[PdfPageBoxes::kMediaBox];
    if (!PdfIsZeroBox(own))
        return {own.x2, own.y2};
    // Goes from the current node up to the root, so the nearest node with a MediaBox decides; the
    // fixed size below applies when none has one.
    for (const PdfPagesNode* node = pagesNode.get(); node; node = node->parent.get()) {
        const PF_RectangleTD& media = node->boxes[PdfPageBoxes::kMediaBox];
        if (!PdfIsZeroBox(media))
            return {media.x2, media.y2};
    }
    return {595, 841};
}
