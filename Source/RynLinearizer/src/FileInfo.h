#pragma once

// CFileInfo: what the cross-reference chain of the source gives: the map
// of objects, the trailer's references, the identifier and the
// encryption dictionary with the password check's verdict. The chain
// reader fills it; the other readers find objects through it.

#include "EncryptDictionary.h"
#include "SourceObject.h"
#include "XrefMap.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace RynLinearizer {

class CFileInfo : public CObj {
public:
    explicit CFileInfo(CSourFile* owner)
        : CObj(owner)
        , encrypt(owner)
    {
    }

    // The chain reader comes with the cross-reference reading; until then
    // the map is filled by whoever builds the source, and there is nothing
    // to read here.
    bool parse(std::istream&) override { return false; }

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
};

} // namespace RynLinearizer
