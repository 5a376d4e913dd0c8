#pragma once

namespace RynGraphicMathML {

// The scale of a MathML text run: horizontal scale, vertical scale and
// rotation, each 1 when neutral. Copied by value; the area keeps one per
// text run and the renderers read it back.
class MathMLScale {
public:
    MathMLScale() = default;
    MathMLScale(double x, double y, double r)
        : scaleX_(x)
        , scaleY_(y)
        , rotate_(r)
    {
    }

    double getScaleX() const { return scaleX_; }
    double getScaleY() const { return scaleY_; }
    double getRotate() const { return rotate_; }
    void setScaleX(double x) { scaleX_ = x; }
    void setScaleY(double y) { scaleY_ = y; }
    void setRotate(double r) { rotate_ = r; }
    void setScale(double x, double y, double r)
    {
        scaleX_ = x;
        scaleY_ = y;
        rotate_ = r;
    }

    // All three neutral.
    bool isNop() const { return scaleX_ == 1 && scaleY_ == 1 && rotate_ == 1; }
    // Any of the three not neutral.
    bool isEffective() const { return !isNop(); }
    bool isScalingX() const { return scaleX_ != 1; }
    bool isScalingY() const { return scaleY_ != 1; }
    bool isRotate() const { return rotate_ != 1; }

private:
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotate_ = 1;
};

} // namespace RynGraphicMathML
