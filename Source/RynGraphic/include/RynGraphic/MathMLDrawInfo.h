#pragma once

#include <RynGraphic/MathMLRect.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <array>
#include <cstdint>
#include <vector>

namespace RynGraphicMathML {

class MathMLDraw;

// One stroked shape of a MathML element's draw list. Shapes are grouped
// into paths: the record that begins a path carries the path's stroke
// width, the others carry 0; the last record of a path says whether the
// path is closed and filled. The renderers read the records field by
// field; only the draw list makes and changes them.
class RYNGRAPHIC_API MathMLDrawInfo {
public:
    enum Kind : int32_t {
        LINE = 0,
        RECTANGLE = 1,
        ROUNDRECT = 2,
        ELLIPSE = 4,
        LONGDIV_ARC = 5,
        BASE = 6, // only while the base part is built
    };

    virtual ~MathMLDrawInfo();
    // Moves the shape by single-precision offsets.
    virtual void offset(float dx, float dy) = 0;

    Kind getKind() const { return kind_; }
    float getLineWidth() const { return lineWidth_; }
    const KwCommonNS::KwColor& getColor() const { return color_; }
    // The built-in name "solid".
    KwCommonNS::KwName getStyle() const { return style_; }
    bool isBeginPath() const { return beginsPath_; }
    bool isEndPath() const { return endsPath_; }
    bool isClosed() const { return closed_; }
    bool isFilled() const { return filled_; }

protected:
    explicit MathMLDrawInfo(Kind kind)
        : kind_(kind)
    {
    }
    MathMLDrawInfo(const MathMLDrawInfo&) = delete;
    MathMLDrawInfo& operator=(const MathMLDrawInfo&) = delete;

    Kind kind_ = BASE;
    float lineWidth_ = 0;
    KwCommonNS::KwColor color_;
    KwCommonNS::KwName style_ = KwCommonNS::KN_solid;
    bool beginsPath_ = false;
    bool endsPath_ = false;
    bool closed_ = false;
    bool filled_ = false;

private:
    friend class MathMLDraw;
};

// A polyline: its points in order (each segment shares its end points).
class RYNGRAPHIC_API MathMLDrawInfoLine : public MathMLDrawInfo {
public:
    static constexpr Kind KIND = LINE;
    MathMLDrawInfoLine()
        : MathMLDrawInfo(LINE)
    {
    }
    void offset(float dx, float dy) override;

    const std::vector<KwCommonNS::KwPointT<double>>& getPoints() const { return points_; }
    // Reserved for the renderers; never set.
    bool getReserved() const { return reserved_; }

private:
    friend class MathMLDraw;
    std::vector<KwCommonNS::KwPointT<double>> points_;
    bool reserved_ = false;
};

// The four edges of a shape's box as single-precision lengths.
struct MathMLDrawBox {
    KwCommonNS::KwLength left;
    KwCommonNS::KwLength top;
    KwCommonNS::KwLength right;
    KwCommonNS::KwLength bottom;

    explicit MathMLDrawBox(const MathMLRect& r);
    void offset(float dx, float dy);
};

// A rectangle; it ends its path and is closed. The fill colour is
// transparent.
class RYNGRAPHIC_API MathMLDrawInfoRectangle : public MathMLDrawInfo {
public:
    static constexpr Kind KIND = RECTANGLE;
    explicit MathMLDrawInfoRectangle(const MathMLRect& rect);
    void offset(float dx, float dy) override { box_.offset(dx, dy); }

    const KwCommonNS::KwColor& getFillColor() const { return fillColor_; }
    const MathMLDrawBox& getBox() const { return box_; }

private:
    KwCommonNS::KwColor fillColor_;
    MathMLDrawBox box_;
};

// A rectangle with round corners of a radius; it ends its path and is
// closed.
class RYNGRAPHIC_API MathMLDrawInfoRoundrect : public MathMLDrawInfo {
public:
    static constexpr Kind KIND = ROUNDRECT;
    MathMLDrawInfoRoundrect(const MathMLRect& rect, double radius);
    void offset(float dx, float dy) override { box_.offset(dx, dy); }

    const MathMLDrawBox& getBox() const { return box_; }
    float getRadius() const { return radius_; }

private:
    MathMLDrawBox box_;
    float radius_;
};

// The ellipse inscribed in a box; a path of its own unless it follows a
// record that begins a path.
class RYNGRAPHIC_API MathMLDrawInfoEllipse : public MathMLDrawInfo {
public:
    static constexpr Kind KIND = ELLIPSE;
    explicit MathMLDrawInfoEllipse(const MathMLRect& rect);
    void offset(float dx, float dy) override { box_.offset(dx, dy); }

    const MathMLDrawBox& getBox() const { return box_; }

private:
    MathMLDrawBox box_;
};

// The arc of a long division through three points; the renderers decide
// the curve.
class RYNGRAPHIC_API MathMLDrawInofLongdivArc : public MathMLDrawInfo {
public:
    static constexpr Kind KIND = LONGDIV_ARC;
    using Points = std::array<KwCommonNS::KwPointT<KwCommonNS::KwLength>, 3>;
    explicit MathMLDrawInofLongdivArc(const Points& points);
    void offset(float dx, float dy) override;

    const Points& getPoints() const { return points_; }
    int32_t getPointCount() const { return static_cast<int32_t>(points_.size()); }

private:
    Points points_;
};

// The record as the class its kind names, or null: how the renderers
// turn a record into its class.
template <class T>
const T* mathMLDrawInfoCast(const MathMLDrawInfo* info)
{
    return info && info->getKind() == T::KIND ? static_cast<const T*>(info) : nullptr;
}

} // namespace RynGraphicMathML
