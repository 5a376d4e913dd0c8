#include "PcryptHandler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pcrypt {

std::string truncatePassword(std::string_view password)
{
    return std::string(password.substr(0, 127));
}

// Each round encrypts 64 copies of (password, K, U) with AES-128-CBC under
// K and hashes the result with SHA-256, -384 or -512 as the result's first
// 16 bytes say. The buffers are sized once for the whole hash; the rounds
// allocate nothing.
std::string computeHashR6(std::string_view password, std::string_view k0, std::string_view U, bool userMode)
{
    const std::string_view pw = password.substr(0, 127);
    const std::string_view user = userMode ? std::string_view() : U.substr(0, 48);

    uint8_t k[64] = {};
    size_t kLength = std::min<size_t>(k0.size(), 32);
    if (kLength > 0)
        std::memcpy(k, k0.data(), kLength);
    if (kLength < 32)
        kLength = 32; // a short initial hash counts as completed with zeros

    const size_t longest = pw.size() + 64 + user.size();
    std::vector<uint8_t> k1(64 * longest);
    std::vector<uint8_t> e(64 * longest);

    for (int round = 0;; ++round) {
        const size_t sequence = pw.size() + kLength + user.size();
        uint8_t* out = k1.data();
        if (!pw.empty())
            std::memcpy(out, pw.data(), pw.size());
        std::memcpy(out + pw.size(), k, kLength);
        if (!user.empty())
            std::memcpy(out + pw.size() + kLength, user.data(), user.size());
        for (int copy = 1; copy < 64; ++copy)
            std::memcpy(out + copy * sequence, out, sequence);
        const size_t length = 64 * sequence; // a multiple of 64

        AesContext aes;
        aesSetKey(aes, kAesCbc, kAesEncrypt, k, kAesKey128, k + 16);
        aesEncryptBlocks(aes, k1.data(), static_cast<int32_t>(length * 8), e.data());

        unsigned sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += e[i];
        switch (sum % 3) {
        case 0: {
            Sha256State state;
            sha256Init(state);
            sha256Digest(state, e.data(), static_cast<int32_t>(length));
            std::memcpy(k, state.digest, 32);
            kLength = 32;
            break;
        }
        default: {
            // SHA-384 and SHA-512 share their state and update.
            const bool wide = sum % 3 == 2;
            Sha512State state;
            (wide ? sha512Init : sha384Init)(state);
            sha512Update(state, e.data(), static_cast<uint32_t>(length));
            (wide ? sha512Final : sha384Final)(state, k);
            kLength = wide ? 64 : 48;
            break;
        }
        }
        if (round >= 63 && e[length - 1] <= round - 31)
            break;
    }
    return std::string(reinterpret_cast<const char*>(k), 32);
}

} // namespace pcrypt
