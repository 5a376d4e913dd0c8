#pragma once

// CFileInfo: what the cross-reference chain of the source gives: the map
// of objects, the trailer's references, the identifier and the
// encryption dictionary with the password check's verdict. The chain
// reader fills it; the other readers find objects through it.

#include "EncryptDictionary.h"
#include "InfoDictionary.h"
#include "SourceObject.h"
#include "XrefMap.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace RynLinearizer {

// Scans forward for the keyword "startxref" preceded by white space (or
// standing at the scan's start) and followed by white space; true with the
// stream after that white space, false at the end of the data.
bool findStartXref(std::istream& in);

class CFileInfo : public CObj {
public:
    explicit CFileInfo(CSourFile* owner)
        : CObj(owner)
        , encrypt(owner)
        , info(owner)
        , infoSource(owner)
    {
    }

    // Reads the whole cross-reference chain from the last startxref along
    // the /Prev links into entries, with the trailer values, checks the
    // source's password and loads the information dictionary into info and
    // infoSource (exported for the source's getters). True when
    // the chain was read and, for an encrypted source, the password was
    // accepted. Throws LINERR_BAD_DATA where the data ends inside a trailer
    // value, an /Index array or after a cross-reference stream key.
    bool parse(std::istream& in) override;

    // With the stream after "xref": the table's subsections. True when the
    // table ends at "trailer" (the stream is left before it).
    bool readXrefTable(std::istream& in);
    // The trailer dictionary: the /Prev value, -1 when there is none, 0
    // when the /ID value cannot be read.
    int64_t readTrailer(std::istream& in);
    // With the stream after the object number of a cross-reference stream:
    // its dictionary and rows. prev: in the object number, out the /Prev
    // value, -1 when there is none.
    bool readXrefStream(std::istream& in, int64_t& prev);

    // The encryption dictionary when the source is encrypted and the
    // password check left its key, else null.
    const CEncrypt* decryptor() const
    {
        return encrypt.objNum != 0 && passwordAccepted && encrypt.keyKnown() ? &encrypt : nullptr;
    }

    XrefMap entries;
    CEncrypt encrypt;              // objNum/genNum: the trailer's /Encrypt, 0 when none
    int32_t size = 0;              // /Size of the newest section that has one
    XrefKey root;                  // /Root
    std::string idText[2];         // the /ID strings as written
    bool passwordAccepted = false;
    PassWordTypeOU securityResult = PW_NOT_CHECKED;
    std::string id[2];             // the decoded /ID strings, at most 256 bytes each
    XrefKey infoRef;               // /Info
    std::vector<XrefKey> infoList; // the information dictionaries to write
    CInfo info;                    // the information the output gets
    CInfo infoSource;              // the source's, unchanged
    // 8000 when the encryption dictionary gives no key length, else 0.
    int32_t encryptResult = 0;

private:
    // One value of /Root, /Info or /Encrypt: a reference into number and
    // generation when they hold none yet, else read and dropped; "null"
    // counts as no value. Any other value throws LINERR_BAD_DATA.
    void readTrailerReference(std::istream& in, uint32_t& number, uint32_t& generation);
    // The keys a trailer and a cross-reference stream share: /Root,
    // /Info, /Encrypt and /ID; any other key is left to the caller. False
    // when the /ID value cannot be read.
    bool readSharedKey(std::istream& in, const std::string& key);
    // The /ID value, unless an identifier was read already. False when it
    // cannot be read.
    bool readIdentifier(std::istream& in);
    bool readIdentifierStrings(std::istream& in);
    // Inserts one entry unless its key is present or the map is full.
    bool insertEntry(uint32_t number, uint32_t generation, const XrefEntry& entry);
    bool checkPassword(std::istream& in);

    // The /XRefStm of the trailer just read, 0 when it has none.
    int64_t hybridStream_ = 0;
};

} // namespace RynLinearizer
