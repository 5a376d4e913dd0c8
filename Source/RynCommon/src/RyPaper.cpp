#include <RynCommon/RyPaper.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwValue.h>

#include <atomic>
#include <map>
#include <memory>

using namespace KwCommonNS;

namespace RynCommon {

namespace {

struct PaperEntry {
    const char* name;
    float width;
    float height;
    KwUnitType unit;
};

#include "RyPaperTable.inc"

struct PaperSize {
    float width;
    float height;
    KwUnitType unit;
};

using PaperMap = std::map<UnicodeString, PaperSize>;

// The map is built once under the process-wide lock and read without a
// lock afterwards; gMap is the published pointer, gMapOwner owns it.
constinit std::unique_ptr<PaperMap> gMapOwner;
std::atomic<const PaperMap*> gMap { nullptr };

const PaperMap& paperMap()
{
    if (const PaperMap* map = gMap.load(std::memory_order_acquire))
        return *map;
    KwMutex lock;
    if (const PaperMap* map = gMap.load(std::memory_order_acquire))
        return *map;
    auto map = std::make_unique<PaperMap>();
    for (const PaperEntry& e : kPapers)
        map->emplace(UnicodeString(e.name, -1, US_INV), PaperSize { e.width, e.height, e.unit });
    gMapOwner = std::move(map);
    gMap.store(gMapOwner.get(), std::memory_order_release);
    return *gMapOwner;
}

// Reads a number at pos; end receives the index where it stopped.
double readNumber(const UnicodeString& text, int32_t pos, int32_t& end)
{
    // The number reader runs to a 0 character, so it reads a terminated
    // copy.
    UnicodeString copy(text);
    const UChar* begin = copy.getTerminatedBuffer() + pos;
    const UChar* stop = begin;
    double value = KwUtil::parseNumber(begin, &stop, false);
    end = pos + static_cast<int32_t>(stop - begin);
    return value;
}

// A name such as "custom_100x150mm": the last "_", the width, "x", the
// height and a two-letter unit.
bool parseSelfDescribing(const UnicodeString& name, float& width, float& height, KwUnitType& unit)
{
    int32_t underscore = name.lastIndexOf(u'_');
    if (underscore < 0)
        return false;
    KwUnitType u;
    if (name.endsWith(u"in"))
        u = KW_UNIT_IN;
    else if (name.endsWith(u"mm"))
        u = KW_UNIT_MM;
    else
        return false;
    // Each size must be a number that was actually read: an empty one
    // would make a paper of size 0.
    int32_t start = underscore + 1;
    int32_t end = start;
    double w = readNumber(name, start, end);
    if (end == start || end >= name.length() || name.charAt(end) != u'x')
        return false;
    start = end + 1;
    double h = readNumber(name, start, end);
    if (end == start || end != name.length() - 2)
        return false;
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    unit = u;
    return true;
}

} // namespace

UnicodeString RyPaper::normalize(const UnicodeString& name)
{
    UnicodeString lower(name);
    return lower.toLower();
}

bool RyPaper::searchPaper(const UnicodeString& name, float& width, float& height, KwUnitType& unit)
{
    const PaperMap& map = paperMap();
    auto it = map.find(normalize(name));
    if (it != map.end()) {
        width = it->second.width;
        height = it->second.height;
        unit = it->second.unit;
        return true;
    }
    return parseSelfDescribing(name, width, height, unit);
}

bool RyPaper::searchPaper(const UnicodeString& name, KwLength& width, KwLength& height)
{
    float w = 0;
    float h = 0;
    KwUnitType unit = KW_UNIT_NONE;
    if (!searchPaper(name, w, h, unit))
        return false;
    width = KwLength(KwValue(w, unit));
    height = KwLength(KwValue(h, unit));
    return true;
}

void RyPaper::cleanup()
{
    gMap.store(nullptr, std::memory_order_release);
    gMapOwner.reset();
}

} // namespace RynCommon
