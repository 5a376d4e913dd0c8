/*
 * Decrypts what is read from a source and encrypts what is written to an output, one string or
 * stream at a time, replacing the caller's bytes. Both directions start from a file key and the
 * object's number and generation, so the same data under another object number needs another call.
 * Cipher 0 and empty input return at once with the bytes untouched.
 */
#include "SecurityRecords.h"

#include <Codec/Pcrypt.h>

#include <vector>

namespace RynPageImportNS {

int decryptForSource(const SourceSecurity& security, int32_t num, int32_t gen, std::string& bytes, bool stream)
{
    const int32_t cipher = stream ? security.streamCipher : security.stringCipher;
    if (cipher == 0 || bytes.empty())
        return 0;
    // A copy, because the method is set for this call: strings and streams of one source may use
    // different ciphers.
    pcrypt::PDFEncryptionTD record = security.record;
    record.cryptMethod = cipher;
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // Spare room behind the data; length still counts the input alone, and after the call it sizes
    // the result.
    data.resize(bytes.size() + 32);
    int32_t length = static_cast<int32_t>(bytes.size());
    pcrypt::decryptObjectData(record, num, gen, data.data(), length);
    bytes.assign(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(length));
    return 0;
}

int encryptForOutput(const OutputSecurity& security, int32_t num, int32_t gen, std::string& bytes)
{
    if (security.cipherKind == 0 || bytes.empty())
        return 0;
    pcrypt::PDFEncryptionTD record;
    record.fileKey = security.key;
    record.cryptMethod = security.cipherKind;
    // The version and revision must fit the cipher, as computeObjectKey() gets this record: 5 and
    // 5 for AES-256, 4 and 4 for AES-128, 2 and 3 for RC4.
    record.V = security.cipherKind == 3 ? 5 : security.cipherKind == 2 ? 4 : 2;
    record.R = security.cipherKind == 3 ? 5 : security.cipherKind == 2 ? 4 : 3;
    record.Length = static_cast<int32_t>(security.key.size() * 8);
    std::string key;
    pcrypt::computeObjectKey(num, gen, record, key);
    if (security.cipherKind == 1) {
        // RC4 keeps the length, so the bytes are changed in place.
        pcrypt::PDFEncryptionRC4().rc4Buffer(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(),
                                             reinterpret_cast<const uint8_t*>(key.data()), key.size());
        return 0;
    }
    // A new vector for each call, so equal texts do not encrypt alike. Each return of 1 from here
    // on leaves bytes unencrypted, so the caller must test the result before writing them.
    uint8_t iv[16];
    if (!pcrypt::randomBytes(iv, sizeof iv))
        return 1;
    pcrypt::AesContext context;
    if (pcrypt::aesSetKey(context, pcrypt::kAesCbc, pcrypt::kAesEncrypt, reinterpret_cast<const uint8_t*>(key.data()),
                          security.cipherKind == 3 ? pcrypt::kAesKey256 : pcrypt::kAesKey128, iv)
        != 0)
        return 1;
    // Vector, data and at most one block of padding: 20 bytes pad to 32, which makes 48 with the
    // vector, within the 52 reserved.
    std::vector<uint8_t> out(16 + bytes.size() + 16);
    std::copy(iv, iv + 16, out.begin());
    const int32_t written = pcrypt::aesEncryptPadded(context, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                     static_cast<int32_t>(bytes.size()), out.data() + 16);
    if (written <= 0)
        return 1;
    bytes.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(16 + written));
    return 0;
}

} // namespace RynPageImportNS
