/*
 * Parses the big-endian fields that open a segment: its header, and the information blocks of
 * regions and pages. Each function advances the caller's Reader, so what follows the fields is
 * read from where they stop. A header cut short gives false, while a region or page block cut
 * short lets the Reader's kMalformed through.
 */
#include "Jbig2Segment.h"

#include <climits>
#include <new>

namespace jbig2 {

bool readSegmentHeader(Reader& reader, SegmentHeader& header)
{
    try {
        header.number = reader.readUInt32();
        const uint8_t flags = reader.readByte();
        header.type = flags & 0x3F;
        const bool longPage = (flags & 0x40) != 0;
        uint32_t count = reader.readByte();
        // Below 7 the top three bits are the count itself: 0x60 means 3 referred segments.
        if ((count >> 5) == 7) {
            // Long form: a 4-byte field whose low 29 bits are the count,
            // then one retention bit per segment and one for this one.
            const uint32_t field = (count << 24) | (static_cast<uint32_t>(reader.readByte()) << 16)
                | (static_cast<uint32_t>(reader.readUInt16()));
            count = field & 0x1FFFFFFF;
            // Rounds count + 1 bits up to whole bytes: 7 referred segments take 1 byte, 8 take 2.
            reader.skip((static_cast<size_t>(count) + 8) / 8);
        } else {
            count >>= 5;
        }
        // A segment refers to lower numbers only, so its own number sets their width: segment 256
        // stores them in 1 byte, 257 in 2.
        const int size = header.number <= 256 ? 1 : header.number <= 65536 ? 2 : 4;
        // Numbers that cannot be in the data are not allocated for.
        if (static_cast<uint64_t>(count) * size > reader.remaining())
            return false;
        header.referred.clear();
        header.referred.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            header.referred.push_back(size == 1   ? reader.readByte()
                                          : size == 2 ? reader.readUInt16()
                                                      : reader.readUInt32());
        }
        header.page = longPage ? reader.readUInt32() : reader.readByte();
        const uint32_t length = reader.readUInt32();
        header.dataLength = length == 0xFFFFFFFF ? SegmentHeader::kUnknownLength : length;
        return true;
    } catch (const Failure&) {
        return false;
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
}

RegionInfo RegionInfo::read(Reader& reader, bool openHeight)
{
    RegionInfo info;
    info.width = reader.readInt32();
    const uint32_t height = reader.readUInt32();
    // Other heights above INT32_MAX turn negative here and are refused below.
    info.height = openHeight && height == 0xFFFFFFFF ? INT32_MAX : static_cast<int32_t>(height);
    info.x = reader.readInt32();
    info.y = reader.readInt32();
    info.op = toCombination(reader.readByte() & 7);
    if (info.width < 0 || info.height < 0)
        fail(kMalformed);
    return info;
}

PageInfo PageInfo::read(Reader& reader)
{
    PageInfo page;
    page.width = reader.readUInt32();
    page.height = reader.readUInt32();
    reader.skip(8); // resolutions
    const uint8_t flags = reader.readByte();
    page.defaultPixel = (flags & 4) != 0;
    const uint16_t striping = reader.readUInt16();
    // An unknown height implies stripes even when the striping bit is clear.
    page.striped = (striping & 0x8000) != 0 || page.height == kUnknownHeight;
    page.maxStripe = striping & 0x7FFF;
    return page;
}

} // namespace jbig2
