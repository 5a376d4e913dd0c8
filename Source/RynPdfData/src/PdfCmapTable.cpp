// The table of predefined CMaps. It holds the two Identity CMaps, whose
// handles keep the positions they have among all predefined CMaps.

#include <RynPdfData/PdfCmap.h>

#include <cstring>

namespace {

struct CmapEntry {
    int32_t version; // the lowest PDF version group that has the CMap
    const char* name;
    PR_CmapTD record;
};

constexpr int32_t kIdentityH = 29;
constexpr int32_t kIdentityV = 30;

const CmapEntry kEntries[] = {
    { 1, "Identity-H", { kIdentityH, "Adobe", "Identity", 0, 0 } },
    { 1, "Identity-V", { kIdentityV, "Adobe", "Identity", 0, 1 } },
};

const CmapEntry* find(const char* name, int32_t version)
{
    for (const CmapEntry& entry : kEntries) {
        if (entry.version == version && std::strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

int32_t pr_FindCmap(const char* name, int32_t version, PR_CmapTD* record, bool upward)
{
    if (!name || !record)
        return 1;
    for (int32_t v = version; v >= 1; v >>= 1) {
        if (const CmapEntry* entry = find(name, v)) {
            *record = entry->record;
            return 0;
        }
    }
    if (upward && version >= 1) {
        for (int64_t v = int64_t { version } * 2; v <= 16; v *= 2) {
            if (const CmapEntry* entry = find(name, static_cast<int32_t>(v))) {
                *record = entry->record;
                return 0;
            }
        }
    }
    return 1;
}

uint32_t pr_FindCid(int32_t handle, uint32_t code)
{
    // Identity maps every two-byte code to the CID of the same value.
    if ((handle == kIdentityH || handle == kIdentityV) && code <= 0xFFFF)
        return code;
    return 0;
}
