// The index-key registry: which objects carry an index key and where their
// areas start and end.
#include "Index/IndexKeyRegistry.h"

#include "IndexNames.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Index/FOIndexElements.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <string>

namespace RynEngine::Index {

namespace {

bool liesInMainFlow(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea())
        if (kw_cast<NormalFlowReferenceArea>(const_cast<Area*>(a)))
            return true;
    return false;
}

} // namespace

void IndexKeyRegistry::registerObject(FObject* object)
{
    if (!object->hasExplicitProperty(FPName(KN_index_key)))
        return;
    if (!known_.insert(object).second)
        return;
    pending_.push_back({ KwPtr<FObject>(object), nullptr });
}

void IndexKeyRegistry::attachArea(Area* area)
{
    if (pending_.empty() || area->isLineArea())
        return;
    if (!kw_cast<PageViewportArea>(area) && !liesInMainFlow(area))
        return;
    bool taken = false;
    for (Pending& p : pending_) {
        if (!p.first) {
            p.first = KwPtr<Area>(area);
            taken = true;
        }
    }
    if (taken)
        referTo(area);
}

// The area becomes a destination of its own: links of citations go to it,
// and its page is remembered when it leaves the tree with its page.
void IndexKeyRegistry::referTo(Area* area)
{
    area->setFlag(AreaFlag::PENDING_DESTINATION, true);
    // The id of the document, else one of the run's own (asking an object
    // without an id for one would number it process-wide).
    const KwValue own = area->getAttribute(KwName(KN_id));
    const FObject* by = area->getGeneratedBy();
    KwName id = own.isName() ? KwName(own.getNameValue())
        : by && by->hasExplicitProperty(FPName(KN_id)) ? area->getID()
                                                        : KwName();
    if (id.isEmpty()) {
        const std::string text = "kwr-index-" + std::to_string(++nextAreaId_);
        id = KwName(UnicodeString::fromUTF8(text));
    }
    area->setTrait(FPName(KN_id), KwValue(id));
}

void IndexKeyRegistry::closeObject(FObject* object, Area* current)
{
    if (pending_.empty())
        return;
    if (kw_cast<FOIndexRangeBegin>(object))
        return;
    if (kw_cast<FOIndexRangeEnd>(object)) {
        const KwName ref = indexNameOf(object, KN_ref_id);
        if (ref.isEmpty())
            return;
        for (size_t i = 0; i < pending_.size(); ++i) {
            const FObject* begin = pending_[i].object.get();
            // Ids and references may be names of different scopes: their
            // texts decide.
            if (kw_cast<FOIndexRangeBegin>(const_cast<FObject*>(begin))
                && indexNameOf(begin, KN_id).toString() == ref.toString()) {
                close(i, current);
                return;
            }
        }
        return;
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].object.get() == object) {
            close(i, current);
            return;
        }
    }
}

void IndexKeyRegistry::close(size_t pendingIndex, Area* current)
{
    Pending p = std::move(pending_[pendingIndex]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(pendingIndex));
    Area* last = current ? current->getLastChildArea() : nullptr;
    if (!last)
        last = current;
    if (!last && !p.first) {
        known_.erase(p.object.get());
        return;
    }
    if (!last)
        last = p.first.get();
    if (!p.first)
        p.first = KwPtr<Area>(last);
    referTo(last);
    closed_.push_back({ indexNameOf(p.object.get(), KN_index_key),
        indexNameOf(p.object.get(), KN_index_class), p.object, p.first, KwPtr<Area>(last) });
}

void IndexKeyRegistry::forgetArea(Area* area)
{
    // A pending object whose first area goes takes the next area opened:
    // layout may restart after the object's start (a range start's anchor
    // moved with the block around it) and then not start it again.
    for (Pending& p : pending_)
        if (p.first.get() == area)
            p.first = nullptr;
    for (size_t i = 0; i < closed_.size();) {
        Entry& e = closed_[i];
        if (e.first.get() == area) {
            known_.erase(e.object.get());
        } else if (e.last.get() == area) {
            pending_.push_back({ e.object, e.first });
        } else {
            ++i;
            continue;
        }
        closed_.erase(closed_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace RynEngine::Index
