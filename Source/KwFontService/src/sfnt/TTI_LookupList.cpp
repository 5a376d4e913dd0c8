#include "sfnt/TTI_Layout.h"
#include "sfnt/TTI_Subtables.h"

#include "KwFontServiceLimits.h"

#include <unordered_map>

// The lookup lists of 'GSUB' and 'GPOS': lookups, their flags and their
// subtables, built by lookup type and format, with extension subtables
// followed to the subtable they lead to.
namespace KwFontService_NS::FS_TrueTypeInfo {

namespace {

using SubTableFactory = std::unique_ptr<TTI_SubTable> (*)(const TTI_Bytes&, int, TTI_ReadAllowance&);

// Anchor cells one table may read, per byte of the table (and at least
// kMinAnchorCells): an intact table holds a cell in every two bytes at
// most.
constexpr size_t kAnchorCellsPerByte = 4;
constexpr size_t kMinAnchorCells = size_t(1) << 16;

// The subtables built so far, by where their bytes start and the type they
// were built as: lookups (and extensions) that point at the same subtable
// share it instead of building it again.
class SubTablesBuilt {
public:
    std::shared_ptr<const TTI_SubTable>* find(const TTI_Bytes& sub, int type)
    {
        auto it = built_.find(Key{ sub.size(), type });
        return it == built_.end() ? nullptr : &it->second;
    }
    void add(const TTI_Bytes& sub, int type, std::shared_ptr<const TTI_SubTable> table)
    {
        built_.emplace(Key{ sub.size(), type }, std::move(table));
    }

private:
    // Every view of the table ends at the table's end, so the bytes left
    // tell where a subtable starts.
    struct Key {
        size_t left;
        int type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return k.left * 31 + static_cast<size_t>(k.type); }
    };
    std::unordered_map<Key, std::shared_ptr<const TTI_SubTable>, KeyHash> built_;
};

// Builds the subtable of a lookup of the given type, following extension
// subtables (extensionType) a bounded number of steps. lastType receives
// the type an extension named.
std::shared_ptr<const TTI_SubTable> buildSubTable(TTI_Bytes sub, int type, int extensionType,
    SubTableFactory factory, int& lastType, SubTablesBuilt& built, TTI_ReadAllowance& allowance)
{
    for (int step = 0; type == extensionType; ++step) {
        uint16_t format = 0, realType = 0;
        uint32_t offset = 0;
        if (step > FS_Limits::kMaxExtensionChain || !sub.u16(0, format) || format != 1
            || !sub.u16(2, realType) || !sub.u32(4, offset) || offset >= sub.size())
            return nullptr;
        lastType = realType;
        type = realType;
        sub = sub.from(offset);
    }
    if (auto* shared = built.find(sub, type))
        return *shared;
    std::shared_ptr<const TTI_SubTable> table = factory(sub, type, allowance);
    built.add(sub, type, table);
    return table;
}

bool readLookupList(
    TTI_LayoutTable& table, const TTI_Bytes& list, int extensionType, SubTableFactory factory)
{
    uint16_t count = 0;
    if (!list.u16(0, count) || !list.has(2, size_t(count) * 2))
        return false;
    table.lookups.resize(count);
    SubTablesBuilt built;
    TTI_ReadAllowance allowance{ std::max(kMinAnchorCells, list.size() * kAnchorCellsPerByte) };
    for (size_t i = 0; i < count; ++i) {
        uint16_t offset = 0;
        list.u16(2 + i * 2, offset);
        TTI_Bytes lookup = list.from(offset);
        uint16_t type = 0, flag = 0, subCount = 0;
        if (!lookup.u16(0, type) || !lookup.u16(2, flag) || !lookup.u16(4, subCount)
            || !lookup.has(6, size_t(subCount) * 2))
            return false;
        TTI_Lookup& l = table.lookups[i];
        l.type = type;
        l.flag = flag;
        // Subtables that cannot be built could never apply: only the built
        // ones are kept, in their order, so that a damaged lookup naming
        // thousands of them costs nothing each time it is applied.
        int lastType = -1;
        for (size_t k = 0; k < subCount; ++k) {
            uint16_t subOffset = 0;
            lookup.u16(6 + k * 2, subOffset);
            if (subOffset >= lookup.size())
                continue;
            TTI_Bytes sub = lookup.from(subOffset);
            if (auto table = buildSubTable(sub, type, extensionType, factory, lastType, built, allowance))
                l.subtables.push_back(std::move(table));
        }
        // An extension lookup behaves as a lookup of the type it leads to.
        if (type == extensionType && lastType >= 0)
            l.type = lastType;
    }
    return true;
}

} // namespace

bool readGSUBLookupList(TTI_LayoutTable& table, const TTI_Bytes& list)
{
    return readLookupList(table, list, 7, [](const TTI_Bytes& sub, int type, TTI_ReadAllowance&) {
        return createGSUBSubTable(sub, type);
    });
}

bool readGPOSLookupList(TTI_LayoutTable& table, const TTI_Bytes& list)
{
    return readLookupList(table, list, 9, &createGPOSSubTable);
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
