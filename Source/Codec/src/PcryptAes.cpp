/*
 * Encrypts and decrypts with AES in ECB, CBC and one-bit cipher feedback. aesSetKey checks the
 * parameters, stores mode, direction and vector in the context and builds the round keys; a state
 * of zero then marks the context as ready, and the encrypting and decrypting calls do no work
 * without it. They take the context as const and chain on a copy of the vector, so each call
 * starts its chain afresh and a chained message has to go through in one call. Unpadded calls
 * count in bits, padded ones in bytes.
 */
#include <Codec/Pcrypt.h>

#include <nettle/aes.h>
#include <nettle/cbc.h>

#include <cstring>

// The round keys live in the context as plain words in nettle's own layout
// (nettle's aes128/192/256 contexts are exactly these words), so each call
// copies them into a nettle context on its stack once and lets nettle run
// the table-driven cipher over all its blocks. For decryption the words are
// those of nettle's inverted key, the equivalent inverse cipher.

namespace pcrypt {

namespace {

// Failures are negative, so a result of zero or more is a count of output bits or bytes.
constexpr int32_t kNotSetUp = -5;
constexpr int32_t kWrongDirection = -6;
constexpr int32_t kBadMode = -1;
constexpr int32_t kBadPadding = -7;

// A nettle context of the context's size with its round keys.
class NettleAes {
public:
    explicit NettleAes(const AesContext& context) : rounds_(context.rounds)
    {
        // keyBytes reads rounds_, which the initializer list has already set.
        std::memcpy(&keys_, context.roundKeys, keyBytes());
    }

    void encrypt(size_t length, uint8_t* dst, const uint8_t* src) const
    {
        switch (rounds_) {
        case 10: aes128_encrypt(&keys_.k128, length, dst, src); break;
        case 12: aes192_encrypt(&keys_.k192, length, dst, src); break;
        default: aes256_encrypt(&keys_.k256, length, dst, src); break;
        }
    }

    void decrypt(size_t length, uint8_t* dst, const uint8_t* src) const
    {
        switch (rounds_) {
        case 10: aes128_decrypt(&keys_.k128, length, dst, src); break;
        case 12: aes192_decrypt(&keys_.k192, length, dst, src); break;
        default: aes256_decrypt(&keys_.k256, length, dst, src); break;
        }
    }

    // nettle's CBC functions take a plain function pointer and an untyped context, so these static
    // functions lead back to the object.
    static void encryptCallback(const void* self, size_t length, uint8_t* dst, const uint8_t* src)
    {
        static_cast<const NettleAes*>(self)->encrypt(length, dst, src);
    }

    static void decryptCallback(const void* self, size_t length, uint8_t* dst, const uint8_t* src)
    {
        static_cast<const NettleAes*>(self)->decrypt(length, dst, src);
    }

private:
    // One round key of four words for each round and one more: 10 rounds give 176 bytes, 12 give
    // 208 and 14 give 240.
    size_t keyBytes() const { return size_t(4 * (rounds_ + 1)) * sizeof(uint32_t); }

    int32_t rounds_;
    // Only the member that matches rounds_ is filled and used.
    union {
        aes128_ctx k128;
        aes192_ctx k192;
        aes256_ctx k256;
    } keys_;
};

// The largest nettle context fills the stored words exactly, so the constructor's copy stays
// within both sides for every key size.
static_assert(sizeof(aes256_ctx) == sizeof(AesContext::roundKeys));

// ECB or CBC over whole blocks; CBC from a copy of the stored vector, which
// stays as it is.
void runBlocks(const AesContext& context, bool encrypt, size_t length, const uint8_t* input, uint8_t* output)
{
    const NettleAes cipher(context);
    if (context.mode == kAesEcb) {
        if (encrypt)
            cipher.encrypt(length, output, input);
        else
            cipher.decrypt(length, output, input);
        return;
    }
    uint8_t iv[16];
    // nettle writes the last ciphertext block back into the vector, hence the copy.
    std::memcpy(iv, context.iv, sizeof iv);
    if (encrypt)
        cbc_encrypt(&cipher, &NettleAes::encryptCallback, 16, iv, length, output, input);
    else
        cbc_decrypt(&cipher, &NettleAes::decryptCallback, 16, iv, length, output, input);
}

// One-bit cipher feedback over the forward cipher: each bit of the text is
// XORed with the top bit of the encrypted shift register, which then takes
// in the ciphertext bit.
void runCfb1(const AesContext& context, bool encrypt, size_t length, const uint8_t* input, uint8_t* output)
{
    const NettleAes cipher(context);
    uint8_t shift[16];
    std::memcpy(shift, context.iv, sizeof shift);
    uint8_t stream[16];
    for (size_t i = 0; i < length; ++i) {
        // The input byte is read before the output byte is written, so both buffers may be the
        // same.
        const uint8_t in = input[i];
        uint8_t out = 0;
        for (int bit = 7; bit >= 0; --bit) {
            // Each bit costs a whole block encryption, 128 of them for 16 bytes of text. Bits are
            // taken from the most significant down.
            cipher.encrypt(16, stream, shift);
            const int inBit = (in >> bit) & 1;
            const int outBit = inBit ^ (stream[0] >> 7);
            out = static_cast<uint8_t>(out | outBit << bit);
            // The register takes in ciphertext in both directions, which is the output when
            // encrypting and the input when decrypting; otherwise the two sides would drift apart.
            const int cipherBit = encrypt ? outBit : inBit;
            // Shifts all 16 bytes left by one bit. Going upwards, shift[k + 1] still has its old
            // value when its top bit moves down: 0x81 followed by 0x80 becomes 0x03.
            for (int k = 0; k < 15; ++k)
                shift[k] = static_cast<uint8_t>(shift[k] << 1 | shift[k + 1] >> 7);
            shift[15] = static_cast<uint8_t>(shift[15] << 1 | cipherBit);
        }
        output[i] = out;
    }
}

int32_t unpaddedCall(const AesContext& context, bool encrypt, const uint8_t* input, int32_t lengthBits,
                     uint8_t* output)
{
    if (context.state != 0)
        return kNotSetUp;
    // Cipher feedback decrypts with the forward cipher, so either direction
    // can decrypt; encryption needs an encrypting set-up in every mode.
    if (encrypt ? context.direction != kAesEncrypt
                : (context.direction != kAesDecrypt && context.mode != kAesCfb1))
        return kWrongDirection;
    if (!input || lengthBits <= 0)
        return 0;
    // A trailing partial block is ignored in every mode: 300 bits give two blocks, so 32 bytes are
    // processed and 256 is returned. Fewer than 128 bits give 0.
    const size_t bytes = size_t(lengthBits / 128) * 16;
    if (bytes == 0)
        return 0;
    if (context.mode == kAesCfb1)
        runCfb1(context, encrypt, bytes, input, output);
    else
        runBlocks(context, encrypt, bytes, input, output);
    return static_cast<int32_t>(bytes * 8);
}

} // namespace

int32_t aesSetKey(AesContext& context, int32_t mode, int32_t direction, const uint8_t* key, int32_t keySize,
                  const uint8_t* iv)
{
    // The context counts as not ready until the last step, so after any failed return the other
    // calls reject it, even if it held a working key before.
    context.state = 1;
    if (mode != kAesEcb && mode != kAesCbc && mode != kAesCfb1)
        return -1;
    context.mode = mode;
    if (direction != kAesEncrypt && direction != kAesDecrypt)
        return -2;
    context.direction = direction;
    // Without a vector the chain starts from zeros.
    if (iv)
        std::memcpy(context.iv, iv, sizeof context.iv);
    else
        std::memset(context.iv, 0, sizeof context.iv);
    if (keySize < kAesKey128 || keySize > kAesKey256)
        return -3;
    if (!key)
        return -4;
    // Size values 0, 1 and 2 give 10, 12 and 14 rounds. aesExpandKey picks the key length by this
    // field, so it has to be set first.
    context.rounds = 10 + 2 * keySize;
    aesExpandKey(context, key);
    // Cipher feedback runs the forward cipher in both directions.
    if (direction == kAesDecrypt && mode != kAesCfb1)
        aesInvertKey(context);
    context.state = 0;
    return 0;
}

int32_t aesEncryptBlocks(const AesContext& context, const uint8_t* input, int32_t lengthBits, uint8_t* output)
{
    return unpaddedCall(context, true, input, lengthBits, output);
}

int32_t aesDecryptBlocks(const AesContext& context, const uint8_t* input, int32_t lengthBits, uint8_t* output)
{
    return unpaddedCall(context, false, input, lengthBits, output);
}

// Adds 1 to 16 bytes, each holding the number added, so output needs room for up to 16 bytes more
// than length. 20 bytes get twelve bytes of 12 and give 32; 32 bytes get a full block of 16s and
// give 48. Empty input gives 0 and no padding block.
int32_t aesEncryptPadded(const AesContext& context, const uint8_t* input, int32_t length, uint8_t* output)
{
    if (context.state != 0 || context.direction != kAesEncrypt)
        return kNotSetUp;
    if (context.mode != kAesEcb && context.mode != kAesCbc)
        return kBadMode;
    if (!input || length <= 0)
        return 0;
    const size_t whole = size_t(length) / 16 * 16;
    const size_t rest = size_t(length) - whole;
    uint8_t last[16];
    std::memcpy(last, input + whole, rest);
    std::memset(last + rest, static_cast<int>(16 - rest), 16 - rest);

    const NettleAes cipher(context);
    if (context.mode == kAesEcb) {
        cipher.encrypt(whole, output, input);
        cipher.encrypt(16, output + whole, last);
    } else {
        uint8_t iv[16];
        std::memcpy(iv, context.iv, sizeof iv);
        // nettle carries the chain on in iv from one call to the next.
        cbc_encrypt(&cipher, &NettleAes::encryptCallback, 16, iv, whole, output, input);
        cbc_encrypt(&cipher, &NettleAes::encryptCallback, 16, iv, 16, output + whole, last);
    }
    return static_cast<int32_t>(whole + 16);
}

int32_t aesDecryptPadded(const AesContext& context, const uint8_t* input, int32_t length, uint8_t* output)
{
    if (context.state != 0)
        return kNotSetUp;
    if (context.direction != kAesDecrypt)
        return kWrongDirection;
    if (context.mode != kAesEcb && context.mode != kAesCbc)
        return kBadMode;
    if (!input || length <= 0)
        return 0;
    // Past this check length is at least 16, so body cannot go below zero.
    if (length % 16 != 0)
        return kBadPadding;
    const size_t body = size_t(length) - 16;
    uint8_t cipherLast[16];
    std::memcpy(cipherLast, input + body, 16); // input may be output itself
    uint8_t last[16];
    const NettleAes cipher(context);
    if (context.mode == kAesEcb) {
        // The last block is decrypted into a local buffer, so its padding is not written to
        // output.
        cipher.decrypt(body, output, input);
        cipher.decrypt(16, last, cipherLast);
    } else {
        uint8_t iv[16];
        std::memcpy(iv, context.iv, sizeof iv);
        cbc_decrypt(&cipher, &NettleAes::decryptCallback, 16, iv, body, output, input);
        cbc_decrypt(&cipher, &NettleAes::decryptCallback, 16, iv, 16, last, cipherLast);
    }
    const uint8_t pad = last[15];
    // The range check keeps the loop below inside last. By now body bytes are already in output,
    // so a failed return does not mean that output is untouched.
    if (pad < 1 || pad > 16)
        return kBadPadding;
    for (int i = 16 - pad; i < 16; ++i)
        if (last[i] != pad)
            return kBadPadding;
    std::memcpy(output + body, last, size_t(16 - pad));
    // With a length of 32 and a pad of 12 this gives 16 + 16 - 12 = 20.
    return static_cast<int32_t>(body + 16 - pad);
}

// Ignores mode, vector and direction and uses the round keys as they stand, so the context needs
// forward keys. If it is not ready, out is left unchanged.
void aesEncryptBlock(const AesContext& context, const uint8_t in[16], uint8_t out[16])
{
    if (context.state == 0)
        NettleAes(context).encrypt(16, out, in);
}

// Needs the inverted keys that aesSetKey makes for decryption in ECB or CBC; a cipher feedback
// context holds forward keys.
void aesDecryptBlock(const AesContext& context, const uint8_t in[16], uint8_t out[16])
{
    if (context.state == 0)
        NettleAes(context).decrypt(16, out, in);
}

namespace {

// The round keys through nettle's key functions for one key size.
template <class NettleContext>
void setEncryptKey(AesContext& context, const uint8_t* key, void (*set)(NettleContext*, const uint8_t*))
{
    static_assert(sizeof(NettleContext) <= sizeof(AesContext::roundKeys));
    NettleContext keys;
    set(&keys, key);
    std::memcpy(context.roundKeys, &keys, sizeof keys);
}

template <class NettleContext>
void invertKey(AesContext& context, void (*invert)(NettleContext*, const NettleContext*))
{
    NettleContext keys;
    std::memcpy(&keys, context.roundKeys, sizeof keys);
    // nettle's invert functions accept the same context as source and target.
    invert(&keys, &keys);
    std::memcpy(context.roundKeys, &keys, sizeof keys);
}

} // namespace

// Reads 16, 24 or 32 bytes of key according to context.rounds.
void aesExpandKey(AesContext& context, const uint8_t* key)
{
    switch (context.rounds) {
    case 10: setEncryptKey<aes128_ctx>(context, key, aes128_set_encrypt_key); break;
    case 12: setEncryptKey<aes192_ctx>(context, key, aes192_set_encrypt_key); break;
    default: setEncryptKey<aes256_ctx>(context, key, aes256_set_encrypt_key); break;
    }
}

// Works on the words that aesExpandKey left and must run once per expansion, since a second call
// would transform keys that are already inverted.
void aesInvertKey(AesContext& context)
{
    switch (context.rounds) {
    case 10: invertKey<aes128_ctx>(context, aes128_invert_key); break;
    case 12: invertKey<aes192_ctx>(context, aes192_invert_key); break;
    default: invertKey<aes256_ctx>(context, aes256_invert_key); break;
    }
}

} // namespace pcrypt
