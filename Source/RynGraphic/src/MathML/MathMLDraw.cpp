/*
 * Collects what an element draws, in three separate stores: outline records in drawInfos_, filled
 * polygons in fillDraws_, and one optional long division shape. Outline records form paths.
 * pathPending_ says that the next record begins a path, and appendDrawInfo() then gives that
 * record the line width; finishPath() marks the last record as the end and sets the flag again.
 * offset() moves all three stores together.
 */
#include <RynGraphic/MathMLDraw.h>

#include <cmath>

namespace RynGraphicMathML {

using KwCommonNS::KwLength;
using KwCommonNS::KwPointT;

MathMLDraw::~MathMLDraw()
{
    removeAllDraw();
}

// Only the record that begins a path takes the width. For later records of the same path the
// argument is ignored.
void MathMLDraw::appendDrawInfo(std::unique_ptr<MathMLDrawInfo> record, double width)
{
    if (pathPending_) {
        record->lineWidth_ = static_cast<float>(width);
        record->beginsPath_ = true;
        pathPending_ = false;
    }
    drawInfos_.push_back(std::move(record));
}

void MathMLDraw::appendDrawLine(const MathMLPoint& p1, const MathMLPoint& p2, double width)
{
    MathMLDrawInfo* last = lastDrawInfo();
    // Continues an open polyline by its new end point alone, so p1 must equal the previous end and
    // the width is not used. Lines (0,0)-(4,0) and (4,0)-(4,3) become one record of three points.
    if (last && !last->endsPath_ && last->kind_ == MathMLDrawInfo::LINE) {
        static_cast<MathMLDrawInfoLine*>(last)->points_.push_back(p2);
        return;
    }
    auto line = std::make_unique<MathMLDrawInfoLine>();
    line->points_.push_back(p1);
    line->points_.push_back(p2);
    appendDrawInfo(std::move(line), width);
}

void MathMLDraw::appendRectangle(const MathMLRect& rect, double width)
{
    appendDrawInfo(std::make_unique<MathMLDrawInfoRectangle>(rect), width);
}

void MathMLDraw::appendRoundrect(const MathMLRect& rect, double radius, double width)
{
    appendDrawInfo(std::make_unique<MathMLDrawInfoRoundrect>(rect, radius), width);
}

void MathMLDraw::appendCircle(const MathMLRect& rect, double width)
{
    auto ellipse = std::make_unique<MathMLDrawInfoEllipse>(rect);
    // An ellipse after a record that begins a path joins that path.
    const MathMLDrawInfo* last = lastDrawInfo();
    if (last && last->beginsPath_)
        ellipse->beginsPath_ = false;
    // With pathPending_ set, appendDrawInfo() turns beginsPath_ on again, so an ellipse after a
    // finished path still begins its own.
    appendDrawInfo(std::move(ellipse), width);
}

void MathMLDraw::appendLongdivCArc(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3,
    double width)
{
    const auto length = [](const MathMLPoint& p) {
        return KwPointT<KwLength>(KwLength::fromPoints(static_cast<float>(p.x)),
            KwLength::fromPoints(static_cast<float>(p.y)));
    };
    auto arc = std::make_unique<MathMLDrawInofLongdivArc>(
        MathMLDrawInofLongdivArc::Points { length(p1), length(p2), length(p3) });
    // Begins a path of its own on an empty list or after a record that
    // ends its path, like every other record.
    const MathMLDrawInfo* last = lastDrawInfo();
    arc->beginsPath_ = !last || last->endsPath_;
    appendDrawInfo(std::move(arc), width);
}

// Flags are only raised here, never cleared, so endPath() after a rectangle leaves it closed. On
// an empty list nothing changes, pathPending_ included.
void MathMLDraw::finishPath(bool closed, bool filled)
{
    MathMLDrawInfo* last = lastDrawInfo();
    if (!last)
        return;
    last->endsPath_ = true;
    if (closed)
        last->closed_ = true;
    if (filled)
        last->filled_ = true;
    pathPending_ = true;
}

void MathMLDraw::endPath()
{
    finishPath(false, false);
}

void MathMLDraw::closePath()
{
    finishPath(true, false);
}

void MathMLDraw::closeAndFillPath()
{
    finishPath(true, true);
}

void MathMLDraw::appendFillDraw(const MathMLPolygon& points)
{
    fillDraws_.push_back(points);
}

// Turns a line into a filled four-cornered polygon, so it goes to fillDraws_ and takes no part in
// the paths. A line without thickness or length adds nothing.
void MathMLDraw::appendLine(const MathMLPoint& p1, const MathMLPoint& p2, double thickness)
{
    if (thickness == 0 || p1 == p2)
        return;
    // Orders the ends from left to right, which keeps the angle below within a quarter turn of the
    // x axis. Ends with equal x stay in the given order.
    const MathMLPoint& a = p2.x < p1.x ? p2 : p1;
    const MathMLPoint& b = p2.x < p1.x ? p1 : p2;
    const double h = thickness / 2;
    MathMLPolygon polygon;
    polygon.reserve(4);
    // Upright and level lines are built without trigonometry, so their edges stay exactly parallel
    // to the axes. A line (0,0)-(10,0) of thickness 2 has corners (0,-1), (10,-1), (10,1), (0,1).
    if (a.x == b.x) {
        polygon = { { a.x - h, a.y }, { b.x + h, a.y }, { b.x + h, b.y }, { a.x - h, b.y } };
    } else if (a.y == b.y) {
        polygon = { { a.x, a.y - h }, { b.x, a.y - h }, { b.x, b.y + h }, { a.x, b.y + h } };
    } else {
        // The line's frame: along it from A, and across it by half the
        // thickness to either side.
        const double theta = std::atan2(b.y - a.y, b.x - a.x);
        const double c = std::cos(theta), s = std::sin(theta);
        // For (0,0)-(3,4) the cosine is 0.6, the sine 0.8 and the length 1.8 + 3.2 = 5. With
        // thickness 2 the first corner, at(0, -1), is (0.8, -0.6).
        const double length = (b.x - a.x) * c + (b.y - a.y) * s;
        const auto at = [&](double u, double v) { return MathMLPoint(a.x + u * c - v * s, a.y + u * s + v * c); };
        polygon = { at(0, -h), at(length, -h), at(length, h), at(0, h) };
    }
    fillDraws_.push_back(std::move(polygon));
}

void MathMLDraw::setLongdiv(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3, double width)
{
    // There is one such shape at a time; a later call replaces it.
    longdiv_ = Longdiv { p1, p2, p3, width };
}

void MathMLDraw::offset(double dx, double dy)
{
    for (MathMLPolygon& polygon : fillDraws_) {
        for (MathMLPoint& p : polygon) {
            p.x += dx;
            p.y += dy;
        }
    }
    if (longdiv_) {
        for (MathMLPoint* p : { &longdiv_->start, &longdiv_->middle, &longdiv_->end }) {
            p->x += dx;
            p->y += dy;
        }
    }
    // Holds the latest shift, not the sum of all shifts. The records move by these
    // single-precision values, the polygons above by the doubles.
    drawOffsetX_ = static_cast<float>(dx);
    drawOffsetY_ = static_cast<float>(dy);
    for (auto& record : drawInfos_)
        record->offset(drawOffsetX_, drawOffsetY_);
}

void MathMLDraw::removeAllDraw()
{
    fillDraws_.clear();
    drawInfos_.clear();
    // An emptied list has no open path: its next record must begin one, or
    // a new layout of the element would draw that path without its width.
    pathPending_ = true;
}

const MathMLDrawInfo* MathMLDraw::getDrawInfo(int32_t index) const
{
    if (index < 0 || index >= getNumberOfDrawInfo())
        return nullptr;
    return drawInfos_[static_cast<size_t>(index)].get();
}

const MathMLPolygon* MathMLDraw::getFillDraw(int32_t index) const
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // rejects both ends. The pointer returned leads into the list and must not be kept past
    // removeAllDraw().
    if (static_cast<uint32_t>(index) >= fillDraws_.size())
        return nullptr;
    return &fillDraws_[static_cast<size_t>(index)];
}

void MathMLDraw::getLongdiv(MathMLPoint* p1, MathMLPoint* p2, MathMLPoint* p3, double* width) const
{
    // Without a stored shape the values of a default Longdiv are handed out. Null pointers are
    // skipped, so a caller can ask for single values.
    const Longdiv none;
    const Longdiv& l = longdiv_ ? *longdiv_ : none;
    if (p1)
        *p1 = l.start;
    if (p2)
        *p2 = l.middle;
    if (p3)
        *p3 = l.end;
    if (width)
        *width = l.width;
}

} // namespace RynGraphicMathML
