/*
 * Puts a standard iostream on top of the block buffer, adding text appends and a reset.
 */
#include <KwCommon/KwMemStream.h>

namespace KwCommonNS {

KwMemStream::KwMemStream(std::istream* source, int32_t blockSize, bool ownsSource, bool keepMemory)
    : std::iostream(nullptr)
    , buf_(source, blockSize, ownsSource, keepMemory)
{
    // The buffer is a member, built after the stream base: attach it now.
    init(&buf_);
}

KwMemStream::~KwMemStream() = default;

void KwMemStream::writeStr(std::string_view bytes)
{
    // Always appends, wherever the put position was; finding the end first reads the whole source
    // into memory.
    if (buf_.pubseekoff(0, std::ios_base::end, std::ios_base::out) == std::streampos(-1)) {
        setstate(std::ios_base::badbit);
        return;
    }
    write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void KwMemStream::writeStr(const UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    writeStr(std::string_view(utf8));
}

void KwMemStream::remove()
{
    buf_.remove();
    // Drops eof and error bits left from the old content.
    clear();
}

} // namespace KwCommonNS
