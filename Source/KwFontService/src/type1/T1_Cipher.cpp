/*
 * Applies the Type 1 stream cipher in place to a byte span, or to a whole memory stream by way of
 * a temporary string. Encryption and decryption share one key schedule and differ only in which
 * side of the XOR is the cipher byte.
 */
#include "T1_Cipher.h"

#include <KwCommon/KwMemStream.h>

#include <string>

namespace KwFontService_NS {

namespace {

// Unsigned 32-bit constants keep the product in range; 16-bit ones would be promoted to signed int
// and could overflow.
constexpr uint32_t kT1CipherC1 = 52845;
constexpr uint32_t kT1CipherC2 = 22719;

void t1CipherStream(KwCommonNS::KwMemStream& stream, uint16_t key, bool encrypt)
{
    std::string bytes;
    stream.rdbuf()->appendToString(bytes);
    std::span<uint8_t> view(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    if (encrypt)
        t1Encrypt(view, key);
    else
        t1Decrypt(view, key);
    stream.remove();
    stream.writeStr(bytes);
    stream.seekg(0);
}

} // namespace

void t1Decrypt(std::span<uint8_t> bytes, uint16_t key)
{
    uint32_t r = key;
    for (uint8_t& byte : bytes) {
        // Saved before being overwritten, because the next key state depends on the cipher byte,
        // not the plain one.
        const uint8_t cipher = byte;
        byte = static_cast<uint8_t>(cipher ^ (r >> 8));
        r = ((cipher + r) * kT1CipherC1 + kT1CipherC2) & 0xFFFFu;
    }
}

void t1Encrypt(std::span<uint8_t> bytes, uint16_t key)
{
    uint32_t r = key;
    for (uint8_t& byte : bytes) {
        const auto cipher = static_cast<uint8_t>(byte ^ (r >> 8));
        byte = cipher;
        r = ((cipher + r) * kT1CipherC1 + kT1CipherC2) & 0xFFFFu;
    }
}

void eexecDecrypt(KwCommonNS::KwMemStream& stream)
{
    t1CipherStream(stream, kT1EexecKey, false);
}

void eexecEncrypt(KwCommonNS::KwMemStream& stream)
{
    t1CipherStream(stream, kT1EexecKey, true);
}

void charStringDecrypt(KwCommonNS::KwMemStream& stream)
{
    t1CipherStream(stream, kT1CharStringKey, false);
}

void charStringEncrypt(KwCommonNS::KwMemStream& stream)
{
    t1CipherStream(stream, kT1CharStringKey, true);
}

} // namespace KwFontService_NS
