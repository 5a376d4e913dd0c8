// fo:block: its content model and properties. Its layout steps, opening a
// block area and closing it with its last line, are in
// BlockLayout/FOBlockFormat.cpp.
#include "FOTree/FOBlockElements.h"

#include "FONodeTests.h"

#include "FOTree/FOPlaceholders.h"

namespace RynEngine {

namespace {

constexpr KwNameEnum blockGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_FONT),
    KwNameEnum(FP_GROUP_HYPHENATION), KwNameEnum(FP_GROUP_MARGIN_BLOCK),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum blockProps[] = {
    KN_break_after, KN_break_before, KN_color, KN_text_depth, KN_text_altitude,
    KN_hyphenation_keep, KN_hyphenation_ladder_count, KN_id, KN_intrusion_displace,
    KN_keep_together, KN_keep_with_next, KN_keep_with_previous, KN_last_line_end_indent,
    KN_linefeed_treatment, KN_line_height, KN_line_height_shift_adjustment,
    KN_line_stacking_strategy, KN_orphans, KN_white_space_treatment, KN_span, KN_text_align,
    KN_text_align_last, KN_text_indent, KN_visibility, KN_white_space_collapse, KN_widows,
    KN_wrap_option, KN_clear,
};


} // namespace

bool isUnbuiltElement(const KwNode* n)
{
    return kw_cast<const FOPlaceholder>(n) || kw_cast<const KWROPlaceholder>(n);
}

FOBlock::~FOBlock() = default;

UnicodeString FOBlock::getText() const
{
    return UnicodeString(char16_t(0x000A));
}

KwNameList FOBlock::getPropertyGroups() const
{
    return KwNameList(blockGroups);
}

KwNameList FOBlock::getSpecificProperties() const
{
    return KwNameList(blockProps);
}

bool FOBlock::isValidChild(KwNode* child, KwNode* previous) const
{
    // Markers lead; an initial-property-set may follow them; neither may
    // follow other content.
    if (isFONamed(child, KN_marker) || isFONamed(child, KN_initial_property_set))
        return !previous || isFONamed(previous, KN_marker);
    return child->isInline() || child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

} // namespace RynEngine
