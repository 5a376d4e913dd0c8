// The lookup of predefined CMaps: a record by name and version, and the CID
// of a code under a CMap.

#include "CmapTables.h"

#include <KwCommon/KwLock.h>

#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace RynPdfDataNS {
namespace {

// Names order byte-wise (unsigned) with a proper prefix first, then by
// version: what std::string_view's comparison gives.
using NameIndex = std::map<std::pair<std::string_view, int32_t>, int32_t>;

constexpr size_t kMaxName = sizeof(CmapEntry::name) - 1;
constexpr int32_t kNewestGroup = 16;

// One lookup at a time; the index is built by the first and read by the
// later ones. It lives until the library is unloaded.
constinit KwCommonNS::KwLock lookupLock;
std::unique_ptr<const NameIndex> nameIndex;

const NameIndex& index()
{
    if (!nameIndex) {
        // Built aside, so that running out of memory leaves no half index:
        // the next call builds again.
        auto built = std::make_unique<NameIndex>();
        for (const CmapEntry& entry : kCmapEntries)
            built->try_emplace({ std::string_view(entry.name), entry.version }, entry.record);
        nameIndex = std::move(built);
    }
    return *nameIndex;
}

const CidRange* findRange(const CmapEntry& entry, uint32_t code)
{
    const CidRange* lo = entry.ranges;
    const CidRange* hi = entry.ranges + entry.count;
    // The first range that does not end below the code.
    while (lo < hi) {
        const CidRange* mid = lo + (hi - lo) / 2;
        if (mid->high < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo != entry.ranges + entry.count && lo->low <= code ? lo : nullptr;
}

} // namespace
} // namespace RynPdfDataNS

using namespace RynPdfDataNS;

int32_t pr_FindCmap(const char* name, int32_t version, PR_CmapTD* record, bool upward)
{
    if (!name || !record)
        return 1;
    const size_t length = strnlen(name, kMaxName + 1);
    if (length > kMaxName)
        return 1;
    const std::string_view key(name, length);

    KwCommonNS::KwMutex hold(lookupLock);
    const NameIndex& names = index();
    auto tryGroup = [&](int32_t v) {
        auto hit = names.find({ key, v });
        if (hit == names.end())
            return false;
        *record = kCmapRecords[hit->second];
        return true;
    };
    // The newest group not above the version, then with upward the oldest
    // above it; a version below 1 finds nothing.
    for (int32_t v = version; v >= 1; v >>= 1) {
        if (tryGroup(v))
            return 0;
    }
    if (upward && version >= 1) {
        for (int64_t v = int64_t { version } * 2; v <= kNewestGroup; v *= 2) {
            if (tryGroup(static_cast<int32_t>(v)))
                return 0;
        }
    }
    return 1;
}

uint32_t pr_FindCid(int32_t handle, uint32_t code)
{
    // Callers pass handles of records they were given; one from elsewhere
    // answers "not mapped" instead of reading outside the table.
    while (handle >= 0 && handle < kCmapCount) {
        const CmapEntry& entry = kCmapEntries[handle];
        if (const CidRange* range = findRange(entry, code))
            return range->cid + (code - range->low);
        if (entry.parent == 0)
            break;
        handle = entry.parent;
    }
    return 0;
}
