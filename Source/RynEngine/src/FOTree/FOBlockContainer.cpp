// fo:block-container: its content model and properties, the keep and
// column count it gives up, and the snapshot it is laid out again from. Its
// layout steps are in BlockLayout/FOBlockContainerFormat.cpp, its column
// steps in Columns/BlockContainerColumns.cpp.
#include "FOTree/FOBlockElements.h"

#include "FONodeTests.h"

#include "Formatter/RyIdAreaMap.h"

namespace RynEngine {

namespace {

constexpr KwNameEnum containerGroups[] = {
    KwNameEnum(FP_GROUP_ABSOLUTE_POSITION),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_MARGIN_BLOCK),
};

constexpr KwNameEnum containerProps[] = {
    KN_block_progression_dimension, KN_break_after, KN_break_before, KN_clip, KN_display_align,
    KN_height, KN_id, KN_inline_progression_dimension, KN_intrusion_displace, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_overflow, KN_reference_orientation, KN_span,
    KN_width, KN_writing_mode, KN_z_index, KN_clear,
};

} // namespace

FOBlockContainer::~FOBlockContainer() = default;

// The text of a container is the single character U+2029, the Unicode paragraph separator, where a
// block answers a line feed.
UnicodeString FOBlockContainer::getText() const
{
    return UnicodeString(char16_t(0x2029));
}

KwNameList FOBlockContainer::getPropertyGroups() const
{
    return KwNameList(containerGroups);
}

KwNameList FOBlockContainer::getSpecificProperties() const
{
    return KwNameList(containerProps);
}

// Both overrides match on the local name alone and ignore the area. Once columnsGivenUp_ is set, a
// caller such as columnCountOf() reads 1 whatever count was specified.
KwValue FOBlockContainer::getComputedProperty(FPName name, const Area* area) const
{
    if (keepGivenUp_ && name.getLocalName() == KN_keep_together)
        return KwValue(KwName(KN_auto));
    if (columnsGivenUp_ && name.getLocalName() == KN_column_count)
        return KwValue(int32_t(1));
    return FObject::getComputedProperty(name, area);
}

bool FOBlockContainer::isValidChild(KwNode* child, KwNode* previous) const
{
    // A marker may come first or directly after another marker: marker, marker, block passes,
    // while block, marker is refused.
    if (isFONamed(child, KN_marker))
        return !previous || isFONamed(previous, KN_marker);
    // Unlike in a block, being inline is not enough to be accepted here.
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

// Resets only the snapshot. The given-up flags and the condensing measures keep their values, so
// getComputedProperty() answers as before.
void FOBlockContainer::clearSnapshot()
{
    // This is a plain pointer, so clearing it leaves the area itself untouched.
    savedCurrentArea_ = nullptr;
    savedIdAreaMap_ = nullptr;
    savedIdAreaMap2_ = nullptr;
    savedUnresolvedAreas_.clear();
}

void FOBlockContainer::closeNestedPass()
{
    clearSnapshot();
    FObject::closeNestedPass();
}

} // namespace RynEngine
