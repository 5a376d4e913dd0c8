/*
 * Sets the rules for where a footnote may stand and what it may contain, and works out the
 * settings its note is laid out with. Each setting is read from the footnote first and falls back
 * to the region-body of the current flow, then to a fixed default. Placement follows stricter
 * rules than the other settings, because the region can overrule the footnote's choice. The body's
 * layout asks for these values when it opens the note.
 */
#include "Footnotes/FOFootnote.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/FContext.h>
#include "FOTree/FOPageSequence.h"

#include "FOTree/FONodeTests.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum kFootnoteElementProps[] = { KN_id };

// The region-body whose page master lays the current flow out, when the
// context has one.
const FObject* footnoteRegionBody(const FObject& fo)
{
    // Without a context, or while the current flow region is something other than a region-body,
    // callers get null and so end at their defaults.
    FContext* context = fo.getFContext();
    const FObject* region = context ? context->getCurrentFlowRegion() : nullptr;
    return region && region->getFOName() == KN_region_body ? region : nullptr;
}

KwName footnoteNameValue(const FObject* fo, KwNameEnum property)
{
    // An empty name stands for "no value", which lets callers chain fallbacks without testing for
    // a region themselves.
    if (!fo)
        return KwName();
    return fo->getComputedProperty(FPName(KwName(property))).getNameValue();
}

bool placementIsOneOf(KwName name, std::initializer_list<const char16_t*> texts)
{
    // Whole names are compared, so "start" does not match "start-column"; the side-note and column
    // classes stay apart because of this.
    const UnicodeString text = name.toString();
    for (const char16_t* t : texts)
        if (text == t)
            return true;
    return false;
}

bool isOneSideColumnPlacement(KwName placement)
{
    return placementIsOneOf(placement, { u"start-column", u"end-column", u"inside-column", u"outside-column" });
}

} // namespace

FOFootnote::~FOFootnote() = default;

KwNameList FOFootnote::getSpecificProperties() const
{
    return KwNameList(kFootnoteElementProps);
}

UnicodeString FOFootnote::getText() const
{
    // U+FFFC, the object replacement character, holds the footnote's place in text as a single
    // character.
    return UnicodeString(char16_t(0xFFFC));
}

bool FOFootnote::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isUnbuiltElement(child))
        return true;
    // The first child must be the inline, and a body is accepted only right after an inline; a
    // second body, or a second inline, is refused.
    if (!previous)
        return isFONamed(child, KN_inline);
    return isFONamed(child, KN_footnote_body) && isFONamed(previous, KN_inline);
}

bool FOFootnote::isApplicableProperty(FPName) const
{
    // The citation and the body inherit every property from here.
    return true;
}

KwNode* FOFootnote::findInvalidParent(KwNode* parent) const
{
    return refusingAncestor(parent);
}

KwNode* FOFootnote::refusingAncestor(KwNode* parent)
{
    // The parent itself is tested first, and the climb ends at the first node that is not a
    // formatting object.
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode()) {
        if (isFONamed(p, KN_float) || isFONamed(p, KN_footnote))
            return p;
    }
    return nullptr;
}

void FOFootnote::format()
{
    FContext* context = getFContext();
    auto* sequence = context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
    // In ordinary flow nothing is done here; the skip below applies only while the page sequence
    // leaves footnotes out.
    if (!sequence || !sequence->areFootnotesSkipped())
        return;
    context->setCurrentNode(this, true);
    if (auto* tree = kw_cast<FOTree>(getOwnerDocument()))
        tree->reportUnbuilt(u"a fo:footnote in the footnote separator", u"it is left out");
}

KwName FOFootnote::getFootnotePlacement() const
{
    const FObject* region = footnoteRegionBody(*this);
    KwName fallback = footnoteNameValue(region, KN_kwr_footnote_placement);
    // The region's value is settled first because each refusal below returns it.
    if (fallback.isEmpty())
        fallback = KwName(KN_page);
    const FPName property(KN_kwr_footnote_placement);
    // Presence is tested here, not difference from the default, so a footnote that states page
    // keeps page even where the region says column.
    if (!hasExplicitProperty(property))
        return fallback;
    const KwName own = getComputedProperty(property).getNameValue();
    // A footnote cannot choose one column of the page for itself, nor ask
    // for its own column where the region gathers the notes in one.
    if (own.isEmpty() || isOneSideColumnPlacement(own))
        return fallback;
    // With start-column on the region, a footnote asking for column gets start-column, while one
    // asking for page still gets page.
    if (own == KwName(KN_column) && isOneSideColumnPlacement(fallback))
        return fallback;
    return own;
}

KwName FOFootnote::resolveFootnoteSetting(KwNameEnum property, KwNameEnum initial) const
{
    const FPName name(property);
    KwName own = getComputedProperty(name).getNameValue();
    // A footnote cannot use the initial value to override the region: with stacking block on the
    // footnote and inline on the region, the result is inline.
    if (!own.isEmpty() && own != KwName(initial))
        return own;
    // The initial value on the footnote leaves the choice to the region.
    const KwName fallback = footnoteNameValue(footnoteRegionBody(*this), property);
    return fallback.isEmpty() ? KwName(initial) : fallback;
}

KwName FOFootnote::getSideNoteAlignment() const
{
    return resolveFootnoteSetting(KN_kwr_side_note_align, KN_auto);
}

KwName FOFootnote::getFootnoteSide() const
{
    return resolveFootnoteSetting(KN_kwr_footnote_side, KN_auto);
}

KwName FOFootnote::getFootnoteStacking() const
{
    return resolveFootnoteSetting(KN_kwr_footnote_stacking, KN_block);
}

KwName FOFootnote::getFootnoteKeep() const
{
    return resolveFootnoteSetting(KN_kwr_footnote_keep, KN_auto);
}

const FOFootnote* FOFootnote::ofNote(const Area* note)
{
    // The link runs through the formatting object that generated the area: its parent must be a
    // footnote, otherwise the result is null.
    const FObject* body = note ? note->getGeneratedBy() : nullptr;
    return body ? kw_cast<const FOFootnote>(body->getParentNode()) : nullptr;
}

bool FOFootnote::isSideNotePlacement(KwName placement)
{
    return placementIsOneOf(placement, { u"start", u"end", u"inside", u"outside" });
}

bool FOFootnote::isColumnPlacement(KwName placement)
{
    return placement == KwName(KN_column) || isOneSideColumnPlacement(placement);
}

} // namespace RynEngine
