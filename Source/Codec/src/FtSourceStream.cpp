/*
 * Copies the unread part of a block into a new stream and rewinds it.
 */
#include "FtSourceStream.h"

std::unique_ptr<KwMemStream> sourceStream(const FtCMemBlockTD& source)
{
    // A null buffer or a position at or past the end gives an empty stream.
    const int32_t available = source.buffer != nullptr ? source.length - source.position : 0;
    std::unique_ptr<KwMemStream> stream = createMemStream(available > 0 ? size_t(available) : 0);
    if (!stream)
        return nullptr;
    if (available > 0)
        stream->write(reinterpret_cast<const char*>(source.buffer + source.position), available);
    stream->seekg(0);
    if (stream->bad())
        return nullptr;
    return stream;
}
