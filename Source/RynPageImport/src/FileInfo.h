#pragma once

#include "ObjectBase.h"
#include "SecurityDictionary.h"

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

// The document information dictionary's text entries, each the bytes of
// its string value (/Trapped: the token, a name with its slash). A new
// record holds the module's own words until a source's entries replace
// them one by one.
class CInfo : public CObj {
public:
    // Reads the dictionary after its "<<" up to its ">>" (or "endobj", or
    // the start of the next object). False when a value cannot be read.
    bool parse(CSourFile& reader) override;

    std::string title = "RynPageImport";
    std::string author = "pageimport@localhost";
    std::string subject = "Ryn page import";
    std::string keywords = "rynpageimport";
    std::string creator = "RynPageImport";
    std::string producer = "Ryn";
    std::string trapped = "Unknown";
    std::string creationDate, modDate;
    // Whether a source dictionary was read into the record.
    bool loaded = false;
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
    // Reads the cross-reference data from the last "startxref" along the
    // chain of sections, the trailers, and the information dictionary.
    // Throws CFileError when the file has no "startxref" or an offset does
    // not fit in 31 bits. The reader's state afterwards tells whether the
    // data could be read; the result is false only when the security
    // dictionary cannot be used.
    bool parse(CSourFile& reader) override;
    // One classic section (after "xref"); the reader is left at "trailer".
    bool readXrefTable(CSourFile& reader);
    // One trailer dictionary: its /Prev, or -1 (none, or no dictionary).
    // xrefStream receives its /XRefStm (-1 without one).
    int64_t readTrailer(CSourFile& reader, bool keywordFirst, int64_t& xrefStream);
    // The cross-reference stream whose object number num the caller has
    // just read. prev receives its /Prev, or -1.
    bool readXrefStream(CSourFile& reader, int32_t num, int64_t& prev);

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
    // The security dictionary; one written in the trailer itself is read
    // from the position of its "<<".
    CEncrypt encrypt;
    bool encryptDirect = false;
    int64_t encryptDirectAt = 0;
};

} // namespace RynPageImportNS
