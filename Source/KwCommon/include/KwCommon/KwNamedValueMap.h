#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KwCommonNS {

// A counted map from names to values that keeps the order in which names were
// first set. The empty name is a valid key. Not safe for concurrent changes.
//
// The items are one vector of (name, value) pairs, 12 bytes each, searched
// linearly; a hash index is added only once a map holds more than
// LINEAR_LIMIT items. Property maps and compound values are small, and a
// linear search over a few dozen ids is faster than hashing.
class KWCOMMON_API KwNamedValueMap : public KwRCObject {
    KW_DECLARE_TYPE(KwNamedValueMap, KwRCObject, 0x5E1A0C31u)
public:
    static constexpr int32_t LINEAR_LIMIT = 32;

    KwNamedValueMap() = default;
    KwNamedValueMap(const KwNamedValueMap& o);

    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    bool has(KwName name) const { return find(name) >= 0; }
    // The value of a name; the null value when absent.
    const KwValue& get(KwName name) const;
    // Sets a name's value; a new name goes to the end, a known one keeps its
    // place. A compound or array value that is this map or holds it at any
    // depth is refused (ignored): the cycle would never be freed. The check
    // walks the nested compounds and arrays of the value.
    void set(KwName name, const KwValue& value);
    // Removes a name; true when it was present. Later names move up.
    bool remove(KwName name);
    void clear();

    // Items by position in insertion order; 0 <= i < size().
    KwName getName(int32_t i) const { return items_[static_cast<size_t>(i)].name; }
    const KwValue& getValue(int32_t i) const { return items_[static_cast<size_t>(i)].value; }

    // Same names with equal values in the same order.
    bool operator==(const KwNamedValueMap& o) const;

protected:
    ~KwNamedValueMap() override;

private:
    friend class KwValue;
    // set without the cycle check, for a caller that knows the value
    // cannot hold this map.
    void put(KwName name, const KwValue& value);

    struct Item {
        KwName name;
        KwValue value;
    };
    using Index = std::unordered_map<int32_t, int32_t>;

    // The position of a name, or -1.
    int32_t find(KwName name) const;
    void rebuildIndex();

    std::vector<Item> items_;
    std::unique_ptr<Index> index_;
};

} // namespace KwCommonNS
