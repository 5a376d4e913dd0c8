/*
 * Maps between MIF word ids and their texts in both directions. The bytes come from the definition
 * table at compile time; the Unicode texts and the reverse map are built together on first use.
 * Lookups that fail fall back to id 0.
 */
#include "MifNames.h"

#include <KwCommon/KwName.h>

#include <array>

namespace RynMifOut {

namespace {

constexpr const char* kMifNameBytes[] = {
#define MIF_NAME(id, ident, text) text,
#include "MifNameTable.def"
#undef MIF_NAME
};
// Checks only the number of rows. They must also stand in id order without gaps, because the array
// is indexed by id.
static_assert(std::size(kMifNameBytes) == MIF_NAME_COUNT);

bool isKnown(MifNameId id) { return id >= 0 && id < MIF_NAME_COUNT; }

struct NameTable {
    std::array<UnicodeString, MIF_NAME_COUNT> texts;
    std::map<UnicodeString, MifNameId> ids;

    NameTable()
    {
        for (MifNameId id = 0; id < MIF_NAME_COUNT; ++id)
            texts[id] = UnicodeString(kMifNameBytes[id], -1, US_INV);
        // emplace keeps an existing entry, so of two equal words the lower id would win.
        for (MifNameId id = 0; id < MIF_NAME_COUNT; ++id)
            ids.emplace(texts[id], id);
    }
};

const NameTable& table()
{
    static const NameTable t;
    return t;
}

} // namespace

const char* getMifNameBytes(MifNameId id) { return isKnown(id) ? kMifNameBytes[id] : ""; }

const UnicodeString& getMifNameText(MifNameId id)
{
    return table().texts[isKnown(id) ? id : 0];
}

const std::map<UnicodeString, MifNameId>& getMifNameMap() { return table().ids; }

KwName getMifKwName(MifNameId id)
{
    return KwCommonNS::KwNameTable::getSharedNameEnum(getMifNameText(id));
}

MifNameId findMifNameId(KwName name)
{
    const UnicodeString& text = KwCommonNS::KwNameTable::getSharedNameString(name.getID());
    const auto& ids = table().ids;
    const auto it = ids.find(text);
    return it == ids.end() ? 0 : it->second;
}

} // namespace RynMifOut
