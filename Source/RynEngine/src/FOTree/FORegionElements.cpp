/*
 * Implements the layout declarations that pagination consults. Each element class states which
 * properties it takes and which children it accepts, and its format step caches or checks names.
 * Regions and flows copy their computed name into a field, so their name getters are meaningful
 * only after format() has run. Name specifiers look backwards through their flow map for repeats,
 * and the layout master set builds a lookup table of its children. When a flow ends,
 * finishFormat() moves the formatting context, the region viewport and the page sequence on to the
 * next flow in the chain.
 */
#include "FOTree/FORegionElements.h"

#include "FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "FOTree/FOPlaceholders.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "FOTree/FOPageSequence.h"

namespace RynEngine {

namespace {

KwName computedName(const FObject* fo, KwNameEnum property)
{
    return fo->getComputedProperty(FPName(property)).getNameValue();
}

constexpr KwNameEnum borderPaddingBackground[] = { KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND) };
// The body is the one region that also takes the margin group, which is why FORegionBody overrides
// getPropertyGroups() while the other four inherit the base list.
constexpr KwNameEnum bodyGroups[]
    = { KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_BLOCK) };
constexpr KwNameEnum bodyProps[] = { KN_clip, KN_column_count, KN_column_gap, KN_display_align,
    KN_overflow, KN_region_name, KN_reference_orientation, KN_writing_mode };
// Shared by region-before and region-after. It differs from the start/end list only by the
// precedence property.
constexpr KwNameEnum beforeAfterProps[] = { KN_clip, KN_display_align, KN_extent, KN_overflow,
    KN_precedence, KN_region_name, KN_reference_orientation, KN_writing_mode };
constexpr KwNameEnum startEndProps[] = { KN_clip, KN_display_align, KN_extent, KN_overflow,
    KN_region_name, KN_reference_orientation, KN_writing_mode };
constexpr KwNameEnum flowProps[] = { KN_id, KN_flow_name };
constexpr KwNameEnum flowMapProps[] = { KN_flow_map_name };
constexpr KwNameEnum flowNameSpecifierProps[] = { KN_flow_name_reference };
constexpr KwNameEnum regionNameSpecifierProps[] = { KN_region_name_reference };

// Block-level content of a flow: block and neutral objects, and the
// elements whose behaviour is still a placeholder unless they are inline.
bool isBlockOrNeutral(const KwNode* child)
{
    if (child->isBlock() || child->isNeutral())
        return true;
    const bool placeholder = kw_cast<const FOPlaceholder>(child) != nullptr
        || kw_cast<const KWROPlaceholder>(child) != nullptr;
    return placeholder && !child->isInline();
}

// Compares a specifier's name with every earlier specifier of the same kind
// in its flow map and reports each equal one.
void reportDuplicateSpecifiers(FObject* specifier, KwNameEnum reference, KwNameEnum list, int32_t code)
{
    const KwValue v = specifier->getRequiredProperty(FPName(reference));
    const KwName name = v.getNameValue();
    // Expected nesting is map, assignment, list, specifier. Each step up tolerates a missing
    // parent, and a non-null map implies a non-null assignment, so the loop over assignments below
    // needs no check of its own.
    FOElement* parent = specifier->getParentFO();
    FOElement* assignment = parent ? parent->getParentFO() : nullptr;
    FOElement* map = assignment ? assignment->getParentFO() : nullptr;
    if (!map || name.isEmpty())
        return;
    const UnicodeString mapName = map->getComputedProperty(FPName(KN_flow_map_name)).getStringValue();
    auto check = [&](KwNode* n) {
        FObject* earlier = asFO(n);
        // The element name must match as well as the value, since siblings in the specifier's own
        // list are passed in unfiltered.
        if (earlier && foNameOf(earlier) == foNameOf(specifier)
            && earlier->getComputedProperty(FPName(reference)).getNameValue() == name)
            specifier->reportError(code, mapName, name.toString());
    };
    for (KwNode* n = specifier->getPreviousSibling(); n; n = n->getPreviousSibling())
        check(n);
    // Earlier assignments are searched only through lists of the same kind, so a source name never
    // clashes with an equal target name.
    for (KwNode* a = assignment->getPreviousSibling(); a; a = a->getPreviousSibling()) {
        if (!isFONamed(a, KN_flow_assignment))
            continue;
        for (KwNode* l = a->getLastChild(); l; l = l->getPreviousSibling()) {
            if (!isFONamed(l, list))
                continue;
            for (KwNode* n = l->getLastChild(); n; n = n->getPreviousSibling())
                check(n);
        }
    }
}

} // namespace

// --- Regions -------------------------------------------------------------------

RegionFO::~RegionFO() = default;

KwNameList RegionFO::getPropertyGroups() const
{
    return KwNameList(borderPaddingBackground);
}

void RegionFO::format()
{
    regionName_ = computedName(this, KN_region_name);
}

FORegionBody::~FORegionBody() = default;
KwNameList FORegionBody::getPropertyGroups() const
{
    return KwNameList(bodyGroups);
}
KwNameList FORegionBody::getSpecificProperties() const
{
    return KwNameList(bodyProps);
}
bool FORegionBody::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    // Both tests must hold: an element with the matching name that is not a KWRO element is
    // refused.
    return child->isKWRO() && foNameOf(child) == KN_kwr_footnote_region;
}

FORegionBefore::~FORegionBefore() = default;
KwNameList FORegionBefore::getSpecificProperties() const
{
    return KwNameList(beforeAfterProps);
}
FORegionAfter::~FORegionAfter() = default;
KwNameList FORegionAfter::getSpecificProperties() const
{
    return KwNameList(beforeAfterProps);
}
FORegionStart::~FORegionStart() = default;
KwNameList FORegionStart::getSpecificProperties() const
{
    return KwNameList(startEndProps);
}
FORegionEnd::~FORegionEnd() = default;
KwNameList FORegionEnd::getSpecificProperties() const
{
    return KwNameList(startEndProps);
}

// --- Flows -----------------------------------------------------------------------

FlowFO::FlowFO(KwDocument* owner, KwName localName)
    : FObject(owner, localName)
{
}

FlowFO::~FlowFO() = default;

KwNameList FlowFO::getSpecificProperties() const
{
    return KwNameList(flowProps);
}

void FlowFO::format()
{
    flowName_ = computedName(this, KN_flow_name);
}

bool FlowFO::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isBlockOrNeutral(child);
}

void FlowFO::setResumeArea(Area* area)
{
    resumeArea_ = KwPtr<Area>(area);
}

// The answer changes during pagination, because finishFormat() hands the main-flow role along the
// chain. A flow whose parent is not a page sequence gets false.
bool FlowFO::isCurrentFlowOf() const
{
    auto* sequence = kw_cast<FOPageSequence>(getParentNode());
    return sequence && sequence->getMainFlow() == this;
}

FOFlow::~FOFlow() = default;

bool FOFlow::isValidChild(KwNode* child, KwNode* previous) const
{
    // A marker is decided here and never reaches the base rule. Marker, marker, block is accepted;
    // in marker, block, marker the last one is refused because its previous sibling is a block.
    if (isFONamed(child, KN_marker))
        return !previous || isFONamed(previous, KN_marker);
    return FlowFO::isValidChild(child, previous);
}

void FOFlow::finishFormat()
{
    FContext* context = getFContext();
    auto* sequence = kw_cast<FOPageSequence>(getParentNode());
    // Set before the context check, so the flow counts as finished even when there is no
    // formatting context to advance.
    setFinished(true);
    if (!context)
        return;
    if (FlowFO* next = getNextFlow()) {
        context->setCurrentFlow(next);
        context->previousNodeFrom(next, false);
        // Only the nearest enclosing region viewport is switched to the next flow; viewports
        // further out keep theirs.
        for (Area* a = context->getCurrentArea(); a; a = a->getParentArea()) {
            if (auto* viewport = kw_cast<RegionViewportArea>(a)) {
                viewport->setFOFlow(next);
                break;
            }
        }
        // The main-flow role moves on only if this flow held it, so finishing some other flow
        // leaves the sequence's main flow alone.
        if (sequence && sequence->getMainFlow() == this)
            sequence->setMainFlow(kw_cast<FOFlow>(next));
        // Returning here keeps the context at the next flow instead of letting the step below move
        // it to the end of the sequence.
        return;
    }
    // Flows that follow and that no chain leads to are skipped.
    if (sequence)
        context->previousNodeFrom(sequence, true);
}

FOStaticContent::~FOStaticContent() = default;

// --- Flow maps ---------------------------------------------------------------------

FOFlowMap::~FOFlowMap() = default;
KwNameList FOFlowMap::getSpecificProperties() const
{
    return KwNameList(flowMapProps);
}
bool FOFlowMap::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_flow_assignment);
}

FOFlowAssignment::~FOFlowAssignment() = default;
KwNameList FOFlowAssignment::getSpecificProperties() const
{
    return KwNameList();
}
bool FOFlowAssignment::isValidChild(KwNode* child, KwNode* previous) const
{
    // The previous sibling alone enforces the order and limits each list to one. For source,
    // target, target, the second target is refused because it follows a target list; a source list
    // after anything is refused too.
    if (isFONamed(child, KN_flow_source_list))
        return previous == nullptr;
    if (isFONamed(child, KN_flow_target_list))
        return isFONamed(previous, KN_flow_source_list);
    return false;
}

FOFlowSourceList::~FOFlowSourceList() = default;
KwNameList FOFlowSourceList::getSpecificProperties() const
{
    return KwNameList();
}
bool FOFlowSourceList::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_flow_name_specifier);
}

FOFlowTargetList::~FOFlowTargetList() = default;
KwNameList FOFlowTargetList::getSpecificProperties() const
{
    return KwNameList();
}
bool FOFlowTargetList::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_region_name_specifier);
}

FOFlowNameSpecifier::~FOFlowNameSpecifier() = default;
KwNameList FOFlowNameSpecifier::getSpecificProperties() const
{
    return KwNameList(flowNameSpecifierProps);
}
void FOFlowNameSpecifier::format()
{
    reportDuplicateSpecifiers(this, KN_flow_name_reference, KN_flow_source_list, 0x2808);
}

FORegionNameSpecifier::~FORegionNameSpecifier() = default;
KwNameList FORegionNameSpecifier::getSpecificProperties() const
{
    return KwNameList(regionNameSpecifierProps);
}
void FORegionNameSpecifier::format()
{
    reportDuplicateSpecifiers(this, KN_region_name_reference, KN_flow_target_list, 0x2809);
}

// --- Layout master set ---------------------------------------------------------------

FOLayoutMasterSet::~FOLayoutMasterSet() = default;
KwNameList FOLayoutMasterSet::getSpecificProperties() const
{
    return KwNameList();
}

bool FOLayoutMasterSet::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_simple_page_master) || isFONamed(child, KN_page_sequence_master)
        || isFONamed(child, KN_flow_map);
}

// Rebuilds the table from scratch, so it can run again after a silent pass. emplace() leaves an
// existing entry untouched, so the first child with a name wins whether or not duplicates are
// reported.
void FOLayoutMasterSet::enterMasters(bool report)
{
    masters_.clear();
    // Set even when there are no children, so an empty set is not indexed again on each lookup.
    indexed_ = true;
    for (KwNode* n = getFirstChild(); n; n = n->getNextSibling()) {
        FObject* child = asFO(n);
        if (!child)
            continue;
        const KwName name = computedName(child, KN_master_name);
        if (!masters_.emplace(name, child).second && report)
            child->reportError(0x2A18, name.toString());
    }
}

void FOLayoutMasterSet::format()
{
    // Runs even if getMaster() has already indexed the set, so duplicates passed over silently
    // then are still reported here.
    enterMasters(true);
}

FObject* FOLayoutMasterSet::getMaster(KwName name) const
{
    // A set asked before its format step indexes its children silently.
    if (!indexed_)
        const_cast<FOLayoutMasterSet*>(this)->enterMasters(false);
    auto it = masters_.find(name);
    return it == masters_.end() ? nullptr : it->second;
}

// Scans the children on each call instead of using the masters table, which is keyed by
// master-name. It therefore does not depend on format() having run on this set.
FObject* FOLayoutMasterSet::findFlowMap(KwName name) const
{
    if (name.isEmpty())
        return nullptr;
    for (KwNode* n = getFirstChild(); n; n = n->getNextSibling()) {
        if (isFONamed(n, KN_flow_map)
            && computedName(static_cast<FObject*>(n), KN_flow_map_name) == name)
            return static_cast<FObject*>(n);
    }
    return nullptr;
}

} // namespace RynEngine
