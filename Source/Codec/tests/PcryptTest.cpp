/*
 * Checks the digests, AES, RC4 and random bytes of pcrypt against published vectors, and pins down
 * their result codes and edge cases. Most tests walk a local table of cases and compare results as
 * hex text, which makes a failure readable and catches a wrong length too. The digest tests feed
 * one message whole and in pieces, and a separate test drives the block functions with a block
 * padded by hand. AES vectors go through aesRun, which sets up a fresh context for each pass,
 * while the tests of result codes and padding hold contexts of their own. Cipher output is also
 * turned back into its input, so both directions are covered.
 */
#include <Codec/Pcrypt.h>

#include "PcryptTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using PcryptTest::bytes;
using PcryptTest::hex;
using PcryptTest::unhex;

// The long standard message, built once and shared by pointer, so the table of cases holds no copy
// of a million bytes.
const std::string kMillionA(1000000, 'a');

TEST(PcryptTest, Md5StringGivesTheFirstBytesOfTheDigest)
{
    // The count n cuts the 16-byte digest short but cannot lengthen it: 5 gives 10 hex digits, 20
    // still gives 32 and 0 gives an empty string. The last input is built with an explicit length,
    // since a plain literal would end at its zero byte.
    const struct {
        std::string input;
        int32_t n;
        const char* digest;
    } cases[] = {
        {"", 16, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", 16, "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", 5, "900150983c"},
        {"abc", 20, "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", 0, ""},
        {std::string("a\0b", 3), 16, "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) {
        // Old content shows that the result replaces the string instead of being appended, which
        // matters most for n = 0, where the string must come back empty.
        std::string out = "previous";
        pcrypt::md5String(c.input, out, c.n);
        EXPECT_EQ(hex(out), c.digest) << c.input << " " << c.n;
    }
}

// RFC 1321's test suite, through the one-call digest and through updates
// in pieces that cross block boundaries.
TEST(PcryptTest, Md5MatchesTheRfcTestSuite)
{
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        std::string out;
        pcrypt::md5String(c.input, out, 16);
        EXPECT_EQ(hex(out), c.digest) << c.input;

        // Piece 7 does not divide the 64-byte block: with the 80-digit message the tenth update
        // covers bytes 63 to 69 and so spans two blocks. Piece 64 fills a block exactly, and piece
        // 1 relies entirely on buffering. The empty message makes no update at all, so the final
        // step must work on an untouched state.
        for (size_t piece : {1u, 7u, 64u}) {
            // A default-constructed state is ready for updates; MD5 needs no separate init call,
            // unlike the SHA states below.
            pcrypt::Md5State state;
            for (size_t at = 0; at < c.input.size(); at += piece) {
                const size_t n = std::min(piece, c.input.size() - at);
                pcrypt::md5Update(state, bytes(c.input) + at, static_cast<uint32_t>(n));
            }
            uint8_t digest[16];
            pcrypt::md5Final(digest, state);
            EXPECT_EQ(hex(digest, 16), c.digest) << c.input << " in pieces of " << piece;
            // The expected wiped state is a default one with its chaining words cleared as well.
            // The comparison covers the whole object byte by byte, so a member added to Md5State
            // with a nonzero default, or with padding around it, would affect this check.
            const pcrypt::Md5State zero = [] {
                pcrypt::Md5State s;
                std::memset(s.state, 0, sizeof s.state);
                return s;
            }();
            EXPECT_EQ(std::memcmp(&state, &zero, sizeof state), 0) << "the final step wipes the state";
        }
    }

    // 32 bytes through the 16-bit length; 65536 arrives as 0.
    const std::string data = "0123456789abcdef0123456789ABCDEF";
    uint8_t out[16] = {};
    pcrypt::md5Buffer(bytes(data), 32, out, 16);
    std::string expected;
    pcrypt::md5String(data, expected, 16);
    EXPECT_EQ(hex(out, 16), hex(expected));
    const std::vector<uint8_t> big(65536, 'x');
    const uint32_t bigLength = 65536;
    // The cast keeps the low 16 bits, and 65536 mod 65536 is 0, so the expected value is the
    // digest of the empty message and not of the 65536 letters.
    pcrypt::md5Buffer(big.data(), static_cast<uint16_t>(bigLength), out, 16);
    EXPECT_EQ(hex(out, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

// The block functions compress one padded block of "abc" from the
// initial words to the digest's words.
TEST(PcryptTest, BlockFunctionsCompressOnePaddedBlock)
{
    // Sized for SHA-512's 128-byte block; MD5 and SHA-256 read just the first 64 bytes. The 0x80
    // byte is the padding bit that follows the message, and the remaining bytes start as zero.
    // Three message bytes make the bit count 3 * 8 = 24 used in each length field.
    uint8_t block[128] = {'a', 'b', 'c', 0x80};

    // MD5: bit count 24, little-endian, at byte 56.
    block[56] = 24;
    pcrypt::Md5State md5;
    pcrypt::md5Transform(md5.state, block);
    uint8_t digest[64];
    pcrypt::md5Encode(digest, md5.state, 16);
    EXPECT_EQ(hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
    uint32_t words[4];
    // Decoding the encoded bytes must give back the same four words, so the two conversions are
    // checked as inverses of each other.
    pcrypt::md5Decode(words, digest, 16);
    EXPECT_EQ(std::memcmp(words, md5.state, sizeof words), 0);

    // SHA-256: bit count big-endian at byte 63.
    block[56] = 0;
    // The MD5 count at byte 56 had to be cleared first, because bytes 56 to 63 are now one
    // big-endian length and byte 56 would be its highest byte.
    block[63] = 24;
    pcrypt::Sha256State sha256;
    pcrypt::sha256Init(sha256);
    // The caller loads the first 16 words from the block in big-endian order; the transform fills
    // the other 48. It takes no block pointer, so a schedule loaded in the wrong byte order would
    // give a wrong hash.
    uint32_t schedule[64] = {};
    for (int i = 0; i < 16; ++i)
        schedule[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16
                      | uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
    pcrypt::sha256Transform(schedule, sha256.hash);
    EXPECT_EQ(sha256.hash[0], 0xba7816bfu);
    EXPECT_EQ(sha256.hash[7], 0xf20015adu);
    // Word 16 is the sum of word 0, word 9 and mixes of words 1 and 14. Here words 1, 9 and 14 are
    // zero, so word 0 comes through unchanged.
    EXPECT_EQ(schedule[16], 0x61626380u) << "the schedule is expanded in place";
    // Word 17 depends on word 15, the bit count 24. Rotating 0x18 right by 17 gives 0xC0000 and by
    // 19 gives 0x30000; shifting it right by 10 gives 0, and the three combine by XOR to 0xF0000.
    EXPECT_EQ(schedule[17], 0x000f0000u);

    // SHA-512: 128-byte block, bit count at byte 127.
    block[63] = 0;
    // In a 128-byte block the length field is bytes 112 to 127, so byte 63 belongs to the message
    // area and must be zero again before this block is hashed.
    block[127] = 24;
    pcrypt::Sha512State sha512;
    pcrypt::sha512Init(sha512);
    pcrypt::sha512Transform(block, sha512);
    EXPECT_EQ(sha512.hash[0], 0xddaf35a193617abaull);
    EXPECT_EQ(sha512.hash[7], 0x2a9ac94fa54ca49full);
}

// FIPS 180-2's examples, and the same data in uneven pieces for the
// digests that take updates.
TEST(PcryptTest, ShaDigestsMatchTheStandardExamples)
{
    // These 56 bytes do not fit one SHA-256 block after padding: 56 + 1 + 8 = 65, one more than
    // 64, so a second block is needed.
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // The 112 bytes do the same for the 128-byte blocks: 112 + 1 + 16 = 129 forces a second block.
    const std::string four = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
                             "lmnopqrsmnopqrstnopqrstu";
    const struct {
        // Null stands for the message "abc", and a null digest means that this digest is not
        // checked for the row.
        const std::string* input;
        const char* sha256;
        const char* sha384;
        const char* sha512;
    } cases[] = {
        {nullptr, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {&two, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", nullptr, nullptr},
        {&four, nullptr,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039",
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {&kMillionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985",
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    const std::string abc = "abc";
    for (const auto& c : cases) {
        const std::string& input = c.input ? *c.input : abc;
        // Failure messages show at most 16 characters, so that the million-letter input does not
        // flood the log.
        const std::string name = input.substr(0, 16);
        if (c.sha256) {
            // SHA-256 is tested with the whole message in one call, which also finishes the hash
            // and leaves the result in state.digest.
            pcrypt::Sha256State state;
            EXPECT_EQ(pcrypt::sha256Init(state), 0);
            EXPECT_EQ(pcrypt::sha256Digest(state, bytes(input), static_cast<int32_t>(input.size())), 0);
            EXPECT_EQ(hex(state.digest, 32), c.sha256) << name;
        }
        // The first size passes every message in one update. 111 does not divide the 128-byte
        // block, so longer inputs straddle its boundaries, and 128 matches it exactly.
        for (size_t piece : {1000000u, 1u, 111u, 128u}) {
            if (piece == 1 && input.size() > 1000)
                continue;
            // SHA-384 and SHA-512 share one state type, so the init and final calls must be of the
            // same variant. Both states take the same pieces side by side.
            pcrypt::Sha512State s384, s512;
            pcrypt::sha384Init(s384);
            pcrypt::sha512Init(s512);
            for (size_t at = 0; at < input.size(); at += piece) {
                const auto n = static_cast<uint32_t>(std::min(piece, input.size() - at));
                pcrypt::sha384Update(s384, bytes(input) + at, n);
                pcrypt::sha512Update(s512, bytes(input) + at, n);
            }
            uint8_t out[64];
            if (c.sha384) {
                pcrypt::sha384Final(s384, out);
                EXPECT_EQ(hex(out, 48), c.sha384) << name << " in pieces of " << piece;
            }
            if (c.sha512) {
                pcrypt::sha512Final(s512, out);
                EXPECT_EQ(hex(out, 64), c.sha512) << name << " in pieces of " << piece;
            }
        }
    }

    // The final step without an output buffer writes nothing and the state
    // stays usable; a negative SHA-256 length hashes nothing.
    pcrypt::Sha512State state;
    pcrypt::sha384Init(state);
    pcrypt::sha384Update(state, bytes(abc), 3);
    pcrypt::sha384Final(state, nullptr);
    uint8_t out[48];
    pcrypt::sha384Final(state, out);
    EXPECT_EQ(hex(out, 48), cases[0].sha384);
    pcrypt::Sha256State empty;
    // The reset alone must leave a state fit for hashing, since no init call precedes it. The
    // expected digest is that of the empty message.
    pcrypt::sha256Reset(empty);
    EXPECT_EQ(pcrypt::sha256Digest(empty, bytes(abc), -3), 0);
    EXPECT_EQ(hex(empty.digest, 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Runs one unpadded pass with a new context and returns output as long as the input. The input
// must be a whole number of 16-byte blocks, because the block functions drop a partial one and the
// count check would then fail. A key of 16 or 24 bytes selects its own size, and other lengths are
// taken as 256 bits, so they must be 32 bytes. An empty iv is passed as null.
std::string aesRun(int32_t mode, int32_t direction, const std::string& key, const std::string& iv,
                   const std::string& input)
{
    pcrypt::AesContext context;
    const int32_t keySize = key.size() == 16 ? pcrypt::kAesKey128 : key.size() == 24 ? pcrypt::kAesKey192 : pcrypt::kAesKey256;
    EXPECT_EQ(pcrypt::aesSetKey(context, mode, direction, bytes(key), keySize, iv.empty() ? nullptr : bytes(iv)), 0);
    std::string out(input.size(), '\0');
    // The block functions count in bits and return bits, while the padded functions used further
    // down count in bytes.
    const auto bits = static_cast<int32_t>(input.size() * 8);
    const int32_t done = direction == pcrypt::kAesEncrypt
                             ? pcrypt::aesEncryptBlocks(context, bytes(input), bits, bytes(out))
                             : pcrypt::aesDecryptBlocks(context, bytes(input), bits, bytes(out));
    EXPECT_EQ(done, bits);
    return out;
}

// FIPS 197 appendix C and SP 800-38A's CBC and one-bit feedback examples,
// each decrypted back.
TEST(PcryptTest, AesMatchesTheStandardExamples)
{
    // The standard's shorter keys are prefixes of this one, so the 128-bit and 192-bit rows take
    // its first 16 and 24 bytes.
    const std::string key256 = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::string plain = unhex("00112233445566778899aabbccddeeff");
    const std::string nist = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string nistIv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string nistPlain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const struct {
        const char* name;
        int32_t mode;
        std::string key;
        std::string iv;
        std::string plain;
        const char* cipher; // of the whole input, or its first bytes
    } cases[] = {
        {"ECB 128", pcrypt::kAesEcb, key256.substr(0, 16), {}, plain, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"ECB 192", pcrypt::kAesEcb, key256.substr(0, 24), {}, plain, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"ECB 256", pcrypt::kAesEcb, key256, {}, plain, "8ea2b7ca516745bfeafc49904b496089"},
        {"CBC 128", pcrypt::kAesCbc, nist, nistIv, nistPlain,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        // Only the first 16 bits of the standard's example are given.
        {"CFB1 128", pcrypt::kAesCfb1, nist, nistIv, nistPlain.substr(0, 16), "68b3"},
    };
    for (const auto& c : cases) {
        const std::string cipher = aesRun(c.mode, pcrypt::kAesEncrypt, c.key, c.iv, c.plain);
        // Only as many hex digits as the table gives are compared, so "68b3" checks 2 bytes of the
        // feedback output; the decryption below checks all 16.
        EXPECT_EQ(hex(cipher).substr(0, std::strlen(c.cipher)), c.cipher) << c.name;
        EXPECT_EQ(hex(aesRun(c.mode, pcrypt::kAesDecrypt, c.key, c.iv, cipher)), hex(c.plain)) << c.name;
    }

    // The single-block functions under the same keys, and the key
    // expansion called directly.
    pcrypt::AesContext context;
    // The round count must be set before the expansion. Ten rounds mean AES-128, so just the first
    // 16 of the 32 key bytes count, and the result equals the "ECB 128" row.
    context.rounds = 10;
    pcrypt::aesExpandKey(context, bytes(key256));
    context.state = 0;
    uint8_t out[16], back[16];
    pcrypt::aesEncryptBlock(context, bytes(plain), out);
    EXPECT_EQ(hex(out, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // Turns the schedule into the decrypting one inside the same context, so it has to follow the
    // encryption above, which needs the forward schedule.
    pcrypt::aesInvertKey(context);
    pcrypt::aesDecryptBlock(context, out, back);
    EXPECT_EQ(hex(back, 16), hex(plain));
}

// The result codes and the boundaries of the block and padded operations.
TEST(PcryptTest, AesResultCodesAndEdges)
{
    const std::string key(16, '\x42');
    const std::string iv(16, '\x07');
    uint8_t in[48] = {1, 2, 3};
    uint8_t out[64];

    pcrypt::AesContext context;
    // Each call has one bad argument and the rest acceptable, so each code is tied to its cause:
    // mode 3, direction 2, key size 3 and a null key. The order in which the arguments are checked
    // is not tested. The context left by the last failure is used again below.
    EXPECT_EQ(pcrypt::aesSetKey(context, 3, 0, bytes(key), 0, nullptr), -1);
    EXPECT_EQ(pcrypt::aesSetKey(context, 0, 2, bytes(key), 0, nullptr), -2);
    EXPECT_EQ(pcrypt::aesSetKey(context, 0, 0, bytes(key), 3, nullptr), -3);
    EXPECT_EQ(pcrypt::aesSetKey(context, 0, 0, nullptr, 0, nullptr), -4);

    // A context never set up, and one whose set-up failed, answer -5.
    pcrypt::AesContext fresh;
    for (const pcrypt::AesContext* c : {&fresh, &context}) {
        EXPECT_EQ(pcrypt::aesEncryptBlocks(*c, in, 128, out), -5);
        EXPECT_EQ(pcrypt::aesDecryptBlocks(*c, in, 128, out), -5);
        EXPECT_EQ(pcrypt::aesEncryptPadded(*c, in, 16, out), -5);
        EXPECT_EQ(pcrypt::aesDecryptPadded(*c, in, 16, out), -5);
    }

    pcrypt::AesContext enc, dec, cfb;
    ASSERT_EQ(pcrypt::aesSetKey(enc, pcrypt::kAesCbc, pcrypt::kAesEncrypt, bytes(key), 0, bytes(iv)), 0);
    ASSERT_EQ(pcrypt::aesSetKey(dec, pcrypt::kAesCbc, pcrypt::kAesDecrypt, bytes(key), 0, bytes(iv)), 0);
    ASSERT_EQ(pcrypt::aesSetKey(cfb, pcrypt::kAesCfb1, pcrypt::kAesEncrypt, bytes(key), 0, bytes(iv)), 0);

    // The calls run in order while the table is built, and they share one output buffer, so only
    // their return values are compared here. Block lengths are in bits and round down: 200 gives
    // 128 and 127 gives 0. Padded lengths are in bytes and round up past the input: 3 gives 16 and
    // 16 gives 32, but 0 gives 0. A wrong direction answers -6, except in padded encryption, which
    // answers -5. Feedback decryption accepts an encrypting set-up, since that mode runs the
    // cipher forwards both ways.
    const struct {
        const char* name;
        int32_t result;
        int32_t expected;
    } codes[] = {
        {"encrypt blocks on a decrypting context", pcrypt::aesEncryptBlocks(dec, in, 128, out), -6},
        {"decrypt blocks on an encrypting context", pcrypt::aesDecryptBlocks(enc, in, 128, out), -6},
        {"200 bits are one block", pcrypt::aesEncryptBlocks(enc, in, 200, out), 128},
        {"fewer bits than a block", pcrypt::aesEncryptBlocks(enc, in, 127, out), 0},
        {"no input", pcrypt::aesEncryptBlocks(enc, nullptr, 128, out), 0},
        {"negative length", pcrypt::aesDecryptBlocks(dec, in, -128, out), 0},
        {"padded encrypt on a decrypting context", pcrypt::aesEncryptPadded(dec, in, 16, out), -5},
        {"padded decrypt on an encrypting context", pcrypt::aesDecryptPadded(enc, in, 16, out), -6},
        {"padded encrypt in feedback mode", pcrypt::aesEncryptPadded(cfb, in, 16, out), -1},
        {"padded encrypt of 3 bytes", pcrypt::aesEncryptPadded(enc, in, 3, out), 16},
        {"padded encrypt of 16 bytes", pcrypt::aesEncryptPadded(enc, in, 16, out), 32},
        {"padded encrypt of 0 bytes", pcrypt::aesEncryptPadded(enc, in, 0, out), 0},
        {"padded decrypt of 20 bytes", pcrypt::aesDecryptPadded(dec, in, 20, out), -7},
        {"feedback decryption with an encrypting set-up", pcrypt::aesDecryptBlocks(cfb, in, 128, out), 128},
    };
    for (const auto& c : codes)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // Padded encryption of nothing writes nothing, not even a padding block.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(pcrypt::aesEncryptPadded(enc, in, 0, out), 0);
    EXPECT_EQ(out[0], 0xAA);

    // Two CBC calls on one context are two chains from the stored vector.
    uint8_t first[16], second[16];
    EXPECT_EQ(pcrypt::aesEncryptBlocks(enc, in, 128, first), 128);
    // The same input gives the same output because the first call does not advance the stored
    // vector. A message split over two calls would therefore not come out as one chain.
    EXPECT_EQ(pcrypt::aesEncryptBlocks(enc, in, 128, second), 128);
    EXPECT_EQ(hex(first, 16), hex(second, 16));
}

// Padded decryption of a 32-byte input whose last block holds the byte
// pattern under test: ECB and CBC check the padding alike.
TEST(PcryptTest, AesPaddedDecryptionChecksThePadding)
{
    const std::string key(32, '\x5A');
    const std::string iv(16, '\x33');
    // The last byte gives the padding length, and the result is 32 minus it: 16, 31 and 29.
    // Lengths 0 and 17 lie outside 1 to 16. In the last case the final byte asks for three bytes
    // of 3, but the first of them is 2.
    const struct {
        const char* name;
        std::string lastBlock;
        int32_t expected;
    } cases[] = {
        {"a whole block of 16s", std::string(16, '\x10'), 16},
        {"one byte of 1", std::string(15, 'x') + '\x01', 31},
        {"three bytes of 3", std::string(13, 'x') + "\x03\x03\x03", 29},
        {"last byte 0", std::string(15, 'x') + '\x00', -7},
        {"last byte 17", std::string(15, 'x') + '\x11', -7},
        {"padding bytes that differ", std::string(13, 'x') + "\x02\x03\x03", -7},
    };
    for (int32_t mode : {pcrypt::kAesEcb, pcrypt::kAesCbc}) {
        for (const auto& c : cases) {
            const std::string plain = std::string(16, 'p') + c.lastBlock;
            // Encrypted without added padding, so decryption finds exactly the chosen last block.
            // The leading block of 'p' keeps the result above zero even when the whole last block
            // is padding.
            const std::string cipher = aesRun(mode, pcrypt::kAesEncrypt, key, iv, plain);
            pcrypt::AesContext dec;
            ASSERT_EQ(pcrypt::aesSetKey(dec, mode, pcrypt::kAesDecrypt, bytes(key), pcrypt::kAesKey256, bytes(iv)), 0);
            std::string out(32, '\0');
            const int32_t got = pcrypt::aesDecryptPadded(dec, bytes(cipher), 32, bytes(out));
            EXPECT_EQ(got, c.expected) << c.name << " mode " << mode;
            // A negative code would turn into a huge size_t, so the text is compared only after a
            // success. Bytes from the padding onwards are not checked.
            if (got > 0) {
                EXPECT_EQ(out.substr(0, size_t(got)), plain.substr(0, size_t(got))) << c.name;
            }
            // In place as well.
            std::string inPlace = cipher;
            // In CBC mode each ciphertext block is needed to decrypt the next, so it must be kept
            // before the plaintext overwrites it. This second run also needs the context to start
            // from the original vector again.
            EXPECT_EQ(pcrypt::aesDecryptPadded(dec, bytes(inPlace), 32, bytes(inPlace)), c.expected) << c.name;
        }
    }

    // Round trips over the lengths around a block.
    pcrypt::AesContext enc, dec;
    pcrypt::aesSetKey(enc, pcrypt::kAesCbc, pcrypt::kAesEncrypt, bytes(key), pcrypt::kAesKey256, bytes(iv));
    pcrypt::aesSetKey(dec, pcrypt::kAesCbc, pcrypt::kAesDecrypt, bytes(key), pcrypt::kAesKey256, bytes(iv));
    // One context per direction serves all lengths, so a leftover from one round would spoil the
    // next.
    for (int32_t length : {1, 15, 16, 17, 31, 32, 33, 100}) {
        std::string plain(size_t(length), '\0');
        for (int32_t i = 0; i < length; ++i)
            plain[size_t(i)] = static_cast<char>(i * 7);
        // Padding adds 1 to 16 bytes, so 16 extra are always enough. They are all used when the
        // length is a multiple of 16, as with 32, which becomes 48.
        std::string cipher(size_t(length) + 16, '\0');
        const int32_t written = pcrypt::aesEncryptPadded(enc, bytes(plain), length, bytes(cipher));
        // Rounds up to the next whole block, with a full extra block for exact multiples: 15 gives
        // 16, 16 gives 32 and 100 gives 16 * (6 + 1) = 112.
        EXPECT_EQ(written, 16 * (length / 16 + 1)) << length;
        std::string back(size_t(written), '\0');
        EXPECT_EQ(pcrypt::aesDecryptPadded(dec, bytes(cipher), written, bytes(back)), length) << length;
        EXPECT_EQ(back.substr(0, size_t(length)), plain) << length;
    }
}

// Known RC4 outputs, and the string operation's length rules.
TEST(PcryptTest, Rc4EncryptsAndKeepsTheGivenLength)
{
    const pcrypt::PDFEncryptionRC4 rc4;
    const struct {
        std::string key;
        std::string plain;
        const char* cipher;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
        // RFC 6229, 40-bit key, the first 16 keystream bytes.
        {unhex("0102030405"), std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
    };
    for (const auto& c : cases) {
        std::string data = c.plain;
        rc4.rc4String(data, static_cast<int32_t>(data.size()), c.key);
        EXPECT_EQ(hex(data), c.cipher) << c.key;
        // RC4 XORs the data with a keystream, so the same call decrypts. This works because each
        // call starts again from the key and carries no position over.
        rc4.rc4String(data, static_cast<int32_t>(data.size()), c.key);
        EXPECT_EQ(data, c.plain) << "twice with one key restores the data";

        std::string buffer = c.plain;
        rc4.rc4Buffer(bytes(buffer), buffer.size(), bytes(c.key), c.key.size());
        EXPECT_EQ(hex(buffer), c.cipher) << c.key;

        // The key schedule and the keystream in two pieces.
        pcrypt::PDFEncryptionRC4::Rc4State state;
        pcrypt::PDFEncryptionRC4::rc4SetKey(bytes(c.key), c.key.size(), state);
        std::string pieces = c.plain;
        // The state carries the keystream position from this call into the next, so the pieces
        // must be processed in order. Each plaintext has at least 5 bytes, so the remaining length
        // cannot go below zero.
        pcrypt::PDFEncryptionRC4::rc4Crypt(bytes(pieces), 2, state);
        pcrypt::PDFEncryptionRC4::rc4Crypt(bytes(pieces) + 2, pieces.size() - 2, state);
        EXPECT_EQ(hex(pieces), c.cipher) << c.key;
    }

    std::string data = "Attack at dawn";
    // The six bytes equal the start of the 14-byte result above, since a shorter length does not
    // change the keystream.
    rc4.rc4String(data, 6, "Secret");
    EXPECT_EQ(hex(data), "45a01f645fc3") << "a shorter length shortens the string";
    data = "ab";
    rc4.rc4String(data, 4, "Key");
    // The second call decrypts, which shows the zero bytes that were appended before encryption;
    // the ciphertext alone would not reveal them.
    rc4.rc4String(data, 4, "Key");
    EXPECT_EQ(data, std::string("ab\0\0", 4)) << "a longer one completes it with zero bytes";
    data = "abc";
    // A negative length counts as zero and so empties the string.
    rc4.rc4String(data, -1, "Key");
    EXPECT_TRUE(data.empty());

    // An empty key leaves the identity permutation.
    pcrypt::PDFEncryptionRC4::Rc4State state;
    // A null key pointer is accepted together with length 0, and the permutation must then stay
    // unshuffled, with each entry equal to its index.
    pcrypt::PDFEncryptionRC4::rc4SetKey(nullptr, 0, state);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(state.perm[k], k);
}

TEST(PcryptTest, RandomBytesDiffer)
{
    // Both buffers start as zeros, so a call that reported success without writing would leave
    // them equal and fail the test. Two random 32-byte values match with a chance of 1 in 2^256,
    // so a failure here is not bad luck.
    uint8_t a[32] = {}, b[32] = {};
    ASSERT_TRUE(pcrypt::randomBytes(a, sizeof a));
    ASSERT_TRUE(pcrypt::randomBytes(b, sizeof b));
    EXPECT_NE(hex(a, 32), hex(b, 32));
}

} // namespace
