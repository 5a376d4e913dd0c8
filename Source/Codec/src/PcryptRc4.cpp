/*
 * Runs RC4 on nettle's cipher, either in one shot from a key or in steps over an Rc4State that the
 * caller holds between calls. Every operation works on an arcfour_ctx on the stack. The stepwise
 * calls carry the permutation and both indices across, so rc4SetKey has to come before the first
 * rc4Crypt.
 */
#include <Codec/Pcrypt.h>

#include <nettle/arcfour.h>

#include <algorithm>
#include <cstring>

namespace pcrypt {

namespace {

static_assert(sizeof(arcfour_ctx) == sizeof(PDFEncryptionRC4::Rc4State));

void toNettle(const PDFEncryptionRC4::Rc4State& state, arcfour_ctx& context)
{
    std::memcpy(context.S, state.perm, sizeof context.S);
    context.i = state.i;
    context.j = state.j;
}

void fromNettle(const arcfour_ctx& context, PDFEncryptionRC4::Rc4State& state)
{
    std::memcpy(state.perm, context.S, sizeof state.perm);
    state.i = context.i;
    state.j = context.j;
}

// nettle refuses an empty key and one over 256 bytes: an empty key keeps
// the identity permutation, and of a longer key only the first 256 bytes
// can take part in a schedule of 256 steps.
void setKey(arcfour_ctx& context, const uint8_t* key, size_t keyLength)
{
    if (keyLength == 0 || !key) {
        for (int k = 0; k < 256; ++k)
            context.S[k] = static_cast<uint8_t>(k);
        context.i = context.j = 0;
        return;
    }
    arcfour_set_key(&context, std::min<size_t>(keyLength, ARCFOUR_MAX_KEY_SIZE), key);
}

} // namespace

void PDFEncryptionRC4::rc4String(std::string& data, int32_t length, std::string_view key) const
{
    // A negative length counts as zero. A length beyond the data encrypts zero bytes for the rest:
    // 20 bytes with length 32 give 32 bytes out, the last 12 made from zeros.
    const size_t size = length > 0 ? size_t(length) : 0;
    std::string out(size, '\0');
    std::memcpy(out.data(), data.data(), std::min(size, data.size()));
    rc4Buffer(reinterpret_cast<uint8_t*>(out.data()), size, reinterpret_cast<const uint8_t*>(key.data()),
              key.size());
    data = std::move(out);
}

void PDFEncryptionRC4::rc4Buffer(uint8_t* buffer, size_t length, const uint8_t* key, size_t keyLength) const
{
    if (length == 0)
        return;
    arcfour_ctx context;
    setKey(context, key, keyLength);
    arcfour_crypt(&context, length, buffer, buffer);
}

void PDFEncryptionRC4::rc4SetKey(const uint8_t* key, size_t keyLength, Rc4State& state)
{
    arcfour_ctx context;
    setKey(context, key, keyLength);
    fromNettle(context, state);
}

void PDFEncryptionRC4::rc4Crypt(uint8_t* buffer, size_t length, Rc4State& state)
{
    if (length == 0)
        return;
    arcfour_ctx context;
    toNettle(state, context);
    arcfour_crypt(&context, length, buffer, buffer);
    // The advanced permutation and indices go back to the caller, so the next call continues the
    // keystream instead of repeating it.
    fromNettle(context, state);
}

} // namespace pcrypt
