/*
 * Keeps a region as a list of rectangles and cuts, moves and searches it. Clipping, excluding and
 * transforming rebuild the rectangles and then sort them by top and left, an order that the search
 * for a clear position and the joining in trim build on. Coordinates grow to the right and
 * downwards, so a rectangle has a size only when right exceeds left and bottom exceeds top. An
 * empty list means that nothing is left of the region.
 */
#include <RynEngine/Properties/RyCompoundRect.h>

#include <algorithm>

namespace RynEngine {

namespace {

using Rect = RyCompoundRect::Rect;

KwLength larger(const KwLength& a, const KwLength& b)
{
    return a < b ? b : a;
}

KwLength smaller(const KwLength& a, const KwLength& b)
{
    return b < a ? b : a;
}

bool hasPositiveSize(const Rect& r)
{
    return KwLength() < r.getWidth() && KwLength() < r.getHeight();
}

bool almostZero(const KwLength& l)
{
    return l.isAlmostZero(RyCompoundRect::ALMOST_ZERO);
}

Rect intersection(const Rect& a, const Rect& b)
{
    return Rect(larger(a.left, b.left), larger(a.top, b.top), smaller(a.right, b.right),
        smaller(a.bottom, b.bottom));
}

} // namespace

RyCompoundRect::RyCompoundRect(const Rect& rect) : rects_{rect} {}

RyCompoundRect& RyCompoundRect::operator=(const Rect& rect)
{
    rects_.assign(1, rect);
    return *this;
}

bool RyCompoundRect::operator==(const RyCompoundRect& o) const
{
    // Compares the stored pieces, not the covered region: one square and the same square held as
    // two halves are unequal.
    return rects_ == o.rects_;
}

Rect RyCompoundRect::getOuterRect() const
{
    if (rects_.empty())
        return Rect();
    Rect outer = rects_.front();
    for (const Rect& r : rects_) {
        outer.left = smaller(outer.left, r.left);
        outer.top = smaller(outer.top, r.top);
        outer.right = larger(outer.right, r.right);
        outer.bottom = larger(outer.bottom, r.bottom);
    }
    return outer;
}

bool RyCompoundRect::intersectRect(const Rect& rect)
{
    if (rects_.empty())
        return false;
    std::vector<Rect> kept;
    kept.reserve(rects_.size());
    for (const Rect& r : rects_) {
        Rect i = intersection(r, rect);
        // Besides rectangles that miss the clip, slivers within ALMOST_ZERO are dropped, so
        // touching edges leave nothing behind.
        if (hasPositiveSize(i) && !almostZero(i.getWidth()) && !almostZero(i.getHeight()))
            kept.push_back(i);
    }
    rects_.swap(kept);
    normalize();
    return !rects_.empty();
}

bool RyCompoundRect::excludeRect(const Rect& rect)
{
    if (rects_.empty())
        return false;
    std::vector<Rect> kept;
    kept.reserve(rects_.size() + 3);
    for (const Rect& a : rects_) {
        Rect i = intersection(a, rect);
        if (!hasPositiveSize(i)) {
            kept.push_back(a);
            continue;
        }
        // Up to four pieces around the hole: full-width bands above and below, and left and right
        // parts only as high as the hole. Cutting (20,30,60,70) out of (0,0,100,100) gives
        // (0,0,100,30), (0,30,20,70), (60,30,100,70) and (0,70,100,100). They do not overlap; a
        // piece without size is skipped below.
        const Rect pieces[4] = {
            Rect(a.left, a.top, a.right, i.top),
            Rect(a.left, i.top, i.left, i.bottom),
            Rect(i.right, i.top, a.right, i.bottom),
            Rect(a.left, i.bottom, a.right, a.bottom),
        };
        for (const Rect& p : pieces) {
            if (hasPositiveSize(p))
                kept.push_back(p);
        }
    }
    rects_.swap(kept);
    normalize();
    return !rects_.empty();
}

bool RyCompoundRect::translate(const KwTransMatrix& matrix)
{
    if (rects_.empty())
        return false;
    if (matrix.isUnitMatrix())
        return true;
    for (Rect& r : rects_) {
        float x0 = r.left.getValue(), y0 = r.top.getValue();
        float x1 = r.right.getValue(), y1 = r.bottom.getValue();
        matrix.translate(x0, y0);
        matrix.translate(x1, y1);
        // A mirroring matrix swaps the corners: top 10 and bottom 30 scaled by -1 become -10 and
        // -30, and min and max restore top -30, bottom -10. Mirroring also reverses the list
        // order, hence the sort after the loop.
        r = Rect(KwLength::fromPoints(std::min(x0, x1)), KwLength::fromPoints(std::min(y0, y1)),
            KwLength::fromPoints(std::max(x0, x1)), KwLength::fromPoints(std::max(y0, y1)));
    }
    normalize();
    return true;
}

KwLength RyCompoundRect::getClearPosition(const KwLength& width) const
{
    bool inRun = false;
    Rect run;
    for (const Rect& r : rects_) {
        if (!almostZero(r.top))
            break;
        // Adjoining rectangles along the top edge count as one run, and a gap starts a new one.
        // For width 50, pieces 0 to 30 and 30 to 60 give position 0, while 0 to 30 and 40 to 100
        // give 40. Auto means that no run is wide enough.
        if (!inRun || !almostZero(r.left - run.right)) {
            run = r;
            inRun = true;
        } else {
            run.right = r.right;
        }
        if ((width - run.getWidth()).isAlmostZeroOrNegative(ALMOST_ZERO))
            return run.left;
    }
    return KwLength::getAuto();
}

bool RyCompoundRect::isSequential() const
{
    if (rects_.empty())
        return false;
    const Rect& first = rects_.front();
    bool horizontal = true;
    bool vertical = true;
    // Edges must match exactly here, without tolerance. A single rectangle skips the loop and
    // counts as sequential.
    for (size_t i = 1; i < rects_.size(); ++i) {
        const Rect& r = rects_[i];
        const Rect& prev = rects_[i - 1];
        horizontal = horizontal && r.top == first.top && r.bottom == first.bottom && r.left == prev.right;
        vertical = vertical && r.left == first.left && r.right == first.right && r.top == prev.bottom;
    }
    return horizontal || vertical;
}

bool RyCompoundRect::trim(KwName side)
{
    const bool topOrBottom = side == KN_top || side == KN_bottom;
    const bool leftOrRight = side == KN_left || side == KN_right;
    if (rects_.empty() || (!topOrBottom && !leftOrRight))
        return false;
    // Works on a copy, so a pair that cannot be joined leaves the region unchanged.
    std::vector<Rect> work = rects_;
    while (work.size() >= 2) {
        const Rect a = work[0];
        const Rect b = work[1];
        std::vector<Rect> joined;
        if ((a.top == b.top && a.bottom == b.bottom && a.right == b.left)
            || (a.left == b.left && a.right == b.right && a.bottom == b.top)) {
            joined.push_back(Rect(a.left, a.top, b.right, b.bottom));
        } else if (topOrBottom && a.right == b.left) {
            // Side by side, the common height is kept: (0,0,50,100) and (50,20,100,100) give
            // (0,20,100,100). Without a common height both are dropped, which can leave the list
            // empty and the result false.
            Rect band(a.left, larger(a.top, b.top), b.right, smaller(a.bottom, b.bottom));
            if (hasPositiveSize(band))
                joined.push_back(band);
        } else if (topOrBottom && a.bottom == b.top) {
            joined.push_back(a.getWidth() > b.getWidth() ? a : b);
        } else if (leftOrRight && a.bottom == b.top) {
            Rect band(larger(a.left, b.left), a.top, smaller(a.right, b.right), b.bottom);
            if (hasPositiveSize(band))
                joined.push_back(band);
        } else if (leftOrRight && a.right == b.left) {
            joined.push_back(a.getHeight() > b.getHeight() ? a : b);
        } else {
            return false;
        }
        work.erase(work.begin(), work.begin() + 2);
        work.insert(work.begin(), joined.begin(), joined.end());
    }
    rects_.swap(work);
    return rects_.size() == 1;
}

void RyCompoundRect::normalize()
{
    std::stable_sort(rects_.begin(), rects_.end(), [](const Rect& a, const Rect& b) {
        if (a.top < b.top)
            return true;
        if (b.top < a.top)
            return false;
        return a.left < b.left;
    });
}

} // namespace RynEngine
