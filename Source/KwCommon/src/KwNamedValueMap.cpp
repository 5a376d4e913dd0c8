/*
 * Keeps name and value pairs in insertion order in one vector and finds them by scanning it while
 * there are few. Once more than LINEAR_LIMIT items are held, a hash index from name id to vector
 * position takes over the lookups. Reads and writes go through find, so each change of positions
 * has to bring the index up to date before the next lookup.
 */
#include <KwCommon/KwNamedValueMap.h>

#include "KwValueHolders.h"

namespace KwCommonNS {

static_assert(sizeof(KwName) + sizeof(KwValue) == 12, "a map item is a name and a value");

KwNamedValueMap::KwNamedValueMap(const KwNamedValueMap& o)
    : KwRCObject()
    , items_(o.items_)
{
    // The index holds positions, not pointers, so a plain copy of it fits the copied items.
    if (o.index_)
        index_ = std::make_unique<Index>(*o.index_);
}

KwNamedValueMap::~KwNamedValueMap() = default;

int32_t KwNamedValueMap::find(KwName name) const
{
    if (index_) {
        auto it = index_->find(name.getID());
        return it == index_->end() ? -1 : it->second;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void KwNamedValueMap::rebuildIndex()
{
    // Also drops the index when removals bring the size back to the limit; find then scans again.
    if (items_.size() <= size_t(LINEAR_LIMIT)) {
        index_.reset();
        return;
    }
    if (!index_)
        index_ = std::make_unique<Index>();
    index_->clear();
    index_->reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        index_->emplace(items_[i].name.getID(), static_cast<int32_t>(i));
}

const KwValue& KwNamedValueMap::get(KwName name) const
{
    int32_t at = find(name);
    return at < 0 ? KwValue::NULL_VALUE : items_[size_t(at)].value;
}

void KwNamedValueMap::set(KwName name, const KwValue& value)
{
    // A map that held itself, directly or through other compounds and
    // arrays, would never be freed and would make equality and text
    // conversion recurse without end.
    if (!valueReaches(value, this))
        put(name, value);
}

void KwNamedValueMap::put(KwName name, const KwValue& value)
{
    int32_t at = find(name);
    if (at >= 0) {
        items_[size_t(at)].value = value;
        return;
    }
    items_.push_back({name, value});
    if (index_)
        index_->emplace(name.getID(), static_cast<int32_t>(items_.size() - 1));
    else if (items_.size() > size_t(LINEAR_LIMIT))
        rebuildIndex();
}

bool KwNamedValueMap::remove(KwName name)
{
    int32_t at = find(name);
    if (at < 0)
        return false;
    items_.erase(items_.begin() + at);
    // The erase moved each later item down by one, so their stored positions are stale.
    if (index_)
        rebuildIndex();
    return true;
}

void KwNamedValueMap::clear()
{
    items_.clear();
    index_.reset();
}

bool KwNamedValueMap::operator==(const KwNamedValueMap& o) const
{
    return equalMaps(*this, o, 0);
}

} // namespace KwCommonNS
