// The source's encryption dictionary: its values, the derived key length,
// the crypt filters that decide how strings and streams are decrypted, and
// decryption under the key of a password check.

#include "EncryptDictionary.h"
#include "LinearizerError.h"
#include "SourceFixture.h"
#include "StreamObject.h"

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace RynLinearizer;
using LinearizerTest::Source;

// Results are copied out by value because the CEncrypt they come from points into a Source that
// ends with parsedOf.
struct Parsed {
    bool ok = false;
    int32_t keyLength = 0;
    bool usesAES = false;
    bool encryptMetadata = true;
    bool embeddedFilesOnly = false;
    CryptMethod streams = CryptMethod::RC4;
    CryptMethod strings = CryptMethod::RC4;
    int32_t permissions = 0;
};

// Runs the parse on a text of its own and copies the fields whether parse accepts the dictionary
// or not, so callers test ok before they rely on the rest. An exception from parse passes through
// to the caller, which the test of the cut dictionary uses.
Parsed parsedOf(const std::string& text)
{
    Source s(text);
    // Mapping comes before the parse because a text may hold further objects, as the one whose /CF
    // is the reference 2 0 R does.
    s.mapObjects();
    CEncrypt encrypt(&s.file);
    Parsed p;
    p.ok = encrypt.parse(s.at(0));
    p.keyLength = encrypt.keyLength;
    p.usesAES = encrypt.usesAES;
    p.encryptMetadata = encrypt.encryptMetadata;
    p.embeddedFilesOnly = encrypt.embeddedFilesOnly;
    p.streams = encrypt.streamMethod;
    p.strings = encrypt.stringMethod;
    p.permissions = encrypt.permissions;
    return p;
}

// The %s is a plain marker that withCfm replaces, not a printf format. /StmF and /StrF stand after
// /CF, so cutting the text at "/StmF" leaves a filter that is defined but that nothing names.
const std::string kStdCF = "/CF << /StdCF << /AuthEvent /DocOpen /CFM %s /Length 16 >> >> /StmF /StdCF /StrF /StdCF ";

// The method is given with its slash: "/AESV2" turns "/CFM %s" into "/CFM /AESV2".
std::string withCfm(const char* cfm)
{
    std::string text = kStdCF;
    text.replace(text.find("%s"), 2, cfm);
    return text;
}

TEST(LinearizerEncryptDictionary, ValuesAndDerivedKeyLength)
{
    using M = CryptMethod;
    // The key length follows /V where there is no /Length: 40 bits for V 1, 128 for V 4, 256 for V
    // 5. R 5 alone also gives 256. usesAES follows the filters in use, not those defined: it is
    // false where /StmF and /StrF are both Identity beside an AESV3 filter, and true where just
    // the streams use AES.
    const struct {
        const char* name;
        std::string dictionary; // inside << >>
        bool ok;
        int32_t keyLength;
        bool usesAES;
        M streams;
        M strings;
    } cases[] = {
        {"V 2 with Length 128", "/Filter /Standard /V 2 /R 3 /Length 128", true, 128, false, M::RC4, M::RC4},
        {"V 1 without Length", "/Filter /Standard /V 1 /R 2", true, 40, false, M::RC4, M::RC4},
        {"V 4 R 4 without Length", "/Filter /Standard /V 4 /R 4 " + withCfm("/V2"), true, 128, false, M::RC4, M::RC4},
        {"AESV2 crypt filter", "/Filter /Standard /V 4 /R 4 " + withCfm("/AESV2"), true, 128, true, M::AES128,
         M::AES128},
        {"AESV3 at V 5 R 6", "/Filter /Standard /V 5 /R 6 " + withCfm("/AESV3"), true, 256, true, M::AES256,
         M::AES256},
        {"DefaultCryptFilter named by StmF",
         "/Filter /Standard /V 4 /R 4 /CF << /DefaultCryptFilter << /CFM /AESV2 >> >> /StmF /DefaultCryptFilter "
         "/StrF /DefaultCryptFilter",
         true, 128, true, M::AES128, M::AES128},
        // The filters that /StmF and /StrF name decide, Identity included.
        {"Identity for both, AESV3 for attachments",
         "/Filter /Standard /V 5 /R 6 /CF << /StdCF << /CFM /AESV3 >> >> /StmF /Identity /StrF /Identity "
         "/EFF /StdCF",
         true, 256, false, M::None, M::None},
        {"no StmF or StrF", "/Filter /Standard /V 4 /R 4 " + withCfm("/AESV2").substr(0, withCfm("/AESV2").find("/StmF")),
         true, 128, false, M::None, M::None},
        {"streams AES, strings RC4",
         "/Filter /Standard /V 4 /R 4 /CF << /A << /CFM /AESV2 >> /B << /CFM /V2 >> >> /StmF /A /StrF /B", true,
         128, true, M::AES128, M::RC4},
        {"StmF names no filter", "/Filter /Standard /V 4 /R 4 /StmF /Missing /StrF /Identity", false, 128, false,
         M::RC4, M::None},
        {"unknown crypt filter method", "/Filter /Standard /V 4 /R 4 " + withCfm("/Rot13"), false, 128, false,
         M::RC4, M::RC4},
        {"public-key handler", "/Filter /Adobe.PubSec /V 4 /R 4", false, 0, false, M::RC4, M::RC4},
        {"no /Filter", "/V 2 /R 3 /Length 128", false, 0, false, M::RC4, M::RC4},
        {"R 5 without V or Length", "/Filter /Standard /R 5", true, 256, false, M::RC4, M::RC4},
    };
    for (const auto& c : cases) {
        const Parsed p = parsedOf("<< " + c.dictionary + " >>\nendobj\n");
        EXPECT_EQ(p.ok, c.ok) << "case: " << c.name;
        // A refused dictionary is held to its verdict alone, so the remaining columns of such a
        // row are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(p.keyLength, c.keyLength) << "case: " << c.name;
        EXPECT_EQ(p.usesAES, c.usesAES) << "case: " << c.name;
        EXPECT_EQ(p.streams, c.streams) << "case: " << c.name;
        EXPECT_EQ(p.strings, c.strings) << "case: " << c.name;
    }
}

TEST(LinearizerEncryptDictionary, FlagsPermissionsAndPlacement)
{
    EXPECT_FALSE(parsedOf("<< /Filter /Standard /V 2 /EncryptMetadata false >> ").encryptMetadata);
    EXPECT_TRUE(parsedOf("<< /Filter /Standard /V 2 /EncryptMetadata true >> ").encryptMetadata);
    // The presence of /EFF sets the flag; the name it gives need not belong to a crypt filter.
    EXPECT_TRUE(parsedOf("<< /Filter /Standard /V 2 /EFF /Anything >> ").embeddedFilesOnly);
    EXPECT_FALSE(parsedOf("<< /Filter /Standard /V 2 >> ").embeddedFilesOnly);
    // /P as the unsigned number of its bit pattern.
    EXPECT_EQ(parsedOf("<< /Filter /Standard /V 2 /P 4294967292 >> ").permissions, -4);
    // A signed value is kept as it stands, while the unsigned form above wraps: 4294967292 is 2^32
    // - 4 and so becomes -4.
    EXPECT_EQ(parsedOf("<< /Filter /Standard /V 2 /P -3904 >> ").permissions, -3904);
    // This number is above 4294967295, the largest 32-bit pattern, so the parse refuses it instead
    // of cutting it down.
    EXPECT_FALSE(parsedOf("<< /Filter /Standard /V 2 /P 99999999999 >> ").ok);
    // The dictionary after its object header.
    EXPECT_TRUE(parsedOf("7 0 obj\n<< /Filter /Standard /V 1 >>\nendobj\n").ok);
    // "7 0 R" begins like an object header but is a reference, and no dictionary follows it.
    EXPECT_FALSE(parsedOf("7 0 R /Filter ").ok);
    EXPECT_FALSE(parsedOf("7 0 obj\n42\nendobj\n").ok); // not a dictionary

    // A /CF given by reference is read.
    const Parsed byReference = parsedOf(
        "<< /Filter /Standard /V 4 /R 4 /CF 2 0 R /StmF /StdCF /StrF /StdCF >>\nendobj\n"
        "2 0 obj\n<< /StdCF << /CFM /AESV2 >> >>\nendobj\n");
    // The AES method can come from object 2 alone here, as the dictionary itself holds just the
    // reference.
    EXPECT_TRUE(byReference.ok);
    EXPECT_TRUE(byReference.usesAES);
    EXPECT_EQ(byReference.streams, CryptMethod::AES128);

    // The end of the data inside the dictionary.
    try {
        // With no closing >> the parse throws, unlike the malformed dictionaries above, for which
        // it returns false.
        parsedOf("<< /Filter /Standard /V 2 /R 3");
        FAIL() << "a dictionary cut by the end of the data was read";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }
}

TEST(LinearizerEncryptDictionary, LongValuesAreCutToTheirFields)
{
    // Two hex digits make a byte, so /O holds 100 bytes and /Perms 20, while the literal /U holds
    // 60. They are cut to 48, 16 and 48, the field sizes of revision 6.
    Source s("<< /Filter /Standard /V 5 /R 6 /O <" + std::string(200, 'A') + "> /U (" + std::string(60, 'u')
             + ") /Perms <" + std::string(40, '1') + "> >> ");
    CEncrypt encrypt(&s.file);
    ASSERT_TRUE(encrypt.parse(s.at(0)));
    EXPECT_EQ(encrypt.ownerKey.size(), 48u);
    EXPECT_EQ(encrypt.userKey, std::string(48, 'u'));
    EXPECT_EQ(encrypt.permsValue.size(), 16u);
}

// Strings and streams of an encrypted source, written with the security
// handler's own writing side and read back under the password.
TEST(LinearizerEncryptDictionary, DecryptsStringsAndStreams)
{
    // Each revision goes with its own version, key length and cipher: 2 with V 1 and 40 bits, 3
    // with V 2 and 128 bits, 4 with V 4 and AES-128, 6 with V 5 and AES-256. The first two use
    // RC4.
    for (int32_t revision : {2, 3, 4, 6}) {
        pcrypt::PDFEncryptionTD record;
        record.R = revision;
        record.V = revision == 6 ? 5 : revision == 4 ? 4 : revision == 3 ? 2 : 1;
        record.Length = revision == 6 ? 256 : revision == 2 ? 40 : 128;
        record.cryptMethod = revision == 6 ? 3 : revision == 4 ? 2 : 1;
        // The identifier goes into the file key up to revision 4, so authenticate below must get
        // the same one.
        record.ID = "0123456789abcdef";
        pcrypt::PDFPasswordTD passwords;
        passwords.userPassword = "user";
        passwords.ownerPassword = "owner";
        std::string error;
        // This call fills in the file key and the O, U, OE, UE and Perms values, so it must come
        // before anything is encrypted or the dictionary is written.
        ASSERT_TRUE(pcrypt::setUpEncryption(record, passwords, &error)) << error;

        // Encrypts the way a PDF writer does. The key is derived from the object number, with
        // generation 0, so the reader has to use the same number. RC4 keeps the length of the
        // data; AES adds a vector and padding.
        auto encrypted = [&](uint32_t number, const std::string& plain) {
            std::string key;
            pcrypt::computeObjectKey(int32_t(number), 0, record, key);
            if (record.cryptMethod == 1) {
                std::string data = plain;
                pcrypt::PDFEncryptionRC4().rc4String(data, int32_t(data.size()), key);
                return data;
            }
            pcrypt::AesContext context;
            // A fixed vector makes two calls with equal input give equal bytes, which the later
            // comparison with a second encryption needs.
            const uint8_t iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt,
                              reinterpret_cast<const uint8_t*>(key.data()),
                              key.size() == 32 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, iv);
            // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. The 26 bytes of the stream
            // text become 32.
            std::string out(plain.size() + 32, '\0');
            const int32_t n = pcrypt::aesEncryptPadded(context, reinterpret_cast<const uint8_t*>(plain.data()),
                                                       int32_t(plain.size()), reinterpret_cast<uint8_t*>(&out[0]));
            // PDF stores the vector as the first 16 bytes of the data, where the reader looks for
            // it.
            return std::string(reinterpret_cast<const char*>(iv), 16) + out.substr(0, size_t(n));
        };
        // Hex strings need no escapes for bytes such as parentheses. The bytes are taken as
        // unsigned so that the shift gives an index from 0 to 15.
        auto hex = [](const std::string& bytes) {
            static const char* digits = "0123456789ABCDEF";
            std::string out;
            for (unsigned char b : bytes)
                out += {digits[b >> 4], digits[b & 15]};
            return out;
        };
        // Goes into the dictionary from revision 4 on; the earlier ones have no crypt filters.
        const std::string cfm = revision == 6 ? "/AESV3" : "/AESV2";
        const std::string dictionary = "<< /Filter /Standard /V " + std::to_string(record.V) + " /R "
            + std::to_string(revision) + " /Length " + std::to_string(record.Length) + " /P -4 /O <" + hex(record.O)
            + "> /U <" + hex(record.U) + "> /OE <" + hex(record.OE) + "> /UE <" + hex(record.UE) + "> /Perms <"
            + hex(record.Perms) + "> " + (revision >= 4 ? withCfm(cfm.c_str()) : std::string()) + ">>";
        const std::string stream = encrypted(5, "stream data of object five");
        // Object 5 carries a string and a stream under one header, so that both are read with the
        // key of the same object.
        Source s("1 0 obj\n" + dictionary + "\nendobj\n5 0 obj\n<" + hex(encrypted(5, "Title (five)"))
                 + ">\nstream\n" + stream + "\nendstream\n");
        CFileInfo& info = s.file.fileInfo;
        info.encrypt.objNum = 1;
        ASSERT_TRUE(info.encrypt.parse(s.at(0))) << "revision " << revision;
        const int32_t verdict = info.encrypt.authenticate("user", record.ID);
        EXPECT_EQ(verdict, pcrypt::kAuthUser) << "revision " << revision;
        EXPECT_EQ(info.encrypt.handler.fileKey, record.fileKey) << "revision " << revision;
        EXPECT_EQ(info.encrypt.authenticate("wrong", record.ID), pcrypt::kAuthRefused) << "revision " << revision;
        // The last password was refused and passwordAccepted is not set, so there is no decryptor
        // yet.
        EXPECT_EQ(info.decryptor(), nullptr);
        // The owner's password restores a usable file key after the refused attempt. The test then
        // sets the accepted flag itself, as authenticate is called here directly.
        info.encrypt.authenticate("owner", record.ID);
        info.passwordAccepted = true;
        ASSERT_NE(info.decryptor(), nullptr);

        const std::string& text = s.input.str();
        CStringType string(&s.file, 5, 0, 0);
        string.isHex = true;
        // "5 0 obj\n<" is 9 characters long, so reading begins at the first hex digit. The opening
        // bracket is already passed, which is why isHex is set by hand.
        string.parse(s.at(std::streamoff(text.find("5 0 obj\n<") + 9)));
        EXPECT_EQ(string.bytes, "Title (five)") << "revision " << revision;

        // Strings of objects from object streams, and strings of no
        // object, stay as read.
        CStringType plain(&s.file, 0, 0, 0);
        plain.isHex = true;
        plain.parse(s.at(std::streamoff(text.find("5 0 obj\n<") + 9)));
        EXPECT_EQ(plain.bytes, encrypted(5, "Title (five)")) << "revision " << revision;

        CStreamType data(&s.file, 5, 0, 0);
        // The encrypted size goes in, as no stream dictionary is read here. After the parse the
        // length is that of the decrypted data: with AES it goes from 48 to 26.
        data.length = int32_t(stream.size());
        // The offset of 6 passes the word "stream" and stops at its line end, where the parse
        // begins.
        ASSERT_TRUE(data.parse(s.at(std::streamoff(text.find("stream\n") + 6))));
        EXPECT_EQ(std::string(data.data.begin(), data.data.end()), "stream data of object five")
            << "revision " << revision;
        EXPECT_EQ(data.length, int32_t(data.data.size()));
    }
}

TEST(LinearizerEncryptDictionary, AesDataTheCipherRefusesIsABadStream)
{
    Source s("\n" + std::string(33, 'x'));
    CFileInfo& info = s.file.fileInfo;
    // The state that a parse and a password check would leave is set by hand, with a 16-byte key
    // for AES-128.
    info.encrypt.objNum = 9;
    info.encrypt.version = 4;
    info.encrypt.streamMethod = CryptMethod::AES128;
    info.encrypt.handler.fileKey = std::string(16, 'k');
    info.passwordAccepted = true;
    CStreamType stream(&s.file, 3, 0, 0);
    // After the 16 bytes of the vector 17 are left, one more than a block.
    stream.length = 33; // not whole blocks
    try {
        stream.parse(s.at(0));
        FAIL() << "refused AES data was passed on";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_STREAM);
    }
}

} // namespace
