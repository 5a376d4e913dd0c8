#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KwCommonNS {

// A counted map from names to values that keeps the order in which names were
// first set. The empty name is a valid key. Not safe for concurrent changes.
class KWCOMMON_API KwNamedValueMap : public KwRCObject {
    KW_DECLARE_TYPE(KwNamedValueMap, KwRCObject, 0x5E1A0C31u)
public:
    KwNamedValueMap() = default;
    KwNamedValueMap(const KwNamedValueMap& o);

    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    bool has(KwName name) const { return index_.count(name.getID()) != 0; }
    // The value of a name; the null value when absent.
    const KwValue& get(KwName name) const;
    // Sets a name's value; a new name goes to the end, a known one keeps its
    // place. A value holding this map itself is refused (ignored); callers
    // must not build longer cycles of compounds either.
    void set(KwName name, const KwValue& value);
    // Removes a name; true when it was present. Later names move up.
    bool remove(KwName name);
    void clear();

    // Items by position in insertion order; 0 <= i < size().
    KwName getName(int32_t i) const { return items_[static_cast<size_t>(i)].first; }
    const KwValue& getValue(int32_t i) const { return items_[static_cast<size_t>(i)].second; }

    // Same names with equal values in the same order.
    bool operator==(const KwNamedValueMap& o) const;

protected:
    ~KwNamedValueMap() override = default;

private:
    std::vector<std::pair<KwName, KwValue>> items_;
    std::unordered_map<int32_t, size_t> index_;
};

} // namespace KwCommonNS
