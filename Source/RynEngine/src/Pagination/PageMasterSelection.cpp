// Which simple page master each page takes, and which flow fills which
// region.
#include "FOTree/FOPageSequence.h"

#include "FOTree/FONodeTests.h"

#include <RynEngine/FOTree/FOFrameElements.h>
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwUtil.h>

#include <climits>

namespace RynEngine {

namespace {

// Children that are not formatting objects are skipped, so the static_cast is reached only after
// isFO() has confirmed the node. A parent without such children gives null.
FObject* firstChildFO(const KwNode* parent)
{
    for (KwNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->isFO())
            return static_cast<FObject*>(n);
    return nullptr;
}

FObject* nextSiblingFO(const KwNode* node)
{
    for (KwNode* n = node->getNextSibling(); n; n = n->getNextSibling())
        if (n->isFO())
            return static_cast<FObject*>(n);
    return nullptr;
}

KwName nameProperty(const FObject* fo, KwNameEnum property)
{
    return fo->getComputedProperty(FPName(property)).getNameValue();
}

KwName requiredName(const FObject* fo, KwNameEnum property)
{
    return fo->getRequiredProperty(FPName(property)).getNameValue();
}

FOLayoutMasterSet* layoutMasterSetOf(const FOElement* e)
{
    return kw_cast<FOLayoutMasterSet>(e->getLayoutMasterSet());
}

// A null object counts as false, so callers may pass one without a check.
bool booleanProperty(const FObject* fo, KwNameEnum property)
{
    return fo && fo->getComputedProperty(FPName(property)).isTrue();
}

// Follows the next-flow links from first until they end, so the chain must never loop back.
// findFlowForRegion uses this test before linking a flow, which keeps that true.
bool inChain(FlowFO* first, const FlowFO* flow)
{
    for (FlowFO* f = first; f; f = f->getNextFlow())
        if (f == flow)
            return true;
    return false;
}

// Keywords outside the built-in name table compare by their text.
bool isKeyword(KwName name, const char16_t* text)
{
    return name.toString() == UnicodeString(text);
}

} // namespace

// Decides what selectPageMaster does after the last specifier is used up: start again at the first
// one, or report exhaustion.
bool isSpecifierRestartSet(const FObject* sequenceMaster)
{
    return booleanProperty(sequenceMaster, KN_kwr_restart_sequence);
}

bool isPageRangeSet(const FObject* sequence)
{
    return booleanProperty(sequence, KN_kwr_page_range);
}

// --- Master selection ------------------------------------------------------------

FObject* FOPageSequence::selectPageMaster(bool blankPage, bool lastPage)
{
    // The result flags are reset before any early return, so after each call they describe that
    // call alone. blankPage_ must be stored first because chooseAlternative reads it from the
    // member, while lastPage is passed on as an argument.
    blankPage_ = blankPage;
    lastPageDependent_ = false;
    lastPageChosen_ = false;
    specifiersExhausted_ = false;
    FContext* context = getFContext();
    FObject* master = master_.get();
    if (!context || !master)
        return nullptr;

    KwName chosen;
    if (kw_cast<FOSimplePageMaster>(master)) {
        chosen = nameProperty(master, KN_master_name);
        // A simple master involves no conditional reference, so one left from an earlier page is
        // cleared. The same is done below for specifiers that name their master directly.
        context->setCurrentConditionalReference(nullptr);
    } else if (kw_cast<FOPageSequenceMaster>(master)) {
        // The position within the sequence master lives in the context and survives between calls.
        // A null specifier means the master has not been entered yet, so selection starts at its
        // first child with a count of zero. A master without children gives no page master.
        FObject* specifier = context->getCurrentSpecifier();
        if (!specifier) {
            specifier = firstChildFO(master);
            context->setCurrentSpecifier(specifier);
            context->setSpecifierPageCount(0);
            if (!specifier)
                return nullptr;
        }
        // The repeat limit of the specifier.
        int32_t limit = 1;
        // A single reference serves one page, so its limit stays 1 and no repeat property is read.
        // For other specifiers a value that is not numeric means no limit, expressed as INT_MAX.
        if (!kw_cast<FOSinglePageMasterReference>(specifier)) {
            const KwValue repeats = specifier->getComputedProperty(FPName(KN_maximum_repeats));
            limit = repeats.isNumeric() ? KwUtil::saturatingCast<int32_t>(repeats.getRealValue())
                                        : INT_MAX;
        }
        // The count is the number of pages already taken from this specifier, and this function
        // only ever resets it. With a limit of 3, counts 0, 1 and 2 stay here and count 3 moves
        // on.
        if (limit != INT_MAX && context->getSpecifierPageCount() >= limit) {
            if (FObject* next = nextSiblingFO(specifier)) {
                specifier = next;
                context->setCurrentSpecifier(specifier);
                context->setSpecifierPageCount(0);
            } else if (isSpecifierRestartSet(master)) {
                specifier = firstChildFO(master);
                context->setCurrentSpecifier(specifier);
                context->setSpecifierPageCount(0);
            } else {
                // The specifier is left in place, so the last one keeps supplying masters after
                // the error is reported. The flag tells this case apart from a normal choice.
                specifiersExhausted_ = true;
                reportError(0x2A0F, nameProperty(master, KN_master_name).toString());
            }
        }
        if (kw_cast<FORepeatablePageMasterAlternatives>(specifier)) {
            chosen = chooseAlternative(specifier, master, lastPage);
        } else {
            chosen = requiredName(specifier, KN_master_reference);
            context->setCurrentConditionalReference(nullptr);
        }
        // An empty name ends the selection before the lookup, and the context keeps its previous
        // page master. When chooseAlternative found nothing, it has already reported the error.
        if (chosen.isEmpty())
            return nullptr;
    } else {
        return nullptr;
    }

    FOLayoutMasterSet* set = layoutMasterSetOf(this);
    FObject* found = set ? set->getMaster(chosen) : nullptr;
    if (!kw_cast<FOSimplePageMaster>(found))
        reportError(0x2803, chosen.toString());
    if (!found)
        return nullptr;
    context->setCurrentPageMaster(found);
    return found;
}

// Goes through the references in document order, and the first whose parity, blankness and
// position all fit wins. If none fits, a reference that failed on its position alone may stand in.
// The chosen reference is stored in the context; with neither, an error is reported and the name
// is empty. Along the way it sets lastPageDependent_ and lastPageChosen_ for the current
// selection.
KwName FOPageSequence::chooseAlternative(FObject* alternatives, FObject* sequenceMaster, bool lastPage)
{
    FContext* context = getFContext();
    const int32_t pageNumber = context->getCurrentPageNumber();
    // First is relative to the context's starting number, not to 1: if that number is 5, page 5 is
    // the first page.
    const bool firstPage = pageNumber == context->getFirstPageNumber();
    FObject* match = nullptr;
    FObject* fallback = nullptr;
    KwName matchName;
    KwName matchConditions[3];
    for (KwNode* n = alternatives->getFirstChild(); n; n = n->getNextSibling()) {
        FObject* ref = kw_cast<FOConditionalPageMasterReference>(n);
        if (!ref)
            continue;
        const KwName name = requiredName(ref, KN_master_reference);
        const KwName parity = nameProperty(ref, KN_odd_or_even);
        const KwName blank = nameProperty(ref, KN_blank_or_not_blank);
        const KwName position = nameProperty(ref, KN_page_position);
        // A negative page number keeps its parity through the signed
        // remainder.
        const bool odd = pageNumber % 2 != 0;
        // Only the explicit values odd and even can exclude a reference; any other value lets it
        // pass. A reference dropped here or by the blank test touches neither the fallback nor the
        // last-page flags.
        if ((parity == KN_odd && !odd) || (parity == KN_even && odd))
            continue;
        if ((blank == KN_blank && !blankPage_) || (blank == KN_not_blank && blankPage_))
            continue;
        bool candidate = true;
        if (position == KN_first) {
            candidate = firstPage;
        } else if (position == KN_last) {
            candidate = lastPage;
            // This reference would fit if the page turned out to be the last, so the outcome is
            // marked as depending on that. It is also remembered as a fallback, unless an earlier
            // reference already is.
            if (!lastPage) {
                lastPageDependent_ = true;
                if (!fallback)
                    fallback = ref;
            }
        } else if (isKeyword(position, u"only")) {
            candidate = firstPage && lastPage;
            if (!candidate)
                lastPageDependent_ = true;
        } else if (position == KN_rest) {
            // On the first or last page a rest reference does not fit, but it is kept as a
            // fallback. A master whose sole alternative is rest therefore still yields a name for
            // page one instead of an error.
            candidate = !firstPage && !lastPage;
            if (!candidate)
                fallback = ref;
        }
        if (!candidate)
            continue;
        // The first match fixes the result, yet the loop goes on so that a later duplicate can be
        // reported.
        if (!match) {
            match = ref;
            matchName = name;
            matchConditions[0] = parity;
            matchConditions[1] = blank;
            matchConditions[2] = position;
            // A page that fits rest now would stop fitting if it became the last one, so this
            // choice depends on the last page too.
            if (position == KN_rest && !lastPage)
                lastPageDependent_ = true;
            if (position == KN_last || isKeyword(position, u"only"))
                lastPageChosen_ = true;
            continue;
        }
        // A second fitting reference with the same three conditions as the match can never be
        // chosen, because the earlier one wins whenever both fit. For example, two references with
        // odd, not-blank and first collide, while first followed by a reference with another
        // position value does not.
        if (parity == matchConditions[0] && blank == matchConditions[1]
            && position == matchConditions[2]) {
            ref->reportError(0x2A17, nameProperty(sequenceMaster, KN_master_name).toString(),
                matchName.toString(), name.toString());
            break;
        }
    }
    if (match) {
        context->setCurrentConditionalReference(match);
        return matchName;
    }
    if (fallback) {
        context->setCurrentConditionalReference(fallback);
        return requiredName(fallback, KN_master_reference);
    }
    reportError(0x2A0D, nameProperty(sequenceMaster, KN_master_name).toString());
    return KwName();
}

// --- Flow mapping --------------------------------------------------------------------

FlowFO* FOPageSequence::findFlowByName(KwName name) const
{
    // For the four default side region names the search ends at the first FOFlow child, so a flow
    // placed after it is not found. The name is compared before that stop, so the FOFlow itself
    // can still match. Other names are searched through all children.
    const bool sideRegion = name == KN_xsl_region_before || name == KN_xsl_region_after
        || name == KN_xsl_region_start || name == KN_xsl_region_end;
    for (KwNode* n = getFirstChild(); n; n = n->getNextSibling()) {
        auto* flow = kw_cast<FlowFO>(n);
        if (!flow)
            continue;
        const KwName flowName = nameProperty(flow, KN_flow_name);
        if (flowName == name)
            return flow;
        if (sideRegion && kw_cast<FOFlow>(flow))
            return nullptr;
    }
    return nullptr;
}

// Looks at direct children only, unlike masterHasRegionNamed. The first child carrying the name
// decides: if it is not a RegionFO the result is null, and later children are not tried.
RegionFO* FOPageSequence::findRegionByName(const FObject* master, KwName name)
{
    if (!master)
        return nullptr;
    for (KwNode* n = master->getFirstChild(); n; n = n->getNextSibling()) {
        FObject* child = asFO(n);
        if (child && nameProperty(child, KN_region_name) == name)
            return kw_cast<RegionFO>(child);
    }
    return nullptr;
}

// Walks the whole subtree of the master, not just its children. The applicability test comes first
// so that objects to which region-name does not apply are not compared by it.
bool FOPageSequence::masterHasRegionNamed(KwName name, const FObject* master)
{
    if (!master)
        return false;
    for (KwNode* n = master->getFirstChild(); n; n = n->getNextInSubtree(master)) {
        FObject* fo = asFO(n);
        if (fo && fo->isApplicableProperty(FPName(KN_region_name))
            && nameProperty(fo, KN_region_name) == name)
            return true;
    }
    return false;
}

// Answers whether a flow of this name could land in some region. The master must be a child of a
// layout master set. For a sequence master it is enough that one referenced page master has the
// region: if only the second of three has it, the answer is still true.
bool FOPageSequence::isFlowNameAssignable(KwName name, const FObject* master) const
{
    if (name.isEmpty() || !master || !kw_cast<FOLayoutMasterSet>(master->getParentNode()))
        return false;
    if (kw_cast<FOSimplePageMaster>(master))
        return masterHasRegionNamed(name, master);
    if (!kw_cast<FOPageSequenceMaster>(master))
        return false;
    auto* set = kw_cast<FOLayoutMasterSet>(master->getParentNode());
    for (KwNode* n = master->getFirstChild(); n; n = n->getNextInSubtree(master)) {
        FObject* fo = asFO(n);
        if (!fo || !fo->isApplicableProperty(FPName(KN_master_reference)))
            continue;
        const KwName ref = nameProperty(fo, KN_master_reference);
        // References may sit below the specifiers, hence the subtree walk above. A name that leads
        // to no master simply does not count, since masterHasRegionNamed returns false for null.
        if (!ref.isEmpty() && masterHasRegionNamed(name, set->getMaster(ref)))
            return true;
    }
    return false;
}

// Finds the flow whose content starts in this region. Without a flow map, or when no assignment
// targets the region, the flow with the region's own name is used. Otherwise the first assignment
// naming the region decides. As a side effect, its target regions and its source flows are linked
// into chains.
FlowFO* FOPageSequence::findFlowForRegion(RegionFO* region)
{
    if (!region)
        return nullptr;
    const KwName regionName = nameProperty(region, KN_region_name);
    if (flowMap_) {
        for (KwNode* a = flowMap_->getFirstChild(); a; a = a->getNextSibling()) {
            auto* assignment = kw_cast<FOFlowAssignment>(a);
            if (!assignment)
                continue;
            FOFlowSourceList* sources = nullptr;
            FOFlowTargetList* targets = nullptr;
            for (KwNode* l = assignment->getFirstChild(); l; l = l->getNextSibling()) {
                if (!sources)
                    sources = kw_cast<FOFlowSourceList>(l);
                if (!targets)
                    targets = kw_cast<FOFlowTargetList>(l);
            }
            // An assignment takes part only when it has both a source list and a target list; the
            // first of each kind is used.
            if (!sources || !targets)
                continue;
            KwNode* hit = nullptr;
            for (KwNode* s = targets->getFirstChild(); s && !hit; s = s->getNextSibling()) {
                auto* spec = kw_cast<FORegionNameSpecifier>(s);
                if (spec && nameProperty(spec, KN_region_name_reference) == regionName)
                    hit = s;
            }
            if (!hit)
                continue;
            // The regions of the other specifiers, in specifier order, form
            // the chain around this one.
            const FObject* master = asFO(region->getParentNode());
            RegionFO* previous = nullptr;
            for (KwNode* s = targets->getFirstChild(); s; s = s->getNextSibling()) {
                auto* spec = kw_cast<FORegionNameSpecifier>(s);
                if (!spec)
                    continue;
                // The region passed in is used directly for its own specifier, and the others are
                // looked up on the same page master. Targets missing from this master are skipped
                // and leave no gap: with targets A, B, C and no B, A is linked to C.
                RegionFO* r = s == hit
                    ? region
                    : findRegionByName(master, nameProperty(spec, KN_region_name_reference));
                if (!r)
                    continue;
                if (previous) {
                    previous->setNextRegion(r);
                    r->setPreviousRegion(previous);
                }
                previous = r;
            }
            // Only the head of a region chain receives the flow; later regions give null because
            // they continue the one before. With targets A and B, B gives null, but on a master
            // lacking A, B is the head and gets the flow. The links above must be made before this
            // test.
            if (region->getPreviousRegion())
                return nullptr;
            FlowFO* first = nullptr;
            FlowFO* last = nullptr;
            bool mixed = false;
            for (KwNode* s = sources->getFirstChild(); s; s = s->getNextSibling()) {
                auto* spec = kw_cast<FOFlowNameSpecifier>(s);
                if (!spec)
                    continue;
                // The first source specifier must resolve to a flow, or the region gets none.
                // Later names that resolve to nothing are skipped. Flows still linked from an
                // earlier call are found in the chain and not linked again, so the mixed-kind
                // error is not repeated for them.
                FlowFO* flow = findFlowByName(nameProperty(spec, KN_flow_name_reference));
                if (!first) {
                    if (!flow)
                        return nullptr;
                    first = last = flow;
                    continue;
                }
                // A flow named twice (reported by its specifier) is linked
                // once, so that the chain always ends.
                if (!flow || inChain(first, flow))
                    continue;
                // Flows in one chain are compared with the first by element name. A difference is
                // reported, but the flow is linked all the same.
                mixed = mixed || flow->getFOName() != first->getFOName();
                last->setNextFlow(flow);
                flow->setPreviousFlow(last);
                last = flow;
            }
            // Reported once the whole chain is linked.
            if (mixed)
                reportError(0x2807, nameProperty(flowMap_, KN_flow_map_name).toString());
            return first;
        }
    }
    return findFlowByName(regionName);
}

} // namespace RynEngine
