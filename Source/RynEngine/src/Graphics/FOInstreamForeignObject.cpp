// fo:instream-foreign-object: accepts one foreign root and makes the graphic
// viewport and graphic area that will show it.
#include "FOInstreamForeignObject.h"
#include "FOTree/FONodeTests.h"
#include "FOTree/FOText.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Properties/RyLengthRange.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum groups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_INLINE),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// The same properties as fo:external-graphic except src: the graphic comes from the child markup,
// not from a reference.
constexpr KwNameEnum props[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift,
    KN_block_progression_dimension, KN_clip, KN_content_height, KN_content_type,
    KN_content_width, KN_display_align, KN_dominant_baseline, KN_height, KN_id,
    KN_inline_progression_dimension, KN_keep_with_next, KN_keep_with_previous, KN_line_height,
    KN_overflow, KN_scaling, KN_scaling_method, KN_text_align, KN_width,
    KN_allowed_height_scale, KN_allowed_width_scale,
};

// Answers false for null too, so checkChild tests for a missing child separately.
bool isBlankTextNode(const KwNode* n)
{
    return n && n->isText() && FOText::isWhiteSpaceOnly(n->getNodeValue());
}

// A content extent given as an absolute length, else the viewport's.
RyLengthRange contentExtent(const FObject* fo, KwNameEnum property, const RyLengthRange& viewport)
{
    // A content-width of 50pt gives a range made of 50pt, whatever the viewport's range; a value
    // that is not an absolute length, such as auto, falls back to the viewport's.
    const KwValue v = fo->getComputedProperty(FPName(property));
    return v.isAbsoluteLength() ? RyLengthRange(v.getLengthValue()) : viewport;
}

} // namespace

FOInstreamForeignObject::~FOInstreamForeignObject() = default;

UnicodeString FOInstreamForeignObject::getText() const
{
    // U+FFFC, the Unicode object replacement character, stands for the whole graphic as one
    // character of text.
    return UnicodeString(char16_t(0xFFFC));
}

KwNameList FOInstreamForeignObject::getPropertyGroups() const
{
    return KwNameList(groups);
}

KwNameList FOInstreamForeignObject::getSpecificProperties() const
{
    return KwNameList(props);
}

bool FOInstreamForeignObject::checkChild(KwNode* child)
{
    const KwName ns = child->getNamespaceUri();
    // An element without a namespace does not count as foreign; it goes to the base class check,
    // as text and formatting objects do.
    const bool foreign = child->isElementNode() && !child->isFO() && !ns.isEmpty()
        && ns != KN_ns_xslfo && ns != KN_ns_extension;
    if (!foreign)
        return FObject::checkChild(child);
    KwNode* last = getLastChild();
    // acceptsText allows text only while there are no children, so a blank last child lies before
    // the root, not after one.
    if (!last || isBlankTextNode(last))
        return true;
    // A second root would go without a word otherwise: the tree drops
    // foreign elements that no formatting object takes silently.
    reportError(10758, child->getNodeName(), last->getNodeName(), getNodeName());
    return false;
}

void FOInstreamForeignObject::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    // Drops blank text ahead of the root. The first child is read afresh on each pass, because the
    // one before has been removed.
    while (KwNode* first = getFirstChild()) {
        if (!isBlankTextNode(first))
            break;
        removeChild(first);
    }
    if (Area* parent = ctx->getCurrentArea()) {
        KwPtr<Area> viewport = createArea(KwName(KN_GraphicViewportArea), parent);
        if (viewport) {
            // The viewport is opened before its ranges are read below, since its begin() sets them
            // from the object's dimensions.
            ctx->pushArea(viewport.get());
            KwPtr<Area> graphic = createArea(KwName(KN_GraphicArea), viewport.get());
            if (graphic) {
                // Both ranges must be set before pushArea opens the graphic area: opening it loads
                // the graphic, and the sizing rules read these ranges.
                graphic->setIPDimRange(
                    contentExtent(this, KN_content_width, viewport->getIPDimRange()));
                graphic->setBPDimRange(
                    contentExtent(this, KN_content_height, viewport->getBPDimRange()));
                ctx->pushArea(graphic.get());
            }
        }
    }
    // The foreign elements are the graphic's, not formatting objects.
    ctx->previousNodeFrom(this, true);
}

void FOInstreamForeignObject::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    // Closes the graphic area, then the viewport, and stops at an area that another object
    // generated.
    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != this)
            break;
        ctx->popArea();
        // If the pop left the same area current, the loop would never end.
        if (ctx->getCurrentArea() == cur)
            break;
    }
}

} // namespace RynEngine
