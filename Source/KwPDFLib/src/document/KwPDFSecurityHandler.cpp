/*
 * Checks passwords against a document's encryption entries and decrypts its strings and streams. A
 * successful check usually yields the file key, which is kept in fileKey_; decryptObject then
 * picks a crypt filter for the object and hands the bytes to cryptData, which sets up the codec.
 * Authentication therefore has to come before decryption: without a file key only the Identity
 * method succeeds. Each codec call works on a fresh record, so the handler's own entries stay as
 * they were read.
 */
#include "document/KwPDFSecurityHandler.h"

#include "object/KwPDFObjectImpl.h"

#include <Codec/PcryptSecurity.h>

#include <algorithm>
#include <cstring>

namespace KwPDFNS {

KwPDFSecurityHandler::KwPDFSecurityHandler() = default;
KwPDFSecurityHandler::~KwPDFSecurityHandler() = default;

pcrypt::PDFEncryptionTD KwPDFSecurityHandler::codecRecord() const
{
    pcrypt::PDFEncryptionTD r;
    r.encryptMetadata = encryptMetadata;
    r.O = ownerEntry;
    r.U = userEntry;
    r.OE = ownerKeyEntry;
    r.UE = userKeyEntry;
    r.Perms = permsEntry;
    r.P = permissions;
    r.ID = fileIdentifier[0];
    r.R = revision;
    r.V = version;
    // The codec takes bits while keyLength is in bytes, limited here to 0 to 32: 16 becomes 128.
    r.Length = std::clamp<int32_t>(keyLength, 0, 32) * 8;
    return r;
}

// Leaves the handler unchanged and passes the file key out. Without a /U entry any password is
// accepted and the key stays empty, so a caller must not take success to mean that there is a key.
bool KwPDFSecurityHandler::checkUserPassword(std::string_view password, std::string& key) const
{
    key.clear();
    if (userEntry.empty())
        return true;
    pcrypt::PDFEncryptionTD r = codecRecord();
    switch (revision) {
    case 2:
    case 3:
    case 4:
        if (!pcrypt::checkUserPassword(r, pcrypt::padPassword(password)))
            return false;
        // The check has stored the file key in the record as a by-product.
        key = r.fileKey;
        return true;
    case 5:
    case 6: {
        if (!(revision == 5 ? pcrypt::checkUserPasswordR5(r, password) : pcrypt::checkUserPasswordR6(r, password)))
            return false;
        // The string goes in as the password and comes back as the derived key, hence the copy and
        // the test for 32 bytes.
        std::string derived(password);
        pcrypt::deriveKeyAES256(r, derived, true, false);
        if (derived.size() != 32)
            return false;
        // Copied, not moved: GCC's bounds warning takes the moved string
        // for one in its small buffer.
        key.assign(derived.data(), derived.size());
        return true;
    }
    default:
        return false;
    }
}

bool KwPDFSecurityHandler::authenticateUser(std::string_view password)
{
    std::string key;
    if (!checkUserPassword(password, key))
        return false;
    // An empty key means there was nothing to check against, so a key set earlier is kept.
    if (!key.empty())
        fileKey_ = std::move(key);
    embeddedFilesLocked = false;
    return true;
}

bool KwPDFSecurityHandler::authenticateOwner(std::string_view password, std::string* userPassword)
{
    std::string key;
    // Without an /O entry any password is accepted and no key results.
    if (!ownerEntry.empty()) {
        pcrypt::PDFEncryptionTD r = codecRecord();
        switch (revision) {
        case 2:
        case 3:
        case 4: {
            // /O holds the padded user password under the owner password's
            // key; 32 bytes, so checking it adds no padding.
            const std::string padded = pcrypt::userPasswordFromOwnerEntry(r, password);
            if (!checkUserPassword(padded, key))
                return false;
            // Written only after the recovered password has passed, and only for revisions 2 to 4.
            // It is the padded form, not the text the user typed.
            if (userPassword)
                *userPassword = padded;
            break;
        }
        case 5:
            if (!pcrypt::checkOwnerPasswordR5(r, password))
                return false;
            key = r.fileKey;
            break;
        case 6:
            if (!pcrypt::checkOwnerPasswordR6(r, password))
                return false;
            key = r.fileKey;
            break;
        default:
            return false;
        }
    }
    if (!key.empty())
        fileKey_ = std::move(key);
    embeddedFilesLocked = false;
    return true;
}

// Answers the filter that applies to the object, or null when its bytes are to stay as they are.
// The pointer refers to a member of this handler.
const KwPDFCryptFilter* KwPDFSecurityHandler::filterFor(const KwPDFObjectImpl& object) const
{
    if (skipDecryption)
        return nullptr;
    if (object.isString())
        return &stringFilter;
    if (!object.isStream())
        return nullptr;
    const auto& stream = static_cast<const KwPDFObjectStream&>(object);
    // A Crypt filter of the stream's own names the filter that decrypts
    // it, in place of /StmF.
    const std::vector<KwPDFName>& filters = stream.filters();
    // Null here makes decryptObject leave the stream alone; the filter the stream names has to be
    // passed in as explicitFilter.
    if (std::find(filters.begin(), filters.end(), KwPDFName(KPN_Crypt)) != filters.end())
        return nullptr;
    KwPDFName type;
    if (const KwPtr<KwPDFObjectDictionary>& dictionary = stream.getDictionary())
        if (KwPDFObjectPtr value = dictionary->lookup(KwPDFName(KPN_Type).toKwName()); value && value->isName())
            type = value->getPDFName();
    // Cross-reference streams are never encrypted.
    if (type == KPN_XRef)
        return nullptr;
    // /EncryptMetadata exists from version 4 on.
    if (type == KPN_Metadata && !encryptMetadata && revision >= 4)
        return nullptr;
    if (type == KPN_EmbeddedFile)
        return &embeddedFileFilter;
    return &streamFilter;
}

// Decrypts in place and sets length to the size of the result. False means that the method, the
// key or the data did not fit.
bool KwPDFSecurityHandler::cryptData(const KwPDFObjectIdPair* id, const KwPDFCryptFilter& filter,
    unsigned char* data, int32_t& length) const
{
    // Below revision 4 every object is RC4 with the file key length.
    const KwPDFName method = revision < 4 ? KwPDFName(KPN_V2) : filter.method;
    int32_t codecMethod = 0;
    size_t keyBytes = 0;
    switch (static_cast<KwPDFNameEnum>(method)) {
    case KPN_Identity:
        // Succeeds before the file key is looked at, with the data and length untouched.
        return true;
    case KPN_V2:
        codecMethod = 1;
        // This size matters only where the file key is used directly; for older revisions the
        // codec takes the length from the record.
        keyBytes = static_cast<size_t>(std::clamp<int32_t>(keyLength, 0, 32));
        break;
    case KPN_AESV2:
        codecMethod = 2;
        keyBytes = 16;
        break;
    case KPN_AESV3:
        codecMethod = 3;
        keyBytes = 32;
        break;
    default:
        return false;
    }
    if (fileKey_.empty())
        return false;
    pcrypt::PDFEncryptionTD r = codecRecord();
    r.cryptMethod = codecMethod;
    // Revisions 5 and 6 and AES-256 use the file key itself; the others
    // derive each object's key from the file key and the identity.
    if (revision >= 5 || codecMethod == 3) {
        if (fileKey_.size() < keyBytes)
            return false;
        r.fileKey = fileKey_.substr(0, keyBytes);
        r.fileKeyIsObjectKey = true;
    } else {
        // The object's key depends on its number and generation, so without an identity there is
        // nothing to derive it from.
        if (!id)
            return false;
        r.fileKey = fileKey_;
    }
    const int32_t stored = length;
    pcrypt::decryptObjectData(r, id ? static_cast<int32_t>(id->getObjectNumber()) : 0,
        id ? static_cast<int32_t>(id->getGeneration()) : 0, data, length);
    // AES strips at least one byte of padding; data it leaves at its length
    // was refused (length or padding).
    return codecMethod == 1 || length != stored;
}

// An explicit filter is accepted for streams alone. Without one, an object that needs no
// decryption counts as success.
bool KwPDFSecurityHandler::decryptObject(const KwPDFObjectIdPair* id, KwPDFObjectImpl& object,
    const KwPDFCryptFilter* explicitFilter) const
{
    const KwPDFCryptFilter* chosen = explicitFilter;
    if (chosen) {
        if (!object.isStream())
            return false;
    } else {
        chosen = filterFor(object);
        if (!chosen)
            return true;
    }
    if (object.isString()) {
        auto& string = static_cast<KwPDFObjectString&>(object);
        // Works on a copy, so the string keeps its old bytes when decryption fails.
        std::string bytes = string.bytes();
        if (bytes.empty())
            return true;
        if (bytes.size() > INT32_MAX)
            return false;
        auto length = static_cast<int32_t>(bytes.size());
        if (!cryptData(id, *chosen, reinterpret_cast<unsigned char*>(bytes.data()), length))
            return false;
        bytes.resize(static_cast<size_t>(length));
        string.setBytes(std::move(bytes));
        return true;
    }
    // What gets here is a stream: an explicit filter requires one, and filterFor picks a filter
    // for nothing but strings and streams.
    auto& stream = static_cast<KwPDFObjectStream&>(object);
    const KwPtr<KwPDFBuffer>& data = stream.getData();
    if (!data || data->size() <= 0 || !data->getBuffer())
        return true;
    int32_t length = data->size();
    if (!cryptData(id, *chosen, data->getBuffer(), length))
        return false;
    // The stream's bytes were changed in their own buffer, so its size has to follow the shorter
    // result, or the removed padding would still count as data.
    data->setSize(length);
    return true;
}

} // namespace KwPDFNS
