#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynEngine/Properties/RySide.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <vector>

namespace RynGraphic {
class RyGraphicImage;
} // namespace RynGraphic

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// Views of an area through which the output side reads its border,
// background, link, bookmark and annotation values. They hold no data: an
// area is handed out as one of them only when it carries the matching
// trait, and their readers reach the area's traits through it.
class RYNENGINE_API RyBorder {
public:
    enum Corner : int32_t {
        CORNER_TOP_LEFT = 0,
        CORNER_TOP_RIGHT = 1,
        CORNER_BOTTOM_LEFT = 2,
        CORNER_BOTTOM_RIGHT = 3,
    };
    // One shadow of a box-shadow list; present once it had its horizontal
    // offset.
    struct BoxShadow {
        KwLength horizontal{0};
        KwLength vertical{0};
        KwLength blur{0};
        KwColor color;
        bool present = false;
    };
    // At most this many lengths describe one side drawn in parts, however
    // small the repeated unit: a longer pattern ends in one dash that takes
    // the rest of the side.
    static constexpr int MAX_BORDER_PART_LENGTHS = 2048;

    // The side's border width, style ("none" when unset) and colour
    // (transparent when unset or overridden by a collapsed neighbour).
    // Absolute sides are turned into the area's relative ones.
    KwLength getBorderWidth(RySide side) const;
    KwName getBorderStyle(RySide side) const;
    KwColor getBorderColor(RySide side) const;
    // The side drawn in parts: alternating dash and gap lengths along the
    // side (top and bottom from the left, left and right from the top),
    // dash first, an even count. Cleared first; false when the side has no
    // parts. Relative sides are turned into the area's absolute ones.
    bool getBorderParts(RySide side, std::vector<KwLength>& out) const;
    // The corner's horizontal (width) and vertical (height) radius; zero
    // for a square corner and for one beside a side drawn in parts.
    KwSizeT<KwLength> getBorderRadius(Corner corner) const;
    // The shadow at the index (0 = first) of the box-shadow list; without
    // a colour of its own it takes the area's colour.
    BoxShadow getBoxShadow(int index) const;
};
class RYNENGINE_API RyBackground {
public:
    KwColor getColor() const;
    // "repeat" when unset.
    KwName getRepeat() const;
    // The clip box of a layer of the background list (0 = first) and its
    // rectangle in page coordinates.
    KwName getClip(int index) const;
    KwRectT<KwLength> getClipRect(int index) const;
    KwName getOrigin(int index) const;
    KwRectT<KwLength> getOriginRect(int index) const;

    // The loaded background image; null when there is none or it failed
    // to load. The area keeps the reference.
    RynGraphic::RyGraphicImage* getGraphicImage() const;
    // The size one copy of the image is drawn at: the image's content size
    // when one is given, else its background size.
    KwLength getImageWidth() const;
    KwLength getImageHeight() const;
    // The offset of the image's top left corner inside the origin box:
    // a length as given, a percentage of the room the box leaves beside
    // the image (50% centres it).
    KwLength getPositionHorizontal() const;
    KwLength getPositionVertical() const;
    // Width and height of the image at its resolution, fitted to the
    // origin box of the layer by background-size ("contain", "cover",
    // lengths, percentages); (0, 0) without an image.
    KwSizeT<KwLength> getBackgroundSize(int index) const;

protected:
    // Loads the image background-image names (null included) and keeps it
    // on the area, dropping the one it held; called when an area begins,
    // is read from an area-tree file, or is split.
    void initGraphicImage();
    void setGraphicImage(RynGraphic::RyGraphicImage* image);
};

// The link of a link area (from fo:basic-link): where it leads and how.
class RYNENGINE_API RyLink {
public:
    // The external destination: the local path of a file URI, else the
    // URI's text.
    UnicodeString getExternalDestination() const;
    KwName getInternalDestination() const;
    // auto, gotor, launch, uri, reset or submit.
    KwName getActionType() const;
    // "true" or "false" when show-destination says new or replace, else
    // the new-window trait ("true", "false" or "none").
    KwName getNewWindow() const;
    RyLink& operator=(const RyLink&) { return *this; }

protected:
    RyLink() = default;
    RyLink(const RyLink&) = default;
    ~RyLink() = default;
};

// An entry of the document outline carried by an area.
class RYNENGINE_API RyOutlineItem {
public:
    int getLevel() const;
    UnicodeString getGroup() const;
    UnicodeString getTitle() const;
    // True unless the trait says false.
    bool getExpand() const;
    UnicodeString getExternalDestination() const;
    KwName getInternalDestination() const;
    KwName getActionType() const;
    KwName getFontStyle() const;
    KwName getFontWeight() const;
    // Transparent when unset.
    KwColor getColor() const;
    KwName getNewWindow() const;
    RyOutlineItem& operator=(const RyOutlineItem&) { return *this; }

protected:
    RyOutlineItem() = default;
    RyOutlineItem(const RyOutlineItem&) = default;
    ~RyOutlineItem() = default;
};

// An annotation (a note or a file attachment) carried by an area.
class RYNENGINE_API RyAnnotation {
public:
    UnicodeString getAnnotationType() const;
    UnicodeString getAnnotationTitle() const;
    UnicodeString getAnnotationContents() const;
    KwColor getAnnotationColor() const;
    UnicodeString getAnnotationFlags() const;
    bool getAnnotationOpen() const;
    UnicodeString getAnnotationIconName() const;
    KwLength getAnnotationPositionHorizontal() const;
    KwLength getAnnotationPositionVertical() const;
    // The trait when it is a length above 0.001 mm, else the default.
    KwLength getAnnotationWidth(KwLength defaultWidth) const;
    KwLength getAnnotationHeight(KwLength defaultHeight) const;
    UnicodeString getAnnotationFontFamily() const;
    KwLength getAnnotationFontSize() const;
    int getAnnotationFontWeight() const;
    KwName getAnnotationFontStyle() const;
    KwColor getAnnotationTextColor() const;
    KwName getAnnotationTextAlign() const;
    UnicodeString getAnnotationFileAttachment() const;
    RyAnnotation& operator=(const RyAnnotation&) { return *this; }

protected:
    RyAnnotation() = default;
    RyAnnotation(const RyAnnotation&) = default;
    ~RyAnnotation() = default;
    // Stores every annotation trait, resolved from the formatting object or
    // the defaults, as the area's own attribute, so that the area-tree file
    // carries them all.
    void finishAttributes();
};
class FObject;

// The text decoration of a text area (underline, overline, line-through,
// blink). It holds no data: the decision is stored as traits of the text
// area when the area begins, and the readers answer from those traits.
class RYNENGINE_API RyTextDecoration {
public:
    bool getBlink() const;
    bool getUnderlineScore() const;
    bool getOverlineScore() const;
    bool getThroughScore() const;
    KwColor getUnderlineScoreColor() const;
    KwColor getOverlineScoreColor() const;
    KwColor getThroughScoreColor() const;
    // The style keyword; solid when none was stored.
    KwName getUnderlineScoreStyle() const;
    KwName getOverlineScoreStyle() const;
    KwName getThroughScoreStyle() const;
    KwValue getUnderlineScoreWidth() const;
    KwValue getOverlineScoreWidth() const;
    KwValue getThroughScoreWidth() const;
    KwValue getUnderlineScorePosition() const;
    RyTextDecoration& operator=(const RyTextDecoration&) { return *this; }

protected:
    RyTextDecoration() = default;
    RyTextDecoration(const RyTextDecoration&) = default;
    ~RyTextDecoration() = default;
    // Walks from fo (or the area's own object when null) up the formatting
    // objects, nearest first, reading the decoration property name; color,
    // when given, replaces the elements' own score colour.
    void initTextDecoration(KwName name, const KwValue* color, const FObject* fo);
};

// The leader part of a leader area.
class RYNENGINE_API RyLeader {
public:
    // The leader-pattern and rule-style traits of the area, as names.
    virtual KwName getLeaderPattern() const = 0;
    virtual KwName getRuleStyle() const = 0;
    // A text pattern repeated at a leader-pattern-width wider than its
    // text: the characters of one repetition and the room each repetition
    // but the last leaves after it (0 and none for other patterns).
    virtual int32_t getRepetitionLength() const = 0;
    virtual KwLength getRepetitionGap() const = 0;
    virtual ~RyLeader() = default;
};

} // namespace RynEngine
