/*
 * Turns the character property into laid-out text. Refinement computes the property and stores it
 * as the element's text; formatting then hands that text to the formatting context inside an
 * inline area opened for it alone. Cloning and formatting both read the character through getText,
 * so they see the stored character after refinement and the written one before it.
 */
#include "FOTree/FOCharacter.h"

#include "FONodeTests.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum kCharacterGroups[] = {
    KwNameEnum(FP_GROUP_AURAL), KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_FONT), KwNameEnum(FP_GROUP_HYPHENATION),
    KwNameEnum(FP_GROUP_MARGIN_INLINE), KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// The glyph may also be named by number: a CID first, else a glyph id.
constexpr KwNameEnum kCharacterProps[] = {
    KN_alignment_adjust, KN_treat_as_word_space, KN_alignment_baseline, KN_baseline_shift,
    KN_character, KN_color, KN_dominant_baseline, KN_text_depth, KN_text_altitude,
    KN_glyph_orientation_horizontal, KN_glyph_orientation_vertical, KN_id, KN_keep_with_next,
    KN_keep_with_previous, KN_letter_spacing, KN_line_height, KN_score_spaces,
    KN_suppress_at_line_break, KN_text_decoration, KN_text_shadow, KN_text_transform,
    KN_visibility, KN_word_spacing, KN_cid, KN_gid,
};

} // namespace

FOCharacter::FOCharacter(KwDocument* owner)
    : TextFO(owner, KwName::fromRaw(KN_character))
{
}

FOCharacter::~FOCharacter() = default;

bool FOCharacter::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

KwNameList FOCharacter::getPropertyGroups() const
{
    return KwNameList(kCharacterGroups);
}

KwNameList FOCharacter::getSpecificProperties() const
{
    return KwNameList(kCharacterProps);
}

UnicodeString FOCharacter::getText() const
{
    if (getFlag(FOFlag::REFINED))
        return getTextRef();
    return valueText(getExplicitProperty(FPName(KN_character)));
}

KwPtr<KwNode> FOCharacter::cloneNode(bool) const
{
    KwDocument* doc = getOwnerDocument();
    if (!doc)
        return nullptr;
    // The copy takes the text as it is at this moment: cloned before refinement, it holds the
    // character as written.
    return KwPtr<KwNode>(new (doc) TextFO(doc, getText()));
}

void FOCharacter::refineProperties()
{
    TextFO::refineProperties();
    // Set after the base class has refined, so the computed character replaces any text left by
    // that step.
    setText(valueText(getComputedProperty(FPName(KN_character))));
}

void FOCharacter::format()
{
    const UnicodeString text = getText();
    FContext* ctx = getFContext();
    if (text.isEmpty() || !ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = createArea(KwName(KN_InlineArea), ctx->getCurrentArea());
    if (!area)
        return;
    // The checks above return before this push, so a pushed area always reaches closeGeneratedArea
    // below. The area has to be current while the text is formatted.
    ctx->pushArea(area.get());
    ctx->formatText(text, this);
    closeGeneratedArea(this);
}

} // namespace RynEngine
