#pragma once

#include <RynGraphic/MathMLArea.h>
#include <RynGraphic/MathMLDrawInfo.h>
#include <RynGraphic/RynGraphicExport.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace RynGraphicMathML {

// A filled polygon: its points in order.
using MathMLPolygon = std::vector<MathMLPoint>;

// The shapes of one MathML element in its layout space (ems, y downward):
// stroked draw-info records grouped into paths, filled polygons, and at
// most one long-division record. Layout appends; the element moves the
// list with itself; the renderers read it afterwards and only borrow what
// it owns.
//
// Paths: the next record appended begins a path while the path-pending
// flag is set (on a new or emptied list, and after endPath, closePath and
// closeAndFillPath); it takes the width given to its append and clears
// the flag. Later records of the path keep the width 0.
class RYNGRAPHIC_API MathMLDraw {
public:
    MathMLDraw() = default;
    MathMLDraw(const MathMLDraw&) = delete;
    MathMLDraw& operator=(const MathMLDraw&) = delete;
    virtual ~MathMLDraw();

    // A segment: continues the last record when it is an open line (p1 is
    // then taken to be its last point and only p2 is added), else starts a
    // new line record with both points.
    void appendDrawLine(const MathMLPoint& p1, const MathMLPoint& p2, double width);
    void appendRectangle(const MathMLRect& rect, double width);
    void appendRoundrect(const MathMLRect& rect, double radius, double width);
    // The ellipse inscribed in rect.
    void appendCircle(const MathMLRect& rect, double width);
    void appendLongdivCArc(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3,
        double width);
    // Finish the path of the last record; nothing on an empty list.
    void endPath();
    void closePath();
    void closeAndFillPath();

    // A copy of a polygon.
    void appendFillDraw(const MathMLPolygon& points);
    // A thick straight line as a filled four-point polygon; nothing for a
    // thickness of 0 or equal end points.
    void appendLine(const MathMLPoint& p1, const MathMLPoint& p2, double thickness);

    // Replaces the long-division record.
    void setLongdiv(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3, double width);

    // Moves every shape; the draw offset becomes (dx, dy) in single
    // precision, replacing the previous one.
    void offset(double dx, double dy);
    void offset(const MathMLSize& size) { offset(size.width, size.height); }

    // Deletes every record and polygon; the long-division record and the
    // draw offset stay, and the next record begins a path.
    void removeAllDraw();
    void clearAll() { removeAllDraw(); }

    int32_t getNumberOfDrawInfo() const { return static_cast<int32_t>(drawInfos_.size()); }
    // Null for an index out of range.
    const MathMLDrawInfo* getDrawInfo(int32_t index) const;
    // Polygon index; null for an index out of range (negative included):
    // the renderers read from 0 until null.
    const MathMLPolygon* getFillDraw(int32_t index) const;
    bool hasLongdiv() const { return longdiv_.has_value(); }
    // Copies the long-division record out; zero points and width without one.
    void getLongdiv(MathMLPoint* p1, MathMLPoint* p2, MathMLPoint* p3, double* width) const;
    float getDrawOffsetX() const { return drawOffsetX_; }
    float getDrawOffsetY() const { return drawOffsetY_; }

private:
    struct Longdiv {
        MathMLPoint start;
        MathMLPoint middle;
        MathMLPoint end;
        double width = 0;
    };

    void appendDrawInfo(std::unique_ptr<MathMLDrawInfo> record, double width);
    MathMLDrawInfo* lastDrawInfo() const { return drawInfos_.empty() ? nullptr : drawInfos_.back().get(); }
    void finishPath(bool closed, bool filled);

    std::vector<MathMLPolygon> fillDraws_;
    std::optional<Longdiv> longdiv_;
    float drawOffsetX_ = 0;
    float drawOffsetY_ = 0;
    bool pathPending_ = true;
    std::vector<std::unique_ptr<MathMLDrawInfo>> drawInfos_;
};

} // namespace RynGraphicMathML
