// The check of a complete page for content beyond its edges. The walk
// places areas the way drawing does: a reference area moves the frame of
// its children to its content rectangle, turned with it when its
// reference orientation turns it; a viewport that clips its content on
// purpose narrows what can be seen.
#include "PageEdgeCutoff.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace RynEngine {

namespace {

// Cut-off reports a run lists; the rest are counted in one line.
constexpr int32_t kListedCutoffReports = 30;

// Edges closer than this to the page's count as inside it (points).
constexpr float kCutoffTolerance = 0.01f;

struct CutoffBox {
    float left = 0, top = 0, right = -1, bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
};

// A frame's place on the page, as drawing sets it: an origin inside the
// frame (a reference area's content rectangle) and the quarter turns of
// the reference areas around it, (x, y) -> (a x + c y + e, b x + d y + f).
struct CutoffFrame {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    float originX = 0, originY = 0;

    CutoffBox onPage(float l, float t, float r, float bo) const
    {
        l += originX, r += originX, t += originY, bo += originY;
        const float x1 = a * l + c * t + e, y1 = b * l + d * t + f;
        const float x2 = a * r + c * bo + e, y2 = b * r + d * bo + f;
        return CutoffBox { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) };
    }

    // Turned by quarter turns about the rectangle (before the turn, in
    // this frame): the children's frame of a turned reference area.
    CutoffFrame turnedAbout(int turns, float l, float t, float r, float bo) const
    {
        l += originX, r += originX, t += originY, bo += originY;
        float ta = 1, tb = 0, tc = 0, td = 1, te = 0, tf = 0;
        switch (turns) {
        case 1:
            ta = 0, tb = -1, tc = 1, td = 0, te = l, tf = bo;
            break;
        case 2:
            ta = -1, tb = 0, tc = 0, td = -1, te = r, tf = bo;
            break;
        case 3:
            ta = 0, tb = 1, tc = -1, td = 0, te = r, tf = t;
            break;
        default:
            break;
        }
        CutoffFrame out;
        out.a = a * ta + c * tb;
        out.b = b * ta + d * tb;
        out.c = a * tc + c * td;
        out.d = b * tc + d * td;
        out.e = a * te + c * tf + e;
        out.f = b * te + d * tf + f;
        return out;
    }
};

// An area open in the walk: where its children are placed, what of them
// can be seen, and whether the area itself reaches past the page.
struct CutoffOpen {
    const Area* area = nullptr;
    const Area* next = nullptr;
    CutoffFrame frame;
    CutoffBox clip;
    bool crosses = false;
};

// What one element loses on the page.
struct CutoffLoss {
    const FObject* element = nullptr;
    int32_t words = 0;
    int32_t graphics = 0;
};

bool cutoffBoxOf(const KwRectT<KwLength>& r, const CutoffFrame& frame, CutoffBox& box)
{
    if (r.left.isAuto() || r.top.isAuto() || r.right.isAuto() || r.bottom.isAuto()
        || r.right < r.left || r.bottom < r.top)
        return false;
    box = frame.onPage(
        r.left.getValue(), r.top.getValue(), r.right.getValue(), r.bottom.getValue());
    return true;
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
        // U+FFFC stands for an object drawn by its own areas.
        const char16_t c = text.charAt(i);
        const bool space = c == 0xFFFC || u_isUWhiteSpace(c);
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

void noteCutoff(
    std::vector<CutoffLoss>& losses, const FObject* element, int32_t words, int32_t graphics)
{
    if (!element)
        return;
    auto it = std::find_if(losses.begin(), losses.end(),
        [element](const CutoffLoss& l) { return l.element == element; });
    if (it == losses.end()) {
        losses.push_back(CutoffLoss { element, 0, 0 });
        it = losses.end() - 1;
    }
    it->words += words;
    it->graphics += graphics;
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
    return UnicodeString::fromUTF8(text);
}

// Places the children of a reference area as drawing does: in its content
// rectangle, turned with it when its reference orientation turns it. False
// when the turn is not by quarter turns (its content is not judged).
bool enterCutoffFrame(const Area* area, CutoffFrame& frame)
{
    const KwRectT<KwLength> content = area->getContentRect();
    const float x = content.left.isAuto() ? 0.0f : content.left.getValue();
    const float y = content.top.isAuto() ? 0.0f : content.top.getValue();
    const KwOrientation orientation = area->getReferenceOrientation();
    if (orientation.getNormalized() == 0) {
        frame.originX += x;
        frame.originY += y;
        return true;
    }
    const int32_t degrees = orientation.getDegrees();
    if (degrees % 90 != 0)
        return false;
    float width = area->getIPDim().getValue(), height = area->getBPDim().getValue();
    if (area->isVerticalText() != orientation.isPerpendicular())
        std::swap(width, height);
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    frame = frame.turnedAbout(((degrees / 90) % 4 + 4) % 4, x, y, x + width, y + height);
    return true;
}

} // namespace

void PageEdgeCutoff::reportCutContent(Area* page)
{
    if (!page)
        return;
    // The offsets of relatively positioned areas, which drawing keeps on
    // the page anyway, are kept now: each area's place is then read, not
    // computed again up its ancestors.
    page->settleForDrawing();
    // The sheet as output gives it its size (whatever the page's writing
    // mode).
    const float width = page->getWidth().getValue();
    const float height = page->getHeight().getValue();
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    const CutoffBox pageBox { 0, 0, width, height };
    // Far enough out to hold anything a page places.
    const CutoffBox unclipped { -1e9f, -1e9f, 1e9f, 1e9f };

    std::vector<CutoffLoss> losses;
    std::vector<CutoffOpen> open;
    open.push_back(CutoffOpen { page, page->getFirstChildArea(), CutoffFrame(), unclipped, false });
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
        CutoffBox box;
        const bool placed = cutoffBoxOf(area->getBorderRect(), top.frame, box);
        if (area->isText() || area->isGraphic()) {
            if (!placed || area->getVisibility() == KwName(KN_hidden))
                continue;
            const CutoffBox seen = cutoffIntersect(box, top.clip);
            if (seen.isEmpty() || !cutoffOutside(seen, pageBox))
                continue;
            if (area->isGraphic()) {
                // A picture that bleeds off the sheet is a common design:
                // only one that no part of the page shows is lost.
                if (cutoffIntersect(seen, pageBox).isEmpty())
                    noteCutoff(losses, cutoffCulprit(open, area), 0, 1);
                continue;
            }
            // White space and the stand-in of an object lose nothing.
            if (const int32_t words = cutoffWordCount(area->getText()))
                noteCutoff(losses, cutoffCulprit(open, area), words, 0);
            continue;
        }
        CutoffOpen child { area, area->getFirstChildArea(), top.frame, top.clip, false };
        child.crosses = placed && cutoffOutside(box, pageBox);
        KwRectT<KwLength> clip;
        CutoffBox clipBox;
        if (cutoffClipOf(area, clip) && cutoffBoxOf(clip, top.frame, clipBox))
            child.clip = cutoffIntersect(child.clip, clipBox);
        if (area->isReferenceArea() && !enterCutoffFrame(area, child.frame))
            continue;
        if (child.next)
            open.push_back(child);
    }

    const UnicodeString pageNumber = page->getFormattedPageNumber(nullptr, false, 0);
    for (const CutoffLoss& loss : losses) {
        Formatter* formatter = loss.element->getFormatter();
        if (!formatter || formatter->listCutoffReport())
            loss.element->reportError(
                0x3B84, loss.element->getNodeName(), pageNumber, cutoffAmount(loss));
    }
}

bool Formatter::listCutoffReport()
{
    return ++cutoffReports_ <= kListedCutoffReports;
}

void Formatter::reportCutoffsNotListed()
{
    const int32_t held = cutoffReports_ - kListedCutoffReports;
    if (held <= 0)
        return;
    cutoffReports_ = kListedCutoffReports;
    const UnicodeString count = UnicodeString::fromUTF8(std::to_string(held));
    issueError(KwError(0x3B85, generateErrorMessage(0x3B85, count, UnicodeString(), UnicodeString())));
}

} // namespace RynEngine
