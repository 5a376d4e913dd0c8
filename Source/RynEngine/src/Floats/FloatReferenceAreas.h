#pragma once

// The areas of floats: the before floats and the before-float reference area
// that holds them, the float viewport, and the reference areas of relative and
// absolute floats.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API BeforeFloatArea : public BlockArea {
    RY_AREA(BeforeFloatArea, BlockArea)
    // The area in the flow the float belongs to; null for the continued
    // part of a float split earlier. Held, so that it outlives a discard.
    Area* getAnchorArea() const { return anchor_.get(); }
    void setAnchorArea(Area* anchor) { anchor_ = KwPtr<Area>(anchor); }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    int32_t word_ = 0;
    KwPtr<Area> anchor_;
};

class RYNENGINE_API FloatViewportArea : public AbsoluteViewportArea {
    RY_AREA(FloatViewportArea, AbsoluteViewportArea)
};

class RYNENGINE_API BeforeFloatReferenceArea : public FlowReferenceArea {
    RY_AREA(BeforeFloatReferenceArea, FlowReferenceArea)
    // The parent's number, one more when it follows another before-float
    // area.
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
    // Restacks the floats from the top and takes their extent.
    void refinish() override;
    void finish() override;
};

class RYNENGINE_API FloatReferenceArea : public FlowReferenceArea {
    RY_AREA_BASE(FloatReferenceArea, FlowReferenceArea)
    KwName getAreaLocalName() const override { return KwName(KN_FloatReferenceArea); }
    bool isFloat() const override { return true; }
    bool isFlowRootReferenceArea() const override { return true; }
    bool isColumnFlowReferenceArea() const override { return false; }
    bool takesParentWritingMode() const override { return true; }
    void noteDiscarded() override;
    virtual bool isRelativeFloat() const = 0;
    // Absolutely placed floats never intrude into floats.
    bool hasAbsoluteFloatArea(const Area* area) const override;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwPtr<KwRCObject> link_;
    KwLength length_{0};
    int32_t word_ = 0;
};

class RYNENGINE_API RelativeFloatArea : public FloatReferenceArea {
    RY_AREA(RelativeFloatArea, FloatReferenceArea)
    KwLength* getIntrusionAdjustment() override { return intrusion_; }
    KwLength getIntrusionAdjustment(RySide side) const override;
    bool isFitInnerContents() const override { return true; }
    bool isRelativeFloat() const override { return true; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwLength intrusion_[2] = {KwLength::getAuto(), KwLength::getAuto()};
};

class RYNENGINE_API AbsoluteFloatArea : public FloatReferenceArea {
    RY_AREA(AbsoluteFloatArea, FloatReferenceArea)
    // Outside CSS always; a CSS float only for the page footnote and
    // side-note areas.
    bool canHaveBorder() const override { return !isCSS(); }
    bool canHavePadding() const override { return !isCSS(); }
    bool canHaveBackground() const override { return !isCSS(); }
    bool isRelativeFloat() const override { return false; }
};

} // namespace RynEngine
