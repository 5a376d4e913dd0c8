#include <Codec/Pcrypt.h>

#include <nettle/md5.h>

#include <algorithm>

namespace pcrypt {

void md5String(std::string_view input, std::string& output, int32_t n)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, input.size(), reinterpret_cast<const uint8_t*>(input.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, sizeof digest, digest);
    const size_t count = static_cast<size_t>(std::clamp<int32_t>(n, 0, MD5_DIGEST_SIZE));
    output.assign(reinterpret_cast<const char*>(digest), count);
}

} // namespace pcrypt
