#pragma once

#include "ObjectBase.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

namespace RynPageImportNS {

// One entry of the object table.
struct XrefEntry {
    int32_t objNum = 0;
    int32_t genNum = 0;
    int32_t reserved = 0;
    // Type 1: byte position of the object's header, the header offset
    // added; type 2: the number of the object stream holding the object.
    int32_t offset = 0;
    int32_t streamIndex = 0; // type 2: index within the object stream
    uint8_t flag = 0;
    uint8_t type = 0;     // 0 free, 1 in use, 2 in an object stream
    uint8_t typeChar = 0; // 'n' or 'f' of a classic entry, else 0
};

// Entries are keyed by (object number, generation).
struct XrefEntryOrder {
    using is_transparent = void;
    bool operator()(const XrefEntry& a, const XrefEntry& b) const
    {
        return std::tie(a.objNum, a.genNum) < std::tie(b.objNum, b.genNum);
    }
};

// An object key as a trailer or dictionary names it; number 0 is unset.
struct ObjKey {
    int32_t objNum = 0;
    int32_t genNum = 0;
    int32_t flags = 0;
};

// The document information dictionary's text entries.
class CInfo : public CObj {
public:
    std::string title, author, subject, keywords, creator, producer, creationDate, modDate;
    std::string trapped;
};

// The /ID pair of the trailer.
struct CFileID {
    std::string first;
    std::string second;
    int32_t firstLength = 0;
};

// The cross-reference data of a source: the object table and the trailer
// values. Filled from the file by the source reader's opening; an
// insertion whose key is present is dropped, so the first entry read for a
// key wins.
class CFileInfo : public CObj {
public:
    std::set<XrefEntry, XrefEntryOrder> xrefEntries;
    // The position after each "startxref" that started a read, and the
    // offset of every in-use entry of a classic section.
    std::set<int64_t> knownPositions;
    // Every type 1 offset and every known position; built once, on first
    // use, to bound an object's text by the start of the next.
    std::set<int32_t> objectStarts;
    int32_t docSize = 0;
    ObjKey rootRef;
    ObjKey encryptRef;
    ObjKey infoRef;
    CFileID fileId;
    CInfo info;
};

} // namespace RynPageImportNS
