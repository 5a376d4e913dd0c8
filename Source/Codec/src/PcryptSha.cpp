/*
 * Hashes with SHA-256, SHA-384 and SHA-512 through nettle while callers keep the state in this
 * library's own layouts. For SHA-384 and SHA-512 the order is init, any number of updates, then
 * final. The SHA-256 path finishes in sha256Digest, which takes the last data and stores the
 * digest in the state. The two transform functions run one bare block through the compression
 * function, with no padding or length.
 */
#include <Codec/Pcrypt.h>

#include <nettle/sha2.h>

#include <cstring>

// The states below are this library's own records; each operation copies
// one into nettle's context, lets nettle hash, and copies back what the
// record keeps. The copies cost a few hundred bytes per call, never per
// block.

namespace pcrypt {

namespace {

void putBig32(uint8_t* out, uint32_t word)
{
    out[0] = static_cast<uint8_t>(word >> 24);
    out[1] = static_cast<uint8_t>(word >> 16);
    out[2] = static_cast<uint8_t>(word >> 8);
    out[3] = static_cast<uint8_t>(word);
}

uint32_t getBig32(const uint8_t* in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}

// n must lie between 1 and 31, since a shift by 32 is undefined; the calls below use 7 to 19.
uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

} // namespace

int32_t sha256Init(Sha256State& state)
{
    sha256_ctx context;
    sha256_init(&context);
    state = Sha256State{};
    std::memcpy(state.hash, context.state, sizeof state.hash);
    return 0;
}

int32_t sha256Reset(Sha256State& state)
{
    return sha256Init(state);
}

int32_t sha256Digest(Sha256State& state, const uint8_t* data, int32_t length)
{
    const uint64_t count = uint64_t(state.byteCount[1]) << 32 | state.byteCount[0];
    // Null data or a length of zero or less adds nothing, and the digest is still made from what
    // the state holds.
    const uint64_t add = length > 0 && data ? uint64_t(length) : 0;
    // The bit count of the padding is 64 bits wide.
    if (count + add >= (uint64_t(1) << 61))
        return 1;

    sha256_ctx context;
    std::memcpy(context.state, state.hash, sizeof context.state);
    context.index = state.partial & 0x3F;
    // nettle counts whole blocks apart from the buffered bytes: 70 bytes with 6 buffered make a
    // count of 1.
    context.count = (count - context.index) / SHA256_BLOCK_SIZE;
    // The record keeps the buffered block as 32-bit words, nettle as bytes, so the words are
    // written out most significant byte first.
    for (int i = 0; i < 16; ++i)
        putBig32(context.block + 4 * i, state.block[i]);
    if (add > 0)
        sha256_update(&context, add, data);
    sha256_digest(&context, SHA256_DIGEST_SIZE, state.digest);

    const uint64_t total = count + add;
    state.byteCount[0] = static_cast<uint32_t>(total);
    state.byteCount[1] = static_cast<uint32_t>(total >> 32);
    state.partial = 0;
    std::memset(state.block, 0, sizeof state.block);
    // sha256_digest sets its context back to the initial state, so the final words are read from
    // the digest bytes. The state is then not that of a new message: sha256Reset has to come
    // before the next one.
    for (int i = 0; i < 8; ++i)
        state.hash[i] = getBig32(state.digest + 4 * i);
    return 0;
}

void sha256Transform(uint32_t schedule[64], uint32_t hash[8])
{
    // The expanded schedule is kept for callers that look at it; nettle's
    // block function computes its own.
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = rotr(schedule[t - 15], 7) ^ rotr(schedule[t - 15], 18) ^ (schedule[t - 15] >> 3);
        const uint32_t s1 = rotr(schedule[t - 2], 17) ^ rotr(schedule[t - 2], 19) ^ (schedule[t - 2] >> 10);
        schedule[t] = schedule[t - 16] + s0 + schedule[t - 7] + s1;
    }
    sha256_ctx context;
    std::memcpy(context.state, hash, sizeof context.state);
    // The count enters only the padding, and none is made here.
    context.count = 0;
    context.index = 0;
    uint8_t block[SHA256_BLOCK_SIZE];
    for (int i = 0; i < 16; ++i)
        putBig32(block + 4 * i, schedule[i]);
    // With an empty buffer a whole block goes straight to the compression
    // function.
    sha256_update(&context, sizeof block, block);
    std::memcpy(hash, context.state, sizeof context.state);
}

namespace {

void toNettle(const Sha512State& state, sha512_ctx& context)
{
    std::memcpy(context.state, state.hash, sizeof context.state);
    context.index = state.bufferLength & 0x7F;
    // nettle counts whole blocks: the bit count less the buffered bytes,
    // divided by 1024.
    const uint64_t high = state.bitCount[0];
    // bitCount holds the high word first. With 200 bytes hashed, 72 of them buffered, 1600 - 576
    // leaves 1024 bits, one block. If the subtraction wraps, low comes out larger than it started,
    // and one is borrowed from the high word.
    const uint64_t low = state.bitCount[1] - uint64_t(context.index) * 8;
    const uint64_t borrow = low > state.bitCount[1] ? 1 : 0;
    // A 128-bit shift right by 10: the lowest 10 bits of the high word become the top 10 of
    // count_low.
    context.count_low = (low >> 10) | ((high - borrow) << 54);
    context.count_high = (high - borrow) >> 10;
    std::memcpy(context.block, state.buffer, sizeof context.block);
}

void fromNettle(const sha512_ctx& context, Sha512State& state)
{
    std::memcpy(state.hash, context.state, sizeof state.hash);
    // bitCount is not derived back from nettle's block count; sha512Common advances it itself.
    state.bufferLength = context.index;
    std::memcpy(state.buffer, context.block, sizeof state.buffer);
}

void sha512Common(Sha512State& state, const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return;
    sha512_ctx context;
    toNettle(state, context);
    sha512_update(&context, length, data);
    fromNettle(context, state);
    // Widened before the shift, because a length of 2^29 bytes or more would overflow 32 bits of
    // bit count.
    const uint64_t bits = uint64_t(length) << 3;
    state.bitCount[1] += bits;
    // A sum smaller than what was added shows that the low word wrapped, so one is carried into
    // the high word.
    if (state.bitCount[1] < bits)
        ++state.bitCount[0];
}

void sha512FinalCommon(Sha512State& state, uint8_t* output, size_t size)
{
    if (!output)
        return;
    sha512_ctx context;
    toNettle(state, context);
    // The digest call pads and resets only the local context. The caller's state is unchanged, so
    // more data can follow after an interim digest. SHA-384 can share this call because its
    // difference lies in the initial words and the size.
    sha512_digest(&context, size, output);
}

void sha512InitCommon(Sha512State& state, void (*init)(sha512_ctx*))
{
    sha512_ctx context;
    init(&context);
    state = Sha512State{};
    std::memcpy(state.hash, context.state, sizeof state.hash);
}

} // namespace

void sha384Init(Sha512State& state)
{
    sha512InitCommon(state, sha384_init);
}

void sha512Init(Sha512State& state)
{
    sha512InitCommon(state, sha512_init);
}

void sha384Update(Sha512State& state, const uint8_t* data, uint32_t length)
{
    sha512Common(state, data, length);
}

void sha512Update(Sha512State& state, const uint8_t* data, uint32_t length)
{
    sha512Common(state, data, length);
}

// SHA-384 is SHA-512 from other initial words, cut to 48 bytes.
void sha384Final(Sha512State& state, uint8_t* output)
{
    sha512FinalCommon(state, output, SHA384_DIGEST_SIZE);
}

void sha512Final(Sha512State& state, uint8_t* output)
{
    sha512FinalCommon(state, output, SHA512_DIGEST_SIZE);
}

void sha512Transform(const uint8_t block[128], Sha512State& state)
{
    sha512_ctx context;
    std::memcpy(context.state, state.hash, sizeof context.state);
    context.count_low = context.count_high = 0;
    context.index = 0;
    sha512_update(&context, SHA512_BLOCK_SIZE, block);
    // Only the chaining words change; the state's bit count and buffer stay as they were.
    std::memcpy(state.hash, context.state, sizeof state.hash);
}

} // namespace pcrypt
