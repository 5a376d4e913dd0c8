// The security handler with random encryption records and passwords:
// byte 0 gives the revision (1 to 7), whether the record is written by the
// codec from the password (so that decryption runs with a right key) and
// whether metadata are encrypted; byte 1 the methods of /StmF, /StrF and
// /EFF; byte 2 the key length; then the password, the entries /O, /U,
// /OE, /UE and /Perms and the object's data, each after a length byte.
// The handler tests the password as user and owner, chooses the crypt
// filter of strings and streams of several kinds and decrypts them, with
// and without an identity and through an explicit filter. Nothing may
// crash or read outside its buffers.

#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFObjectImpl.h"

#include <Codec/PcryptSecurity.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    std::string next()
    {
        if (at >= size)
            return std::string();
        const size_t declared = data[at++];
        const size_t length = std::min(declared, size - at);
        std::string out(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwPDFNS;
    using KwCommonNS::makeKw;
    static const KwPDFNameEnum kMethods[] = { KPN_Identity, KPN_None, KPN_V2, KPN_AESV2, KPN_AESV3, KPN_FlateDecode, KPN_V2, KPN_AESV2 };
    if (size < 3 || size > 1 << 16)
        return 0;
    const int revision = 1 + data[0] % 7;
    const bool written = (data[0] & 0x10) != 0;
    const bool metadata = (data[0] & 0x20) == 0;
    Reader in { data, size, 3 };
    const std::string password = in.next();

    KwPDFSecurityHandler handler;
    handler.revision = revision;
    handler.version = revision >= 5 ? 5 : revision >= 4 ? 4 : revision == 3 ? 2 : 1;
    handler.keyLength = revision >= 5 ? 32 : data[2] % 40;
    handler.encryptMetadata = metadata;
    handler.fileIdentifier[0] = "0123456789abcdef";
    handler.streamFilter.method = kMethods[data[1] & 7];
    handler.stringFilter.method = kMethods[(data[1] >> 3) & 7];
    handler.embeddedFileFilter.method = kMethods[(data[1] >> 6) & 3];
    handler.skipDecryption = (data[2] & 0x80) != 0 && !written;
    const bool wrote = written && revision >= 2 && revision <= 6;
    if (wrote) {
        pcrypt::PDFEncryptionTD record;
        record.R = revision;
        record.V = handler.version;
        record.Length = revision >= 5 ? 256 : 40 + 8 * (data[2] % 11);
        record.cryptMethod = revision >= 5 ? 3 : 1;
        record.ID = handler.fileIdentifier[0];
        record.encryptMetadata = metadata;
        pcrypt::PDFPasswordTD passwords;
        passwords.userPassword = password;
        passwords.ownerPassword = in.next();
        passwords.encryptMetadata = metadata;
        if (!pcrypt::setUpEncryption(record, passwords, nullptr))
            return 0;
        handler.keyLength = record.Length / 8;
        handler.permissions = record.P;
        handler.ownerEntry = record.O;
        handler.userEntry = record.U;
        handler.ownerKeyEntry = record.OE;
        handler.userKeyEntry = record.UE;
        handler.permsEntry = record.Perms;
    } else {
        handler.ownerEntry = in.next();
        handler.userEntry = in.next();
        handler.ownerKeyEntry = in.next();
        handler.userKeyEntry = in.next();
        handler.permsEntry = in.next();
    }
    std::string key;
    handler.checkUserPassword(password, key);
    std::string userPassword;
    if (!handler.authenticateOwner(password, &userPassword))
        handler.authenticateUser(password);
    if (wrote && handler.fileKey().empty())
        std::abort(); // the writer's own user password must open its record

    const std::string bytes = in.next();
    const KwPDFObjectIdPair id(data[2], data[1] & 3);
    static const KwPDFNameEnum kTypes[] = { KPN_XObject, KPN_Metadata, KPN_EmbeddedFile, KPN_XRef };
    for (int kind = 0; kind < 6; ++kind) {
        KwPDFObjectPtr object;
        if (kind < 2) {
            object = kind == 0 ? KwPDFObjectPtr(makeKw<KwPDFObjectString>(bytes)) : KwPDFObjectPtr(makeKw<KwPDFObjectHexString>(bytes));
        } else {
            auto dictionary = makeKw<KwPDFObjectDictionary>();
            dictionary->insert(KwPDFName(KPN_Type).toKwName(), makeKw<KwPDFObjectName>(KwPDFName(kTypes[kind - 2]).toKwName()));
            auto stream = makeKw<KwPDFObjectStream>(dictionary, static_cast<int>(bytes.size()));
            if (!bytes.empty())
                std::memcpy(stream->getData()->getBuffer(), bytes.data(), bytes.size());
            object = stream;
        }
        handler.filterFor(*object);
        handler.decryptObject(&id, *object);
        handler.decryptObject(nullptr, *object);
        handler.decryptObject(&id, *object, &handler.streamFilter);
        if (const auto* string = KwCommonNS::kw_cast<KwPDFObjectString>(object.get())) {
            if (string->bytes().size() > bytes.size())
                std::abort();
        } else if (const auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object.get())) {
            if (stream->getData()->size() > static_cast<int>(bytes.size()))
                std::abort();
        }
    }
    return 0;
}
