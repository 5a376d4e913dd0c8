/*
 * Small byte-string building blocks for the security handler: digests, RC4 and AES-256 wrapped to
 * take and return strings, plus helpers that cut, pad and encode its entries. They share no state.
 * Short or unsuitable input mostly shows up as a shorter or empty result and not as an error, so
 * callers have to check sizes.
 */
#include "PcryptHandler.h"

#include <algorithm>

namespace pcrypt::detail {

std::string_view padding()
{
    static constexpr char kPadding[] = "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                                       "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A";
    // The length is explicit because the table contains zero bytes, where a length taken from the
    // literal would stop.
    return {kPadding, 32};
}

int32_t keyBytes(const PDFEncryptionTD& record)
{
    // Length counts bits, so 40 gives 5.
    return std::max<int32_t>(record.Length / 8, 0);
}

std::string md5To(std::string_view input, int32_t n)
{
    std::string out;
    md5String(input, out, n);
    return out;
}

std::string rc4(std::string_view data, std::string_view key, int32_t m)
{
    std::string out(data.substr(0, size_t(std::max(m, 0))));
    PDFEncryptionRC4().rc4String(out, m, key);
    return out;
}

std::string xorKey(std::string_view key, int value)
{
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ value);
    return out;
}

std::string le32(int32_t value)
{
    // Shifting the unsigned value keeps the two's complement bits of a negative number: -4 becomes
    // FC FF FF FF.
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

std::string_view part(std::string_view s, size_t from, size_t count)
{
    // substr throws when its start lies past the end, so that case is caught first.
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

std::string sha256(std::string_view a, std::string_view b, std::string_view c)
{
    std::string joined;
    joined.reserve(a.size() + b.size() + c.size());
    joined.append(a).append(b).append(c);
    Sha256State state;
    sha256Init(state);
    sha256Digest(state, reinterpret_cast<const uint8_t*>(joined.data()), static_cast<int32_t>(joined.size()));
    return {reinterpret_cast<const char*>(state.digest), sizeof state.digest};
}

std::string aes256(std::string_view key, std::string_view data, bool encrypt, bool cbc)
{
    // A trailing partial block is dropped, so 50 bytes of data give 48. A key of another size than
    // 32, or less than one block of data, gives an empty string.
    std::string out(data.size() / 16 * 16, '\0');
    if (key.size() != 32 || out.empty())
        return out.empty() ? out : std::string();
    AesContext context;
    aesSetKey(context, cbc ? kAesCbc : kAesEcb, encrypt ? kAesEncrypt : kAesDecrypt,
              reinterpret_cast<const uint8_t*>(key.data()), kAesKey256, nullptr);
    const auto* in = reinterpret_cast<const uint8_t*>(data.data());
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    const auto bits = static_cast<int32_t>(out.size() * 8);
    if (encrypt)
        aesEncryptBlocks(context, in, bits, dst);
    else
        aesDecryptBlocks(context, in, bits, dst);
    return out;
}

bool aes256EntriesReadable(const PDFEncryptionTD& record)
{
    // O and U may be longer than the 48 bytes needed, while OE and UE must be exactly two AES
    // blocks.
    return record.O.size() >= 48 && record.U.size() >= 48 && record.OE.size() == 32 && record.UE.size() == 32;
}

std::string_view userEntry48(const PDFEncryptionTD& record)
{
    return part(record.U, 0, 48);
}

} // namespace pcrypt::detail
