#pragma once

#include <cstdint>
#include <span>

namespace KwCommonNS {
class KwMemStream;
}

namespace KwFontService_NS {

// The Type 1 ciphers (r starts at the key; c1 52845, c2 22719). Each
// transforms the bytes in place and neither skips nor adds the leading
// random bytes: the caller does.
inline constexpr uint16_t kT1EexecKey = 55665;
inline constexpr uint16_t kT1CharStringKey = 4330;

void t1Decrypt(std::span<uint8_t> bytes, uint16_t key);
void t1Encrypt(std::span<uint8_t> bytes, uint16_t key);

// The same over the whole content of a memory stream; afterwards reading
// starts at 0 and writing appends.
void eexecDecrypt(KwCommonNS::KwMemStream& stream);
void eexecEncrypt(KwCommonNS::KwMemStream& stream);
void charStringDecrypt(KwCommonNS::KwMemStream& stream);
void charStringEncrypt(KwCommonNS::KwMemStream& stream);

} // namespace KwFontService_NS
