/*
 * Reads a whole profile stream into memory and keeps the bytes only if the size is within the
 * limit and the read is complete.
 */
#include <CSConvert/ProfileBuf.h>

#include <CSConvert/CSLimits.h>

namespace CSConvertNS {

ProfileBuf::ProfileBuf(std::istream* stream)
    : stream_(stream)
{
    if (!stream)
        return;
    stream->clear();
    if (!stream->good())
        return;
    stream->seekg(0, std::ios::end);
    const std::streamoff end = stream->tellg();
    if (end <= 0 || static_cast<uint64_t>(end) > kMaxProfileBytes) {
        stream->clear();
        return;
    }
    stream->seekg(0, std::ios::beg);
    // The extra zero byte lies past length_, which counts the stream's own bytes only.
    std::vector<uint8_t> bytes(static_cast<size_t>(end) + 1, 0);
    stream->read(reinterpret_cast<char*>(bytes.data()), end);
    const std::streamsize got = stream->gcount();
    stream->clear();
    if (got != end)
        return;
    bytes_ = std::move(bytes);
    length_ = static_cast<size_t>(end);
}

} // namespace CSConvertNS
