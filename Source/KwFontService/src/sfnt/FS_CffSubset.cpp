/*
 * Builds a smaller CFF table that holds the outlines of chosen glyphs, either CID-keyed with the
 * glyphs renumbered or name-keyed with the glyph ids unchanged. Both writers load the font through
 * CffSubsetSource, read charstrings and Private DICTs, have the subroutines reduced, and then
 * append part after part to one string. A part's offset is known only when the string reaches it,
 * so the DICTs are laid out first with fixed-size placeholders, and a patch map tells where each
 * offset goes. The output stream is written once at the very end, so a writer that returns false
 * has added nothing to it.
 */
#include "sfnt/FS_CffSubset.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubrSubset.h"
#include "sfnt/FS_CidFontData.h"
#include "sfnt/FS_StreamRead.h"
#include "type1/T1_GlyphTables.h"

#include <algorithm>
#include <istream>
#include <map>
#include <string>

namespace KwFontService_NS {

namespace {

    // One DICT of the font, walked operator by operator.
    struct CffSubsetEntry {
        int op = 0; // second byte + 1200 for escaped operators
        std::vector<FS_CffOperand> operands;
        std::string bytes; // the operands and the operator as stored
    };

    // Splits a DICT into entries that keep both the decoded operands and the stored bytes, so that
    // an entry that needs no new offset can be copied unchanged. Operands at the end that no
    // operator follows are dropped. When it returns false, out may already hold the entries read
    // so far.
    bool cffSubsetParseDict(const std::vector<uint8_t>& dict, std::vector<CffSubsetEntry>& out)
    {
        size_t pos = 0;
        CffSubsetEntry e;
        size_t start = 0;
        while (pos < dict.size()) {
            uint8_t b0 = dict[pos];
            if (b0 >= 28) {
                if (e.operands.size() >= FS_Limits::kMaxCffDictOperands)
                    return false;
                FS_CffOperand v;
                if (!fsReadCffOperand(dict.data(), dict.size(), pos, v))
                    return false;
                e.operands.push_back(v);
                continue;
            }
            e.op = b0;
            ++pos;
            if (b0 == 12) {
                if (pos >= dict.size())
                    return false;
                e.op = 1200 + dict[pos++];
            }
            e.bytes.assign(reinterpret_cast<const char*>(dict.data()) + start, pos - start);
            out.push_back(std::move(e));
            // The moved-from entry is replaced, so that the next operator starts without operands.
            e = CffSubsetEntry();
            start = pos;
        }
        return true;
    }

    // The first entry with the operator wins. The pointer leads into dict and holds only while
    // that vector is not changed.
    const CffSubsetEntry* cffSubsetFind(const std::vector<CffSubsetEntry>& dict, int op)
    {
        for (const CffSubsetEntry& e : dict) {
            if (e.op == op)
                return &e;
        }
        return nullptr;
    }

    void cffSubsetPut16(std::string& s, uint32_t v)
    {
        s.push_back(char((v >> 8) & 0xFF));
        s.push_back(char(v & 0xFF));
    }

    // Overwrites four bytes that must already exist in s, high byte first; the string does not
    // grow.
    void cffSubsetPut32At(std::string& s, size_t at, uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            s[at + size_t(k)] = char((v >> (24 - 8 * k)) & 0xFF);
    }

    // The bytes of an operator.
    std::string cffSubsetOperator(int op)
    {
        std::string s;
        if (op >= 1200) {
            s.push_back(char(12));
            s.push_back(char(op - 1200));
        } else {
            s.push_back(char(op));
        }
        return s;
    }

    // The form with lead byte 29 takes five bytes for every value, small ones too. That lets a
    // placeholder of 0 be patched later without moving anything behind it. The value itself starts
    // at byte 1.
    std::string cffSubsetInt32(uint32_t v)
    {
        std::string s(1, char(29));
        s.resize(5);
        cffSubsetPut32At(s, 1, v);
        return s;
    }

    // An INDEX of the items, with the smallest OffSize that holds them.
    std::string cffSubsetIndex(const std::vector<std::string>& items)
    {
        std::string out;
        cffSubsetPut16(out, uint32_t(items.size()));
        // An empty INDEX is just its two count bytes, without OffSize or offsets.
        if (items.empty())
            return out;
        // Offsets count from 1, so the last and largest one is the data size plus 1, and that
        // decides OffSize. Items of 3 and 2 bytes give total 6, OffSize 1 and the offsets 1, 4, 6.
        uint64_t total = 1;
        for (const std::string& s : items)
            total += s.size();
        unsigned offSize = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : total <= 0xFFFFFF ? 3 : 4;
        out.push_back(char(offSize));
        uint32_t off = 1;
        auto put = [&](uint32_t v) {
            for (unsigned k = offSize; k-- > 0;)
                out.push_back(char((v >> (8 * k)) & 0xFF));
        };
        put(off);
        for (const std::string& s : items)
            put(off += uint32_t(s.size()));
        for (const std::string& s : items)
            out += s;
        return out;
    }

    // Appends the bytes from (inclusive) to to (exclusive), both counted from the start of the
    // table, and keeps what out already holds.
    bool cffSubsetReadRaw(std::istream& in, uint64_t base, uint32_t length, uint64_t from,
        uint64_t to, std::string& out)
    {
        std::vector<uint8_t> b;
        // The order test comes first, since to - from would wrap around for a reversed range.
        if (to < from || to > length || !fsReadAt(in, base + from, to - from, b))
            return false;
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    }

    // The FD of every glyph, from a format 0 or format 3 FDSelect.
    bool cffSubsetReadFDSelect(std::istream& in, uint64_t base, uint32_t length, int64_t at,
        uint32_t nGlyphs, std::vector<uint8_t>& fds)
    {
        std::vector<uint8_t> b;
        if (at < 0 || uint64_t(at) >= length || !fsReadAt(in, base + uint64_t(at), 1, b))
            return false;
        uint64_t pos = uint64_t(at) + 1;
        if (b[0] == 0) {
            // Format 0 has one FD byte per glyph.
            if (pos + nGlyphs > length || !fsReadAt(in, base + pos, nGlyphs, b))
                return false;
            fds = b;
            return true;
        }
        if (b[0] != 3 || pos + 2 > length || !fsReadAt(in, base + pos, 2, b))
            return false;
        uint32_t nRanges = uint32_t(b[0]) << 8 | b[1];
        // Format 3 has three bytes per range, a first glyph and an FD, and then a two-byte
        // sentinel.
        uint64_t need = uint64_t(nRanges) * 3 + 2;
        if (nRanges == 0 || pos + 2 + need > length || !fsReadAt(in, base + pos + 2, need, b))
            return false;
        fds.assign(nGlyphs, 0);
        for (uint32_t r = 0; r < nRanges; ++r) {
            uint32_t first = uint32_t(b[r * 3]) << 8 | b[r * 3 + 1];
            // A range ends where the next one starts. Ranges starting at 0 with FD 0 and at 5 with
            // FD 1, then sentinel 9, give glyphs 0 to 4 FD 0 and glyphs 5 to 8 FD 1.
            uint32_t next = uint32_t(b[r * 3 + 3]) << 8 | b[r * 3 + 4]; // the sentinel last
            // The first range must start at glyph 0 and the starts must not descend; an empty
            // range is accepted.
            if ((r == 0 && first != 0) || next < first)
                return false;
            // A range may reach past the font's glyphs and is cut there. Glyphs behind the
            // sentinel keep the FD 0 assigned above.
            for (uint32_t g = first; g < next && g < nGlyphs; ++g)
                fds[g] = b[r * 3 + 2];
        }
        return true;
    }

    // The local subroutines named by a Private DICT of size bytes at offset:
    // none when the DICT has no Subrs entry.
    bool cffSubsetReadPrivate(std::istream& in, uint64_t base, uint32_t length, int64_t size,
        int64_t offset, std::vector<CffSubsetEntry>& dict, FS_CffSubrs& subrs)
    {
        // Signs are checked before the casts, because a negative operand would become a huge
        // unsigned offset.
        if (size < 0 || offset < 0 || uint64_t(offset) + uint64_t(size) > length)
            return false;
        std::vector<uint8_t> bytes;
        if (!fsReadAt(in, base + uint64_t(offset), uint64_t(size), bytes)
            || !cffSubsetParseDict(bytes, dict))
            return false;
        subrs = FS_CffSubrs();
        const CffSubsetEntry* e = cffSubsetFind(dict, 19);
        if (!e || e->operands.empty())
            return true;
        int64_t at = e->operands.back().intValue();
        // The Subrs operand counts from the start of the Private DICT, not from the start of the
        // table, hence offset + at.
        return at >= 0 && fsReadCffSubrs(in, base, length, uint64_t(offset + at), subrs);
    }

    // A Private DICT with its local Subrs placed right after it: the Subrs
    // operand becomes the DICT's own length; without subroutines the entry
    // is left out. Answers the DICT's size.
    size_t cffSubsetWritePrivate(
        const std::vector<CffSubsetEntry>& dict, const std::vector<std::string>& subrs, std::string& out)
    {
        std::string priv;
        size_t subrsAt = std::string::npos;
        for (const CffSubsetEntry& e : dict) {
            if (e.op != 19) {
                priv += e.bytes;
            } else if (!subrs.empty() && subrsAt == std::string::npos) {
                // Skips the lead byte 29, so this is where the four value bytes begin. Further
                // Subrs entries in the same DICT are left out.
                subrsAt = priv.size() + 1;
                priv += cffSubsetInt32(0) + cffSubsetOperator(19);
            }
        }
        // The INDEX follows the DICT directly, so its offset from the DICT's start is the DICT's
        // length. With 20 bytes of other entries, the five-byte integer and the operator make 26,
        // and 26 is what gets stored.
        if (subrsAt != std::string::npos)
            cffSubsetPut32At(priv, subrsAt, uint32_t(priv.size()));
        out += priv;
        if (subrsAt != std::string::npos)
            out += cffSubsetIndex(subrs);
        return priv.size();
    }

    // A DICT with the offsets of the listed operators written as five-byte
    // integers (Private: size and offset), each patched later; patch gets
    // the position of each operator's last value.
    std::string cffSubsetDictWithOffsets(const std::vector<CffSubsetEntry>& dict,
        const std::vector<int>& ops, std::map<int, size_t>& patch)
    {
        std::string d;
        for (const CffSubsetEntry& e : dict) {
            if (std::find(ops.begin(), ops.end(), e.op) == ops.end()) {
                d += e.bytes;
            } else if (e.op == 18) {
                // Two five-byte integers follow each other: the size value lies at +1 and the
                // offset value at +6. The offset's position is recorded, so the size is patched at
                // that position minus 5.
                patch[e.op] = d.size() + 6;
                d += cffSubsetInt32(0) + cffSubsetInt32(0) + cffSubsetOperator(18);
            } else {
                patch[e.op] = d.size() + 1;
                d += cffSubsetInt32(0) + cffSubsetOperator(e.op);
            }
        }
        return d;
    }

    // The bytes of a charset of a font of nGlyphs glyphs at pos.
    bool cffSubsetCharsetLength(std::istream& in, uint64_t base, uint32_t length, uint64_t pos,
        uint32_t nGlyphs, uint64_t& size)
    {
        std::vector<uint8_t> b;
        if (pos >= length || !fsReadAt(in, base + pos, 1, b))
            return false;
        const uint8_t format = b[0];
        if (format == 0) {
            // Glyph 0 is implied and has no entry, so 5 glyphs take 1 + 2 * 4 = 9 bytes.
            size = 1 + 2 * uint64_t(nGlyphs > 0 ? nGlyphs - 1 : 0);
            return pos + size <= length;
        }
        if (format != 1 && format != 2)
            return false;
        const uint64_t rangeSize = format == 1 ? 3 : 4;
        uint64_t at = pos + 1;
        // Formats 1 and 2 store no range count, so the ranges are read until they cover the
        // glyphs. Counting starts at 1 for the implied glyph 0, and a range covers nLeft + 1
        // glyphs. For 10 glyphs in format 1, nLeft values of 4 and 3 bring covered from 1 to 6 to
        // 10, and the size is 1 + 3 + 3 = 7.
        for (uint64_t covered = 1; covered < nGlyphs;) {
            if (at + rangeSize > length || !fsReadAt(in, base + at, rangeSize, b))
                return false;
            covered += 1 + (format == 1 ? b[2] : (uint32_t(b[2]) << 8 | b[3]));
            at += rangeSize;
        }
        size = at - pos;
        return true;
    }

    // The bytes of an Encoding at pos, its supplements included.
    bool cffSubsetEncodingLength(
        std::istream& in, uint64_t base, uint32_t length, uint64_t pos, uint64_t& size)
    {
        std::vector<uint8_t> b;
        if (pos + 2 > length || !fsReadAt(in, base + pos, 2, b))
            return false;
        // The high bit only tells that supplements follow; the format is in the other seven.
        const uint8_t format = b[0] & 0x7F;
        if (format > 1)
            return false;
        // Format 0 has one byte per code, format 1 two bytes per range.
        size = 2 + uint64_t(b[1]) * (format == 0 ? 1 : 2);
        if (b[0] & 0x80) {
            if (pos + size + 1 > length || !fsReadAt(in, base + pos + size, 1, b))
                return false;
            // A count byte and three bytes for each supplement.
            size += 1 + 3 * uint64_t(b[0]);
        }
        return pos + size <= length;
    }

    // The kept glyphs: glyph ids in CID order, with their CIDs.
    void cffSubsetCollect(const FS_CffData& cff, uint32_t nGlyphs,
        const std::vector<unsigned short>& glyphs, std::vector<uint16_t>& cids,
        std::map<uint16_t, uint16_t>& cidToGlyph)
    {
        for (unsigned short v : glyphs) {
            // Glyph 0 is left to the caller, which puts it first. A value listed twice is taken
            // once.
            if (v == 0 || cidToGlyph.count(v))
                continue;
            uint16_t g = cff.findGlyphID(v);
            if (g == 0xFFFF) {
                if (v == 0xFFFF)
                    continue;
                // A value that the charset does not know is taken as a glyph id, and it still
                // serves as the CID in the subset.
                g = v;
            }
            // A glyph id past the font's glyphs has no charstring.
            if (g >= nGlyphs)
                continue;
            cidToGlyph.emplace(v, g);
            cids.push_back(v);
        }
        // This order becomes the glyph order of the subset: the charset and the charstrings both
        // follow it, so cids[i] belongs to new glyph i + 1.
        std::sort(cids.begin(), cids.end());
    }

    // Writes the CIDs as runs of consecutive values. CIDs 3 4 5 9 become the runs (3, 2) and (9,
    // 0), stored in format 1 as 01, 00 03 02, 00 09 00. The CIDs must ascend, and glyph 0 must not
    // be among them because a charset implies it.
    std::string cffSubsetCharset(const std::vector<uint16_t>& cids)
    {
        std::vector<std::pair<uint16_t, uint32_t>> runs; // first, nLeft
        for (uint16_t c : cids) {
            // The CID that would continue the run, computed in 32 bits so that it cannot wrap past
            // 65535.
            if (!runs.empty() && uint32_t(runs.back().first) + runs.back().second + 1 == c)
                ++runs.back().second;
            else
                runs.emplace_back(c, 0);
        }
        // One run with nLeft above 255 needs the two-byte count, and the format holds for the
        // whole charset, so it then applies to each run.
        bool wide = std::any_of(runs.begin(), runs.end(), [](auto& r) { return r.second > 255; });
        std::string s(1, char(wide ? 2 : 1));
        for (auto [first, nLeft] : runs) {
            cffSubsetPut16(s, first);
            if (wide)
                cffSubsetPut16(s, nLeft);
            else
                s.push_back(char(nLeft));
        }
        if (cids.empty())
            s[0] = 0; // format 0 with no entries: glyph 0 alone
        return s;
    }

} // namespace

bool fsCopyCffRange(std::istream& in, uint64_t offset, uint64_t length,
    KwCommonNS::KwMemStream& out)
{
    // An end-of-file or failure state left by an earlier read would make the seek fail. The offset
    // counts from the start of the stream, not from a table.
    in.clear();
    in.seekg(std::streamoff(offset), std::ios::beg);
    if (!in)
        return false;
    return out.rdbuf()->copyStream(in, int64_t(length)) == int64_t(length);
}

namespace {

    // The parts of a CFF table that both subset writers start from.
    struct CffSubsetSource {
        std::vector<uint8_t> header;
        // Bounds relative to the start of the table; base is added when the data is read.
        FS_CffIndexBounds names, top, strings, charStrings;
        FS_CffSubrs global;
        std::vector<CffSubsetEntry> topDict;

        bool read(std::istream& in, uint64_t base, uint32_t length)
        {
            FS_CffIndexBounds gsubrs;
            std::vector<uint8_t> topBytes;
            // The Name, Top DICT, String and global subroutine INDEXes lie back to back, and each
            // is located by the end of the one before, so the order of these calls matters.
            // header[2] is the header's size, where the first one begins. Only the first Top DICT
            // is used.
            if (length < 4 || !fsReadAt(in, base, 4, header)
                || !fsReadCffIndex(in, base, length, header[2], names)
                || !fsReadCffIndex(in, base, length, names.end, top) || top.count == 0
                || !fsReadCffIndex(in, base, length, top.end, strings)
                || !fsReadCffSubrs(in, base, length, strings.end, global)
                || !fsReadAt(in, base + top.entryStart(0), top.entryLength(0), topBytes)
                || !cffSubsetParseDict(topBytes, topDict))
                return false;
            // CharStrings has no fixed place and is found through operator 17. At least one glyph
            // is required because both writers always keep glyph 0.
            int64_t at = offsetOf(17);
            return at >= 0 && fsReadCffIndex(in, base, length, uint64_t(at), charStrings)
                && charStrings.count > 0;
        }

        // Type 2 charstrings, the only kind the subroutine walk reads; a
        // font that declares Type 1 charstrings keeps its subroutines whole.
        bool type2() const
        {
            const CffSubsetEntry* e = cffSubsetFind(topDict, 1206);
            // A Top DICT without the entry means Type 2, the format's default.
            return !e || e->operands.empty() || e->operands.back().intValue() == 2;
        }

        // The programs may be rewritten to fit the returned subroutine lists, so the two have to
        // be written out together.
        FS_CffSubrSubset subrsFor(
            const std::vector<const FS_CffSubrs*>& locals, std::vector<FS_CffSubsetGlyph>& programs) const
        {
            return type2() ? fsSubsetCffSubrs(global, locals, programs) : fsWholeCffSubrs(global, locals);
        }

        // The last operand of a Top DICT operator; -1 when absent.
        int64_t offsetOf(int op) const
        {
            const CffSubsetEntry* e = cffSubsetFind(topDict, op);
            return e && !e->operands.empty() ? e->operands.back().intValue() : -1;
        }

        bool readProgram(std::istream& in, uint64_t base, uint32_t length, uint16_t g,
            std::string& out) const
        {
            // The glyph id must be below charStrings.count, since it indexes the offsets
            // unchecked.
            return cffSubsetReadRaw(in, base, length, charStrings.entryStart(g),
                charStrings.entryStart(g) + charStrings.entryLength(g), out);
        }

        // Header, Name INDEX, the Top DICT as given and the String INDEX;
        // topStart is where the Top DICT's data starts.
        bool writeStart(std::istream& in, uint64_t base, uint32_t length,
            const std::string& topOut, std::string& s, size_t& topStart) const
        {
            // A new four-byte header stands in for the font's own, which may be longer; copying
            // then resumes at header[2], behind the old one. The length is passed because the
            // literal contains a zero byte.
            s.assign("\x01\x00\x04\x03", 4);
            if (!cffSubsetReadRaw(in, base, length, header[2], names.end, s))
                return false;
            const std::string topIndex = cffSubsetIndex({ topOut });
            // The data of an INDEX comes last, so subtracting its one item's length from the end
            // gives the item's start. Adding a position from the patch map to topStart gives the
            // place in s.
            topStart = s.size() + topIndex.size() - topOut.size();
            s += topIndex;
            return cffSubsetReadRaw(in, base, length, top.end, strings.end, s);
        }
    };

} // namespace

// Here glyphs lists CIDs. The font must have both an FDArray and an FDSelect, otherwise the result
// is false. After the shared start and the global subroutines come the charset, FDSelect,
// CharStrings, FDArray and the Private DICTs, and the offset of each is patched just before it is
// appended.
bool fsWriteCffCidSubset(std::istream& in, uint64_t base, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs,
    KwCommonNS::KwMemStream& out)
{
    CffSubsetSource src;
    if (!src.read(in, base, length))
        return false;
    const int64_t fdArrayAt = src.offsetOf(1236);
    FS_CffIndexBounds fdArray;
    // An FDSelect stores an FD in one byte, so more than 256 Font DICTs could not be addressed.
    if (fdArrayAt < 0 || src.offsetOf(1237) < 0
        || !fsReadCffIndex(in, base, length, uint64_t(fdArrayAt), fdArray) || fdArray.count == 0
        || fdArray.count > 256)
        return false;
    std::vector<uint8_t> fds;
    if (!cffSubsetReadFDSelect(in, base, length, src.offsetOf(1237), src.charStrings.count, fds))
        return false;
    // Checked for each glyph of the font, because these numbers index fdTo below.
    for (uint8_t fd : fds) {
        if (fd >= fdArray.count)
            return false;
    }

    std::vector<uint16_t> cids;
    std::map<uint16_t, uint16_t> cidToGlyph;
    cffSubsetCollect(cff, src.charStrings.count, glyphs, cids, cidToGlyph);
    std::vector<uint16_t> kept { 0 };
    for (uint16_t c : cids)
        kept.push_back(cidToGlyph[c]);

    // Only the Font DICTs that kept glyphs select, renumbered in their
    // old order.
    std::vector<int> fdTo(fdArray.count, -1);
    // A 0 first marks an FD as used; the loop below replaces the mark by the new number. If FDs 1
    // and 3 of four are used, fdTo ends as -1 0 -1 1 and fdFrom as 1 3.
    for (uint16_t g : kept)
        fdTo[fds[g]] = 0;
    std::vector<uint32_t> fdFrom;
    for (uint32_t k = 0; k < fdArray.count; ++k) {
        if (fdTo[k] == 0) {
            fdTo[k] = int(fdFrom.size());
            fdFrom.push_back(k);
        }
    }
    struct KeptFD {
        std::vector<CffSubsetEntry> fontDict;
        std::vector<CffSubsetEntry> privateDict;
        bool hasPrivate = false;
        FS_CffSubrs subrs;
    };
    // Sized once and not grown afterwards, because locals keeps pointers to the subrs inside its
    // elements.
    std::vector<KeptFD> keptFds(fdFrom.size());
    std::vector<const FS_CffSubrs*> locals(fdFrom.size(), nullptr);
    for (size_t k = 0; k < fdFrom.size(); ++k) {
        KeptFD& fd = keptFds[k];
        std::vector<uint8_t> bytes;
        if (!fsReadAt(in, base + fdArray.entryStart(fdFrom[k]), fdArray.entryLength(fdFrom[k]), bytes)
            || !cffSubsetParseDict(bytes, fd.fontDict))
            return false;
        const CffSubsetEntry* priv = cffSubsetFind(fd.fontDict, 18);
        // An FD without a usable Private entry keeps a null pointer in locals, meaning no local
        // subroutines.
        if (priv && priv->operands.size() >= 2) {
            fd.hasPrivate = true;
            if (!cffSubsetReadPrivate(in, base, length,
                    priv->operands[priv->operands.size() - 2].intValue(),
                    priv->operands.back().intValue(), fd.privateDict, fd.subrs))
                return false;
            locals[k] = &fd.subrs;
        }
    }

    std::vector<FS_CffSubsetGlyph> programs(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        // The new FD number, as locals is indexed by new numbers too.
        programs[i].fd = uint32_t(fdTo[fds[kept[i]]]);
        if (!src.readProgram(in, base, length, kept[i], programs[i].program))
            return false;
    }
    FS_CffSubrSubset subrs = src.subrsFor(locals, programs);

    // Top DICT: the four offsets become five-byte integers patched below;
    // a font without a charset entry gets one.
    std::map<int, size_t> patch; // operator -> position of its value in topOut
    std::string topOut = cffSubsetDictWithOffsets(src.topDict, { 15, 17, 1236, 1237 }, patch);
    if (!patch.count(15)) {
        patch[15] = topOut.size() + 1;
        topOut += cffSubsetInt32(0) + cffSubsetOperator(15);
    }
    std::string s;
    size_t topStart = 0;
    if (!src.writeStart(in, base, length, topOut, s, topStart))
        return false;
    // The global subroutines must directly follow the String INDEX: no DICT entry gives their
    // offset, so a reader finds them by position alone.
    s += cffSubsetIndex(subrs.global);

    // s begins with the table's first byte, so its current size is the offset of whatever is
    // appended next.
    cffSubsetPut32At(s, topStart + patch[15], uint32_t(s.size()));
    s += cffSubsetCharset(cids);

    // FDSelect, format 3, in subset glyph ids and new FD numbers.
    cffSubsetPut32At(s, topStart + patch[1237], uint32_t(s.size()));
    // A range opens at glyph 0 and again wherever the FD changes. The FDs 0 0 1 1 0 give the
    // ranges (0, 0), (2, 1) and (4, 0), and the sentinel written after them is 5.
    std::vector<std::pair<uint16_t, uint8_t>> ranges { { 0, uint8_t(programs[0].fd) } };
    for (size_t i = 1; i < programs.size(); ++i) {
        if (programs[i].fd != ranges.back().second)
            ranges.emplace_back(uint16_t(i), uint8_t(programs[i].fd));
    }
    s.push_back(char(3));
    cffSubsetPut16(s, uint32_t(ranges.size()));
    for (auto [first, fd] : ranges) {
        cffSubsetPut16(s, first);
        s.push_back(char(fd));
    }
    cffSubsetPut16(s, uint32_t(programs.size()));

    // CharStrings: glyph 0, then the kept glyphs in CID order.
    cffSubsetPut32At(s, topStart + patch[17], uint32_t(s.size()));
    {
        std::vector<std::string> charStrings;
        charStrings.reserve(programs.size());
        // The programs are moved out, so nothing below may read them.
        for (FS_CffSubsetGlyph& g : programs)
            charStrings.push_back(std::move(g.program));
        s += cffSubsetIndex(charStrings);
    }

    // FDArray: the kept Font DICTs, their Private operands as five-byte
    // integers; the Private DICTs and their Subrs follow, back to back.
    std::vector<std::string> fontDicts;
    std::vector<size_t> privateAt; // value position in the Font DICT
    for (const KeptFD& fd : keptFds) {
        std::map<int, size_t> at;
        fontDicts.push_back(cffSubsetDictWithOffsets(fd.fontDict, { 18 }, at));
        // npos marks a Font DICT without a Private entry, for which there is nothing to write or
        // patch.
        privateAt.push_back(at.count(18) ? at[18] : std::string::npos);
    }
    size_t fdArrayStart = s.size();
    cffSubsetPut32At(s, topStart + patch[1236], uint32_t(fdArrayStart));
    std::string fdIndex = cffSubsetIndex(fontDicts);
    // The end of the FDArray INDEX minus the lengths of its items is where the first Font DICT
    // starts in s. The loop below then advances it by one DICT at a time.
    size_t dictPos = fdArrayStart + fdIndex.size();
    for (const std::string& d : fontDicts)
        dictPos -= d.size();
    s += fdIndex;
    for (size_t k = 0; k < keptFds.size(); ++k) {
        if (privateAt[k] != std::string::npos) {
            size_t before = s.size();
            size_t privSize = cffSubsetWritePrivate(keptFds[k].privateDict, subrs.locals[k], s);
            // Font DICTs of a damaged font that share one large Private
            // block cannot multiply the output beyond the table limit.
            if (s.size() > FS_Limits::kMaxTableBytes)
                return false;
            // Place of the offset value in s; the size value lies five bytes before it.
            size_t v = dictPos + privateAt[k];
            cffSubsetPut32At(s, v - 5, uint32_t(privSize));
            cffSubsetPut32At(s, v, uint32_t(before));
        }
        dictPos += fontDicts[k].size();
    }
    out.writeStr(s);
    return true;
}

// Here glyphs lists glyph ids, and ids past the font's end are ignored. The result has as many
// glyphs as the source, which is why the charset and Encoding can be copied byte for byte. A Top
// DICT without a Private entry of two operands is refused.
bool fsWriteCffNameSubset(std::istream& in, uint64_t base, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs, KwCommonNS::KwMemStream& out)
{
    CffSubsetSource src;
    if (!src.read(in, base, length))
        return false;
    const uint32_t nGlyphs = src.charStrings.count;
    const CffSubsetEntry* priv = cffSubsetFind(src.topDict, 18);
    if (!priv || priv->operands.size() < 2)
        return false;
    std::vector<CffSubsetEntry> privateDict;
    FS_CffSubrs local;
    if (!cffSubsetReadPrivate(in, base, length, priv->operands[priv->operands.size() - 2].intValue(),
            priv->operands.back().intValue(), privateDict, local))
        return false;

    // The charset and Encoding are copied: glyph ids stay, so that a
    // glyph is found by its id as well as by its name.
    const int64_t charsetAt = src.offsetOf(15);
    const int64_t encodingAt = src.offsetOf(16);
    uint64_t charsetSize = 0, encodingSize = 0;
    // Charset values 0 to 2 and Encoding values 0 and 1 name predefined tables and are no
    // positions. Such an entry, or a missing one, needs no copy and no patch.
    if ((charsetAt > 2
            && !cffSubsetCharsetLength(in, base, length, uint64_t(charsetAt), nGlyphs, charsetSize))
        || (encodingAt > 1
            && !cffSubsetEncodingLength(in, base, length, uint64_t(encodingAt), encodingSize)))
        return false;

    std::vector<bool> wanted(nGlyphs, false);
    wanted[0] = true;
    for (unsigned short g : glyphs) {
        if (g < nGlyphs)
            wanted[g] = true;
    }
    std::vector<FS_CffSubsetGlyph> programs;
    std::vector<uint16_t> kept;
    FS_CffSubrSubset subrs;
    // Glyphs composed of two others with the accent form of endchar need
    // those as well; they are found by walking the glyphs, so the walk is
    // made again when it adds any (components are plain glyphs, so twice
    // suffices in practice; the bound keeps a damaged font from looping).
    for (int pass = 0; pass < 4; ++pass) {
        // Programs are read afresh in each pass, because the pass before may have rewritten their
        // calls for a different set of subroutines.
        programs.clear();
        kept.clear();
        for (uint32_t g = 0; g < nGlyphs; ++g) {
            if (!wanted[g])
                continue;
            kept.push_back(uint16_t(g));
            programs.emplace_back();
            if (!src.readProgram(in, base, length, uint16_t(g), programs.back().program))
                return false;
        }
        subrs = src.subrsFor({ &local }, programs);
        bool added = false;
        for (uint8_t code : subrs.accentCodes) {
            // The code leads to a string id and that to a glyph. A missing one comes back as
            // 0xFFFF, which the bound below rejects.
            const uint16_t g = cff.findGlyphID(standardEncodingSID(code));
            if (g < nGlyphs && !wanted[g]) {
                wanted[g] = true;
                added = true;
            }
        }
        if (!added)
            break;
    }

    // Operators listed here get placeholders; a predefined charset or Encoding is not listed, so
    // its small number is copied as stored.
    std::vector<int> offsets { 17, 18 };
    if (charsetAt > 2)
        offsets.push_back(15);
    if (encodingAt > 1)
        offsets.push_back(16);
    std::map<int, size_t> patch;
    std::string topOut = cffSubsetDictWithOffsets(src.topDict, offsets, patch);
    std::string s;
    size_t topStart = 0;
    if (!src.writeStart(in, base, length, topOut, s, topStart))
        return false;
    s += cffSubsetIndex(subrs.global);
    if (charsetAt > 2) {
        cffSubsetPut32At(s, topStart + patch[15], uint32_t(s.size()));
        // The string ids in the charset stay valid because writeStart copies the whole String
        // INDEX.
        if (!cffSubsetReadRaw(in, base, length, uint64_t(charsetAt), uint64_t(charsetAt) + charsetSize, s))
            return false;
    }
    if (encodingAt > 1) {
        cffSubsetPut32At(s, topStart + patch[16], uint32_t(s.size()));
        if (!cffSubsetReadRaw(
                in, base, length, uint64_t(encodingAt), uint64_t(encodingAt) + encodingSize, s))
            return false;
    }

    // CharStrings: every glyph id, the ones not kept drawing nothing.
    cffSubsetPut32At(s, topStart + patch[17], uint32_t(s.size()));
    {
        // Byte 14 is endchar, a complete program that draws nothing. An id that is not kept still
        // needs an entry, or the ids behind it would shift.
        std::vector<std::string> charStrings(nGlyphs, std::string(1, char(14)));
        for (size_t i = 0; i < kept.size(); ++i)
            charStrings[kept[i]] = std::move(programs[i].program);
        s += cffSubsetIndex(charStrings);
    }
    const size_t privateStart = s.size();
    // The size is known only once the DICT has been written, so both operands are patched
    // afterwards. The local subroutines go right behind it and are not counted in the size.
    const size_t privateSize = cffSubsetWritePrivate(privateDict, subrs.locals[0], s);
    cffSubsetPut32At(s, topStart + patch[18] - 5, uint32_t(privateSize));
    cffSubsetPut32At(s, topStart + patch[18], uint32_t(privateStart));
    out.writeStr(s);
    return true;
}

} // namespace KwFontService_NS
