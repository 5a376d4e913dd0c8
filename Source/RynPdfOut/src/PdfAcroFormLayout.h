#pragma once

// Placing a push button's caption and icon: components with bounds, a
// container of them, the layouts that share the container's bounds out
// (all to each, or in a row or column with one child taking the rest), and
// the icon component that draws the icon form inside its bounds.

#include "PdfAcroFormPainter.h"

#include <memory>
#include <utility>
#include <vector>

namespace PDFAcroForm {

struct Bounds {
    float x = 0, y = 0, w = 0, h = 0;
};

class Component {
public:
    virtual ~Component() = default;
    // Width and height the component would like.
    virtual std::pair<float, float> getPreferredSize() { return { 0, 0 }; }

    Bounds bounds;
    // Takes the space that the fixed children of a row or column leave.
    bool fill = false;
};

class Container : public Component {
public:
    std::vector<Component*> children; // not owned
};

class LayoutManager {
public:
    virtual ~LayoutManager() = default;
    // Sets the bounds of every child of the container.
    virtual void layout(Container& container) = 0;
};

// Every child gets the container's bounds.
class CenterLayout : public LayoutManager {
public:
    void layout(Container& container) override;
};

// Fixed children in a row at their preferred widths and the full height,
// then the fill children with what is left; from the left edge, or from
// the right edge when fromLeft is clear.
class HorizonLayout : public LayoutManager {
public:
    explicit HorizonLayout(bool fromLeft = true) : fromLeft_(fromLeft) {}
    void layout(Container& container) override;

private:
    bool fromLeft_;
};

// The same in a column, from the bottom edge, or from the top edge when
// fromBottom is clear.
class VerticalLayout : public LayoutManager {
public:
    explicit VerticalLayout(bool fromBottom = true) : fromBottom_(fromBottom) {}
    void layout(Container& container) override;

private:
    bool fromBottom_;
};

// What an icon is drawn from.
struct IconParam {
    UnicodeString caption;
    int32_t captionPosition = 0; // PL_IconTextPosE
    PF_IconFitTD fit; // precision 5, scale always, each axis, centred
    int32_t form = 0; // the icon form; 0 none
    IconParam() { fit.alignX = fit.alignY = 0.5f; }
};

class CIconForm : public Component {
public:
    CIconForm(IconParam param, std::shared_ptr<CPainter> painter)
        : param_(std::move(param)), painter_(std::move(painter))
    {
    }
    const IconParam& param() const { return param_; }
    // The icon form scaled as the fit asks, placed by the fit's fractions
    // and clipped to the bounds; nothing with caption position 0.
    void draw();

private:
    IconParam param_;
    std::shared_ptr<CPainter> painter_;
};

} // namespace PDFAcroForm
