#pragma once

#include <cstdint>
#include <string>

namespace RynPageImportNS {

// What a source reader decrypts with. Until a security handler fills it,
// it holds no key and nothing read is decrypted.
struct SourceSecurity {
    int32_t passwordState = 0; // 2 or 3 once a security dictionary is met
    int32_t keyLength = 0;     // bytes of the file key; 0: no key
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
    int32_t passwordState = 0;
    // The output's own security dictionary, whose strings are never
    // encrypted.
    int32_t objNum = 0;
    int32_t genNum = 0;
    bool holdsKey() const { return passwordState > 0 && keyLengthBits > 0; }
};

// The two hooks of the security handler: decrypt bytes read from the
// source for object (num, gen), and encrypt bytes written for object (num,
// gen) of the output. Result 0 on success. No cipher is wired in yet: they
// fail (result 1) and change nothing, and the records above never hold a
// key, so no copy calls them.
int decryptForSource(const SourceSecurity& security, int32_t num, int32_t gen, std::string& bytes);
int encryptForOutput(const OutputSecurity& security, int32_t num, int32_t gen, std::string& bytes);

} // namespace RynPageImportNS
