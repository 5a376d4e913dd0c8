// fo:inline and fo:inline-container: the inline area of an fo:inline (or
// the anchor of a footnote citation), and the content model of an
// fo:inline-container, whose layout steps are in
// BlockLayout/FOInlineContainerFormat.cpp.
#include "FOTree/FOInlineElements.h"
#include "FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

// The group identifiers are cast to KwNameEnum so that groups and single properties can both be
// handed over as a KwNameList.
constexpr KwNameEnum inlineGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY),  KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_FONT),
    KwNameEnum(FP_GROUP_MARGIN_INLINE), KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum inlineProps[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift,
    KN_block_progression_dimension, KN_color, KN_dominant_baseline, KN_height, KN_id,
    KN_inline_progression_dimension, KN_keep_together, KN_keep_with_next, KN_keep_with_previous,
    KN_line_height, KN_text_decoration, KN_visibility, KN_width, KN_wrap_option,
    KN_usage_context_of_suppress_at_line_break, KN_kwr_inline_annotation,
};

constexpr KwNameEnum containerGroups[] = {
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_INLINE),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum containerProps[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift,
    KN_block_progression_dimension, KN_clip, KN_display_align, KN_dominant_baseline, KN_height,
    KN_id, KN_inline_progression_dimension, KN_keep_together, KN_keep_with_next,
    KN_keep_with_previous, KN_line_height, KN_overflow, KN_reference_orientation, KN_width,
    KN_writing_mode,
};

// The result says whether the child is a marker at all; valid is written only in that case.
// Markers must come before other content: marker, marker, text passes, while a marker that follows
// text gets valid = false.
bool markerPlacement(const KwNode* child, const KwNode* previous, bool* valid)
{
    if (!isFONamed(child, KN_marker))
        return false;
    *valid = !previous || isFONamed(previous, KN_marker);
    return true;
}

} // namespace

// --- fo:inline -------------------------------------------------------------------

FOInline::~FOInline() = default;

KwNameList FOInline::getPropertyGroups() const
{
    return KwNameList(inlineGroups);
}

KwNameList FOInline::getSpecificProperties() const
{
    return KwNameList(inlineProps);
}

bool FOInline::isValidChild(KwNode* child, KwNode* previous) const
{
    bool valid = false;
    if (markerPlacement(child, previous, &valid))
        return valid;
    return child->isInline() || child->isBlock() || child->isNeutral() || child->isText() ||
           isUnbuiltElement(child);
}

// Leaves its area on the context's stack so that the content formatted next goes into it;
// finishFormat takes it off again.
void FOInline::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    // A footnote citation stays in its line as a plain inline area: an
    // anchor area is stacked as an empty point, which would lose the
    // citation's text and break the line around it.
    KwPtr<Area> area = createArea(KwName(KN_InlineArea), ctx->getCurrentArea());
    if (!area)
        return;
    // The area has to exist before this look-up, because it is passed along as the area the value
    // is computed for.
    const RyLengthRange ipd(getComputedProperty(FPName(KN_inline_progression_dimension), area.get()));
    area->setIPDimRange(ipd);
    // A given width also keeps the content together; with auto only the range is set and the area
    // can still be divided.
    if (!ipd.isAuto()) {
        area->setFlag(AreaFlag::IPDIM_SPECIFIED, true);
        area->setFlag(AreaFlag::KEEP_TOGETHER, true);
    }
    // The block direction is handled alike, except that a given height does not ask for the
    // content to be kept together.
    const RyLengthRange bpd(getComputedProperty(FPName(KN_block_progression_dimension), area.get()));
    area->setBPDimRange(bpd);
    if (!bpd.isAuto())
        area->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    // The push comes last, so the early returns above leave the stack as it was.
    ctx->pushArea(area.get());
}

void FOInline::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    Area* cur = ctx->getCurrentArea();
    // format may have returned without pushing. Popping unconditionally would then remove an area
    // that belongs to an enclosing object, so the area's generator is checked first.
    if (cur && cur->getGeneratedBy() == this)
        ctx->popArea();
}

// --- fo:inline-container --------------------------------------------------------

FOInlineContainer::~FOInlineContainer() = default;

// U+FFFC is Unicode's object replacement character: the container counts as a single character in
// the text around it, whatever it holds.
UnicodeString FOInlineContainer::getText() const
{
    return UnicodeString(char16_t(0xFFFC));
}

KwNameList FOInlineContainer::getPropertyGroups() const
{
    return KwNameList(containerGroups);
}

KwNameList FOInlineContainer::getSpecificProperties() const
{
    return KwNameList(containerProps);
}

// Unlike fo:inline, there is no test here that admits inline children or text; content has to come
// wrapped in blocks.
bool FOInlineContainer::isValidChild(KwNode* child, KwNode* previous) const
{
    bool valid = false;
    if (markerPlacement(child, previous, &valid))
        return valid;
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

} // namespace RynEngine
