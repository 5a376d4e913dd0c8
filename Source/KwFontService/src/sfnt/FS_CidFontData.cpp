/*
 * Turns the listed glyphs of a CFF table into Type 1 charstrings numbered by CID, along with the
 * Private DICTs and subroutines they need. fsCollectCIDFontData walks the table's INDEXes, maps
 * each CID to a glyph and each glyph to a Font DICT, then decodes, converts and encodes one
 * charstring after another. Positions passed between the functions count from the start of the
 * table, and offset is added only when the stream is read. The result is built in a local object,
 * so the caller's is replaced only on success.
 */
#include "sfnt/FS_CidFontData.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_StreamRead.h"
#include "sfnt/FS_Type2ToType1.h"

#include <istream>

namespace KwFontService_NS {

namespace {

bool cidDataRead(std::istream& in, uint64_t offset, uint32_t length, uint64_t pos, uint64_t n,
    std::vector<uint8_t>& out)
{
    // Testing pos first keeps length - pos from wrapping, and pos + n is never formed, so a huge n
    // cannot overflow. With length 100 and pos 90, n = 20 fails because only 10 bytes are left.
    return pos <= length && n <= length - pos && fsReadAt(in, offset + pos, n, out);
}

// The last operand of a Top DICT key as a table position; -1 when the
// key is absent, 0 or negative.
int64_t cidDataTopOffset(const FS_CffData& cff, int key)
{
    auto it = cff.topDict().find(key);
    if (it == cff.topDict().end() || it->second.empty())
        return -1;
    int32_t v = it->second.back().intValue();
    // Position 0 holds the table's header, so 0 can stand for an absent key.
    return v > 0 ? v : -1;
}

// Reads the Private DICT of size bytes at pos and, when it names
// local subroutines and wantSubrs is set, those.
bool cidDataPrivate(std::istream& in, uint64_t offset, uint32_t length, int64_t size, int64_t pos,
    FS_CffPrivate& priv, FS_CffSubrs* subrs)
{
    std::vector<uint8_t> bytes;
    if (size <= 0 || pos < 0
        || !cidDataRead(in, offset, length, uint64_t(pos), uint64_t(size), bytes)
        || !fsParseCffPrivate(bytes, priv))
        return false;
    // The Subrs operand counts from the start of the Private DICT, not of the table, hence pos +
    // at below. With a null subrs it is not looked at here, not even for its sign.
    int32_t at = priv.intValue(kCffSubrs);
    if (!subrs || at == 0)
        return true;
    if (at < 0)
        return false;
    return fsReadCffSubrs(in, offset, length, uint64_t(pos) + uint64_t(at), *subrs);
}

// Where one Font DICT's Private DICT lies, and its local subroutines once a glyph has needed them.
// A privateAt of -1 means the Font DICT names no Private DICT. subrsRead is set even when there
// turn out to be none, so the lookup runs once.
struct CidDataFD {
    int64_t privateSize = 0;
    int64_t privateAt = -1;
    bool subrsRead = false;
    FS_CffSubrs subrs;
};

// The Private operands (size, offset) of every Font DICT of the
// FDArray INDEX at pos.
bool cidDataFDArray(
    std::istream& in, uint64_t offset, uint32_t length, uint64_t pos, std::vector<CidDataFD>& fds)
{
    FS_CffIndexBounds index;
    std::vector<uint8_t> data;
    if (!fsReadCffIndex(in, offset, length, pos, index) || index.count == 0
        || !cidDataRead(in, offset, length, index.dataStart, index.end - index.dataStart, data))
        return false;
    fds.resize(index.count);
    for (uint32_t k = 0; k < index.count; ++k) {
        CidDataFD& fd = fds[k];
        // INDEX offsets count from 1, so 1 is taken off to address data.
        if (!fsWalkCffDict(data.data() + (index.offsets[k] - 1), index.entryLength(k),
                [&fd](int op, const std::vector<FS_CffOperand>& operands) {
                    // Operator 18 is Private, with the size before the offset: operands 40 2000
                    // mean 40 bytes at 2000. A DICT without it keeps the defaults of CidDataFD.
                    if (op == 18 && operands.size() >= 2) {
                        fd.privateSize = operands[operands.size() - 2].intValue();
                        fd.privateAt = operands.back().intValue();
                    }
                }))
            return false;
    }
    return true;
}

} // namespace

// Binary search, so the ranges must ascend without overlap; both ends of a range are inclusive.
// For glyph 12 in 0-4, 5-9, 10-20 the middle range ends too early, lo becomes 2 and the third
// range matches. An empty list starts with hi at -1 and gives fallback at once, which is why the
// indices are signed.
uint8_t fsFindFD(const std::vector<FS_FDSelectRange>& ranges, uint16_t glyph, uint8_t fallback)
{
    int lo = 0, hi = int(ranges.size()) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const FS_FDSelectRange& r = ranges[size_t(mid)];
        if (r.last < glyph)
            lo = mid + 1;
        else if (r.first <= glyph)
            return r.fd;
        else
            hi = mid - 1;
    }
    return fallback;
}

bool fsReadCffSubrs(
    std::istream& in, uint64_t offset, uint32_t length, uint64_t pos, FS_CffSubrs& out)
{
    FS_CffIndexBounds index;
    if (!fsReadCffIndex(in, offset, length, pos, index))
        return false;
    out = FS_CffSubrs();
    // An empty INDEX is valid and leaves out with no subroutines.
    if (index.count == 0)
        return true;
    if (!cidDataRead(in, offset, length, index.dataStart, index.end - index.dataStart, out.data))
        return false;
    // Rebases the offsets from 1 to 0 so that they index out.data directly: 1, 5, 12 become 0, 4,
    // 11.
    out.offsets.resize(index.offsets.size());
    for (size_t i = 0; i < index.offsets.size(); ++i)
        out.offsets[i] = index.offsets[i] - 1;
    return true;
}

bool fsReadFDSelect(std::istream& in, uint64_t offset, uint32_t length, uint64_t pos,
    uint32_t glyphCount, std::vector<FS_FDSelectRange>& out)
{
    std::vector<uint8_t> b;
    if (!cidDataRead(in, offset, length, pos, 1, b))
        return false;
    out.clear();
    // Format 0 stores one byte per glyph; each becomes a range of a single glyph, so fsFindFD
    // serves both formats.
    if (b[0] == 0) {
        if (!cidDataRead(in, offset, length, pos + 1, glyphCount, b))
            return false;
        out.reserve(glyphCount);
        for (uint32_t g = 0; g < glyphCount; ++g)
            out.push_back(FS_FDSelectRange { uint16_t(g), uint16_t(g), b[g] });
        return true;
    }
    if (b[0] != 3 || !cidDataRead(in, offset, length, pos + 1, 4, b))
        return false;
    uint32_t nRanges = uint32_t(b[0]) << 8 | b[1];
    // Format 3 has three bytes per range, a first glyph and an FD, then a two-byte sentinel glyph;
    // the + 2 takes in that sentinel.
    if (nRanges == 0 || !cidDataRead(in, offset, length, pos + 3, uint64_t(nRanges) * 3 + 2, b))
        return false;
    out.reserve(nRanges);
    for (uint32_t r = 0; r < nRanges; ++r) {
        uint32_t first = uint32_t(b[r * 3]) << 8 | b[r * 3 + 1];
        // A range ends just before the next one's first glyph, and the last just before the
        // sentinel. Firsts 0 and 5 with sentinel 9 give 0-4 and 5-8. Refusing a step backwards
        // keeps the list sorted for fsFindFD, and an empty range is dropped because next - 1 would
        // fall before first.
        uint32_t next = uint32_t(b[r * 3 + 3]) << 8 | b[r * 3 + 4];
        if (next < first)
            return false;
        if (next > first)
            out.push_back(FS_FDSelectRange { uint16_t(first), uint16_t(next - 1), b[r * 3 + 2] });
    }
    return true;
}

bool fsCollectCIDFontData(std::istream& in, uint64_t offset, uint32_t length, const FS_CffData& cff,
    const std::vector<unsigned short>& glyphs, FS_CidFontData& out)
{
    std::vector<uint8_t> header;
    FS_CffIndexBounds names, top, strings, charStrings;
    FS_CffSubrs global;
    // These four INDEXes lie back to back after the header, whose third byte is its size, so each
    // is found from the end of the one before. The strings are read only to reach the global
    // subroutines.
    if (!cidDataRead(in, offset, length, 0, 4, header)
        || !fsReadCffIndex(in, offset, length, header[2], names)
        || !fsReadCffIndex(in, offset, length, names.end, top)
        || !fsReadCffIndex(in, offset, length, top.end, strings)
        || !fsReadCffSubrs(in, offset, length, strings.end, global))
        return false;
    int64_t charStringsAt = cidDataTopOffset(cff, kCffCharStrings);
    if (charStringsAt < 0
        || !fsReadCffIndex(in, offset, length, uint64_t(charStringsAt), charStrings))
        return false;

    // The CIDs' glyphs, each checked against the charstrings. CID i is the
    // i-th listed entry, as the caller's CMap expects: an entry 0 or
    // 0xFFFF (no glyph) keeps its CID and draws .notdef, so that the CIDs
    // after it do not shift.
    std::vector<uint16_t> cidGlyphs { 0 };
    cidGlyphs.reserve(glyphs.size() + 1);
    // A list of 5, 0xFFFF, 7 gives the glyphs 0, 5, 0, 7, so CID 3 is glyph 7.
    for (unsigned short g : glyphs)
        cidGlyphs.push_back(g == 0xFFFF ? 0 : g);
    for (uint16_t g : cidGlyphs) {
        if (g >= charStrings.count)
            return false;
    }

    FS_CidFontData data;
    std::vector<CidDataFD> fds;
    std::vector<FS_FDSelectRange> fdSelect;
    if (cff.isCIDKeyed()) {
        int64_t fdSelectAt = cidDataTopOffset(cff, kCffFDSelect);
        int64_t fdArrayAt = cidDataTopOffset(cff, kCffFDArray);
        if (fdSelectAt < 0 || fdArrayAt < 0
            || !fsReadFDSelect(
                in, offset, length, uint64_t(fdSelectAt), charStrings.count, fdSelect)
            || !cidDataFDArray(in, offset, length, uint64_t(fdArrayAt), fds))
            return false;
        // privates and fds share their index, the FD number. Null is passed for the subroutines
        // below because they are read only when a glyph first selects the Font DICT.
        data.privates.resize(fds.size());
        for (size_t k = 0; k < fds.size(); ++k) {
            // A Font DICT without Private keeps an empty one.
            if (fds[k].privateAt >= 0
                && !cidDataPrivate(in, offset, length, fds[k].privateSize, fds[k].privateAt,
                    data.privates[k], nullptr))
                return false;
        }
    } else {
        // A name-keyed font has a single Private DICT, named in the Top DICT; it is treated as
        // Font DICT 0 for every glyph.
        auto it = cff.topDict().find(kCffPrivate);
        if (it == cff.topDict().end() || it->second.size() < 2)
            return false;
        fds.resize(1);
        fds[0].privateSize = it->second[it->second.size() - 2].intValue();
        fds[0].privateAt = it->second.back().intValue();
        data.privates.resize(1);
        if (!cidDataPrivate(in, offset, length, fds[0].privateSize, fds[0].privateAt,
                data.privates[0], &fds[0].subrs))
            return false;
        fds[0].subrsRead = true;
    }

    // One subroutine list serves all the glyphs, so it is set up before the first conversion.
    fsType1FixedSubrs(data.subrs);
    FS_CharStringConverter converter;
    std::vector<uint8_t> program;
    std::vector<FS_CsToken> type2, type1;
    data.fds.reserve(cidGlyphs.size());
    data.charStringStarts.reserve(cidGlyphs.size() + 1);
    for (uint16_t g : cidGlyphs) {
        // 255 marks a glyph that no range covers; in a font with 4 Font DICTs, say, the test below
        // then rejects the table.
        uint8_t fd = cff.isCIDKeyed() ? fsFindFD(fdSelect, g, 255) : 0;
        if (fd >= fds.size())
            return false;
        CidDataFD& f = fds[fd];
        if (!f.subrsRead) {
            int32_t at = data.privates[fd].intValue(kCffSubrs);
            if (f.privateAt >= 0 && at != 0
                && (at < 0
                    || !fsReadCffSubrs(
                        in, offset, length, uint64_t(f.privateAt) + uint64_t(at), f.subrs)))
                return false;
            f.subrsRead = true;
        }
        if (!fsReadAt(in, offset + charStrings.entryStart(g), charStrings.entryLength(g), program))
            return false;
        type2.clear();
        type1.clear();
        // Counters start afresh for each glyph, while the token lists are only cleared so that
        // their memory is reused.
        FS_Type2Counters counters;
        if (!fsDecodeType2CharString(program, global, f.subrs, type2, counters))
            return false;
        // Must come before convert, since neighbouring glyphs may use different Font DICTs.
        converter.setPrivate(data.privates[fd]);
        if (!converter.convert(type2, type1, data.subrs))
            return false;
        data.fds.push_back(fd);
        // Taken before the charstring is appended, so it is where this one begins.
        data.charStringStarts.push_back(uint32_t(data.charStrings.size()));
        fsEncodeType1CharString(type1, data.charStrings);
    }
    // The closing entry gives the last charstring an end: lengths 10 and 7 yield starts 0, 10, 17.
    data.charStringStarts.push_back(uint32_t(data.charStrings.size()));
    out = std::move(data);
    return true;
}

} // namespace KwFontService_NS
