#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <cstdint>

namespace KwCommonNS {

// A direction of progression.
enum KwDirection : int32_t {
    KW_DIR_LR = 0, // left to right
    KW_DIR_RL = 1, // right to left
    KW_DIR_TB = 2, // top to bottom
    KW_DIR_BT = 3, // bottom to top
};

// A reference orientation or glyph orientation in degrees.
class KWCOMMON_API KwOrientation {
public:
    KwOrientation(int32_t degrees = 0)
        : deg_(degrees)
    {
    }
    int32_t getDegrees() const { return deg_; }
    // The angle in 0 to 359.
    int32_t getNormalized() const { return ((deg_ % 360) + 360) % 360; }
    // 90 or 270 (also -90, -270, 450, ...).
    bool isPerpendicular() const
    {
        int32_t n = getNormalized();
        return n == 90 || n == 270;
    }
    bool operator==(KwOrientation o) const { return getNormalized() == o.getNormalized(); }
    bool operator!=(KwOrientation o) const { return !(*this == o); }

private:
    int32_t deg_;
};

// One of eight writing modes, by index:
//   0 lr-tb, 1 rl-tb, 2 tb-rl, 3 bt-rl, 4 lr-bt, 5 rl-bt, 6 tb-lr, 7 bt-lr.
// Bit 0: the inline progression is reversed (right-to-left or
// bottom-to-top); bit 1: vertical text; bit 2: the block progression is
// reversed (bottom-to-top, or left-to-right for vertical text).
class KWCOMMON_API KwWritingMode {
public:
    // An index 0-7; others give lr-tb.
    KwWritingMode(int32_t index = 0)
        : index_(index >= 0 && index < 8 ? index : 0)
    {
    }
    // A writing-mode name: the eight names above, "lr", "rl", "tb" (lr-tb,
    // rl-tb, tb-rl), "horizontal-tb", "vertical-rl", "vertical-lr"; other
    // names give lr-tb.
    explicit KwWritingMode(KwName name);
    // A block flow or a writing-mode name combined with a direction ("ltr"
    // or "rtl"; other names keep the inline direction the first name
    // gives). Two-letter words are block flows here: "tb" gives lr-tb or
    // rl-tb, "bt" lr-bt or rl-bt, "rl" tb-rl or bt-rl, "lr" tb-lr or bt-lr.
    KwWritingMode(KwName blockFlowOrMode, KwName direction);

    int32_t getIndex() const { return index_; }
    // "lr-tb" ... "bt-lr".
    KwName getName() const;
    // "rtl" when the inline progression is reversed, else "ltr".
    KwName getDirectionName() const;

    bool isVerticalText() const { return (index_ & 2) != 0; }
    bool isHorizontalText() const { return (index_ & 2) == 0; }
    bool isLTR() const { return (index_ & 1) == 0; }
    bool isRtlOrBtt() const { return (index_ & 1) != 0; }

    KwDirection getInlineProgressionDirection() const;
    KwDirection getBlockProgressionDirection() const;
    // The direction superscripts shift to: opposite to the block
    // progression.
    KwDirection getShiftDirection() const;
    bool isBlockProgressionReversed() const { return (index_ & 4) != 0; }

    // True when the inline axes of the two modes are perpendicular once this
    // mode is turned by the orientation.
    bool isPerpendicularTo(KwWritingMode other, KwOrientation orientation) const;
    // The direction pages follow each other in: KW_DIR_RL for modes whose
    // lines or blocks progress right to left (rl-tb, rl-bt, tb-rl, bt-rl),
    // else KW_DIR_LR.
    KwDirection getPagingDirection() const;
    // "odd"/"even" to "right"/"left" for this paging direction (odd pages
    // are right-hand pages when pages progress left to right); other names
    // are returned unchanged.
    KwName oddEven2leftRight(KwName oddEven) const;
    // The inverse of oddEven2leftRight.
    KwName leftRight2oddEven(KwName leftRight) const;

    bool operator==(KwWritingMode o) const { return index_ == o.index_; }
    bool operator!=(KwWritingMode o) const { return index_ != o.index_; }

private:
    int32_t index_;
};

} // namespace KwCommonNS
