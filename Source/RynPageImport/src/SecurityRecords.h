#pragma once

#include <Codec/PcryptSecurity.h>

#include <cstdint>
#include <string>

namespace RynPageImportNS {

// What a source reader decrypts with: the standard security handler's
// record with the file key, and the cipher of strings and of streams (0:
// not encrypted, the Identity crypt filter; 1 RC4; 2 AES-128; 3 AES-256).
// Until a password opens the source it holds no key and nothing read is
// decrypted.
struct SourceSecurity {
    int32_t passwordState = 0; // 2 or 3 once a security dictionary is met
    int32_t keyLength = 0;     // bytes of the file key; 0: no key
    int32_t stringCipher = 0;
    int32_t streamCipher = 0;
    pcrypt::PDFEncryptionTD record;
    bool holdsKey() const { return passwordState > 0 && keyLength > 0; }
};

// What an output collector encrypts with. All zero in a new collector,
// which then encrypts nothing.
struct OutputSecurity {
    int32_t keyLengthBits = 0;
    int32_t version = 0;
    std::string key;
    int32_t cipherKind = 0; // 0 none, 1 RC4, 2 AES-128, 3 AES-256
    int32_t revision = 0;
    int32_t passwordState = 0; // 4 when the output is encrypted
    // The output's own security dictionary, whose strings are never
    // encrypted.
    int32_t objNum = 0;
    int32_t genNum = 0;
    bool holdsKey() const { return passwordState > 0 && keyLengthBits > 0; }
};

// Decrypts bytes read from the source for object (num, gen), a stream's
// data or a string. Result 0; bytes the cipher cannot take stay as read.
int decryptForSource(const SourceSecurity& security, int32_t num, int32_t gen, std::string& bytes,
                     bool stream = false);
// Encrypts bytes written for object (num, gen) of the output: RC4, or AES
// in CBC mode after a random initialisation vector. Result 0, or 1 when no
// random bytes can be had.
int encryptForOutput(const OutputSecurity& security, int32_t num, int32_t gen, std::string& bytes);

} // namespace RynPageImportNS
