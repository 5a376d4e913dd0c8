// fo:leader: opens its leader area in the line and lays out what the
// pattern needs inside it.
#include "LineLayout/FOLeader.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Bidi/Bidi.h"
#include <RynEngine/Formatter/FContext.h>

#include "FOTree/FONodeTests.h"

namespace RynEngine {

namespace {

constexpr KwNameEnum leaderGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY),
    KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_FONT),
    KwNameEnum(FP_GROUP_MARGIN_INLINE),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum leaderProps[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift, KN_color, KN_dominant_baseline,
    KN_text_depth, KN_text_altitude, KN_id, KN_keep_with_next, KN_keep_with_previous,
    KN_leader_alignment, KN_leader_length, KN_leader_pattern, KN_leader_pattern_width,
    KN_rule_style, KN_rule_thickness, KN_letter_spacing, KN_line_height, KN_text_shadow,
    KN_visibility, KN_word_spacing,
};

// A pattern that is not a name gives an empty KwName, which matches neither dots nor use-content,
// so format() adds no dot and passes over any children.
KwName patternOf(const FObject& leader)
{
    const KwValue v = leader.getComputedProperty(FPName(KN_leader_pattern));
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

} // namespace

FOLeader::~FOLeader() = default;

UnicodeString FOLeader::getText() const
{
    // U+FFFC is Unicode's object replacement character: the whole leader counts as one character
    // of text, whatever its pattern or content.
    return UnicodeString(char16_t(0xFFFC));
}

KwNameList FOLeader::getPropertyGroups() const
{
    return KwNameList(leaderGroups);
}

KwNameList FOLeader::getSpecificProperties() const
{
    return KwNameList(leaderProps);
}

bool FOLeader::isValidChild(KwNode* child, KwNode*) const
{
    return child->isInline() || child->isNeutral() || child->isText() || isUnbuiltElement(child);
}

void FOLeader::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    // The leader's content is a paragraph of its own for bidi.
    Bidi::pushResetEmbedLevel(this);
    // Set before the area is created, so that finishFormat() still undoes the bidi push when
    // createArea() fails and format() returns early.
    resetPushed_ = true;
    KwPtr<Area> area = createArea(KwName(KN_LeaderArea), ctx->getCurrentArea());
    if (!area)
        return;
    // From here the leader's area is the current one, so the dot below is formatted inside it;
    // finishFormat() pops it.
    ctx->pushArea(area.get());
    const KwName pattern = patternOf(*this);
    if (pattern == KN_dots)
        ctx->formatText(UnicodeString(u'.'), this);
    // Only a use-content leader shows its content.
    if (pattern != KN_use_content && getFirstChild())
        ctx->previousNodeFrom(this, true);
}

void FOLeader::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    Area* cur = ctx->getCurrentArea();
    // format() may have returned without pushing an area, and the current area would then belong
    // to another object; the pop happens only for a leader area generated by this object.
    if (cur && cur->getGeneratedBy() == this && cur->isLeader())
        ctx->popArea();
    // Clearing the flag first keeps pushes and pops paired: a second call finds it false and pops
    // nothing.
    if (resetPushed_) {
        resetPushed_ = false;
        Bidi::popResetEmbedLevel(this);
    }
}

} // namespace RynEngine
