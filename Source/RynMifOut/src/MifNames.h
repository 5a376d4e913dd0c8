#pragma once

// The fixed table of MIF words. Everything the writer puts into a file as a
// statement name, a keyword value or a unit, and every word that classifies
// a statement's value, is handled as the id of its entry; the text is looked
// up only when a statement is written.

#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>

namespace RynMifOut {

using icu::UnicodeString;
using KwCommonNS::KwName;

// The index of a word in the table, 0 to 741. Id 0 is the empty word: an
// element or statement named 0 has no name and writes no statement of its
// own.
using MifNameId = int32_t;

enum MifName : MifNameId {
#define MIF_NAME(id, ident, text) MN_##ident = id,
#include "MifNameTable.def"
#undef MIF_NAME
};

constexpr MifNameId MIF_NAME_COUNT = 742;

// The word of an id as ASCII bytes; the empty text for ids outside the
// table.
const char* getMifNameBytes(MifNameId id);

// The word of an id (the table entry); the empty text for ids outside the
// table. The table is made on first use and lives as long as the library.
const UnicodeString& getMifNameText(MifNameId id);

// The map from every word (the empty one included) to its id, ordered by
// code units.
const std::map<UnicodeString, MifNameId>& getMifNameMap();

// The common library's interned name of an id's word; its text is the word.
KwName getMifKwName(MifNameId id);

// The id of a name's word; 0 when the word is not in the table (the empty
// word gives 0 as well).
MifNameId findMifNameId(KwName name);

} // namespace RynMifOut
