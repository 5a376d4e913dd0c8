#pragma once

// Digests and ciphers of the PDF security handler: MD5, SHA-256, SHA-384,
// SHA-512, AES (ECB, CBC and one-bit cipher feedback, with PKCS#5 padding)
// and RC4. The PDF writer, the page import and the linearizer call them
// directly as well (document identifiers, encryption of strings and
// streams).
//
// The block functions are nettle's; the records below are plain values that
// a caller keeps on its stack for one digest or one set of cipher calls. No
// operation touches shared mutable data, so all are reentrant, and none
// allocates except rc4String.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcrypt {

// ---------------------------------------------------------------- MD5

// The running state of one MD5 digest. A new state is ready for md5Update:
// it holds the initial chaining words.
struct Md5State {
    uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    uint32_t count[2] = {0, 0}; // number of bits hashed, low word first
    uint8_t buffer[64] = {};    // bytes of the block not yet compressed
};

// output is replaced by the first min(n, 16) bytes of the MD5 digest of the
// whole input (none for n below 1).
void md5String(std::string_view input, std::string& output, int32_t n);

// Writes the first min(n, 16) bytes of the MD5 digest of length bytes of data
// to output. length is 16 bits wide, so 65536 bytes or more cannot be hashed
// this way (65536 arrives as 0).
void md5Buffer(const uint8_t* data, uint16_t length, uint8_t* output, int32_t n);

// Adds length bytes of data to the digest.
void md5Update(Md5State& state, const uint8_t* data, uint32_t length);

// Pads, appends the bit count, writes the 16-byte digest and then overwrites
// the whole state with zeros.
void md5Final(uint8_t digest[16], Md5State& state);

// The block function over one 64-byte block.
void md5Transform(uint32_t state[4], const uint8_t block[64]);

// Little-endian conversion: length bytes of output from length / 4 words,
// and length / 4 words from length bytes of input.
void md5Encode(uint8_t* output, const uint32_t* input, uint32_t length);
void md5Decode(uint32_t* output, const uint8_t* input, uint32_t length);

// ------------------------------------------------------------- SHA-256

// One SHA-256 digest: sha256Init, one sha256Digest, then read digest.
struct Sha256State {
    uint8_t digest[32] = {};       // written by sha256Digest
    uint32_t partial = 0;          // bytes waiting in block (0 to 63)
    uint32_t byteCount[2] = {};    // bytes hashed, low word first
    uint32_t hash[8] = {};         // chaining words
    uint32_t block[16] = {};       // the partial block, big-endian words
    uint32_t schedule[64] = {};    // message schedule of sha256Transform
};

// Set the initial hash words and clear counts and block; return 0.
int32_t sha256Init(Sha256State& state);
int32_t sha256Reset(Sha256State& state);

// Hashes length bytes of data after whatever the state holds and completes
// the digest into state.digest, so a state gives one digest per
// initialisation. Returns 0, or 1 without hashing when the byte count would
// no longer fit a 64-bit bit count. A negative length hashes nothing.
int32_t sha256Digest(Sha256State& state, const uint8_t* data, int32_t length);

// The compression function: schedule's first 16 words hold the block, the
// other 48 are expanded in place; hash holds the eight chaining words.
void sha256Transform(uint32_t schedule[64], uint32_t hash[8]);

// ----------------------------------------------------- SHA-384, SHA-512

// One layout for both digests.
struct Sha512State {
    uint64_t bitCount[2] = {};  // bits hashed, high 64 bits first
    uint64_t hash[8] = {};      // chaining words
    uint32_t bufferLength = 0;  // bytes in buffer (0 to 127)
    uint8_t buffer[128] = {};
};

void sha384Init(Sha512State& state);
void sha512Init(Sha512State& state);

// Add length bytes of data; each full 128-byte buffer is compressed.
void sha384Update(Sha512State& state, const uint8_t* data, uint32_t length);
void sha512Update(Sha512State& state, const uint8_t* data, uint32_t length);

// Pad, append the 128-bit length and write 48 (SHA-384) or 64 bytes to
// output; nothing is written when output is null. The state is left as it
// was (not wiped).
void sha384Final(Sha512State& state, uint8_t* output);
void sha512Final(Sha512State& state, uint8_t* output);

// The compression function of both over one 128-byte block.
void sha512Transform(const uint8_t block[128], Sha512State& state);

// ----------------------------------------------------------------- AES

// An AES key schedule with its mode, direction and initialisation vector.
// A new context is not set up; every operation on it answers -5 until
// aesSetKey succeeds.
struct AesContext {
    int32_t state = 1;          // 0 set up, 1 not set up
    int32_t mode = 0;           // 0 ECB, 1 CBC, 2 one-bit cipher feedback
    int32_t direction = 0;      // 0 encrypt, 1 decrypt
    uint8_t iv[16] = {};        // every CBC call starts its chain here
    int32_t rounds = 0;         // 10, 12 or 14
    uint32_t roundKeys[60] = {}; // up to 15 round keys of four words; for
                                 // decryption converted for the inverse cipher
};

// Modes, directions and key sizes of aesSetKey.
inline constexpr int32_t kAesEcb = 0;
inline constexpr int32_t kAesCbc = 1;
inline constexpr int32_t kAesCfb1 = 2;
inline constexpr int32_t kAesEncrypt = 0;
inline constexpr int32_t kAesDecrypt = 1;
inline constexpr int32_t kAesKey128 = 0;
inline constexpr int32_t kAesKey192 = 1;
inline constexpr int32_t kAesKey256 = 2;

// Sets the context up. keySize 0, 1, 2 means a key of 16, 24, 32 bytes; a
// null iv means sixteen zeros. Returns 0; -1 unknown mode; -2 unknown
// direction; -3 unknown key size; -4 key null. A failed set-up leaves the
// context not set up.
int32_t aesSetKey(AesContext& context, int32_t mode, int32_t direction, const uint8_t* key,
                  int32_t keySize, const uint8_t* iv);

// Encrypt or decrypt the whole 128-bit blocks of lengthBits bits of input.
// Return the number of bits processed; 0 for null input or a length of 0 or
// less; -5 when not set up; -6 when set up for the other direction (in
// cipher feedback mode decryption accepts either). input and output may be
// the same buffer.
int32_t aesEncryptBlocks(const AesContext& context, const uint8_t* input, int32_t lengthBits,
                         uint8_t* output);
int32_t aesDecryptBlocks(const AesContext& context, const uint8_t* input, int32_t lengthBits,
                         uint8_t* output);

// Encrypts length bytes with PKCS#5 padding (1 to 16 bytes of their own
// count; a length that is a multiple of 16 gains a whole block) into output,
// which has room for length + 16 bytes. Returns the bytes written,
// 16 * (length / 16 + 1); 0 for null input or a length of 0 or less (nothing
// written); -5 when not set up or set up for decryption; -1 in cipher
// feedback mode.
int32_t aesEncryptPadded(const AesContext& context, const uint8_t* input, int32_t length,
                         uint8_t* output);

// Decrypts length bytes and strips the padding; output has room for length
// bytes and may be input itself. Returns the number of plain bytes; 0 for
// null input or a length of 0 or less; -5 when not set up; -6 when set up for
// encryption; -7 when length is not a multiple of 16 or the padding is bad
// (all blocks but the last have then been written); -1 in cipher feedback
// mode.
int32_t aesDecryptPadded(const AesContext& context, const uint8_t* input, int32_t length,
                         uint8_t* output);

// One 16-byte block through the cipher, or through the inverse cipher, under
// the context's round keys (no mode, no vector). Nothing happens when the
// context is not set up.
void aesEncryptBlock(const AesContext& context, const uint8_t in[16], uint8_t out[16]);
void aesDecryptBlock(const AesContext& context, const uint8_t in[16], uint8_t out[16]);

// Expands key (16, 24 or 32 bytes after context.rounds 10, 12 or 14) into
// the encryption round keys; converts the round keys for decryption.
void aesExpandKey(AesContext& context, const uint8_t* key);
void aesInvertKey(AesContext& context);

// ----------------------------------------------------------------- RC4

// The RC4 operations. Each call keeps its own RC4 state in a local value;
// the object holds nothing.
class PDFEncryptionRC4 {
public:
    // A permutation and its two indexes.
    struct Rc4State {
        uint8_t perm[256];
        uint8_t i;
        uint8_t j;
    };

    virtual ~PDFEncryptionRC4() = default;

    // data becomes the RC4 encryption of its first length bytes: always
    // length bytes long (a longer string is cut, a shorter one completed
    // with zero bytes before the encryption; a negative length counts as 0).
    void rc4String(std::string& data, int32_t length, std::string_view key) const;

    // Encrypts length bytes of buffer in place.
    void rc4Buffer(uint8_t* buffer, size_t length, const uint8_t* key, size_t keyLength) const;

    // The key schedule (an empty key leaves the identity permutation; of a
    // key over 256 bytes the first 256 count) and the keystream XOR.
    static void rc4SetKey(const uint8_t* key, size_t keyLength, Rc4State& state);
    static void rc4Crypt(uint8_t* buffer, size_t length, Rc4State& state);
};

// ------------------------------------------------------------- Helpers

// Fills length bytes with random bytes from the system's generator (keys,
// salts, initialisation vectors). Returns false when the system gives none.
bool randomBytes(uint8_t* output, size_t length);

} // namespace pcrypt
