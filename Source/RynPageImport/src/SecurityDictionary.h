#pragma once

#include "ObjectBase.h"

#include <Codec/PcryptSecurity.h>

#include <cstdint>
#include <string>

namespace RynPageImportNS {

struct SourceSecurity;

// A source's encryption dictionary.
class CEncrypt : public CObj {
public:
    // Reads the dictionary after its "<<" (an object of an object stream
    // from its header). False for an unknown /Filter or an /R, /V, /Length
    // or /P that is no integer.
    bool parse(CSourFile& reader) override;

    std::string filterName;
    std::string ownerEntry, userEntry, ownerKeyEntry, userKeyEntry, permsEntry;
    int32_t permissions = -1;
    int32_t keyLength = 0; // bits
    int32_t revision = 0;
    int32_t version = 0;
    bool encryptMetadata = true;
    // 0 not encrypted, 1 the standard handler, 3 another handler.
    int32_t handlerKind = 0;
    // The ciphers of strings and streams (0 the Identity filter, 1 RC4,
    // 2 AES-128, 3 AES-256).
    int32_t stringCipher = 1;
    int32_t streamCipher = 1;
    bool read = false;
    bool opensWithoutPassword = false;
    bool needsPassword = false;
};

// The password as the revision reads it: at most 32 bytes (revisions 2 to
// 4) or 127 (5 and 6).
std::string usablePassword(const CEncrypt& encrypt, const std::string& password);

// The handler's record for the dictionary and the file's first /ID.
pcrypt::PDFEncryptionTD handlerRecord(const CEncrypt& encrypt, const std::string& firstId);

// Checks password against the source's dictionary; on success the file
// key lands in security. The handler's answer (2 to 7).
int32_t checkPassword(const CEncrypt& encrypt, const std::string& firstId, const std::string& password,
                      SourceSecurity& security);

} // namespace RynPageImportNS
