/*
 * Computes MD5 in two ways. md5String and md5Buffer hash a complete input through nettle's own
 * context and return as much of the digest as asked for. md5Update and md5Final work on a caller's
 * Md5State for input that arrives in pieces, with md5Transform compressing each full block and
 * md5Encode turning words into bytes.
 */
#include <Codec/Pcrypt.h>

#include <nettle/md5.h>

#include <algorithm>
#include <cstring>

namespace pcrypt {

namespace {

void md5Whole(const uint8_t* data, size_t length, uint8_t digest[MD5_DIGEST_SIZE])
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, length, data);
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
}

size_t digestBytes(int32_t n)
{
    // Keeps the copied length within the digest: 20 becomes 16, and -1 becomes 0.
    return static_cast<size_t>(std::clamp<int32_t>(n, 0, MD5_DIGEST_SIZE));
}

} // namespace

void md5String(std::string_view input, std::string& output, int32_t n)
{
    uint8_t digest[MD5_DIGEST_SIZE];
    md5Whole(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
    output.assign(reinterpret_cast<const char*>(digest), digestBytes(n));
}

void md5Buffer(const uint8_t* data, uint16_t length, uint8_t* output, int32_t n)
{
    uint8_t digest[MD5_DIGEST_SIZE];
    // With a length of 0 the data pointer is not used at all.
    md5Whole(length > 0 ? data : nullptr, length, digest);
    std::memcpy(output, digest, digestBytes(n));
}

// The state keeps the bytes of its partial block in buffer and the bit count
// in two words; nettle's block function compresses each full block.
void md5Update(Md5State& state, const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return;
    uint32_t index = (state.count[0] >> 3) & 0x3F;
    // The shift to bits can lose the top three bits of length; length >> 29 adds them to the high
    // word below. A sum smaller than before means that the low word wrapped.
    const uint32_t low = state.count[0] + (length << 3);
    if (low < state.count[0])
        ++state.count[1];
    state.count[0] = low;
    state.count[1] += length >> 29;

    const uint32_t room = 64 - index;
    uint32_t done = 0;
    // With 60 bytes buffered and 70 new ones, 4 complete the buffer, the next 64 are compressed
    // straight from data, and the last 2 start the buffer again.
    if (length >= room) {
        std::memcpy(state.buffer + index, data, room);
        md5Transform(state.state, state.buffer);
        for (done = room; done + 63 < length; done += 64)
            md5Transform(state.state, data + done);
        index = 0;
    }
    std::memcpy(state.buffer + index, data + done, length - done);
}

void md5Final(uint8_t digest[16], Md5State& state)
{
    uint8_t bits[8];
    // The bit count is saved first because the padding goes through md5Update, which raises it.
    md5Encode(bits, state.count, 8);
    const uint32_t index = (state.count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving 8 for the count. At 60 buffered bytes the padding is 60,
    // filling a second block; the largest case is 64, at 56.
    const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    static constexpr uint8_t kPadding[64] = {0x80};
    md5Update(state, kPadding, padLength);
    md5Update(state, bits, 8);
    md5Encode(digest, state.state, 16);
    // A zeroed state is not MD5's starting value, so it has to be initialized again before reuse.
    std::memset(state.state, 0, sizeof state.state);
    std::memset(state.count, 0, sizeof state.count);
    std::memset(state.buffer, 0, sizeof state.buffer);
}

void md5Transform(uint32_t state[4], const uint8_t block[64])
{
    nettle_md5_compress(state, block);
}

void md5Encode(uint8_t* output, const uint32_t* input, uint32_t length)
{
    // Only whole words are written, so a length that is not a multiple of 4 loses its remainder.
    for (uint32_t i = 0, j = 0; j + 3 < length; ++i, j += 4) {
        output[j] = static_cast<uint8_t>(input[i]);
        output[j + 1] = static_cast<uint8_t>(input[i] >> 8);
        output[j + 2] = static_cast<uint8_t>(input[i] >> 16);
        output[j + 3] = static_cast<uint8_t>(input[i] >> 24);
    }
}

void md5Decode(uint32_t* output, const uint8_t* input, uint32_t length)
{
    for (uint32_t i = 0, j = 0; j + 3 < length; ++i, j += 4)
        output[i] = uint32_t(input[j]) | uint32_t(input[j + 1]) << 8 | uint32_t(input[j + 2]) << 16
                    | uint32_t(input[j + 3]) << 24;
}

} // namespace pcrypt
