/*
 * Answers what the formatting tree asks of an override element: which properties apply, which
 * children it may hold, and how it is laid out, copied and saved. Layout is passed on to Bidi's
 * start and finish functions, which both receive the same impl_ record; its level also goes into
 * copies and saved attributes.
 */
#include "Bidi/FOBidiOverride.h"

#include "FOTree/FONodeTests.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum kBidiOverrideGroups[] = {
    KwNameEnum(FP_GROUP_AURAL), KwNameEnum(FP_GROUP_FONT), KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum kBidiOverrideProps[] = {
    KN_color, KN_direction, KN_id, KN_letter_spacing, KN_line_height, KN_score_spaces,
    KN_unicode_bidi, KN_word_spacing,
};

} // namespace

FOBidiOverride::~FOBidiOverride() = default;

KwNameList FOBidiOverride::getPropertyGroups() const
{
    return KwNameList(kBidiOverrideGroups);
}

KwNameList FOBidiOverride::getSpecificProperties() const
{
    return KwNameList(kBidiOverrideProps);
}

bool FOBidiOverride::isValidChild(KwNode* child, KwNode* previous) const
{
    // A marker is accepted only as the first child or directly after another marker.
    if (isMarkerNode(child))
        return !previous || isMarkerNode(previous);
    return child->isInline() || child->isBlock() || child->isNeutral() || child->isText()
        || isUnbuiltElement(child);
}

void FOBidiOverride::format()
{
    Bidi::startBidiOverrideArea(this, &impl_);
}

void FOBidiOverride::finishFormat()
{
    Bidi::finishBidiOverrideArea(this, &impl_);
}

KwPtr<KwNode> FOBidiOverride::cloneNode(bool deep) const
{
    KwPtr<KwNode> copy = FObject::cloneNode(deep);
    if (auto* bdo = kw_cast<FOBidiOverride>(copy.get())) {
        // Bidi clones overrides when it cuts or continues them, so both pieces must report the
        // same level.
        bdo->impl_.autoIns = impl_.autoIns;
        bdo->impl_.level = impl_.level;
    }
    return copy;
}

void FOBidiOverride::finishAttributes()
{
    FObject::finishAttributes();
    // Level 0 is written too; a negative level leaves the attribute out.
    if (impl_.level >= 0)
        setAttributeNS(KwName::fromRaw(KN_ns_extension), KwName("kwr"),
            KwName::fromRaw(KN_kwr_bidi_level), KwValue(impl_.level));
}

} // namespace RynEngine
