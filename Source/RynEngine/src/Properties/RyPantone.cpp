// The PANTONE colour table and its name index.
#include "Properties/RyPantone.h"

#include <KwCommon/KwCStr.h>
#include <KwCommon/KwLock.h>

#include <unicode/uchar.h>

#include <atomic>
#include <map>
#include <string>

namespace RynEngine {

namespace {

// The index from the key of each entry's name, built on the first look-up
// and afterwards read without the lock.
struct PantoneIndex {
    KwCommonNS::KwLock lock;
    std::atomic<bool> built { false };
    std::span<const PantoneEntry> table;
    bool injected = false;
    std::map<std::string, const PantoneEntry*> byKey;
};

PantoneIndex& pantoneIndex()
{
    static PantoneIndex index;
    return index;
}

// The key of a name: upper case, letters and digits only ("WARM-GRAY 6"
// and "Warm Gray 6" give one key).
std::string pantoneKey(const icu::UnicodeString& name)
{
    icu::UnicodeString kept;
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        const UChar32 c = name.char32At(i);
        if (u_isalnum(c))
            kept.append(u_toupper(c));
    }
    return KwCommonNS::KwCStr(kept).str();
}

const PantoneIndex& builtPantoneIndex()
{
    PantoneIndex& index = pantoneIndex();
    if (!index.built.load(std::memory_order_acquire)) {
        KwCommonNS::KwMutex hold(index.lock);
        if (!index.built.load(std::memory_order_relaxed)) {
            if (!index.injected)
                index.table = pantoneTable();
            index.byKey.clear();
            for (const PantoneEntry& entry : index.table)
                index.byKey.emplace(pantoneKey(icu::UnicodeString::fromUTF8(entry.name)), &entry);
            index.built.store(true, std::memory_order_release);
        }
    }
    return index;
}

// The entry of a name ending in one of the suffixes: the first suffix the
// name ends with decides (no other is tried); its position in variant.
const PantoneEntry* findPantoneEntry(const icu::UnicodeString& name,
    std::span<const char16_t* const> suffixes, size_t& variant)
{
    icu::UnicodeString text(name);
    text.toUpper().trim();
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const icu::UnicodeString suffix(suffixes[i]);
        if (!text.endsWith(suffix))
            continue;
        const icu::UnicodeString rest(text, 0, text.length() - suffix.length());
        const PantoneIndex& index = builtPantoneIndex();
        const auto found = index.byKey.find(pantoneKey(rest));
        if (found == index.byKey.end())
            return nullptr;
        variant = i;
        return found->second;
    }
    return nullptr;
}

} // namespace

std::span<const PantoneEntry> pantoneTable()
{
    return {};
}

void usePantoneTable(std::span<const PantoneEntry> entries)
{
    PantoneIndex& index = pantoneIndex();
    KwCommonNS::KwMutex hold(index.lock);
    index.injected = !entries.empty();
    index.table = entries;
    index.built.store(false, std::memory_order_release);
}

icu::UnicodeString stripPantonePrefix(const icu::UnicodeString& text)
{
    icu::UnicodeString upper(text);
    upper.toUpper().trim();
    if (!upper.startsWith(u"PANTONE"))
        return icu::UnicodeString();
    return icu::UnicodeString(upper, 7).trim();
}

bool findPantoneRgb(const icu::UnicodeString& name, KwColor& color)
{
    static constexpr const char16_t* kPapers[] = { u" C", u" U", u" M" };
    size_t variant = 0;
    const PantoneEntry* entry = findPantoneEntry(name, kPapers, variant);
    if (!entry)
        return false;
    const uint8_t* rgb = entry->rgb[variant];
    color = KwColor(int(rgb[0]), int(rgb[1]), int(rgb[2]));
    return true;
}

bool findPantoneCmyk(const icu::UnicodeString& name, KwColor& color)
{
    static constexpr const char16_t* kProcesses[] = { u" PC", u" EC" };
    size_t variant = 0;
    const PantoneEntry* entry = findPantoneEntry(name, kProcesses, variant);
    if (!entry)
        return false;
    const uint8_t* cmyk = entry->cmyk[variant];
    color = KwColor(cmyk[0] / 100.0f, cmyk[1] / 100.0f, cmyk[2] / 100.0f, cmyk[3] / 100.0f);
    return true;
}

} // namespace RynEngine
