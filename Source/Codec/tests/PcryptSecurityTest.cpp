#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include "PcryptTestUtil.h"

#include <gtest/gtest.h>

namespace {

using PcryptTest::bytes;
using PcryptTest::hex;
using PcryptTest::unhex;

// The dictionary values of one revision as the writers set them.
struct Revision {
    int32_t R;
    int32_t V;
    int32_t Length;
    int32_t cryptMethod;
};

constexpr Revision kRevisions[] = {
    {2, 1, 40, 1}, {3, 2, 128, 1}, {3, 2, 64, 1}, {4, 4, 128, 1}, {4, 4, 128, 2}, {5, 5, 256, 3}, {6, 5, 256, 3},
};

pcrypt::PDFEncryptionTD written(const Revision& r, const std::string& user, const std::string& owner,
                                const std::string& id = unhex("00a1b2c3d4e5f60718293a4b5c6d7e8f"),
                                bool encryptMetadata = true)
{
    pcrypt::PDFEncryptionTD record;
    record.R = r.R;
    record.V = r.V;
    record.Length = r.Length;
    record.cryptMethod = r.cryptMethod;
    record.ID = id;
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

// What a reader copies from the file: the entries, not the key.
pcrypt::PDFEncryptionTD asRead(const pcrypt::PDFEncryptionTD& file)
{
    pcrypt::PDFEncryptionTD record = file;
    record.fileKey.clear();
    return record;
}

std::string name(const Revision& r)
{
    return "R" + std::to_string(r.R) + " Length " + std::to_string(r.Length) + " method " +
           std::to_string(r.cryptMethod);
}

// Every revision written here opens with the user and the owner password
// and refuses another; with an empty user password any password opens it.
TEST(PcryptSecurityTest, WrittenEntriesAuthenticate)
{
    const struct {
        const char* user;
        const char* owner;
        const char* given;
        int32_t result;     // at revisions 2 to 5
        int32_t resultR6;
    } cases[] = {
        {"user", "owner", "user", pcrypt::kAuthUser, pcrypt::kAuthUser},
        // The owner password is not taken for the user's, at revision 6 too.
        {"user", "owner", "owner", pcrypt::kAuthOwner, pcrypt::kAuthOwner},
        {"user", "owner", "wrong", pcrypt::kAuthRefused, pcrypt::kAuthRefused},
        {"user", "owner", "", pcrypt::kAuthRefused, pcrypt::kAuthRefused},
        {"same", "same", "same", pcrypt::kAuthOwnerAndUser, pcrypt::kAuthOwnerAndUser},
        {"", "owner", "owner", pcrypt::kAuthOwnerEmptyUser, pcrypt::kAuthOwnerEmptyUser},
        {"", "owner", "", pcrypt::kAuthEmptyUser, pcrypt::kAuthEmptyUser},
        {"", "owner", "wrong", pcrypt::kAuthEmptyUser, pcrypt::kAuthEmptyUser},
        // The decrypted O of revision 2 is checked whole, even when the user
        // password begins like the padding.
        {"\x28\xBF", "owner", "owner", pcrypt::kAuthOwner, pcrypt::kAuthOwner},
        // An owner password left empty is the user password.
        {"user", "", "user", pcrypt::kAuthOwnerAndUser, pcrypt::kAuthOwnerAndUser},
    };
    for (const Revision& r : kRevisions) {
        for (const auto& c : cases) {
            const pcrypt::PDFEncryptionTD file = written(r, c.user, c.owner);
            pcrypt::PDFEncryptionTD record = asRead(file);
            const int32_t expected = r.R == 6 ? c.resultR6 : c.result;
            EXPECT_EQ(pcrypt::authenticate(record, c.given), expected)
                << name(r) << " user '" << c.user << "' owner '" << c.owner << "' given '" << c.given << "'";
            if (expected == pcrypt::kAuthRefused) {
                EXPECT_TRUE(record.fileKey.empty()) << name(r);
            }
            else {
                EXPECT_EQ(hex(record.fileKey), hex(file.fileKey)) << name(r) << " given '" << c.given << "'";
            }
        }
    }
}

// Key lengths of the file key and of the object keys.
TEST(PcryptSecurityTest, KeyLengthsFollowTheRevision)
{
    const struct {
        Revision r;
        size_t fileKey;
        size_t objectKey;
    } cases[] = {
        {{2, 1, 40, 1}, 5, 10},
        {{3, 2, 64, 1}, 8, 13},
        {{3, 2, 128, 1}, 16, 16},
        {{4, 4, 128, 2}, 16, 16},
        {{6, 5, 256, 3}, 32, 32},
    };
    for (const auto& c : cases) {
        const pcrypt::PDFEncryptionTD file = written(c.r, "u", "o");
        EXPECT_EQ(file.fileKey.size(), c.fileKey) << name(c.r);
        std::string key;
        pcrypt::computeObjectKey(7, 0, file, key);
        EXPECT_EQ(key.size(), c.objectKey) << name(c.r);
        const size_t entry = c.r.R >= 5 ? 48 : 32;
        EXPECT_EQ(file.O.size(), entry);
        EXPECT_EQ(file.U.size(), entry);
        EXPECT_EQ(file.OE.size(), c.r.R >= 5 ? 32u : 0u);
        EXPECT_EQ(file.UE.size(), c.r.R >= 5 ? 32u : 0u);
        EXPECT_EQ(file.Perms.size(), c.r.R >= 5 ? 16u : 0u);
    }
}

// The inputs that change the key and those that must not.
TEST(PcryptSecurityTest, PasswordAndIdentifierEdges)
{
    const Revision r3{3, 2, 128, 1};
    const Revision r4{4, 4, 128, 2};

    // An ID beginning with a zero byte is hashed whole.
    for (const Revision& r : {r3, r4}) {
        const pcrypt::PDFEncryptionTD file = written(r, "user", "owner", std::string("\0\x01\x02\x03", 4));
        pcrypt::PDFEncryptionTD record = asRead(file);
        EXPECT_EQ(pcrypt::authenticate(record, "user"), pcrypt::kAuthUser) << name(r);
        record.ID = std::string("\0", 1);
        EXPECT_EQ(pcrypt::authenticate(record, "user"), pcrypt::kAuthRefused) << name(r);
    }

    // A 32-byte password gets no padding; a password and the same password
    // followed by the padding give one key.
    const std::string padded = pcrypt::padPassword("ab");
    ASSERT_EQ(padded.size(), 32u);
    EXPECT_EQ(hex(padded.substr(0, 4)), "6162" "28bf");
    const std::string full(32, 'z');
    EXPECT_EQ(pcrypt::padPassword(full), full);
    EXPECT_EQ(pcrypt::padPassword(full + "more"), full);
    EXPECT_EQ(pcrypt::padPassword(""), pcrypt::padPassword(pcrypt::padPassword("")));
    for (const Revision& r : {Revision{2, 1, 40, 1}, r3}) {
        pcrypt::PDFEncryptionTD a = written(r, "ab", "owner");
        pcrypt::PDFEncryptionTD b = a;
        pcrypt::computeFileKey(a, "ab");
        pcrypt::computeFileKey(b, padded);
        EXPECT_EQ(hex(a.fileKey), hex(b.fileKey)) << name(r);
        pcrypt::PDFEncryptionTD record = asRead(a);
        EXPECT_EQ(pcrypt::authenticate(record, padded), pcrypt::kAuthUser) << name(r);
        const pcrypt::PDFEncryptionTD fullFile = written(r, full, "owner");
        record = asRead(fullFile);
        EXPECT_EQ(pcrypt::authenticate(record, full), pcrypt::kAuthUser) << name(r);
    }

    // EncryptMetadata false adds four bytes to the key input at every
    // revision, and such files still open.
    for (const Revision& r : {r3, r4}) {
        const pcrypt::PDFEncryptionTD plain = written(r, "user", "owner", "id");
        pcrypt::PDFEncryptionTD clear = plain;
        clear.encryptMetadata = false;
        pcrypt::computeFileKey(clear, "user");
        EXPECT_NE(hex(clear.fileKey), hex(plain.fileKey)) << name(r);
        const pcrypt::PDFEncryptionTD file = written(r, "user", "owner", "id", false);
        pcrypt::PDFEncryptionTD record = asRead(file);
        EXPECT_EQ(pcrypt::authenticate(record, "owner"), pcrypt::kAuthOwner) << name(r);
        EXPECT_EQ(hex(record.fileKey), hex(file.fileKey));
    }

    // Revisions 5 and 6 read at most 127 bytes of a password; a 40-byte
    // password is used whole.
    std::string longPassword(200, '\0');
    for (size_t i = 0; i < longPassword.size(); ++i)
        longPassword[i] = static_cast<char>('!' + i % 90);
    for (const Revision& r : {Revision{5, 5, 256, 3}, Revision{6, 5, 256, 3}}) {
        const pcrypt::PDFEncryptionTD file = written(r, longPassword.substr(0, 127), "owner");
        const struct {
            std::string given;
            int32_t result;
        } cases[] = {
            {longPassword, pcrypt::kAuthUser},
            {longPassword.substr(0, 127), pcrypt::kAuthUser},
            {longPassword.substr(0, 126), pcrypt::kAuthRefused},
        };
        for (const auto& c : cases) {
            pcrypt::PDFEncryptionTD record = asRead(file);
            EXPECT_EQ(pcrypt::authenticate(record, c.given), c.result) << name(r) << " " << c.given.size();
        }
        const pcrypt::PDFEncryptionTD forty = written(r, longPassword.substr(0, 40), "owner");
        pcrypt::PDFEncryptionTD record = asRead(forty);
        EXPECT_EQ(pcrypt::authenticate(record, longPassword.substr(0, 32)), pcrypt::kAuthRefused) << name(r);
        EXPECT_EQ(pcrypt::authenticate(record, longPassword.substr(0, 40)), pcrypt::kAuthUser) << name(r);

        // Length is optional in these dictionaries: the key comes from UE
        // or OE whatever it says.
        for (int32_t length : {0, 128}) {
            const pcrypt::PDFEncryptionTD shortFile = written(r, "user", "owner");
            pcrypt::PDFEncryptionTD copy = asRead(shortFile);
            copy.Length = length;
            EXPECT_EQ(pcrypt::authenticate(copy, "user"), pcrypt::kAuthUser) << name(r) << " " << length;
            EXPECT_EQ(hex(copy.fileKey), hex(shortFile.fileKey));
        }
    }
}

// Revisions 5 and 6 draw a new key, new salts and new filler for every
// document; Perms carries P and the metadata flag.
TEST(PcryptSecurityTest, Aes256EntriesAreRandomAndPermsCarriesTheFlags)
{
    for (const Revision& r : {Revision{5, 5, 256, 3}, Revision{6, 5, 256, 3}}) {
        const pcrypt::PDFEncryptionTD a = written(r, "user", "owner");
        const pcrypt::PDFEncryptionTD b = written(r, "user", "owner");
        EXPECT_NE(hex(a.fileKey), hex(b.fileKey)) << name(r);
        EXPECT_NE(hex(a.U.substr(32)), hex(b.U.substr(32))) << name(r);
        EXPECT_NE(hex(a.O.substr(32)), hex(a.U.substr(32))) << "owner and user salts differ";

        for (bool metadata : {true, false}) {
            const pcrypt::PDFEncryptionTD file = written(r, "user", "owner", "id", metadata);
            pcrypt::AesContext context;
            ASSERT_EQ(pcrypt::aesSetKey(context, pcrypt::kAesEcb, pcrypt::kAesDecrypt, bytes(file.fileKey),
                                        pcrypt::kAesKey256, nullptr),
                      0);
            uint8_t block[16];
            pcrypt::aesDecryptBlocks(context, bytes(file.Perms), 128, block);
            const std::string text(reinterpret_cast<char*>(block), 16);
            EXPECT_EQ(hex(text.substr(0, 8)), "c0f0ffffffffffff") << "P = -3904, then 0xFF";
            EXPECT_EQ(text[8], metadata ? 'T' : 'F');
            EXPECT_EQ(text.substr(9, 3), "adb");
            EXPECT_EQ(file.P, -3904);
        }
    }

    // Below revision 5 Perms is left as it was.
    pcrypt::PDFEncryptionTD record = written({4, 4, 128, 2}, "u", "o");
    record.Perms = "kept";
    pcrypt::computePermsEntry(pcrypt::PDFPasswordTD{}, record);
    EXPECT_EQ(record.Perms, "kept");
}

// Set-ups that no reader could open are refused with a reason, and leave
// no entries behind.
TEST(PcryptSecurityTest, UnwritableSetUpsAreRefused)
{
    const struct {
        Revision r;
        const char* reason;
    } cases[] = {
        {{3, 2, 256, 1}, "40 to 128 bits"},
        {{4, 4, 136, 1}, "40 to 128 bits"},
        {{3, 2, 44, 1}, "steps of 8"},
        {{2, 1, 128, 1}, "40-bit"},
        {{5, 5, 128, 3}, "256 bits"},
        {{1, 1, 40, 1}, "revision must be 2 to 6"},
        {{7, 5, 256, 3}, "revision must be 2 to 6"},
        {{4, 4, 128, 3}, "AES-256 needs revision 5 or 6"},
        {{6, 5, 256, 2}, "AES-256 only"},
        {{3, 2, 128, 2}, "AES-128 needs revision 4"},
    };
    for (const auto& c : cases) {
        pcrypt::PDFEncryptionTD record;
        record.R = c.r.R;
        record.V = c.r.V;
        record.Length = c.r.Length;
        record.cryptMethod = c.r.cryptMethod;
        record.fileKey = "old";
        pcrypt::PDFPasswordTD passwords;
        passwords.userPassword = "secret-user";
        passwords.ownerPassword = "secret-owner";
        std::string error;
        EXPECT_FALSE(pcrypt::setUpEncryption(record, passwords, &error)) << name(c.r);
        EXPECT_NE(error.find(c.reason), std::string::npos) << name(c.r) << ": " << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << "no password in a message";
        EXPECT_TRUE(record.O.empty() && record.U.empty() && record.fileKey.empty()) << name(c.r);
    }

    pcrypt::PDFEncryptionTD record;
    record.R = 3;
    record.Length = 128;
    pcrypt::PDFPasswordTD passwords;
    passwords.Length = 40;
    std::string error;
    EXPECT_FALSE(pcrypt::setUpEncryption(record, passwords, &error));
    EXPECT_NE(error.find("key length differs"), std::string::npos) << error;
}

// Entries too short for the bytes the checks read are refused, not read
// beyond their end.
TEST(PcryptSecurityTest, ShortEntriesAreRefused)
{
    for (const Revision& r : kRevisions) {
        const pcrypt::PDFEncryptionTD file = written(r, "user", "owner");
        const struct {
            const char* what;
            std::string pcrypt::PDFEncryptionTD::*entry;
            size_t length;
        } cases[] = {
            {"U", &pcrypt::PDFEncryptionTD::U, 20},
            {"O", &pcrypt::PDFEncryptionTD::O, 20},
            {"U", &pcrypt::PDFEncryptionTD::U, 0},
            {"OE", &pcrypt::PDFEncryptionTD::OE, 31},
            {"UE", &pcrypt::PDFEncryptionTD::UE, 16},
        };
        for (const auto& c : cases) {
            pcrypt::PDFEncryptionTD record = asRead(file);
            if ((record.*c.entry).empty())
                continue; // OE and UE exist at revisions 5 and 6 only
            (record.*c.entry).resize(c.length);
            for (const char* given : {"user", "owner", ""}) {
                pcrypt::PDFEncryptionTD copy = record;
                const int32_t result = pcrypt::authenticate(copy, given);
                // Whatever still opens must yield the file's own key.
                if (result != pcrypt::kAuthRefused) {
                    EXPECT_EQ(hex(copy.fileKey), hex(file.fileKey)) << name(r) << " " << c.what;
                }
                if (r.R >= 5) {
                    EXPECT_EQ(result, pcrypt::kAuthRefused) << name(r) << " " << c.what << " " << given;
                }
            }
        }
    }
    pcrypt::PDFEncryptionTD unknown;
    unknown.R = 9;
    unknown.fileKey = "x";
    EXPECT_EQ(pcrypt::authenticate(unknown, "x"), pcrypt::kAuthRefused);
    EXPECT_TRUE(unknown.fileKey.empty());
}

// The hardened hash against values computed apart from this code (Python's
// hashlib and the cryptography package, following the standard's
// algorithm); these inputs stop after 65, 66 and 75 rounds.
TEST(PcryptSecurityTest, HardenedHashMatchesAnIndependentComputation)
{
    std::string salt;
    for (int i = 0; i < 8; ++i)
        salt += static_cast<char>(i);
    std::string u;
    for (int i = 100; i < 148; ++i)
        u += static_cast<char>(i);
    std::string longPassword;
    for (int i = 0; i < 127; ++i)
        longPassword += static_cast<char>(33 + i % 90);
    std::string k0;
    {
        pcrypt::Sha256State state;
        pcrypt::sha256Init(state);
        const std::string input = "user" + salt;
        pcrypt::sha256Digest(state, bytes(input), static_cast<int32_t>(input.size()));
        k0.assign(reinterpret_cast<char*>(state.digest), 32);
    }
    ASSERT_EQ(hex(k0), "f90940351d2eddc7a5d9bf15695a020054f9854261486d8a51767ad0089e4c26");
    const struct {
        std::string password;
        bool userMode;
        const char* hash;
    } cases[] = {
        {"user", true, "731758c09c8b0160a34721d18bdd24220abada0070aa3f05b8103fd5b8d05f17"},
        {"user", false, "5e06e651967f44c053d7e56e1d793215c7f57fab6487681df13616586e7d1b46"},
        {longPassword, false, "e671b206a427b940d3e64bbcdcafaca8f268e091aeebfd8553772dad09a70d38"},
        // Beyond 127 bytes the password is cut.
        {longPassword + "tail", false, "e671b206a427b940d3e64bbcdcafaca8f268e091aeebfd8553772dad09a70d38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(pcrypt::computeHashR6(c.password, k0, u, c.userMode)), c.hash)
            << c.password.size() << " " << c.userMode;
    EXPECT_EQ(pcrypt::truncatePassword(std::string(300, 'p')).size(), 127u);
}

// Object keys: the low three bytes of the object number and the low two of
// the generation, least significant first, after the file key.
TEST(PcryptSecurityTest, ObjectKeys)
{
    pcrypt::PDFEncryptionTD record;
    record.fileKey = unhex("0102030405");
    record.cryptMethod = 1;
    const struct {
        int32_t object;
        int32_t generation;
        int32_t cryptMethod;
        const char* suffix;
    } cases[] = {
        {1, 0, 1, "0100000000"},
        {0x123456, 0x0102, 1, "5634120201"},
        {0x7F123456, 0x30102, 1, "5634120201"},
        {1, 0, 2, "0100000000" "73416c54"},
    };
    for (const auto& c : cases) {
        record.cryptMethod = c.cryptMethod;
        std::string key;
        pcrypt::computeObjectKey(c.object, c.generation, record, key);
        std::string expected;
        const std::string input = record.fileKey + unhex(c.suffix);
        pcrypt::md5String(input, expected, static_cast<int32_t>(input.size()));
        EXPECT_EQ(hex(key), hex(expected)) << c.object << " " << c.generation;
    }

    // AES-256 objects, and every object with fileKeyIsObjectKey, use the
    // file key itself.
    record.cryptMethod = 3;
    std::string key;
    pcrypt::computeObjectKey(5, 0, record, key);
    EXPECT_EQ(key, record.fileKey);
    record.cryptMethod = 1;
    record.fileKeyIsObjectKey = true;
    pcrypt::computeObjectKey(5, 0, record, key);
    EXPECT_EQ(key, record.fileKey);
}

// Data encrypted as the writers do decrypts in place; data that does not
// decrypt stays as it was.
TEST(PcryptSecurityTest, ObjectDataDecryption)
{
    const uint8_t iv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    for (const Revision& r : kRevisions) {
        const pcrypt::PDFEncryptionTD file = written(r, "user", "owner");
        for (const std::string& plain : {std::string("(Hello) Tj"), std::string(16, 'x'), std::string(),
                                        std::string(1000, '\x01')}) {
            std::string key;
            pcrypt::computeObjectKey(12, 0, file, key);
            std::string data;
            if (r.cryptMethod == 1) {
                data = plain;
                pcrypt::PDFEncryptionRC4().rc4String(data, static_cast<int32_t>(data.size()), key);
            } else {
                pcrypt::AesContext context;
                pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, bytes(key),
                                  r.cryptMethod == 3 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, iv);
                data.assign(reinterpret_cast<const char*>(iv), 16);
                data.resize(16 + plain.size() + 16);
                const int32_t n = pcrypt::aesEncryptPadded(context, bytes(plain), static_cast<int32_t>(plain.size()),
                                                           bytes(data) + 16);
                data.resize(16 + size_t(n));
            }
            auto length = static_cast<int32_t>(data.size());
            pcrypt::decryptObjectData(file, 12, 0, bytes(data), length);
            EXPECT_EQ(data.substr(0, size_t(length)), plain) << name(r) << " " << plain.size();

            // Under another object's key AES finds bad padding (almost
            // surely) and leaves the data alone.
            if (r.cryptMethod == 2 && !plain.empty()) {
                std::string again = data;
                auto n = static_cast<int32_t>(again.size());
                pcrypt::decryptObjectData(file, 13, 0, bytes(again), n);
                EXPECT_EQ(n, static_cast<int32_t>(data.size()));
            }
        }
    }

    // AES edge cases with a fixed key: bad padding, a lone vector, lengths
    // that are not whole blocks.
    pcrypt::PDFEncryptionTD record;
    record.cryptMethod = 3;
    record.fileKey = std::string(32, '\x11');
    auto encrypt = [&](const std::string& lastBlock) {
        pcrypt::AesContext context;
        pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, bytes(record.fileKey), pcrypt::kAesKey256, iv);
        std::string out(reinterpret_cast<const char*>(iv), 16);
        out.resize(32);
        pcrypt::aesEncryptBlocks(context, bytes(lastBlock), 128, bytes(out) + 16);
        return out;
    };
    const struct {
        const char* name;
        std::string data;
        int32_t length;
    } cases[] = {
        {"a whole block of padding", encrypt(std::string(16, '\x10')), 0},
        {"last byte 0", encrypt(std::string(16, '\0')), 32},
        {"last byte 17", encrypt(std::string(16, '\x11')), 32},
        {"padding bytes that differ", encrypt(std::string(14, 'a') + "\x01\x02"), 32},
        {"a vector alone", std::string(16, 'v'), 0},
        {"not whole blocks", std::string(33, 'v'), 33},
        {"nothing", std::string(), 0},
    };
    for (const auto& c : cases) {
        std::string data = c.data;
        auto length = static_cast<int32_t>(data.size());
        pcrypt::decryptObjectData(record, 1, 0, bytes(data), length);
        EXPECT_EQ(length, c.length) << c.name;
        if (length == static_cast<int32_t>(c.data.size())) {
            EXPECT_EQ(data, c.data) << c.name << ": unchanged";
        }
    }

    // RC4 data of length 0 stays empty; a wrong key size for AES leaves data.
    record.cryptMethod = 1;
    int32_t none = 0;
    pcrypt::decryptObjectData(record, 1, 0, nullptr, none);
    EXPECT_EQ(none, 0);
    record.cryptMethod = 3;
    record.fileKey = "short";
    std::string data(32, 'q');
    auto length = static_cast<int32_t>(data.size());
    pcrypt::decryptObjectData(record, 1, 0, bytes(data), length);
    EXPECT_EQ(length, 32);
    EXPECT_EQ(data, std::string(32, 'q'));
}

} // namespace
