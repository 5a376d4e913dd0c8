#include "PcryptHandler.h"

#include <cstring>
#include <vector>

namespace pcrypt {

using namespace detail;

void computeObjectKey(int32_t objectNumber, int32_t generation, const PDFEncryptionTD& record, std::string& key)
{
    if (record.cryptMethod > 2 || record.fileKeyIsObjectKey) {
        key = record.fileKey;
        return;
    }
    const auto object = static_cast<uint32_t>(objectNumber);
    const auto gen = static_cast<uint32_t>(generation);
    std::string input = record.fileKey;
    input += static_cast<char>(object);
    input += static_cast<char>(object >> 8);
    input += static_cast<char>(object >> 16);
    input += static_cast<char>(gen);
    input += static_cast<char>(gen >> 8);
    if (record.cryptMethod == 2)
        input += "sAlT";
    md5String(input, key, static_cast<int32_t>(input.size()));
}

void decryptObjectData(const PDFEncryptionTD& record, int32_t objectNumber, int32_t generation, uint8_t* data,
                       int32_t& length)
{
    if (!data || length <= 0)
        return;
    std::string key;
    computeObjectKey(objectNumber, generation, record, key);
    if (record.cryptMethod != 2 && record.cryptMethod != 3) {
        PDFEncryptionRC4().rc4Buffer(data, size_t(length), reinterpret_cast<const uint8_t*>(key.data()), key.size());
        return;
    }

    // The vector, then the padded CBC ciphertext.
    const bool aes256Key = record.cryptMethod == 3;
    if (key.size() != (aes256Key ? 32u : 16u) || length % 16 != 0)
        return;
    // A vector without any block is what the padded encryption leaves of an
    // empty string.
    if (length == 16) {
        length = 0;
        return;
    }
    AesContext context;
    if (aesSetKey(context, kAesCbc, kAesDecrypt, reinterpret_cast<const uint8_t*>(key.data()),
                  aes256Key ? kAesKey256 : kAesKey128, data)
        != 0)
        return;
    // Into a buffer of its own, so that data stays as it was when the padding
    // is bad (almost always a wrong key).
    std::vector<uint8_t> plain(size_t(length) - 16);
    const int32_t got = aesDecryptPadded(context, data + 16, length - 16, plain.data());
    if (got < 0)
        return;
    std::memcpy(data, plain.data(), size_t(got));
    length = got;
}

} // namespace pcrypt
