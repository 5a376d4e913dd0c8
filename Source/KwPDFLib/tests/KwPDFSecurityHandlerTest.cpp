// The security handler over the codec's: password tests and the keys they
// keep, the crypt filter of each object, decryption of strings and streams
// as the parser reads them, and the Crypt stream filter.

#include "document/KwPDFImpl.h"
#include "document/KwPDFSecurityHandler.h"
#include "document/KwPDFStreamFilters.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwPDFNS;

namespace {

struct CipherSetup {
    const char* name;
    int R;
    int V;
    int lengthBits;
    KwPDFNameEnum method; // of /StmF and /StrF from version 4 on
};

constexpr CipherSetup kCipherSetups[] = {
    { "RC4 40", 2, 1, 40, KPN_V2 },
    { "RC4 128", 3, 2, 128, KPN_V2 },
    { "RC4 128 V4", 4, 4, 128, KPN_V2 },
    { "AES 128", 4, 4, 128, KPN_AESV2 },
    { "AES 256 R5", 5, 5, 256, KPN_AESV3 },
    { "AES 256 R6", 6, 5, 256, KPN_AESV3 },
};

const std::string kId = "\x00\xa1\xb2\xc3\xd4\xe5\xf6\x07\x18\x29\x3a\x4b\x5c\x6d\x7e\x8f";

int codecMethodOf(KwPDFNameEnum method)
{
    return method == KPN_AESV3 ? 3 : method == KPN_AESV2 ? 2 : 1;
}

// The entries the codec's writer makes for the passwords, and its key.
pcrypt::PDFEncryptionTD writtenEntries(const CipherSetup& s, const std::string& user, const std::string& owner,
    bool encryptMetadata = true)
{
    pcrypt::PDFEncryptionTD record;
    record.R = s.R;
    record.V = s.V;
    record.Length = s.lengthBits;
    record.cryptMethod = codecMethodOf(s.method);
    record.ID = std::string(kId.data(), 16);
    record.encryptMetadata = encryptMetadata;
    pcrypt::PDFPasswordTD passwords;
    passwords.userPassword = user;
    passwords.ownerPassword = owner;
    passwords.P = -3904;
    passwords.encryptMetadata = encryptMetadata;
    std::string error;
    EXPECT_TRUE(pcrypt::setUpEncryption(record, passwords, &error)) << error;
    return record;
}

// A handler filled as the opening fills it from those entries.
void fillHandler(KwPDFSecurityHandler& handler, const CipherSetup& s, const pcrypt::PDFEncryptionTD& file)
{
    handler.fileIdentifier[0] = file.ID;
    handler.filter = KPN_Standard;
    handler.version = s.V;
    handler.revision = s.R;
    handler.keyLength = s.lengthBits / 8;
    handler.permissions = file.P;
    handler.encryptMetadata = file.encryptMetadata;
    handler.ownerEntry = file.O;
    handler.userEntry = file.U;
    handler.ownerKeyEntry = file.OE;
    handler.userKeyEntry = file.UE;
    handler.permsEntry = file.Perms;
    if (s.V >= 4) {
        handler.streamFilter.method = s.method;
        handler.stringFilter.method = s.method;
        handler.embeddedFileFilter.method = s.method;
        handler.cryptFilters["StdCF"].method = s.method;
    }
}

// The bytes as a file of the set-up stores them for object 12 0.
std::string storedBytes(const CipherSetup& s, const pcrypt::PDFEncryptionTD& file, const std::string& plain,
    uint32_t number = 12, uint32_t generation = 0)
{
    pcrypt::PDFEncryptionTD record = file;
    record.cryptMethod = codecMethodOf(s.method);
    std::string key;
    pcrypt::computeObjectKey(static_cast<int32_t>(number), static_cast<int32_t>(generation), record, key);
    if (record.cryptMethod == 1) {
        std::string out = plain;
        pcrypt::PDFEncryptionRC4().rc4Buffer(reinterpret_cast<uint8_t*>(out.data()), out.size(),
            reinterpret_cast<const uint8_t*>(key.data()), key.size());
        return out;
    }
    const std::string iv = "0123456789abcdef";
    pcrypt::AesContext context;
    EXPECT_EQ(pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, reinterpret_cast<const uint8_t*>(key.data()),
                  record.cryptMethod == 3 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, reinterpret_cast<const uint8_t*>(iv.data())),
        0);
    std::string out(plain.size() + 16, '\0');
    const int32_t n = pcrypt::aesEncryptPadded(context, reinterpret_cast<const uint8_t*>(plain.data()),
        static_cast<int32_t>(plain.size()), reinterpret_cast<uint8_t*>(out.data()));
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return iv + out;
}

std::string hexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string bufferBytes(const KwPDFBuffer& buffer)
{
    return buffer.size() > 0 ? std::string(reinterpret_cast<const char*>(buffer.getBuffer()), static_cast<size_t>(buffer.size()))
                             : std::string();
}

// The last object of the text, read by a parser of the document as a
// content reader reads (each object on the operand stack, where a stream
// finds its dictionary and a definition its numbers).
KwPDFObjectPtr readFirstObject(KwPDFImpl& document, const std::string& text)
{
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    KwPDFObjectPtr last;
    for (int guard = 0; guard < 10; ++guard) {
        int64_t position = 0;
        KwPDFObjectPtr object = parser.readObject(position);
        if (!object)
            break;
        parser.pushOperand(object);
        last = object;
    }
    return last;
}

KwPDFObjectPtr definedObject(const KwPDFObjectPtr& object)
{
    auto* obj = KwCommonNS::kw_cast<KwPDFObjectObj>(object.get());
    return obj ? obj->getObject() : KwPDFObjectPtr();
}

} // namespace

// Each set-up opens with its user and its owner password and keeps the
// writer's key; the owner password is not a user password (at revision 6
// too), a wrong one is refused, and a failed test leaves the key alone.
TEST(KwPDFSecurityHandler, PasswordTestsKeepTheFileKey)
{
    for (const CipherSetup& s : kCipherSetups) {
        const pcrypt::PDFEncryptionTD file = writtenEntries(s, "user", "owner");
        KwPDFSecurityHandler handler;
        fillHandler(handler, s, file);
        std::string key;
        EXPECT_FALSE(handler.checkUserPassword("owner", key)) << s.name;
        EXPECT_FALSE(handler.checkUserPassword("wrong", key)) << s.name;
        EXPECT_FALSE(handler.authenticateOwner("user")) << s.name;
        EXPECT_TRUE(handler.fileKey().empty()) << s.name;

        ASSERT_TRUE(handler.authenticateUser("user")) << s.name;
        EXPECT_EQ(hexBytes(handler.fileKey()), hexBytes(file.fileKey)) << s.name;
        EXPECT_FALSE(handler.authenticateOwner("wrong")) << s.name;
        EXPECT_FALSE(handler.authenticateUser("wrong")) << s.name;
        EXPECT_EQ(hexBytes(handler.fileKey()), hexBytes(file.fileKey)) << s.name << " after wrong passwords";

        KwPDFSecurityHandler owner;
        fillHandler(owner, s, file);
        std::string userPassword;
        ASSERT_TRUE(owner.authenticateOwner("owner", &userPassword)) << s.name;
        EXPECT_EQ(hexBytes(owner.fileKey()), hexBytes(file.fileKey)) << s.name;
        EXPECT_EQ(userPassword, s.R < 5 ? pcrypt::padPassword("user") : std::string()) << s.name;
    }
}

TEST(KwPDFSecurityHandler, PasswordEdges)
{
    for (const CipherSetup& s : kCipherSetups) {
        // Empty entries accept any password and derive no key.
        KwPDFSecurityHandler empty;
        fillHandler(empty, s, writtenEntries(s, "user", "owner"));
        empty.userEntry.clear();
        empty.ownerEntry.clear();
        empty.embeddedFilesLocked = true;
        EXPECT_TRUE(empty.authenticateUser("anything")) << s.name;
        EXPECT_TRUE(empty.authenticateOwner("anything")) << s.name;
        EXPECT_TRUE(empty.fileKey().empty()) << s.name;
        EXPECT_FALSE(empty.embeddedFilesLocked) << s.name;

        // Revisions 2 to 4 count 32 bytes of a password, 5 and 6 127.
        const std::string longPassword(140, 'p');
        const size_t counted = s.R < 5 ? 32 : 127;
        KwPDFSecurityHandler handler;
        fillHandler(handler, s, writtenEntries(s, longPassword, "owner"));
        std::string key;
        EXPECT_TRUE(handler.checkUserPassword(longPassword.substr(0, counted), key)) << s.name;
        EXPECT_FALSE(handler.checkUserPassword(longPassword.substr(0, counted - 1), key)) << s.name;
    }
    // /EncryptMetadata false mixes four bytes 0xFF into a revision 4 key.
    const CipherSetup& aes = kCipherSetups[3];
    const pcrypt::PDFEncryptionTD clear = writtenEntries(aes, "user", "owner", false);
    KwPDFSecurityHandler handler;
    fillHandler(handler, aes, clear);
    ASSERT_TRUE(handler.authenticateUser("user"));
    EXPECT_EQ(hexBytes(handler.fileKey()), hexBytes(clear.fileKey));
    handler.encryptMetadata = true;
    std::string key;
    EXPECT_FALSE(handler.checkUserPassword("user", key));
    // A revision the handler does not know opens with nothing.
    handler.revision = 7;
    EXPECT_FALSE(handler.checkUserPassword("user", key));
}

// Which crypt filter decrypts what the parser reads.
TEST(KwPDFSecurityHandler, CryptFilterChoice)
{
    KwPDFSecurityHandler handler;
    handler.revision = 4;
    handler.encryptMetadata = false;
    KwPDFImpl document;
    const struct {
        const char* text;
        const KwPDFCryptFilter* chosen;
    } cases[] = {
        { "(a string)", &handler.stringFilter },
        { "<616263>", &handler.stringFilter },
        { "<< /Length 1 >>\nstream\nx\nendstream", &handler.streamFilter },
        { "<< /Length 1 /Type /XObject >>\nstream\nx\nendstream", &handler.streamFilter },
        { "<< /Length 1 /Type /EmbeddedFile >>\nstream\nx\nendstream", &handler.embeddedFileFilter },
        { "<< /Length 1 /Type /XRef >>\nstream\nx\nendstream", nullptr },
        { "<< /Length 1 /Type /Metadata >>\nstream\nx\nendstream", nullptr },
        { "<< /Length 1 /Filter [/Crypt /FlateDecode] >>\nstream\nx\nendstream", nullptr },
        { "<< /Length 1 /Filter /Crypt >>\nstream\nx\nendstream", nullptr },
        { "12", nullptr },
        { "/Name", nullptr },
        { "[(in an array)]", nullptr },
    };
    for (const auto& c : cases) {
        KwPDFObjectPtr object = readFirstObject(document, c.text);
        ASSERT_TRUE(object) << c.text;
        EXPECT_EQ(handler.filterFor(*object), c.chosen) << c.text;
    }
    // Metadata is storedBytes unless the document says otherwise, and always
    // below version 4.
    KwPDFObjectPtr metadata = readFirstObject(document, "<< /Length 1 /Type /Metadata >>\nstream\nx\nendstream");
    handler.encryptMetadata = true;
    EXPECT_EQ(handler.filterFor(*metadata), &handler.streamFilter);
    handler.encryptMetadata = false;
    handler.revision = 3;
    EXPECT_EQ(handler.filterFor(*metadata), &handler.streamFilter);
    handler.skipDecryption = true;
    EXPECT_EQ(handler.filterFor(*metadata), nullptr);
    EXPECT_EQ(handler.filterFor(*readFirstObject(document, "(s)")), nullptr);
}

// Strings and streams of every set-up decrypt to their plain bytes; the
// methods Identity and None, AES data of bad lengths, and data without an
// identity where the key needs one.
TEST(KwPDFSecurityHandler, DecryptObject)
{
    const std::string plain = "The quick brown fox jumps over the lazy dog (twice).";
    const KwPDFObjectIdPair id(12, 0);
    for (const CipherSetup& s : kCipherSetups) {
        const pcrypt::PDFEncryptionTD file = writtenEntries(s, "user", "owner");
        KwPDFSecurityHandler handler;
        fillHandler(handler, s, file);
        ASSERT_TRUE(handler.authenticateUser("user")) << s.name;

        auto string = KwCommonNS::makeKw<KwPDFObjectString>(storedBytes(s, file, plain));
        EXPECT_TRUE(handler.decryptObject(&id, *string)) << s.name;
        EXPECT_EQ(string->bytes(), plain) << s.name;

        const std::string stored = storedBytes(s, file, plain);
        auto stream = KwCommonNS::makeKw<KwPDFObjectStream>(KwCommonNS::makeKw<KwPDFObjectDictionary>(), 0);
        stream->getData()->copyBuffer(reinterpret_cast<const unsigned char*>(stored.data()), static_cast<int>(stored.size()));
        EXPECT_TRUE(handler.decryptObject(&id, *stream)) << s.name;
        EXPECT_EQ(bufferBytes(*stream->getData()), plain) << s.name;

        // Another identity gives another key, except at revisions 5 and 6.
        auto other = KwCommonNS::makeKw<KwPDFObjectString>(storedBytes(s, file, plain));
        const KwPDFObjectIdPair otherId(13, 0);
        const bool decrypted = handler.decryptObject(&otherId, *other);
        EXPECT_EQ(decrypted && other->bytes() == plain, s.R >= 5) << s.name;

        // Without an identity only the file key itself can decrypt.
        auto anonymous = KwCommonNS::makeKw<KwPDFObjectString>(storedBytes(s, file, plain));
        EXPECT_EQ(handler.decryptObject(nullptr, *anonymous), s.R >= 5) << s.name;

        auto empty = KwCommonNS::makeKw<KwPDFObjectString>(std::string());
        EXPECT_TRUE(handler.decryptObject(&id, *empty)) << s.name;
        EXPECT_TRUE(empty->bytes().empty()) << s.name;
    }

    // AES data: a vector alone is the empty string; fewer bytes, or bytes
    // that are not whole blocks, fail and stay as stored.
    const CipherSetup& aes = kCipherSetups[3];
    const pcrypt::PDFEncryptionTD file = writtenEntries(aes, "user", "owner");
    KwPDFSecurityHandler handler;
    fillHandler(handler, aes, file);
    ASSERT_TRUE(handler.authenticateUser("user"));
    const struct {
        std::string stored;
        bool decrypts;
        std::string result;
    } cases[] = {
        { std::string(16, 'v'), true, "" },
        { std::string(15, 'v'), false, std::string(15, 'v') },
        { std::string(20, 'v'), false, std::string(20, 'v') },
        // A wrong key almost always leaves bad padding.
        { std::string(32, 'v'), false, std::string(32, 'v') },
    };
    for (const auto& c : cases) {
        auto string = KwCommonNS::makeKw<KwPDFObjectString>(c.stored);
        EXPECT_EQ(handler.decryptObject(&id, *string), c.decrypts) << c.stored.size();
        EXPECT_EQ(string->bytes(), c.result) << c.stored.size();
    }

    // Identity leaves the bytes, None (and any other method) refuses them.
    handler.stringFilter.method = KPN_Identity;
    auto identity = KwCommonNS::makeKw<KwPDFObjectString>(std::string("as stored"));
    EXPECT_TRUE(handler.decryptObject(&id, *identity));
    EXPECT_EQ(identity->bytes(), "as stored");
    for (KwPDFNameEnum method : { KPN_None, KPN_FlateDecode }) {
        handler.stringFilter.method = method;
        auto refused = KwCommonNS::makeKw<KwPDFObjectString>(std::string("as stored"));
        EXPECT_FALSE(handler.decryptObject(&id, *refused));
        EXPECT_EQ(refused->bytes(), "as stored");
    }
    // Nothing decrypts before a password test has given the key.
    KwPDFSecurityHandler locked;
    fillHandler(locked, aes, file);
    auto string = KwCommonNS::makeKw<KwPDFObjectString>(storedBytes(aes, file, "text"));
    EXPECT_FALSE(locked.decryptObject(&id, *string));
}

// The parser decrypts the strings and streams of an indirect object under
// its identity; failures are reported as 232 (thrown). Objects read outside
// a definition, while reading cross-reference data, or of a document not
// marked storedBytes stay as stored.
TEST(KwPDFSecurityHandler, ParserDecryptsUnderTheObjectsIdentity)
{
    for (const CipherSetup& s : kCipherSetups) {
        const pcrypt::PDFEncryptionTD file = writtenEntries(s, "user", "owner");
        std::vector<int> codes;
        KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
        fillHandler(document.securityHandler(), s, file);
        ASSERT_TRUE(document.securityHandler().authenticateUser("user")) << s.name;
        const std::string text = "text of a string";
        const std::string data = "q 1 0 0 1 0 0 cm Q";
        const std::string storedString = storedBytes(s, file, text, 7, 2);
        const std::string storedData = storedBytes(s, file, data, 7, 2);
        const std::string object = "7 2 obj\n<< /S <" + hexBytes(storedString) + "> /Length "
            + std::to_string(storedData.size()) + " >>\nstream\n" + storedData + "\nendstream\nendobj\n";

        document.setFlags(KwPDFImpl::FlagEncrypted);
        KwPDFObjectPtr read = definedObject(readFirstObject(document, object));
        auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(read.get());
        ASSERT_TRUE(stream) << s.name;
        EXPECT_EQ(bufferBytes(*stream->getData()), data) << s.name;
        EXPECT_EQ(stream->getDictionary()->lookup(KwPDFName(KPN_S).toKwName())->getString(), text) << s.name;

        document.setFlags(KwPDFImpl::FlagEncrypted | KwPDFImpl::FlagReadingXref);
        read = definedObject(readFirstObject(document, object));
        stream = KwCommonNS::kw_cast<KwPDFObjectStream>(read.get());
        ASSERT_TRUE(stream) << s.name;
        EXPECT_EQ(bufferBytes(*stream->getData()), storedData) << s.name;

        document.setFlags(0);
        read = definedObject(readFirstObject(document, object));
        EXPECT_EQ(KwCommonNS::kw_cast<KwPDFObjectStream>(read.get())->getDictionary()->lookup(KwPDFName(KPN_S).toKwName())->getString(),
            storedString) << s.name;

        document.setFlags(KwPDFImpl::FlagEncrypted);
        EXPECT_EQ(readFirstObject(document, "<" + hexBytes(storedString) + ">")->getString(), storedString) << s.name;
        EXPECT_TRUE(codes.empty()) << s.name;
    }
    // An AES string that does not decrypt ends the read with 232.
    const CipherSetup& aes = kCipherSetups[3];
    KwPDFImpl document;
    fillHandler(document.securityHandler(), aes, writtenEntries(aes, "user", "owner"));
    ASSERT_TRUE(document.securityHandler().authenticateUser("user"));
    document.setFlags(KwPDFImpl::FlagEncrypted);
    try {
        readFirstObject(document, "3 0 obj (twenty bytes of nothing) endobj");
        ADD_FAILURE() << "no error";
    } catch (const KwPDFError& error) {
        EXPECT_EQ(error.code, 232);
    }
}

// A stream's own Crypt filter decrypts it with the filter /Name names (the
// object key of the stream's identity); without parameters it is Identity;
// a name the document does not define fails the stream (1096).
TEST(KwPDFSecurityHandler, CryptStreamFilter)
{
    const CipherSetup& aes = kCipherSetups[3];
    const pcrypt::PDFEncryptionTD file = writtenEntries(aes, "user", "owner");
    const std::string data = "BT /F1 12 Tf (crypt filter) Tj ET";
    const std::string stored = storedBytes(aes, file, data, 9, 0);
    const struct {
        std::string keys;
        std::string content;
        std::string wanted;
        std::vector<int> codes;
    } cases[] = {
        { "/Filter /Crypt /DecodeParms << /Type /CryptFilterDecodeParms /Name /StdCF >>", stored, data, {} },
        { "/Filter [/Crypt] /DecodeParms [<< /Name /StdCF >>]", stored, data, {} },
        { "/Filter /Crypt", data, data, {} },
        { "/Filter /Crypt /DecodeParms << /Name /Identity >>", data, data, {} },
        { "/Filter /Crypt /DecodeParms << /Type /Other /Name /StdCF >>", stored, data, { 1068 } },
        { "/Filter /Crypt /DecodeParms << /Name /Unknown >>", stored, stored, { 1096 } },
    };
    for (const auto& c : cases) {
        std::vector<int> codes;
        KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
        fillHandler(document.securityHandler(), aes, file);
        ASSERT_TRUE(document.securityHandler().authenticateUser("user"));
        document.setFlags(KwPDFImpl::FlagEncrypted);
        const std::string object = "9 0 obj\n<< " + c.keys + " /Length " + std::to_string(c.content.size()) + " >>\nstream\n"
            + c.content + "\nendstream\nendobj\n";
        KwPDFObjectPtr read = definedObject(readFirstObject(document, object));
        auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(read.get());
        ASSERT_TRUE(stream) << c.keys;
        EXPECT_EQ(bufferBytes(*stream->getData()), c.content) << c.keys << ": the parser leaves it";
        EXPECT_EQ(bufferBytes(*stream->decode(document, nullptr)), c.wanted) << c.keys;
        EXPECT_EQ(codes, c.codes) << c.keys;
    }
}
