/*
 * Holds the property table as constant rows and answers look-ups by name id and kind with a row
 * number, where 0 means no row. Two indexes are made by the compiler and can be read at once: the
 * formatting-object look-up and the inherited slots. The general index, parsed initial values,
 * keyword lists and display names are built together on first use by ensureBuilt(), which the
 * accessors that need them call themselves. release() drops this built state, and the next such
 * call makes it again. References and pointers into it are valid only until then.
 */
#include "FPTable.h"

#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwProcessLifetime.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace RynEngine {

namespace {

using namespace FPFlag;

// Short names the table source uses for trait mappings and groups.
constexpr int32_t TM_NONE = FP_TRAIT_MAPPING_NONE;
constexpr int32_t TM_ACT = FP_TRAIT_MAPPING_ACTION;
constexpr int32_t TM_DIS = FP_TRAIT_MAPPING_DISAPPEARS;
constexpr int32_t TM_FONT = FP_TRAIT_MAPPING_FONT_SELECTION;
constexpr int32_t TM_FMT = FP_TRAIT_MAPPING_FORMATTING;
constexpr int32_t TM_FR = FP_TRAIT_MAPPING_FORMATTING_AND_RENDERING;
constexpr int32_t TM_MAGIC = FP_TRAIT_MAPPING_MAGIC;
constexpr int32_t TM_REF = FP_TRAIT_MAPPING_REFERENCE;
constexpr int32_t TM_REFINE = FP_TRAIT_MAPPING_REFINE;
constexpr int32_t TM_REND = FP_TRAIT_MAPPING_RENDERING;
constexpr int32_t TM_SH = FP_TRAIT_MAPPING_SHORTHAND;
constexpr int32_t TM_SPEC = FP_TRAIT_MAPPING_SPECIFICATION;
constexpr int32_t TM_VC = FP_TRAIT_MAPPING_VALUE_CHANGE;

constexpr int32_t G_NONE = FP_GROUP_NONE;
constexpr int32_t G_ALIGN = FP_GROUP_AREA_ALIGNMENT;
constexpr int32_t G_DIM = FP_GROUP_AREA_DIMENSION;
constexpr int32_t G_BLOCK = FP_GROUP_BLOCK_AND_LINE;
constexpr int32_t G_CHAR = FP_GROUP_CHARACTER;
constexpr int32_t G_COLOR = FP_GROUP_COLOR;
constexpr int32_t G_ABS = FP_GROUP_ABSOLUTE_POSITION;
constexpr int32_t G_ACC = FP_GROUP_ACCESSIBILITY;
constexpr int32_t G_AURAL = FP_GROUP_AURAL;
constexpr int32_t G_BORDER = FP_GROUP_BORDER_PADDING_BACKGROUND;
constexpr int32_t G_FONT = FP_GROUP_FONT;
constexpr int32_t G_HYPH = FP_GROUP_HYPHENATION;
constexpr int32_t G_MARGIN = FP_GROUP_MARGIN_BLOCK;
constexpr int32_t G_MARGIN_I = FP_GROUP_MARGIN_INLINE;
constexpr int32_t G_REL = FP_GROUP_RELATIVE_POSITION;
constexpr int32_t G_FLOAT = FP_GROUP_FLOAT;
constexpr int32_t G_KEEP = FP_GROUP_KEEPS_AND_BREAKS;
constexpr int32_t G_LAYOUT = FP_GROUP_LAYOUT;
constexpr int32_t G_LEADER = FP_GROUP_LEADER_AND_RULE;
constexpr int32_t G_MISC = FP_GROUP_MISCELLANEOUS;
constexpr int32_t G_PAGE = FP_GROUP_PAGINATION;
constexpr int32_t G_DYN = FP_GROUP_DYNAMIC_EFFECTS;
constexpr int32_t G_INDEX = FP_GROUP_INDEXING;
constexpr int32_t G_MARKER = FP_GROUP_MARKERS;
constexpr int32_t G_NUMBER = FP_GROUP_NUMBER_CONVERSION;
constexpr int32_t G_SHORT = FP_GROUP_SHORTHAND;
constexpr int32_t G_TABLE = FP_GROUP_TABLE;
constexpr int32_t G_WMODE = FP_GROUP_WRITING_MODE;

// The extension flag follows from kinds 3, 4 and 6; kind 9 rows without it
// are non-property traits.
constexpr uint32_t rowFlags(int32_t kind, uint32_t flags)
{
    if (kind == FP_KIND_EXT || kind == FP_KIND_FO_EXT || kind == FP_KIND_FO_EXT_CSS_STD)
        flags |= EXT;
    if (kind == FP_KIND_TRAIT && (flags & EXT) == 0)
        flags |= TRAIT;
    return flags;
}

// The short arguments are pasted onto KN_, TM_ and G_, so a row with the group FONT gets G_FONT; a
// word without its constant above does not compile.
#define FP_ROW(kind, name, initial, keywords, flags, mapping, group) \
    {kind, KN_##name, initial, keywords, rowFlags(kind, flags), TM_##mapping, G_##group},

// A row's position is its number. Row 0 is left out of every index, because 0 is the answer for a
// name that is not found.
constexpr FPTableRow kRows[] = {
#include "FPTable.def"
};
#undef FP_ROW

constexpr int32_t kRowCount = static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0]));
constexpr int32_t kKinds = 10;
// Names below this id are indexed directly.
constexpr int32_t kDirectBound = KN__BUILTIN_COUNT;

static_assert(kRowCount < 65536, "row numbers are kept in 16 bits");

// The row a formatting-object look-up finds for each directly indexed name
// (kinds 1, 0 and 7 in that order; within a kind the last row, as in the
// built index), made by the compiler: one read, no build needed.
struct DirectFOIndex {
    uint16_t row[kDirectBound];
};

constexpr DirectFOIndex makeDirectFOIndex()
{
    DirectFOIndex t {};
    // Lowest precedence first, so that the higher kinds overwrite.
    constexpr int32_t order[] = { FP_KIND_FO_STD_CSS_EXT, FP_KIND_BOTH, FP_KIND_FO };
    // For a name with a kind 0 row at 20 and a kind 1 row at 35, 20 is stored first and then
    // replaced by 35.
    for (int32_t kind : order) {
        for (int32_t i = 1; i < kRowCount; ++i) {
            if (kRows[i].kind == kind && kRows[i].name >= 0 && kRows[i].name < kDirectBound)
                t.row[kRows[i].name] = static_cast<uint16_t>(i);
        }
    }
    return t;
}

constexpr DirectFOIndex kDirectFO = makeDirectFOIndex();

// A dense number for each name that some row makes inherited, in row order.
struct InheritedIndex {
    int16_t slot[kDirectBound];
    int32_t count;
};

constexpr InheritedIndex makeInheritedIndex()
{
    InheritedIndex t {};
    // 0 is a valid slot, so -1 marks names that have none; the loop below also relies on it to see
    // whether a name is numbered already.
    for (int16_t& s : t.slot)
        s = -1;
    for (int32_t i = 1; i < kRowCount; ++i) {
        const FPTableRow& r = kRows[i];
        // Inherited rows for names 5, 8 and again 5 give slots 0 and 1 and a count of 2; a name in
        // several rows keeps its first number.
        if ((r.flags & INH) && r.name > 0 && r.name < kDirectBound && t.slot[r.name] < 0)
            t.slot[r.name] = static_cast<int16_t>(t.count++);
    }
    return t;
}

constexpr InheritedIndex kInherited = makeInheritedIndex();

// The position is the group number, so the order must follow the FP_GROUP_ constants. With too few
// entries the rest would be null pointers, which build() dereferences.
constexpr const char* kGroupTexts[FP_GROUP_COUNT] = {
    "",
    "Area Alignment Properties",
    "Area Dimension Properties",
    "Block and Line-related Properties",
    "Character Properties",
    "Color-related Properties",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "",
    "Common Absolute Position Properties",
    "Common Accessibility Properties",
    "Common Aural Properties",
    "Common Border, Padding, and Background Properties",
    "Common Font Properties",
    "Common Hyphenation Properties",
    "Common Margin Properties-Block",
    "Common Margin Properties-Inline",
    "Common Relative Position Properties",
    "Float-related Properties",
    "Keeps and Breaks Properties",
    "Layout-related Properties",
    "Leader and Rule Properties",
    "Miscellaneous Properties",
    "Pagination and Layout Properties",
    "Properties for Dynamic Effects Formatting Objects",
    "Properties for Indexing",
    "Properties for Markers",
    "Properties for Number to String Conversion",
    "Shorthand Properties",
    "Table Properties",
    "Writing-mode-related Properties",
};

constexpr const char* kTraitMappingTexts[FP_TRAIT_MAPPING_COUNT] = {
    "",
    "Action",
    "Disappears",
    "Font selection",
    "Formatting",
    "Formatting and Rendering",
    "Magic",
    "Reference",
    "Refine",
    "Rendering",
    "See prose",
    "Shorthand",
    "Specification",
    "Value change",
};

// Built state. Plain zero-initialised storage: nothing runs at load time.
std::mutex gBuildLock;
// Set last by ensureBuilt() with release order; a thread that reads true with acquire order sees
// the tables below filled.
std::atomic<bool> gBuilt{false};
uint16_t gDirect[kKinds][kDirectBound];
// Rows whose name id is negative or at least kDirectBound, keyed by name id and then kind.
std::map<std::pair<int32_t, int32_t>, int32_t>* gLargeIndex = nullptr;
KwValue* gInitial = nullptr;
KwName* gKeywords = nullptr;
int32_t* gKeywordStart = nullptr; // kRowCount + 1 offsets into gKeywords
KwName gGroupNames[FP_GROUP_COUNT];
KwName gTraitMappingNames[FP_TRAIT_MAPPING_COUNT];

KwName internUtf8(const char* text)
{
    return KwNameTable::getSharedNameEnum(UnicodeString::fromUTF8(text));
}

// Runs with gBuildLock held. It must not call the accessors that use ensureBuilt(), since gBuilt
// is still false and the lock is not recursive.
void build()
{
    std::memset(gDirect, 0, sizeof(gDirect));
    gLargeIndex = new std::map<std::pair<int32_t, int32_t>, int32_t>;
    gInitial = new KwValue[kRowCount];
    gKeywordStart = new int32_t[kRowCount + 1];

    std::vector<KwName> words;
    // Row 0 is not indexed but still gets its initial value and keyword offset, which keeps both
    // arrays in step with the row numbers.
    for (int32_t i = 0; i < kRowCount; ++i) {
        const FPTableRow& r = kRows[i];
        if (i > 0) {
            if (r.name >= 0 && r.name < kDirectBound)
                gDirect[r.kind][r.name] = static_cast<uint16_t>(i);
            else
                gLargeIndex->emplace(std::make_pair(r.name, r.kind), i);
        }
        if (*r.initial) {
            UnicodeString text = UnicodeString::fromUTF8(r.initial);
            gInitial[i] = (r.flags & NUMERIC_MASK) ? KwParser::parse(text, 0)
                                                   : KwParser::parseNonNumeric(text, 0);
        }
        // If row 0 has no keywords, row 1 has two and row 2 three, the offsets are 0, 0, 2 and
        // then 5; the count for a row is the difference to the next.
        gKeywordStart[i] = static_cast<int32_t>(words.size());
        for (const char* p = r.keywords; *p;) {
            while (*p == ' ')
                ++p;
            const char* e = p;
            while (*e && *e != ' ')
                ++e;
            if (e > p)
                words.push_back(internUtf8(std::string(p, e).c_str()));
            p = e;
        }
    }
    // The closing offset gives the last row an end, so keywords() can read index + 1 without a
    // special case.
    gKeywordStart[kRowCount] = static_cast<int32_t>(words.size());
    gKeywords = new KwName[words.size() + 1];
    std::copy(words.begin(), words.end(), gKeywords);

    for (int32_t g = 0; g < FP_GROUP_COUNT; ++g)
        gGroupNames[g] = *kGroupTexts[g] ? internUtf8(kGroupTexts[g]) : KwName();
    for (int32_t m = 0; m < FP_TRAIT_MAPPING_COUNT; ++m)
        gTraitMappingNames[m] = *kTraitMappingTexts[m] ? internUtf8(kTraitMappingTexts[m]) : KwName();
}

} // namespace

namespace FPTable {

int32_t rowCount()
{
    return kRowCount;
}

// index is not checked and must be from 0 to rowCount() - 1. The rows are constant data, so no
// build is triggered.
const FPTableRow* row(int32_t index)
{
    return &kRows[index];
}

void ensureBuilt()
{
    if (gBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(gBuildLock);
    // Another thread may have finished the build while this one waited. The mutex already orders
    // that work before this read, so relaxed is enough.
    if (gBuilt.load(std::memory_order_relaxed))
        return;
    {
        // The initial values stay for the process (or until release()).
        KwProcessLifetime tables;
        // So do their names: the parser would make names of the document
        // scope the caller has installed, whose ids go to other texts of
        // later documents once that scope is gone.
        KwNameScope::Use processNames(nullptr);
        build();
    }
    gBuilt.store(true, std::memory_order_release);
}

// No look-up may be running: they read the tables without the lock, and initial values and
// keywords handed out earlier become dangling.
void release()
{
    std::lock_guard<std::mutex> lock(gBuildLock);
    if (!gBuilt.load(std::memory_order_relaxed))
        return;
    gBuilt.store(false, std::memory_order_release);
    std::memset(gDirect, 0, sizeof(gDirect));
    delete gLargeIndex;
    gLargeIndex = nullptr;
    delete[] gInitial;
    gInitial = nullptr;
    delete[] gKeywords;
    gKeywords = nullptr;
    delete[] gKeywordStart;
    gKeywordStart = nullptr;
}

int32_t find(int32_t nameId, int32_t kind)
{
    // Zero is no name. The kind is checked because it indexes gDirect directly; a bad one counts
    // as not found.
    if (nameId == 0 || kind < 0 || kind >= kKinds)
        return 0;
    ensureBuilt();
    if (nameId > 0 && nameId < kDirectBound)
        return gDirect[kind][nameId];
    auto it = gLargeIndex->find(std::make_pair(nameId, kind));
    return it == gLargeIndex->end() ? 0 : it->second;
}

int32_t findFO(int32_t nameId)
{
    // Directly indexed names need no build; the chain below applies the same order of kinds to the
    // other ids.
    if (nameId > 0 && nameId < kDirectBound)
        return kDirectFO.row[nameId];
    int32_t r = find(nameId, FP_KIND_FO);
    if (!r)
        r = find(nameId, FP_KIND_BOTH);
    if (!r)
        r = find(nameId, FP_KIND_FO_STD_CSS_EXT);
    return r;
}

int32_t inheritedSlot(int32_t nameId)
{
    // Inherited names outside the direct range get -1 as well, so that result does not prove a
    // name is not inherited.
    return nameId > 0 && nameId < kDirectBound ? kInherited.slot[nameId] : -1;
}

int32_t inheritedSlotCount()
{
    return kInherited.count;
}

const KwValue& initialValue(int32_t index)
{
    ensureBuilt();
    return gInitial[index];
}

const KwName* keywords(int32_t index, int32_t& count)
{
    ensureBuilt();
    // The list is not terminated, so the caller must stop at count.
    count = gKeywordStart[index + 1] - gKeywordStart[index];
    return gKeywords + gKeywordStart[index];
}

KwName groupName(int32_t group)
{
    if (group < 0 || group >= FP_GROUP_COUNT)
        return KwName();
    ensureBuilt();
    return gGroupNames[group];
}

KwName traitMappingName(int32_t mapping)
{
    if (mapping < 0 || mapping >= FP_TRAIT_MAPPING_COUNT)
        return KwName();
    ensureBuilt();
    return gTraitMappingNames[mapping];
}

} // namespace FPTable

void initPropertyTables()
{
    // Building ahead is optional, as look-ups do it on demand; calling early only moves the cost.
    FPTable::ensureBuilt();
}

void FPName::cleanup()
{
    FPTable::release();
}

} // namespace RynEngine
