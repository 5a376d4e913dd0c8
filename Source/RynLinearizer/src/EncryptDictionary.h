#pragma once

// CEncrypt: the source's encryption dictionary (standard security handler
// only) with the security handler's state after the password check, which
// decrypts the source's strings and streams.

#include "SourceObject.h"

#include <Codec/PcryptSecurity.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace RynLinearizer {

// How strings or streams of the source are encrypted.
enum class CryptMethod : int32_t {
    None = 0,   // the Identity crypt filter: stored as they are
    RC4 = 1,
    AES128 = 2,
    AES256 = 3,
};

class CEncrypt : public CObj {
public:
    using CObj::CObj;

    // Reads the dictionary, standing before its object header or directly
    // before its "<<". True when it was read and its filter is /Standard
    // with crypt filters this reader knows. Throws LINERR_BAD_DATA when the
    // data ends inside it.
    bool parse(std::istream& in) override;

    // The security handler's record filled from the dictionary and the
    // first element of the file identifier.
    pcrypt::PDFEncryptionTD handlerRecord(std::string_view firstId) const;
    // Checks the password with the security handler and keeps its record
    // (with the file key when it matched): a PassWordTypeOU value, 5 when
    // it matched neither password.
    int32_t authenticate(std::string_view password, std::string_view firstId);
    // True when the file key is known.
    bool keyKnown() const { return !handler.fileKey.empty(); }
    // Decrypts a string's or a stream's bytes in place with the key of the
    // object (number, generation) by the method its crypt filter names.
    // False when the cipher refuses the data (it is then left unchanged).
    bool decrypt(bool stream, uint32_t number, uint32_t generation, std::string& data) const;
    bool decrypt(bool stream, uint32_t number, uint32_t generation, std::vector<uint8_t>& data) const;

    std::string ownerKey;        // /O as stored, at most 48 bytes
    std::string userKey;         // /U
    int32_t permissions = -1;    // /P
    int32_t keyLength = 0;       // /Length in bits, else derived from /V or /R
    int32_t revision = 0;        // /R
    int32_t version = 0;         // /V
    bool encryptMetadata = true; // /EncryptMetadata
    bool embeddedFilesOnly = false; // the dictionary names /EFF
    std::string ownerEncryption; // /OE, at most 32 bytes
    std::string userEncryption;  // /UE, at most 32 bytes
    std::string permsValue;      // /Perms, at most 16 bytes
    std::string cryptFilterMethod; // /CFM of the crypt filter of streams
    bool usesAES = false;

    // The crypt filters: /StmF and /StrF (/Identity when absent) and the
    // /CFM of each filter of /CF.
    std::string streamFilter = "/Identity";
    std::string stringFilter = "/Identity";
    std::map<std::string, std::string> cryptFilters;
    CryptMethod streamMethod = CryptMethod::RC4;
    CryptMethod stringMethod = CryptMethod::RC4;

    // 2 or 3 when the dictionary was taken in for a password check.
    int32_t mode = 0;
    // The security handler's record; its fileKey is set by a matching
    // password check.
    pcrypt::PDFEncryptionTD handler;
    // The passwords and version text of the output set-up.
    std::string ownerPasswordText;
    std::string userPasswordText;
    std::string versionText = "%PDF-1.3";
    bool noPasswordCheck = false;

private:
    bool readCryptFilters(std::istream& in);
    bool scanCryptFilters(std::istream& in);
    bool settleMethods();
};

} // namespace RynLinearizer
