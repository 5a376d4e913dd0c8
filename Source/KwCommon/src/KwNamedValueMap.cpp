#include <KwCommon/KwNamedValueMap.h>

namespace KwCommonNS {

KwNamedValueMap::KwNamedValueMap(const KwNamedValueMap& o)
    : KwRCObject()
    , items_(o.items_)
    , index_(o.index_)
{
}

const KwValue& KwNamedValueMap::get(KwName name) const
{
    auto it = index_.find(name.getID());
    return it == index_.end() ? KwValue::NULL_VALUE : items_[it->second].second;
}

void KwNamedValueMap::set(KwName name, const KwValue& value)
{
    // A map that held itself would never be freed and would make equality and
    // text conversion recurse without end.
    if (value.getNamedValueMap() == this)
        return;
    auto it = index_.find(name.getID());
    if (it != index_.end()) {
        items_[it->second].second = value;
        return;
    }
    index_.emplace(name.getID(), items_.size());
    items_.emplace_back(name, value);
}

bool KwNamedValueMap::remove(KwName name)
{
    auto it = index_.find(name.getID());
    if (it == index_.end())
        return false;
    size_t at = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& e : index_) {
        if (e.second > at)
            --e.second;
    }
    return true;
}

void KwNamedValueMap::clear()
{
    items_.clear();
    index_.clear();
}

bool KwNamedValueMap::operator==(const KwNamedValueMap& o) const
{
    return items_ == o.items_;
}

} // namespace KwCommonNS
