// Page-sequence state, ids and deferred texts of the formatting context.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/EngineState.h"
#include "Formatter/FContextSaver.h"
#include <RynEngine/Formatter/Formatter.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <KwCommon/KwNameEnum.h>

#include "Markers/PageNumberText.h"
#include "Formatter/PaginationLimits.h"

#include <unicode/uchar.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace RynEngine {

namespace {

// Characters that never enter the line-breaking sets: closing brackets,
// spaces and zero-width controls.
bool excludedFromBreakSets(UChar32 c)
{
    if (u_isUWhiteSpace(c) || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060
        || c == 0xFEFF)
        return true;
    return u_charType(c) == U_END_PUNCTUATION;
}

void addCharacters(std::set<UChar32>& set, const KwValue& v)
{
    if (!v.isString())
        return;
    const UnicodeString text = v.getStringValue();
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!excludedFromBreakSets(c))
            set.insert(c);
    }
}

// The value as a whole number, saturated to the 32-bit range.
int32_t intValue(const KwValue& v, bool* isInt)
{
    *isInt = v.isNumeric();
    return *isInt ? v.getIntegerValue() : 0;
}

void issue(
    Formatter* f, int32_t code, const UnicodeString& arg, int32_t line = -1, int32_t column = -1)
{
    if (!f)
        return;
    f->issueError(KwError(code, Formatter::generateErrorMessage(code, arg),
        UnicodeString(u"RynEngine::FContext"), line, column));
}

} // namespace

void FContext::startPageSequence(FObject* sequence)
{
    pageSequence_ = sequence;
    pageCounts_.sequencePageIndex = pageCounts_.specifierPageCount = 0;
    currentSpecifier_ = nullptr;
    currentConditionalReference_ = nullptr;
    nonStarter_.clear();
    nonStarterExceptions_.clear();
    nonEndOfLine_.clear();
    nonEndOfLineExceptions_.clear();
    if (!sequence)
        return;

    // Page number of the first page.
    const KwValue ipn = sequence->getComputedProperty(FPName(KN_initial_page_number));
    bool isInt = false;
    const int32_t n = intValue(ipn, &isInt);
    if (isInt && (n > PaginationLimits::MAX_INITIAL_PAGE_NUMBER || n < -PaginationLimits::MAX_INITIAL_PAGE_NUMBER)) {
        // Further pages would count past the page counters' range.
        sequence->reportError(0x2A09, FPName(KN_initial_page_number).getQName().toString(), ipn.toString());
        isInt = false;
    }
    if (isInt) {
        initialPageNumber_ = n;
    } else {
        int32_t next = lastPageNumber_ + 1;
        if (ipn.isName() && ipn.getNameValue() == KN_auto_odd && (next & 1) == 0)
            ++next;
        else if (ipn.isName() && ipn.getNameValue() == KN_auto_even && (next & 1) != 0)
            ++next;
        initialPageNumber_ = next;
    }
    lastPageNumber_ = initialPageNumber_ - 1;

    // Footnote numbers: an initial value given on the sequence starts them
    // anew; without one the reset rule decides whether they count on.
    const FPName footnoteInitial(KN_kwr_footnote_number_initial);
    const KwValue reset = sequence->getComputedProperty(FPName(KN_kwr_footnote_number_reset));
    startFootnoteNumbering(sequence->hasExplicitProperty(footnoteInitial)
            ? sequence->getComputedProperty(footnoteInitial)
            : KwValue(),
        reset.isName() ? KwName(reset.getNameValue()) : KwName());

    // Line numbering of the sequence's area tree.
    Formatter* formatter = sequence->getFormatter();
    AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    if (auto* root = tree ? kw_cast<AreaRoot>(tree->getAreaRoot()) : nullptr) {
        const int32_t initial
            = intValue(sequence->getComputedProperty(FPName(KN_kwr_line_number_initial)), &isInt);
        if (isInt && initial > 0)
            root->setInitialLineNumber(initial);
        const int32_t start
            = intValue(sequence->getComputedProperty(FPName(KN_kwr_line_number_start)), &isInt);
        if (isInt && start > 0)
            root->setLineNumberStart(start);
        const int32_t interval
            = intValue(sequence->getComputedProperty(FPName(KN_kwr_line_number_interval)), &isInt);
        if (isInt && interval > 0)
            root->setLineNumberInterval(interval);
        const KwValue reset = sequence->getComputedProperty(FPName(KN_kwr_line_number_reset));
        if (reset.isName())
            root->setLineNumberReset(KwName(reset.getNameValue()));
    }

    // Line-breaking classes.
    addCharacters(
        nonStarter_, sequence->getComputedProperty(FPName(KN_append_non_starter_characters)));
    addCharacters(
        nonEndOfLine_, sequence->getComputedProperty(FPName(KN_append_non_end_of_line_characters)));
}

void FContext::setCurrentPageMaster(FObject* master)
{
    currentPageMaster_ = KwPtr<FObject>(master);
}

void FContext::setCurrentSpecifier(FObject* specifier)
{
    currentSpecifier_ = KwPtr<FObject>(specifier);
}

void FContext::setCurrentConditionalReference(FObject* reference)
{
    currentConditionalReference_ = KwPtr<FObject>(reference);
}

void FContext::pushOpenChangeBar(const KwValue& changeBarClass)
{
    KwValue bar;
    bar.setNamedItem(KwName(KN_change_bar_class), changeBarClass);
    static const KwName next("next");
    if (!openChangeBars_.isNull())
        bar.setNamedItem(next, openChangeBars_);
    openChangeBars_ = bar;
}

// --- Ids -----------------------------------------------------------------------

void FContext::setIdAreaMaps(RyIdAreaMap* map, RyIdAreaMap* passMap)
{
    idAreaMap_ = KwPtr<RyIdAreaMap>(map);
    passIdAreaMap_ = KwPtr<RyIdAreaMap>(passMap);
}

void FContext::setAreaId(KwName id, Area* area)
{
    idAreaMap_->set(id, area);
}

void FContext::setPassAreaId(KwName id, Area* area)
{
    passIdAreaMap_->set(id, area);
}

Area* FContext::getAreaById(KwName id) const
{
    return idAreaMap_->get(id);
}

// --- Deferred texts ------------------------------------------------------------

// The deferred texts that could not be resolved when their page was done,
// filed under the id they wait for, so that resolving visits each of them
// only when that id has become known: forward citations to the end of a
// long document cost nothing per page while they wait. Guarded by the
// area-resolution lock.
struct LateTextRegistry {
    struct Waiting {
        KwPtr<Area> area;
        KwPtr<Area> page;
    };
    // By id and whether the id's last area is needed.
    std::map<std::pair<KwName, bool>, std::vector<Waiting>> byId;
    // Pages holding waiting areas, with their count.
    std::map<const Area*, int32_t> waitingPages;
    // Pages of the areas registered since the last resolution.
    std::set<const Area*> freshPages;

    void add(KwName id, bool last, const KwPtr<Area>& area, Area* page)
    {
        byId[{ id, last }].push_back({ area, KwPtr<Area>(page) });
        if (page)
            ++waitingPages[page];
    }
    void release(const Waiting& w)
    {
        auto it = w.page ? waitingPages.find(w.page.get()) : waitingPages.end();
        if (it != waitingPages.end() && --it->second <= 0)
            waitingPages.erase(it);
    }
    size_t waitingCount() const
    {
        size_t n = 0;
        for (const auto& [key, list] : byId)
            n += list.size();
        return n;
    }
};

LateTextRegistry& FContext::lateTexts()
{
    if (!deferred_.waiting)
        deferred_.waiting = std::make_shared<LateTextRegistry>();
    return *deferred_.waiting;
}

void FContext::addUnresolvedArea(Area* area)
{
    if (!area)
        return;
    FObject* by = area->getGeneratedBy();
    Formatter* f = by ? by->getFormatter() : nullptr;
    if (f && f->getTwoPassState() == 1)
        return;
    Area* page = area->getContainingPage();
    KwMutex hold(getAreaResolutionLock());
    deferred_.unresolved.push_back(KwPtr<Area>(area));
    if (page)
        lateTexts().freshPages.insert(page);
}

size_t FContext::getUnresolvedCount() const
{
    KwMutex hold(getAreaResolutionLock());
    return deferred_.unresolved.size()
        + (deferred_.waiting ? deferred_.waiting->waitingCount() : 0);
}

bool FContext::hasUnresolvedOn(const Area* page) const
{
    // Answered from what the formatting thread recorded: a renderer asks
    // while areas are still being moved.
    KwMutex hold(getAreaResolutionLock());
    const LateTextRegistry* late = deferred_.waiting.get();
    return late && (late->waitingPages.count(page) != 0 || late->freshPages.count(page) != 0);
}

bool FContext::resolveOne(const KwPtr<Area>& area, bool finalPass, Formatter*& formatter)
{
    auto* text = kw_cast<TextArea>(area.get());
    FObject* by = area->getGeneratedBy();
    if (!formatter && by)
        formatter = by->getFormatter();
    // Areas dropped from the tree, or not below an inline area, have
    // nothing to show.
    Area* parent = text ? text->getParentArea() : nullptr;
    Area* page = text ? text->getContainingPage() : nullptr;
    if (!text || (by && by->isCSS()) || !parent || !kw_cast<InlineArea>(parent) || !page)
        return true;
    KwName id;
    bool last = false;
    if (text->resolveLateText(&id, &last) != -1)
        return true;
    if (finalPass) {
        UnicodeString shown = id.isEmpty() && by ? PageNumberText::idOf(by, KN_ref_id).toString()
                                                 : id.toString();
        issue(formatter, 0x2A11, shown, by ? by->getSourceLineNumber() : -1,
            by ? by->getSourceColumnNumber() : -1);
        return true;
    }
    lateTexts().add(id, last, area, page);
    return true;
}

void FContext::resolveDeferredTexts(Area* page)
{
    const bool endOfDocument = page == nullptr;
    // Waiting texts are looked at every tenth page (and at the end); the
    // texts of the page just done at once.
    const bool lookAtWaiting = endOfDocument || page->getPageNumber() % 10 == 0;
    Formatter* formatter = nullptr;
    KwMutex hold(getAreaResolutionLock());
    if (lookAtWaiting)
        ++resolutionCount_;
    LateTextRegistry& late = lateTexts();
    const bool work = !deferred_.unresolved.empty() || (lookAtWaiting && !late.byId.empty());
    if (work) {
        FContextSaver saver(this, true);
        resolving_ = true;
        // Texts registered since the last page: those on finished pages now.
        std::list<KwPtr<Area>> later;
        for (KwPtr<Area>& area : deferred_.unresolved) {
            Area* on = area->getContainingPage();
            if (on && !on->isFinished() && !endOfDocument) {
                later.push_back(area);
                continue;
            }
            resolveOne(area, false, formatter);
        }
        deferred_.unresolved.swap(later);
        late.freshPages.clear();
        for (const KwPtr<Area>& area : deferred_.unresolved)
            if (Area* on = area->getContainingPage())
                late.freshPages.insert(on);

        if (lookAtWaiting) {
            // Only the ids that have become known are visited.
            for (auto it = late.byId.begin(); it != late.byId.end();) {
                const auto& [id, last] = it->first;
                if (!endOfDocument && !idKnown(id, last)) {
                    ++it;
                    continue;
                }
                std::vector<LateTextRegistry::Waiting> list;
                list.swap(it->second);
                it = late.byId.erase(it);
                for (const LateTextRegistry::Waiting& w : list) {
                    late.release(w);
                    resolveOne(w.area, endOfDocument, formatter);
                }
            }
        }
        resolving_ = false;
        saver.restore();
    }
    if (!endOfDocument)
        return;
    late.byId.clear();
    late.waitingPages.clear();
    late.freshPages.clear();
    if (!formatter && currentArea_ && currentArea_->getGeneratedBy())
        formatter = currentArea_->getGeneratedBy()->getFormatter();
    // Each missing id once, however many links name it.
    std::set<KwName> missing;
    for (KwName id : internalDestinations_)
        if (!getAreaById(id) && missing.insert(id).second)
            issue(formatter, 0x2B89, id.toString());
    internalDestinations_.clear();
    static const KwName next("next");
    while (!openChangeBars_.isNull()) {
        const KwValue bar = openChangeBars_;
        issue(formatter, 0x2B02, bar.getNamedItem(KwName(KN_change_bar_class)).getStringValue());
        openChangeBars_ = bar.getNamedItem(next);
    }
}

// An id whose areas are known: its first area, or for the last area of an
// id, an element that has finished formatting (the area root counts once
// the document ends).
bool FContext::idKnown(KwName id, bool last) const
{
    if (!last)
        return getAreaById(id) != nullptr;
    const Area* found = passIdAreaMap_ ? passIdAreaMap_->get(id) : nullptr;
    if (!found || kw_cast<AreaRoot>(found))
        return false;
    return PageNumberText::hasIdFinished(found, id);
}

} // namespace RynEngine
