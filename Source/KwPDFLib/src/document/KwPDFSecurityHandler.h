#pragma once

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFObjectIdPair.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pcrypt {
struct PDFEncryptionTD;
}

namespace KwPDFNS {

class KwPDFObjectImpl;

// One crypt filter of an encryption dictionary.
struct KwPDFCryptFilter {
    // Identity, None, V2, AESV2 or AESV3 (any other name decrypts nothing).
    KwPDFName method { KPN_Identity };
    // DocOpen or EFOpen.
    KwPDFName authEvent { KPN_DocOpen };
    // Key bytes; 0 is the file key length. Not used by the methods above,
    // whose key lengths are fixed (V2 takes the file key length).
    int32_t length = 0;
    std::vector<std::string> recipients;
};

// The standard security handler of one document: the encryption
// dictionary's values (filled by the opening), the password tests and the
// decryption of strings and streams. Keys, password checks, object keys and
// the ciphers are the codec's security handler; this layer chooses the
// crypt filter of each object and keeps the file key. A test works on a
// scratch key: the file key changes only when a test succeeds, so a wrong
// password given to an open document leaves its decryption alone. Raises
// no diagnostics: its callers report 232 when decryption fails. No lock of
// its own; used under its document's.
class KwPDFSecurityHandler {
public:
    KwPDFSecurityHandler();
    ~KwPDFSecurityHandler();
    KwPDFSecurityHandler(const KwPDFSecurityHandler&) = delete;
    KwPDFSecurityHandler& operator=(const KwPDFSecurityHandler&) = delete;

    // The two elements of the trailer's /ID; only the first takes part.
    std::string fileIdentifier[2];
    // The seven words of the encryption description, in this order.
    KwPDFName filter;
    KwPDFName subFilter;
    int32_t version = 0;
    int32_t keyLength = 5; // bytes
    int32_t revision = 0;
    int32_t permissions = -4;
    bool encryptMetadata = true;
    // Chosen by /StmF, /StrF and /EFF.
    KwPDFCryptFilter streamFilter;
    KwPDFCryptFilter stringFilter;
    KwPDFCryptFilter embeddedFileFilter;
    // The /CF entries by name, for the Crypt stream filter's /Name.
    std::map<std::string, KwPDFCryptFilter> cryptFilters;
    std::string ownerEntry;    // /O
    std::string userEntry;     // /U
    std::string ownerKeyEntry; // /OE
    std::string userKeyEntry;  // /UE
    std::string permsEntry;    // /Perms, stored only
    std::vector<std::string> recipients;
    // Strings and streams are used as stored.
    bool skipDecryption = false;
    bool embeddedFilesLocked = false;
    bool publicKeyFilters = false;

    // Whether the bytes are the user password; key receives the derived
    // file key (left empty when the test derives none: an empty /U accepts
    // any password). The handler's own key is not touched.
    bool checkUserPassword(std::string_view password, std::string& key) const;
    // The tests that keep the key they derive. authenticateOwner also hands
    // out, at revisions 2 to 4, the 32 bytes of the padded user password
    // that /O holds.
    bool authenticateUser(std::string_view password);
    bool authenticateOwner(std::string_view password, std::string* userPassword = nullptr);

    // The crypt filter that decrypts the object when it is read from the
    // file: strings take /StrF's; streams /StmF's, embedded files /EFF's.
    // Null when the object is used as stored: anything but a string or a
    // stream, streams whose own Crypt filter decides, cross-reference
    // streams, metadata when the document leaves it unencrypted, and every
    // object when decryption is skipped.
    const KwPDFCryptFilter* filterFor(const KwPDFObjectImpl& object) const;

    // Decrypts a string's bytes or a stream's data in place with the filter
    // of filterFor, or with the explicit filter (streams only). Answers
    // false, the bytes left as stored, when the method is None or unknown,
    // the data cannot be decrypted (AES length or padding) or no key can be
    // made (no identity, except where the file key itself is the key).
    bool decryptObject(const KwPDFObjectIdPair* id, KwPDFObjectImpl& object,
        const KwPDFCryptFilter* explicitFilter = nullptr) const;

    // The file key after a successful test (its key length's bytes), or
    // empty.
    const std::string& fileKey() const { return fileKey_; }

private:
    pcrypt::PDFEncryptionTD codecRecord() const;
    // Decrypts length bytes in place with the filter's method.
    bool cryptData(const KwPDFObjectIdPair* id, const KwPDFCryptFilter& filter, unsigned char* data,
        int32_t& length) const;

    std::string fileKey_;
};

} // namespace KwPDFNS
