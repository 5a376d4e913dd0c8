/*
 * Reads the strings, encoding and charset of a CFF table, checking each read against the table's
 * length. FS_CffData::read takes the Name, Top DICT and String INDEX in file order, because the
 * end of one is the start of the next. The encoding and charset are found by offsets in the Top
 * DICT, so parseTopDict has to run before them. The charset ends up either as a list with one code
 * per glyph or as two range tables, and the look-ups ask the list first, then the ranges.
 */
#include "sfnt/FS_CffData.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_StreamRead.h"

#include <algorithm>
#include <istream>

namespace KwFontService_NS {

namespace {

#include "sfnt/FS_CffStandardStrings.inc"

    constexpr int kCffKindSingle = 0;
    constexpr int kCffKindArray = 1;

    // Ties a Top DICT operator to the key its value is stored under; kind tells whether all
    // operands are kept or just the last.
    struct CffTopKey {
        int op; // second byte + 1200 for escaped operators
        int key;
        int kind;
    };

    // Operators not listed here are skipped by parseTopDict. The escaped operator 12 30 appears as
    // 1230, out of reach of the one-byte operators.
    constexpr CffTopKey kCffTopKeys[] = {
        { 0, kCffVersion, kCffKindSingle },
        { 1, kCffNotice, kCffKindSingle },
        { 2, kCffFullName, kCffKindSingle },
        { 3, kCffFamilyName, kCffKindSingle },
        { 4, kCffWeight, kCffKindSingle },
        { 5, kCffFontBBox, kCffKindArray },
        { 13, kCffUniqueID, kCffKindSingle },
        { 14, kCffXUID, kCffKindSingle },
        { 15, kCffCharset, kCffKindSingle },
        { 16, kCffEncoding, kCffKindSingle },
        { 17, kCffCharStrings, kCffKindSingle },
        { 18, kCffPrivate, kCffKindArray },
        { 1200, kCffCopyright, kCffKindSingle },
        { 1201, kCffIsFixedPitch, kCffKindSingle },
        { 1202, kCffItalicAngle, kCffKindSingle },
        { 1203, kCffUnderlinePosition, kCffKindSingle },
        { 1204, kCffUnderlineThickness, kCffKindSingle },
        { 1205, kCffPaintType, kCffKindSingle },
        { 1206, kCffCharstringType, kCffKindSingle },
        { 1207, kCffFontMatrix, kCffKindArray },
        { 1208, kCffStrokeWidth, kCffKindSingle },
        { 1220, kCffSyntheticBase, kCffKindSingle },
        { 1221, kCffPostScript, kCffKindSingle },
        { 1222, kCffBaseFontName, kCffKindSingle },
        { 1223, kCffBaseFontBlend, kCffKindArray },
        { 1230, kCffROS, kCffKindArray },
        { 1231, kCffCIDFontVersion, kCffKindSingle },
        { 1232, kCffCIDFontRevision, kCffKindSingle },
        { 1233, kCffCIDFontType, kCffKindSingle },
        { 1234, kCffCIDCount, kCffKindSingle },
        { 1235, kCffUIDBase, kCffKindSingle },
        { 1236, kCffFDArray, kCffKindSingle },
        { 1237, kCffFDSelect, kCffKindSingle },
        { 1238, kCffFontName, kCffKindSingle },
    };

    const CffTopKey* cffFindTopKey(int op)
    {
        for (const CffTopKey& k : kCffTopKeys) {
            if (k.op == op)
                return &k;
        }
        return nullptr;
    }

    // Reads n bytes at pos of the table, refusing anything past its end.
    bool cffReadIn(std::istream& in, uint64_t base, uint32_t tableSize, uint64_t pos, uint64_t n,
        std::vector<uint8_t>& out)
    {
        // Comparing n with the bytes left avoids the sum pos + n, which could overflow; the first
        // test keeps the subtraction from wrapping.
        if (pos > tableSize || n > tableSize - pos)
            return false;
        return fsReadAt(in, base + pos, n, out);
    }

} // namespace

// Reads the count and offsets of an INDEX but not its data. On success, out.end is the position
// just after the INDEX, where the caller can go on reading. After a failure out may be partly
// filled.
bool fsReadCffIndex(std::istream& in, uint64_t base, uint32_t tableSize, uint64_t pos,
    FS_CffIndexBounds& out)
{
    std::vector<uint8_t> b;
    if (!cffReadIn(in, base, tableSize, pos, 2, b))
        return false;
    out = FS_CffIndexBounds();
    out.count = readBE16(b.data());
    if (out.count == 0) {
        // An empty INDEX consists of its two count bytes alone. The single offset 1 keeps the rule
        // that there are count + 1 offsets.
        out.offsets.assign(1, 1);
        out.dataStart = pos + 2;
        out.end = pos + 2;
        return true;
    }
    if (!cffReadIn(in, base, tableSize, pos + 2, 1, b))
        return false;
    unsigned offSize = b[0];
    if (offSize < 1 || offSize > 4)
        return false;
    // There is one offset more than there are entries, the last marking the end of the data. Three
    // entries with 2-byte offsets take (3 + 1) * 2 = 8 bytes.
    uint64_t arrayBytes = uint64_t(out.count + 1) * offSize;
    if (!cffReadIn(in, base, tableSize, pos + 3, arrayBytes, b))
        return false;
    out.offsets.resize(out.count + 1);
    for (uint32_t i = 0; i <= out.count; ++i) {
        uint32_t v = 0;
        for (unsigned k = 0; k < offSize; ++k)
            v = (v << 8) | b[i * offSize + k];
        // Offsets count from 1 and may not decrease, so the difference of two neighbours is a
        // valid entry length.
        if ((i == 0 && v != 1) || (i > 0 && v < out.offsets[i - 1]))
            return false;
        out.offsets[i] = v;
    }
    out.dataStart = pos + 3 + arrayBytes;
    // Offsets 1, 4, 9 describe entries of 3 and 5 bytes, which is 9 - 1 = 8 bytes of data.
    uint64_t dataBytes = uint64_t(out.offsets[out.count]) - 1;
    if (out.dataStart > tableSize || dataBytes > tableSize - out.dataStart)
        return false;
    out.end = out.dataStart + dataBytes;
    return true;
}

// Binary search, so the ranges must ascend and not overlap. In a range with first 10, last 14 and
// base 100, key 12 gives 100 + 2 = 102.
uint16_t fsCffLookupRange(const std::vector<FS_CffRange>& ranges, uint16_t key, uint16_t fallback)
{
    int lo = 0;
    int hi = static_cast<int>(ranges.size()) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const FS_CffRange& r = ranges[size_t(mid)];
        if (key > r.last)
            lo = mid + 1;
        else if (key < r.first)
            hi = mid - 1;
        else
            return uint16_t(r.base + (key - r.first));
    }
    return fallback;
}

// Expects a newly made object, since strings and Top DICT values are added to what is there. After
// a failure the parts read so far remain.
bool FS_CffData::read(std::istream& in, uint64_t tableOffset, uint32_t length)
{
    std::vector<uint8_t> b;
    // The header: major version 1 only; its hdrSize says where the Name
    // INDEX starts.
    if (!cffReadIn(in, tableOffset, length, 0, 4, b) || b[0] != 1 || b[2] < 4)
        return false;
    FS_CffIndexBounds names;
    if (!fsReadCffIndex(in, tableOffset, length, b[2], names))
        return false;
    FS_CffIndexBounds top;
    // Only the first Top DICT is used, even if the table holds several fonts.
    if (!fsReadCffIndex(in, tableOffset, length, names.end, top) || top.count == 0)
        return false;
    std::vector<uint8_t> dict;
    if (!cffReadIn(in, tableOffset, length, top.entryStart(0), top.entryLength(0), dict)
        || !parseTopDict(dict))
        return false;

    FS_CffIndexBounds stringIndex;
    if (!fsReadCffIndex(in, tableOffset, length, top.end, stringIndex))
        return false;
    if (stringIndex.count > 0) {
        std::vector<uint8_t> data;
        if (!cffReadIn(in, tableOffset, length, stringIndex.dataStart,
                stringIndex.end - stringIndex.dataStart, data))
            return false;
        strings_.reserve(stringIndex.count);
        for (uint32_t k = 0; k < stringIndex.count; ++k) {
            // An index of empty strings has no data: no pointer into it then.
            const uint64_t length = stringIndex.entryLength(k);
            if (length == 0) {
                strings_.emplace_back();
                continue;
            }
            // Offsets count from 1, hence the subtraction to reach the entry's first byte.
            const char* s = reinterpret_cast<const char*>(data.data()) + (stringIndex.offsets[k] - 1);
            strings_.emplace_back(s, length);
        }
    }

    if (!readEncoding(in, tableOffset, length))
        return false;
    return readCharset(in, tableOffset, length);
}

bool FS_CffData::parseTopDict(const std::vector<uint8_t>& dict)
{
    return fsWalkCffDict(dict.data(), dict.size(),
        [this](int op, const std::vector<FS_CffOperand>& operands) {
            const CffTopKey* key = cffFindTopKey(op);
            // A key without operands keeps no value: it reads as absent.
            if (!key || operands.empty())
                return;
            // Surplus operands before the last one of a single value are dropped. An operator that
            // comes again replaces the earlier value.
            if (key->kind == kCffKindArray)
                topDict_[key->key] = operands;
            else
                topDict_[key->key] = { operands.back() };
            if (key->key == kCffROS) {
                // ROS needs registry, ordering and supplement; a shorter
                // one leaves the font name-keyed.
                if (operands.size() >= 3) {
                    // The String INDEX is not read yet at this point, so registry and ordering are
                    // kept as string ids.
                    cidKeyed_ = true;
                    registrySID_ = uint16_t(operands[0].intValue());
                    orderingSID_ = uint16_t(operands[1].intValue());
                    supplement_ = operands[2].intValue();
                } else {
                    topDict_.erase(kCffROS);
                }
            }
        });
}

// An absent key reads as 0, which is also the format's default for the encoding and charset
// offsets. A caller that must tell absent from 0 has to look in topDict_, as readCharset does for
// the CharStrings.
int32_t FS_CffData::topInt(int key) const
{
    auto it = topDict_.find(key);
    return it == topDict_.end() || it->second.empty() ? 0 : it->second.back().intValue();
}

bool FS_CffData::readEncoding(std::istream& in, uint64_t base, uint32_t length)
{
    int32_t offset = topInt(kCffEncoding);
    // Offsets 0 and 1 name predefined encodings that have no data in the table; encodingCodes_
    // then stays empty.
    if (offset == 0 || offset == 1)
        return true;
    if (offset < 0)
        return false;
    std::vector<uint8_t> b;
    if (!cffReadIn(in, base, length, uint64_t(offset), 2, b))
        return false;
    uint8_t format = b[0];
    uint8_t count = b[1];
    // The high bit of the format only announces supplements, so it is masked off. Format 0 stores
    // one byte per code, a range format two bytes per range.
    uint64_t need = (format & 0x7F) == 0 ? count : uint64_t(count) * 2;
    if (!cffReadIn(in, base, length, uint64_t(offset) + 2, need, b))
        return false;
    if ((format & 0x7F) == 0) {
        encodingCodes_.assign(b.begin(), b.end());
        return true;
    }
    for (uint8_t i = 0; i < count; ++i) {
        unsigned first = b[size_t(i) * 2];
        unsigned nLeft = b[size_t(i) * 2 + 1];
        // A range with first 65 and nLeft 2 yields 65, 66 and 67. The counter is wider than a byte
        // so that a range ending at 255 still terminates.
        for (unsigned c = first; c <= first + nLeft; ++c)
            encodingCodes_.push_back(uint8_t(c));
    }
    return true;
}

bool FS_CffData::readCharset(std::istream& in, uint64_t base, uint32_t length)
{
    int32_t charsetOffset = topInt(kCffCharset);
    // Offsets 0 to 2 name predefined charsets. Nothing is loaded for them, and glyphCount_ is not
    // set either.
    if (charsetOffset >= 0 && charsetOffset <= 2)
        return true;
    if (charsetOffset < 0 || topDict_.count(kCffCharStrings) == 0)
        return false;
    int32_t charStrings = topInt(kCffCharStrings);
    std::vector<uint8_t> b;
    // The CharStrings INDEX has one entry per glyph, so its two count bytes give the glyph count.
    if (charStrings < 0 || !cffReadIn(in, base, length, uint64_t(charStrings), 2, b))
        return false;
    glyphCount_ = readBE16(b.data());
    uint32_t nGlyphs = glyphCount_;

    uint64_t pos = uint64_t(charsetOffset);
    if (!cffReadIn(in, base, length, pos, 1, b))
        return false;
    uint8_t format = b[0];
    ++pos;
    if (format > 2)
        return false;
    // Glyph 0 is implied and not listed in a charset, so a font with a single glyph has nothing
    // more to read.
    if (nGlyphs <= 1)
        return true;
    // The charset's bytes, at most what the glyph count can need.
    uint64_t most = format == 0 ? uint64_t(nGlyphs - 1) * 2
                                : uint64_t(nGlyphs - 1) * (format == 1 ? 3 : 4);
    // The format byte was read just before pos, so pos cannot exceed length. One range can cover
    // many glyphs, so the charset may be shorter than the worst case and end near the table's end;
    // hence the smaller of both sizes is read.
    uint64_t avail = length - pos;
    if (!cffReadIn(in, base, length, pos, std::min(most, avail), b))
        return false;
    FS_DataReader r(b);
    if (format == 0) {
        charsetCodes_.reserve(nGlyphs - 1);
        while (charsetCodes_.size() + 1 < nGlyphs) {
            uint16_t sid = r.u16();
            if (!r.ok())
                return false;
            charsetCodes_.push_back(sid);
        }
        return true;
    }
    uint32_t covered = 0;
    // covered counts the glyphs described so far, without glyph 0. A first range with first 34 and
    // nLeft 2 ties codes 34..36 to glyphs 1..3 and raises covered to 3.
    while (covered + 1 < nGlyphs) {
        uint16_t first = r.u16();
        uint32_t nLeft = format == 1 ? r.u8() : r.u16();
        if (!r.ok())
            return false;
        codeToGlyph_.push_back({ first, uint16_t(first + nLeft), uint16_t(covered + 1) });
        // These ranges are made in ascending glyph order, so they need no sorting for the binary
        // search.
        glyphToCode_.push_back({ uint16_t(covered + 1), uint16_t(covered + 1 + nLeft), first });
        covered += nLeft + 1;
    }
    // Fonts list their ranges in glyph order, so the codes need not ascend
    // (Cantarell's do not); the look-up from code to glyph searches them
    // sorted by code, so that every code the charset names is found.
    std::stable_sort(codeToGlyph_.begin(), codeToGlyph_.end(),
        [](const FS_CffRange& a, const FS_CffRange& b) { return a.first < b.first; });
    return true;
}

// Ids below 391 are the format's standard strings, so id 391 is the first of the font's own. Id 0
// and ids past the end give null. A pointer into strings_ is valid only while this object lives
// unchanged.
const char* FS_CffData::getString(uint16_t sid) const
{
    if (sid == 0)
        return nullptr;
    if (sid < 391)
        return kCffStandardStrings[sid];
    size_t k = size_t(sid) - 391;
    return k < strings_.size() ? strings_[k].c_str() : nullptr;
}

// The code is a string id in a name-keyed font and a CID in a CID-keyed one. Glyph 0 and glyphs
// the charset does not cover give 0.
uint16_t FS_CffData::getGlyphCode(uint16_t glyph) const
{
    if (glyph == 0)
        return 0;
    if (glyph <= charsetCodes_.size())
        return charsetCodes_[glyph - 1u];
    return fsCffLookupRange(glyphToCode_, glyph, 0);
}

// The list is in glyph order, not code order, so it is searched from the front; element k belongs
// to glyph k + 1. An unknown code gives 0xFFFF, which stays distinct from glyph 0.
uint16_t FS_CffData::findGlyphID(uint16_t code) const
{
    auto it = std::find(charsetCodes_.begin(), charsetCodes_.end(), code);
    if (it != charsetCodes_.end())
        return uint16_t(it - charsetCodes_.begin() + 1);
    return fsCffLookupRange(codeToGlyph_, code, 0xFFFF);
}

} // namespace KwFontService_NS
