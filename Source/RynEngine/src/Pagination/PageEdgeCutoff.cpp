// The check of a complete page for content beyond its edges. The walk
// places areas the way drawing does: a reference area moves the frame of
// its children to its content rectangle; a viewport that clips its
// content on purpose narrows what can be seen.
#include "PageEdgeCutoff.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RynEngine {

namespace {

// Edges closer than this to the page's count as inside it (points).
constexpr float kCutoffTolerance = 0.01f;

struct CutoffBox {
    float left = 0, top = 0, right = -1, bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
};

// An area open in the walk: where its children are placed, what of them
// can be seen, and whether the area itself reaches past the page.
struct CutoffOpen {
    const Area* area = nullptr;
    const Area* next = nullptr;
    float frameX = 0, frameY = 0;
    CutoffBox clip;
    bool crosses = false;
};

// What one element loses on the page.
struct CutoffLoss {
    const FObject* element = nullptr;
    int32_t words = 0;
    int32_t graphics = 0;
};

bool cutoffBoxOf(const KwRectT<KwLength>& r, float x, float y, CutoffBox& box)
{
    if (r.left.isAuto() || r.top.isAuto() || r.right.isAuto() || r.bottom.isAuto())
        return false;
    box = CutoffBox { x + r.left.getValue(), y + r.top.getValue(), x + r.right.getValue(),
        y + r.bottom.getValue() };
    return !box.isEmpty();
}

CutoffBox cutoffIntersect(const CutoffBox& a, const CutoffBox& b)
{
    return CutoffBox { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

bool cutoffOutside(const CutoffBox& box, const CutoffBox& page)
{
    return box.left < page.left - kCutoffTolerance || box.top < page.top - kCutoffTolerance
        || box.right > page.right + kCutoffTolerance || box.bottom > page.bottom + kCutoffTolerance;
}

// The rectangle a viewport shows its content in when it clips on purpose
// (in its parent's frame), as drawing takes it; false when it does not.
bool cutoffClipOf(const Area* area, KwRectT<KwLength>& clip)
{
    if (!area->isViewportArea())
        return false;
    const KwName overflow = area->getOverflow();
    if (overflow != KwName(KN_hidden) && overflow != KwName(KN_scroll)
        && overflow != KwName(KN_replace) && overflow != KwName(KN_condense))
        return false;
    clip = area->getClipRect();
    if (clip.right < clip.left || clip.bottom < clip.top) {
        clip = area->getPaddingRect();
    } else {
        const KwRectT<KwLength> content = area->getContentRect();
        clip = KwRectT<KwLength>(content.left + clip.left, content.top + clip.top,
            content.left + clip.right, content.top + clip.bottom);
    }
    return true;
}

int32_t cutoffWordCount(const UnicodeString& text)
{
    int32_t words = 0;
    bool inWord = false;
    for (int32_t i = 0; i < text.length(); ++i) {
        const bool space = u_isUWhiteSpace(text.charAt(i));
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

// Objects that stand for the page's regions and flows rather than for
// content in them.
bool isCutoffFrameObject(const FObject* fo)
{
    switch (static_cast<KwNameEnum>(fo->getFOName())) {
    case KN_root:
    case KN_page_sequence:
    case KN_simple_page_master:
    case KN_flow:
    case KN_static_content:
    case KN_region_body:
    case KN_region_before:
    case KN_region_after:
    case KN_region_start:
    case KN_region_end:
        return true;
    default:
        return false;
    }
}

// The element to blame for cut content: the innermost box of fixed height
// that reaches past the page (it could not be split), else the outermost
// content that does, else the cut area's own element.
const FObject* cutoffCulprit(const std::vector<CutoffOpen>& open, const Area* leaf)
{
    const FObject* outermost = nullptr;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const FObject* fo = it->area->getGeneratedBy();
        if (!fo)
            continue;
        if (isCutoffFrameObject(fo))
            break;
        if (!it->crosses)
            continue;
        if (it->area->getFlag(AreaFlag::BPDIM_SPECIFIED))
            return fo;
        outermost = fo;
    }
    if (outermost)
        return outermost;
    // A text area names the element its text stands in.
    const FObject* fo = leaf->getGeneratedBy();
    while (fo && fo->isText())
        fo = kw_cast<FObject>(fo->getParentNode());
    return fo;
}

void noteCutoff(std::vector<CutoffLoss>& losses, const FObject* element, const Area* leaf)
{
    if (!element)
        return;
    auto it = std::find_if(losses.begin(), losses.end(),
        [element](const CutoffLoss& l) { return l.element == element; });
    if (it == losses.end()) {
        losses.push_back(CutoffLoss { element, 0, 0 });
        it = losses.end() - 1;
    }
    if (leaf->isGraphic())
        it->graphics += 1;
    else
        it->words += cutoffWordCount(leaf->getText());
}

UnicodeString cutoffAmount(const CutoffLoss& loss)
{
    std::string text;
    if (loss.words > 0)
        text = std::to_string(loss.words) + (loss.words == 1 ? " word" : " words");
    if (loss.graphics > 0) {
        if (!text.empty())
            text += " and ";
        text += std::to_string(loss.graphics) + (loss.graphics == 1 ? " graphic" : " graphics");
    }
    if (text.empty())
        text = "its content";
    return UnicodeString::fromUTF8(text);
}

} // namespace

void PageEdgeCutoff::reportCutContent(const Area* page)
{
    if (!page)
        return;
    const KwRectT<KwLength> sheet = page->getContentRect();
    const float width = sheet.right.isAuto() || sheet.left.isAuto()
        ? page->getIPDim().getValue()
        : (sheet.right - sheet.left).getValue();
    const float height = sheet.bottom.isAuto() || sheet.top.isAuto()
        ? page->getBPDim().getValue()
        : (sheet.bottom - sheet.top).getValue();
    if (!(width > 0) || !(height > 0))
        return;
    const CutoffBox pageBox { 0, 0, width, height };
    // Far enough out to hold anything a page places.
    const CutoffBox unclipped { -1e9f, -1e9f, 1e9f, 1e9f };

    std::vector<CutoffLoss> losses;
    std::vector<CutoffOpen> open;
    open.push_back(CutoffOpen { page, page->getFirstChildArea(), 0, 0, unclipped, false });
    while (!open.empty()) {
        CutoffOpen& top = open.back();
        const Area* area = top.next;
        if (!area) {
            open.pop_back();
            continue;
        }
        top.next = area->getNextSiblingArea();
        if (area->isGlyphArea() || area->isSuppressed())
            continue;
        const float x = top.frameX, y = top.frameY;
        CutoffBox box;
        const bool placed = cutoffBoxOf(area->getBorderRect(), x, y, box);
        if (area->isText() || area->isGraphic()) {
            if (!placed || area->getVisibility() == KwName(KN_hidden))
                continue;
            const CutoffBox seen = cutoffIntersect(box, top.clip);
            if (!seen.isEmpty() && cutoffOutside(seen, pageBox))
                noteCutoff(losses, cutoffCulprit(open, area), area);
            continue;
        }
        CutoffOpen child { area, area->getFirstChildArea(), x, y, top.clip, false };
        child.crosses = placed && cutoffOutside(box, pageBox);
        KwRectT<KwLength> clip;
        CutoffBox clipBox;
        if (cutoffClipOf(area, clip) && cutoffBoxOf(clip, x, y, clipBox))
            child.clip = cutoffIntersect(child.clip, clipBox);
        if (area->isReferenceArea()) {
            // Content turned against the page, or written vertically, is
            // not judged here: only frames that run with the page's own
            // axes are placed by this walk.
            if (area->getReferenceOrientation().getNormalized() != 0 || area->isVerticalText())
                continue;
            const KwRectT<KwLength> content = area->getContentRect();
            child.frameX += content.left.isAuto() ? 0.0f : content.left.getValue();
            child.frameY += content.top.isAuto() ? 0.0f : content.top.getValue();
        }
        if (child.next)
            open.push_back(child);
    }

    const UnicodeString pageNumber = page->getFormattedPageNumber(nullptr, false, 0);
    for (const CutoffLoss& loss : losses)
        loss.element->reportError(0x3A03, loss.element->getNodeName(), pageNumber, cutoffAmount(loss));
}

} // namespace RynEngine
