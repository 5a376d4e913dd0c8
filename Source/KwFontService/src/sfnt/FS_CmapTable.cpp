/*
 * Reads a font's 'cmap' table and maps character codes to glyph ids. read() goes over the encoding
 * records, keeps the first accepted subtable of each supported format, and lets in Macintosh
 * records when nothing usable was found without them. lookup() then consults one subtable, in the
 * order 12, 4, 2, 0, after convertCode() has turned the code into the one that subtable expects;
 * variationSequence() uses format 14 and falls back on lookup(). 0xFFFF stands for no glyph.
 */
#include "sfnt/FS_CmapTable.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <istream>

namespace KwFontService_NS {

namespace {

    // Bounds-checked 16-bit read of stored subtable bytes; false when the
    // field lies outside them.
    bool field16(const std::vector<uint8_t>& d, size_t off, uint16_t& v)
    {
        if (off > d.size() || d.size() - off < 2)
            return false;
        v = readBE16(&d[off]);
        return true;
    }

    // Platform 3 encodings 2 to 5 are those convertCode() has a code page for. Platform 0 arrives
    // here with its encoding already set to 1.
    bool acceptRecord(int platform, int encoding)
    {
        if (platform == 0)
            return true;
        if (platform == 1)
            return (encoding >= 0 && encoding <= 3) || encoding == 25;
        if (platform == 3)
            return (encoding >= 0 && encoding <= 5) || encoding == 10;
        return false;
    }

    // The one UTF-16 unit c converted to a code of a CJK code page: one byte
    // gives the byte, two bytes first * 256 + second, anything else 0.
    int convertWithCodePage(const char* name, int c)
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* conv = ucnv_open(name, &status);
        if (U_FAILURE(status) || !conv)
            return 0;
        UChar unit = static_cast<UChar>(c);
        char out[4];
        int32_t n = ucnv_fromUChars(conv, out, sizeof out, &unit, 1, &status);
        // Closed before status is looked at, so that the failure path frees the converter too.
        ucnv_close(conv);
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
            return 0;
        if (n == 1)
            return uint8_t(out[0]);
        // U+554A in GB2312 gives the bytes B0 A1 and so 0xB0A1. The casts matter where char is
        // signed.
        if (n == 2)
            return uint8_t(out[0]) * 256 + uint8_t(out[1]);
        return 0;
    }

} // namespace

// macRecordsAllowed is input and output: it comes back true when Macintosh records had to be let
// in. A failed read can leave subtables loaded that were read before the failure.
bool FS_CmapTable::read(
    std::istream& in, const FS_TableEntry* entry, bool& macRecordsAllowed, FS_TableError& err)
{
    if (!entry)
        return err.set(1928, "'cmap' table not found");
    std::vector<uint8_t> head;
    if (!fsReadAt(in, entry->offset, 4, head))
        return err.set(1921, "'cmap' table read error");
    uint16_t numTables = readBE16(&head[2]);
    if (numTables == 0)
        return err.set(1928, "'cmap' table has no record error");
    std::vector<uint8_t> records;
    if (!fsReadHere(in, uint64_t(numTables) * 8, records))
        return err.set(1921, "'cmap' table record read error");

    // No 16-bit format can be -1, so it marks that no unsupported one was met; the value is kept
    // over both passes.
    int lastUnsupported = -1;
    for (;;) {
        if (!passRecords(in, entry->offset, records, macRecordsAllowed, lastUnsupported, err))
            return false;
        // lookup() asks format 12 first, so a format 4 beside it would never be used; dropping it
        // frees its bytes.
        if (f4_.loaded && f12_.loaded) {
            f4_ = Format4();
        }
        // Format 14 alone does not count here, so such a table goes on to the Macintosh records
        // too. That pass skips formats already loaded.
        if (hasSubtable())
            return true;
        if (macRecordsAllowed)
            break;
        macRecordsAllowed = true;
    }
    if (lastUnsupported == -1)
        return err.set(1928, "'cmap' table has no valid record error");
    return err.set(1928, fsFormat("'cmap' table format %d unsupported", lastUnsupported));
}

bool FS_CmapTable::passRecords(std::istream& in, uint32_t tableOffset,
    const std::vector<uint8_t>& records, bool macRecordsAllowed, int& lastUnsupported,
    FS_TableError& err)
{
    for (size_t i = 0; i + 8 <= records.size(); i += 8) {
        const uint8_t* rec = &records[i];
        int platform = readBE16(rec);
        int encoding = readBE16(rec + 2);
        if (platform == 0)
            encoding = 1;
        else if (platform == 1 && !macRecordsAllowed)
            continue;
        else if (platform != 1 && platform != 3)
            continue;
        uint64_t start = uint64_t(tableOffset) + readBE32(rec + 4);
        std::vector<uint8_t> fmt;
        if (!fsReadAt(in, start, 2, fmt))
            return err.set(1921, "'cmap' table format read error");
        int format = readBE16(fmt.data());
        // This test comes before the encoding test, so a record with a rejected encoding still
        // leaves its format for the error message. A table with a single Windows record of format
        // 6 is reported as format 6 unsupported.
        if (format != 0 && format != 2 && format != 4 && format != 12 && format != 14) {
            lastUnsupported = format;
            continue;
        }
        if (!acceptRecord(platform, encoding))
            continue;
        // The first record of a format wins; later ones of that format are passed over.
        if (hasFormat(format))
            continue;
        // Reading the format has moved the stream on, but the readers count from the subtable's
        // first byte. clear() comes first because seekg() fails on a stream with failbit set.
        in.clear();
        in.seekg(static_cast<std::streamoff>(start));
        bool ok = false;
        Source* src = nullptr;
        switch (format) {
        case 0:
            ok = readFormat0(in, err);
            src = &f0_;
            break;
        case 2:
            ok = readFormat2(in, err);
            src = &f2_;
            break;
        case 4:
            ok = readFormat4(in, err);
            src = &f4_;
            break;
        case 12:
            ok = readFormat12(in, err);
            src = &f12_;
            break;
        default:
            ok = readFormat14(in, err);
            src = &f14_;
            break;
        }
        if (!ok)
            return false;
        // Set only now, because readFormat2() assigns a whole new Format2 and would wipe values
        // set before it.
        src->platformID = platform;
        src->encodingID = encoding;
    }
    return true;
}

// Keeps the largest count of a single subtable; a sum would count characters twice that several
// subtables map.
void FS_CmapTable::countCharacters(uint32_t count)
{
    embeddableCount_ = std::max(embeddableCount_, count);
}

// 262 bytes are a 6-byte header and 256 one-byte glyph ids, so lookup() can index glyphIds with
// codes 0 to 255. The count starts at 1: 95 mapped codes give 96.
bool FS_CmapTable::readFormat0(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> d;
    if (!fsReadHere(in, 262, d))
        return err.set(1921, "'cmap' table format 0 read error");
    f0_.glyphIds.assign(d.begin() + 6, d.end());
    f0_.loaded = true;
    uint32_t count = 1;
    for (uint8_t g : f0_.glyphIds)
        count += g != 0;
    countCharacters(count);
    return true;
}

// A 6-byte header and 256 two-byte keys make 518. The subtable is built in a local and moved over
// at the end, so a failure leaves f2_ as it was.
bool FS_CmapTable::readFormat2(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> d;
    if (!fsReadHere(in, 518, d))
        return err.set(1921, "'cmap' table format 2 read error");
    uint16_t length = readBE16(&d[2]);
    const uint8_t* keys = &d[6];
    uint32_t subHeaderCount = 1;
    for (int i = 1; i < 256; ++i)
        subHeaderCount += readBE16(keys + 2 * i) != 0;
    std::vector<uint8_t> sh;
    if (!fsReadHere(in, uint64_t(subHeaderCount) * 8, sh))
        return err.set(1921, "'cmap' table format 2 SubHeaders read error");

    Format2 f2;
    f2.length = length;
    uint32_t count = 0;
    for (int high = 0; high < 256; ++high) {
        uint16_t key = readBE16(keys + 2 * high);
        // Key 0 on a high byte other than 0 marks a one-byte code, so that byte gets no entry of
        // its own.
        if (high != 0 && key == 0)
            continue;
        // Keys are stored as subheader index times 8: 16 means subheader 2.
        uint32_t index = key / 8;
        // A key that points past the subheaders read is damaged: that high
        // byte maps nothing.
        if (index >= subHeaderCount)
            continue;
        const uint8_t* p = &sh[index * 8];
        SubHeader h;
        h.firstCode = readBE16(p);
        h.entryCount = readBE16(p + 2);
        h.idDelta = static_cast<int16_t>(readBE16(p + 4));
        uint16_t idRangeOffset = readBE16(p + 6);
        if (idRangeOffset != 0) {
            // idRangeOffset counts from its own field at byte 6 of the subheader. The result is
            // the place in glyphIndexArray plus 1, so that 0 can mean no range. With 2 subheaders,
            // index 1 and offset 2: (8 + 2 - 16 + 8) / 2 = 1, the first element.
            int32_t ri = (int32_t(index) * 8 + idRangeOffset - int32_t(subHeaderCount) * 8 + 8) / 2;
            h.rangeIndex = static_cast<int16_t>(ri);
        }
        f2.subHeaders[high] = h;
        count += h.entryCount;
    }
    // Signed, because a length too small for the parts before the array gives a negative number,
    // which is taken as no array. An odd last byte is dropped.
    int32_t arrayBytes = int32_t(length) - 518 - 8 * int32_t(subHeaderCount);
    if (arrayBytes >= 2) {
        std::vector<uint8_t> arr;
        if (!fsReadHere(in, uint64_t(arrayBytes / 2) * 2, arr))
            return err.set(1921, "'cmap' table format 2 glyphIndexArray read error");
        f2.glyphIndexArray.resize(arr.size() / 2);
        for (size_t i = 0; i < f2.glyphIndexArray.size(); ++i)
            f2.glyphIndexArray[i] = readBE16(&arr[2 * i]);
    }
    f2.loaded = !f2.subHeaders.empty();
    f2_ = std::move(f2);
    countCharacters(count);
    return true;
}

// data holds what follows the 14-byte header: endCode at 0, startCode at 2 * segCount + 2, idDelta
// at 4 * segCount + 2, idRangeOffset at 6 * segCount + 2; the extra 2 is a pad after endCode.
// field16() guards reads past the end.
bool FS_CmapTable::readFormat4(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> h;
    if (!fsReadHere(in, 14, h))
        return err.set(1921, "'cmap' table format 4 read error");
    uint16_t length = readBE16(&h[2]);
    uint16_t segCount = readBE16(&h[6]) / 2;
    if (length < 8u * segCount + 2 || (length & 1))
        return err.set(1928, "'cmap' table format length error");
    std::vector<uint8_t> data;
    // The test for 14 has to come first, or the subtraction would wrap to a huge size.
    if (length < 14 || !fsReadHere(in, length - 14u, data))
        return err.set(1921, "'cmap' table segment read error");
    f4_.length = length;
    f4_.segCount = segCount;
    f4_.data = std::move(data);
    f4_.loaded = true;
    uint32_t count = 0;
    // Counting stops at the segment ending in 0xFFFF, which closes the list. A segment 0x20 to
    // 0x7E adds 95.
    for (uint32_t i = 0; i < segCount; ++i) {
        uint16_t end, start;
        if (!field16(f4_.data, 2 * i, end) || end == 0xFFFF
            || !field16(f4_.data, 2 * segCount + 2 + 2 * i, start))
            break;
        if (end >= start)
            count += uint32_t(end - start) + 1;
    }
    countCharacters(count);
    return true;
}

bool FS_CmapTable::readFormat12(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> h;
    if (!fsReadHere(in, 16, h))
        return err.set(1921, "'cmap' table format 12 read error");
    uint32_t length = readBE32(&h[4]);
    uint32_t nGroups = readBE32(&h[12]);
    if (length - 16u < uint64_t(nGroups) * 12)
        return err.set(1928, "'cmap' table format 12 length error");
    std::vector<uint8_t> groups;
    if (!fsReadHere(in, uint64_t(nGroups) * 12, groups)) {
        f12_ = Format12();
        return err.set(1921, "'cmap' table group read error");
    }
    f12_.length = length;
    f12_.nGroups = nGroups;
    f12_.groups = std::move(groups);
    f12_.loaded = true;
    uint32_t count = 0;
    for (uint32_t i = 0; i < nGroups; ++i) {
        uint32_t start = readBE32(&f12_.groups[i * 12]);
        uint32_t end = readBE32(&f12_.groups[i * 12 + 4]);
        if (end >= start)
            count += end - start + 1;
    }
    countCharacters(count);
    return true;
}

// The bytes from 10 on are stored without further checks; variationSequence() holds its counts
// against them. A length of 10 or less is refused first, as length - 10 would be empty or wrap.
bool FS_CmapTable::readFormat14(std::istream& in, FS_TableError& err)
{
    std::vector<uint8_t> h;
    if (!fsReadHere(in, 10, h))
        return err.set(1921, "'cmap' table format 14 read error");
    uint32_t length = readBE32(&h[2]);
    if (length <= 10)
        return err.set(1921, "'cmap' table format 14 header error");
    std::vector<uint8_t> data;
    if (!fsReadHere(in, length - 10u, data))
        return err.set(1921, "'cmap' variation selector read error");
    f14_.length = length;
    f14_.numVarSelectorRecords = readBE32(&h[6]);
    f14_.data = std::move(data);
    f14_.loaded = true;
    return true;
}

// Format 14 is left out: it gives only variation sequences and needs another subtable for plain
// characters.
bool FS_CmapTable::hasSubtable() const
{
    return f4_.loaded || f12_.loaded || f2_.loaded || f0_.loaded;
}

bool FS_CmapTable::hasFormat(int format) const
{
    switch (format) {
    case 0:
        return f0_.loaded;
    case 2:
        return f2_.loaded;
    case 4:
        return f4_.loaded;
    case 12:
        return f12_.loaded;
    case 14:
        return f14_.loaded;
    default:
        return false;
    }
}

// Follows the order of lookup(), but gives null when only format 0 is loaded, whose codes then go
// unconverted. symbolArea tells whether the first mapped code has 0xF0 or more in bits 8 to 15, as
// 0xF020 does.
const FS_CmapTable::Source* FS_CmapTable::preferred(bool& symbolArea) const
{
    symbolArea = false;
    if (f12_.loaded) {
        symbolArea = f12_.groups.size() >= 12 && ((readBE32(f12_.groups.data()) >> 8) & 0xFF) > 0xEF;
        return &f12_;
    }
    if (f4_.loaded) {
        uint16_t start0;
        symbolArea = field16(f4_.data, 2 * size_t(f4_.segCount) + 2, start0) && (start0 >> 8) > 0xEF;
        return &f4_;
    }
    if (f2_.loaded)
        return &f2_;
    return nullptr;
}

int FS_CmapTable::convertCode(int c) const
{
    bool symbolArea = false;
    const Source* src = preferred(symbolArea);
    if (!src || src->platformID != 3 || src->encodingID > 5)
        return c;
    switch (src->encodingID) {
    case 0:
    case 1:
        // Symbol fonts map their characters from 0xF000 up, so 0x41 becomes 0xF041; a code with
        // any of bits 12 to 15 set is left alone.
        return ((c & 0xF000) == 0 && symbolArea) ? (c | 0xF000) : c;
    case 3:
        if (c == 0x00B7)
            return 0xA1A4;
        if (c == 0x2014)
            return 0xA1AA;
        break;
    default:
        break;
    }
    // The converter is given one UTF-16 unit, so a code that needs two has no answer.
    if (c < 0 || c > 0xFFFF)
        return 0;
    // Encodings 0 and 1 have returned in the switch and those over 5 before it, so the index runs
    // from 0 to 3.
    static const char* const names[] = { "ShiftJIS", "GB2312", "Big5", "cp949" };
    return convertWithCodePage(names[src->encodingID - 2], c);
}

// Needs c from 0 to 0xFFFF, which lookup() checks, and segments sorted by endCode. Glyph 0 can
// come back too and is judged by lookup().
uint16_t FS_CmapTable::lookupFormat4(int c) const
{
    const std::vector<uint8_t>& d = f4_.data;
    size_t segCount = f4_.segCount;
    // First segment whose endCode >= c, by binary search over endCode.
    size_t lo = 0, hi = segCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint16_t end;
        if (!field16(d, 2 * mid, end))
            return 0xFFFF;
        if (end < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= segCount)
        return 0xFFFF;
    uint16_t start, delta, rangeOffset;
    size_t rangePos = 6 * segCount + 2 + 2 * lo;
    if (!field16(d, 2 * segCount + 2 + 2 * lo, start) || !field16(d, 4 * segCount + 2 + 2 * lo, delta)
        || !field16(d, rangePos, rangeOffset) || start > c)
        return 0xFFFF;
    // The sum is taken modulo 65536, so a delta can act as a negative number: 65 + 65506 gives
    // glyph 35.
    if (rangeOffset == 0)
        return static_cast<uint16_t>(c + delta);
    uint16_t v;
    // The offset counts from its own field. With 2 segments and the first one chosen, rangePos is
    // 14; offset 4 leads to byte 18, right after the arrays, and c = start + 3 to byte 24. A
    // stored 0 means no glyph, so delta is not added to it.
    if (!field16(d, rangePos + rangeOffset + 2 * size_t(c - start), v) || v == 0)
        return 0xFFFF;
    return static_cast<uint16_t>(v + delta);
}

// Only the first loaded format is asked; a miss there does not go on to the next. useZeroGlyphId
// lets glyph 0 through for formats 12 and 4; format 2 answers 0xFFFF for a stored 0, and format 0
// returns it as 0.
uint16_t FS_CmapTable::lookup(int code, bool useZeroGlyphId) const
{
    if (f12_.loaded) {
        uint32_t c = static_cast<uint32_t>(convertCode(code));
        size_t lo = 0, hi = f12_.nGroups;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            const uint8_t* g = &f12_.groups[mid * 12];
            uint32_t start = readBE32(g), end = readBE32(g + 4);
            if (c < start)
                hi = mid;
            else if (c > end)
                lo = mid + 1;
            else {
                // A group starting at 0x4E00 with glyph 100 gives 105 for 0x4E05.
                uint16_t glyph = static_cast<uint16_t>(readBE32(g + 8) + (c - start));
                return (glyph == 0 && !useZeroGlyphId) ? 0xFFFF : glyph;
            }
        }
        return 0xFFFF;
    }
    if (f4_.loaded) {
        int c = convertCode(code);
        if (c < 0 || c > 0xFFFF)
            return 0xFFFF;
        uint16_t glyph = lookupFormat4(c);
        return (glyph == 0 && !useZeroGlyphId) ? 0xFFFF : glyph;
    }
    if (f2_.loaded) {
        int c = convertCode(code);
        // 0 is refused as well, since convertCode() uses it for a failed conversion.
        if (c <= 0 || c > 0xFFFF)
            return 0xFFFF;
        auto it = f2_.subHeaders.find(c >> 8);
        if (it == f2_.subHeaders.end())
            return 0xFFFF;
        const SubHeader& h = it->second;
        int low = c & 0xFF;
        if (low < h.firstCode || low >= int(h.firstCode) + h.entryCount || h.rangeIndex == 0)
            return 0xFFFF;
        // Takes back the 1 added in readFormat2(): firstCode 0x40, low 0x42 and rangeIndex 1 give
        // element 2.
        long index = long(low) - h.firstCode + h.rangeIndex - 1;
        if (index < 0 || size_t(index) >= f2_.glyphIndexArray.size())
            return 0xFFFF;
        uint16_t v = f2_.glyphIndexArray[size_t(index)];
        return v == 0 ? 0xFFFF : static_cast<uint16_t>(v + h.idDelta);
    }
    if (f0_.loaded) {
        int c = convertCode(code);
        if (c >= 0 && c < 256)
            return f0_.glyphIds[size_t(c)];
    }
    return 0xFFFF;
}

// Finds the selector's record, then looks for base in its default ranges, which mean the ordinary
// glyph, and last in its own mappings, whose glyph id is returned as stored, whatever
// useZeroGlyphId says.
uint16_t FS_CmapTable::variationSequence(int base, int selector, bool useZeroGlyphId) const
{
    if (!f14_.loaded)
        return 0xFFFF;
    // Offsets in the records count from the subtable start; the stored bytes
    // begin at byte 10 of it.
    FS_DataReader r(f14_.data);
    uint32_t n = f14_.numVarSelectorRecords;
    // A record takes 11 bytes: the selector in 3, two offsets in 4 each. The search depends on
    // this limit, because a failed read would leave found false and the bounds unchanged.
    if (uint64_t(n) * 11 > f14_.data.size())
        n = static_cast<uint32_t>(f14_.data.size() / 11);
    size_t lo = 0, hi = n;
    uint32_t defaultOff = 0, nonDefaultOff = 0;
    bool found = false;
    while (lo < hi && !found) {
        size_t mid = (lo + hi) / 2;
        r.seek(mid * 11);
        uint32_t sel = r.u24();
        if (uint32_t(selector) < sel)
            hi = mid;
        else if (uint32_t(selector) > sel)
            lo = mid + 1;
        else {
            defaultOff = r.u32();
            nonDefaultOff = r.u32();
            found = r.ok();
        }
    }
    if (!found)
        return 0xFFFF;
    // Offset 0 means no such list, and one below 10 would point into the header. With one record,
    // offset 21 is stored byte 11, right after it.
    if (defaultOff >= 10) {
        FS_DataReader d(f14_.data);
        d.seek(defaultOff - 10);
        uint32_t ranges = d.u32();
        if (d.ok() && uint64_t(ranges) * 4 <= d.remaining()) {
            size_t base0 = d.pos();
            size_t l = 0, h = ranges;
            while (l < h) {
                size_t mid = (l + h) / 2;
                d.seek(base0 + mid * 4);
                // A range is a 3-byte start and a one-byte count of further characters: 0x4E00
                // with 2 covers 0x4E00 to 0x4E02.
                uint32_t start = d.u24();
                uint32_t extra = d.u8();
                if (uint32_t(base) < start)
                    h = mid;
                else if (uint32_t(base) > start + extra)
                    l = mid + 1;
                else
                    return lookup(base, useZeroGlyphId);
            }
        }
    }
    if (nonDefaultOff >= 10) {
        FS_DataReader d(f14_.data);
        d.seek(nonDefaultOff - 10);
        uint32_t mappings = d.u32();
        if (!d.ok() || (mappings & 0x80000000u) || mappings == 0)
            return 0xFFFF;
        // A mapping takes 5 bytes, the character in 3 and its glyph id in 2. Too large a count is
        // cut to the whole mappings present, while the default ranges above are skipped in that
        // case.
        if (uint64_t(mappings) * 5 > d.remaining())
            mappings = static_cast<uint32_t>(d.remaining() / 5);
        size_t base0 = d.pos();
        size_t l = 0, h = mappings;
        while (l < h) {
            size_t mid = (l + h) / 2;
            d.seek(base0 + mid * 5);
            uint32_t uv = d.u24();
            if (uint32_t(base) < uv)
                h = mid;
            else if (uint32_t(base) > uv)
                l = mid + 1;
            else
                return d.u16();
        }
    }
    return 0xFFFF;
}

} // namespace KwFontService_NS
