#include "sfnt/TTI_Layout.h"
#include "sfnt/TTI_Subtables.h"

#include "KwFontServiceLimits.h"

// The lookup lists of 'GSUB' and 'GPOS': lookups, their flags and their
// subtables, built by lookup type and format, with extension subtables
// followed to the subtable they lead to.
namespace KwFontService_NS::FS_TrueTypeInfo {

namespace {

using SubTableFactory = std::unique_ptr<TTI_SubTable> (*)(const TTI_Bytes&, int);

// Builds the subtable of a lookup of the given type, following extension
// subtables (extensionType) a bounded number of steps. lastType receives
// the type an extension named.
std::unique_ptr<TTI_SubTable> buildSubTable(TTI_Bytes sub, int type, int extensionType,
    SubTableFactory factory, int& lastType)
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
    return factory(sub, type);
}

bool readLookupList(
    TTI_LayoutTable& table, const TTI_Bytes& list, int extensionType, SubTableFactory factory)
{
    uint16_t count = 0;
    if (!list.u16(0, count) || !list.has(2, size_t(count) * 2))
        return false;
    table.lookups.resize(count);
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
        l.subtables.resize(subCount);
        int lastType = -1;
        for (size_t k = 0; k < subCount; ++k) {
            uint16_t subOffset = 0;
            lookup.u16(6 + k * 2, subOffset);
            if (subOffset >= lookup.size())
                continue;
            TTI_Bytes sub = lookup.from(subOffset);
            l.subtables[k] = buildSubTable(sub, type, extensionType, factory, lastType);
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
    return readLookupList(table, list, 7, &createGSUBSubTable);
}

bool readGPOSLookupList(TTI_LayoutTable& table, const TTI_Bytes& list)
{
    return readLookupList(table, list, 9, &createGPOSSubTable);
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
