#pragma once

// The areas of graphics: the inline viewport of a graphic and the graphic area
// inside it.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API GraphicViewportArea : public InlineViewportArea {
    RY_AREA(GraphicViewportArea, InlineViewportArea)
    // Dimension ranges from the object's inline- and block-progression
    // dimensions; the graphic area inside fits itself into them.
    void begin() override;
    void finish() override;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float x, float y)
    {
        scaleX_ = x;
        scaleY_ = y;
    }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

// The reference area inside a graphic viewport that carries the graphic:
// its dimensions are the graphic's content size, its offsets place it in
// the viewport by text-align and display-align (BlockLayout/GraphicAreas).
class RYNENGINE_API GraphicArea : public AbsoluteReferenceArea {
    RY_AREA(GraphicArea, AbsoluteReferenceArea)
    bool isGraphic() const override { return true; }
    RynGraphic::RyGraphicImage* getGraphicImage() const override;
    // Loads and sizes the graphic, then fits it into its viewport: the
    // viewport grows within its maximum, the graphic is aligned in it, and
    // an overflow is reported where the overflow property asks for it.
    void begin() override;
    // Loads the graphic of the src (or what a saved tree kept) and keeps
    // it, releasing the one before.
    void loadSourceGraphic() override;
    // A source that replaces src (one page of a multi-page source).
    const UnicodeString& getSourceOverride() const { return source_; }
    void setSourceOverride(const UnicodeString& source) { source_ = source; }
    // Space between the viewport's edges and the graphic (before, after,
    // start, end).
    KwLength getGraphicOffset(RySide side) const;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    // Aligns the graphic on one axis of the viewport; true when the
    // graphic still sticks out.
    bool fitAxis(Area* viewport, bool block);

    KwPtr<KwRCObject> graphic_;
    UnicodeString source_;
    KwLength offsets_[4] = { KwLength(0), KwLength(0), KwLength(0), KwLength(0) };
};

} // namespace RynEngine
