/*
 * Decrypts arbitrary bytes in place and aborts if the length leaves the range from 0 to the input
 * size. For up to 4096 bytes it then derives the object key, builds ciphertext by the record's
 * method and expects decryptObjectData to return the original bytes.
 */
#include "PcryptFuzz.h"

#include <Codec/Pcrypt.h>
#include <Codec/PcryptSecurity.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// decryptObjectData on random data under a random key: method and flags,
// the file key behind its length byte, object and generation numbers, then
// the data. The length may only shrink. Small inputs are also encrypted the
// way the writers do and must decrypt back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CodecFuzz::FieldReader in(data, size);
    pcrypt::PDFEncryptionTD record;
    const uint8_t flags = in.byte();
    record.cryptMethod = flags % 5;
    record.fileKeyIsObjectKey = (flags & 0x10) != 0;
    record.fileKey = in.field();
    int32_t object = 0;
    // The number is read high byte first, so 0, 0, 1, 2 gives 258; shifting as unsigned avoids
    // signed overflow.
    for (int i = 0; i < 4; ++i)
        object = static_cast<int32_t>(static_cast<uint32_t>(object) << 8 | in.byte());
    const int32_t generation = in.byte() << 8 | in.byte();
    std::string bytes = in.rest();

    // Decryption overwrites its buffer, so it works on a copy and bytes stays intact for the round
    // trip.
    std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
    auto length = static_cast<int32_t>(buffer.size());
    pcrypt::decryptObjectData(record, object, generation, buffer.data(), length);
    if (length < 0 || length > static_cast<int32_t>(bytes.size()))
        std::abort();

    if (bytes.size() > 4096)
        return 0;
    std::string key;
    pcrypt::computeObjectKey(object, generation, record, key);
    std::vector<uint8_t> cipher;
    if (record.cryptMethod == 2 || record.cryptMethod == 3) {
        const bool wide = record.cryptMethod == 3;
        // The AES key size is fixed by the method, 32 bytes for 3 and 16 for 2; with any other key
        // there is nothing to compare.
        if (key.size() != (wide ? 32u : 16u))
            return 0;
        pcrypt::AesContext context;
        const uint8_t iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        if (pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt,
                              reinterpret_cast<const uint8_t*>(key.data()),
                              wide ? pcrypt::kAesKey256 : pcrypt::kAesKey128, iv)
            != 0)
            std::abort();
        // The initialisation vector goes in front of the ciphertext.
        cipher.assign(iv, iv + 16);
        // Leaves room for up to one block of padding: 5 bytes reserve 37, and if 16 are written
        // the next resize trims this to 32.
        cipher.resize(16 + bytes.size() + 16);
        const int32_t n = pcrypt::aesEncryptPadded(context, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   static_cast<int32_t>(bytes.size()), cipher.data() + 16);
        cipher.resize(16 + static_cast<size_t>(n < 0 ? 0 : n));
    } else {
        // RC4 is its own inverse and adds neither vector nor padding, so the length stays the
        // same.
        cipher.assign(bytes.begin(), bytes.end());
        pcrypt::PDFEncryptionRC4().rc4Buffer(cipher.data(), cipher.size(),
                                             reinterpret_cast<const uint8_t*>(key.data()), key.size());
    }
    auto back = static_cast<int32_t>(cipher.size());
    pcrypt::decryptObjectData(record, object, generation, cipher.data(), back);
    // The length is compared first, so memcmp stays within both buffers and is skipped when they
    // are empty.
    if (back != static_cast<int32_t>(bytes.size())
        || (back > 0 && std::memcmp(cipher.data(), bytes.data(), bytes.size()) != 0))
        std::abort();
    return 0;
}
