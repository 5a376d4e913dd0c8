#pragma once

#include "ObjectBase.h"

#include <cstdint>
#include <string>

namespace RynPageImportNS {

// A literal or hexadecimal string of a copied object: its bytes with
// escapes resolved and decrypted, written back in the same form. The key is
// that of the object holding the string.
class CStringType : public CObj {
public:
    CStringType();
    CStringType(int32_t num, int32_t gen, int32_t flags);

    // Reads the content; the reader stands after the opening "(" (or "<"
    // when isHex). True when the reader is good afterwards and any
    // decryption succeeded.
    bool parse(CSourFile& reader) override;
    // Encrypts when the output asks for it and appends the content and the
    // closing bracket. False only when the encryption fails.
    bool write(CDestFile& out, CSourFile& reader) override;
    void readHex(CSourFile& reader);
    void writeLiteral(CDestFile& out) const;
    void writeHex(CDestFile& out) const;
    void clearString();

    int32_t byteCount = 0;
    std::string bytes;
    bool isHex = false;
    bool inSourceEncrypt = false; // never decrypted
    bool inOutputEncrypt = false; // never encrypted

private:
    void readLiteral(CSourFile& reader);
};

// Reads the string whose "(" (or "<" when hex) the reader has just read,
// as a string of the object being copied: one of the source's security
// dictionary is taken as it stands.
void readStringOfCopy(CStringType& string, CSourFile& reader, bool hex);

} // namespace RynPageImportNS
