#include "sfnt/FS_CffSubset.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_CffData.h"
#include "sfnt/FS_StreamRead.h"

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
            e = CffSubsetEntry();
            start = pos;
        }
        return true;
    }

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
        if (items.empty())
            return out;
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

    bool cffSubsetReadRaw(std::istream& in, uint64_t base, uint32_t length, uint64_t from,
        uint64_t to, std::string& out)
    {
        std::vector<uint8_t> b;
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
            if (pos + nGlyphs > length || !fsReadAt(in, base + pos, nGlyphs, b))
                return false;
            fds = b;
            return true;
        }
        if (b[0] != 3 || pos + 2 > length || !fsReadAt(in, base + pos, 2, b))
            return false;
        uint32_t nRanges = uint32_t(b[0]) << 8 | b[1];
        uint64_t need = uint64_t(nRanges) * 3 + 2;
        if (nRanges == 0 || pos + 2 + need > length || !fsReadAt(in, base + pos + 2, need, b))
            return false;
        fds.assign(nGlyphs, 0);
        for (uint32_t r = 0; r < nRanges; ++r) {
            uint32_t first = uint32_t(b[r * 3]) << 8 | b[r * 3 + 1];
            uint32_t next = uint32_t(b[r * 3 + 3]) << 8 | b[r * 3 + 4]; // the sentinel last
            if ((r == 0 && first != 0) || next < first)
                return false;
            for (uint32_t g = first; g < next && g < nGlyphs; ++g)
                fds[g] = b[r * 3 + 2];
        }
        return true;
    }

    // A Private DICT with its local Subrs placed right after it: the Subrs
    // operand becomes the DICT's own length.
    bool cffSubsetPrivate(std::istream& in, uint64_t base, uint32_t length, int64_t size,
        int64_t offset, std::string& out, size_t& dictSize)
    {
        if (size < 0 || offset < 0 || uint64_t(offset) + uint64_t(size) > length)
            return false;
        std::vector<uint8_t> bytes;
        if (!fsReadAt(in, base + uint64_t(offset), uint64_t(size), bytes))
            return false;
        std::vector<CffSubsetEntry> dict;
        if (!cffSubsetParseDict(bytes, dict))
            return false;
        std::string priv;
        size_t subrsAt = std::string::npos;
        int64_t subrsOffset = 0;
        for (const CffSubsetEntry& e : dict) {
            if (e.op == 19 && !e.operands.empty()) {
                subrsOffset = e.operands.back().intValue();
                subrsAt = priv.size() + 1;
                priv += cffSubsetInt32(0) + cffSubsetOperator(19);
            } else if (e.op != 19) {
                priv += e.bytes;
            }
        }
        dictSize = priv.size();
        if (subrsAt == std::string::npos) {
            out += priv;
            return true;
        }
        cffSubsetPut32At(priv, subrsAt, uint32_t(priv.size()));
        FS_CffIndexBounds subrs;
        if (subrsOffset < 0
            || !fsReadCffIndex(in, base, length, uint64_t(offset + subrsOffset), subrs))
            return false;
        out += priv;
        return cffSubsetReadRaw(
            in, base, length, uint64_t(offset + subrsOffset), subrs.end, out);
    }

    // The kept glyphs: glyph ids in CID order, with their CIDs.
    void cffSubsetCollect(const FS_CffData& cff, uint32_t nGlyphs,
        const std::vector<unsigned short>& glyphs, std::vector<uint16_t>& cids,
        std::map<uint16_t, uint16_t>& cidToGlyph)
    {
        for (unsigned short v : glyphs) {
            if (v == 0 || cidToGlyph.count(v))
                continue;
            uint16_t g = cff.findGlyphID(v);
            if (g == 0xFFFF) {
                if (v == 0xFFFF)
                    continue;
                g = v;
            }
            // A glyph id past the font's glyphs has no charstring.
            if (g >= nGlyphs)
                continue;
            cidToGlyph.emplace(v, g);
            cids.push_back(v);
        }
        std::sort(cids.begin(), cids.end());
    }

    std::string cffSubsetCharset(const std::vector<uint16_t>& cids)
    {
        std::vector<std::pair<uint16_t, uint32_t>> runs; // first, nLeft
        for (uint16_t c : cids) {
            if (!runs.empty() && uint32_t(runs.back().first) + runs.back().second + 1 == c)
                ++runs.back().second;
            else
                runs.emplace_back(c, 0);
        }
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
    in.clear();
    in.seekg(std::streamoff(offset), std::ios::beg);
    if (!in)
        return false;
    return out.rdbuf()->copyStream(in, int64_t(length)) == int64_t(length);
}

bool fsWriteCffCidSubset(std::istream& in, uint64_t base, uint32_t length,
    const FS_CffData& cff, const std::vector<unsigned short>& glyphs,
    KwCommonNS::KwMemStream& out)
{
    std::vector<uint8_t> header;
    if (length < 4 || !fsReadAt(in, base, 4, header))
        return false;
    FS_CffIndexBounds names, top, strings, gsubrs;
    if (!fsReadCffIndex(in, base, length, header[2], names)
        || !fsReadCffIndex(in, base, length, names.end, top) || top.count == 0
        || !fsReadCffIndex(in, base, length, top.end, strings)
        || !fsReadCffIndex(in, base, length, strings.end, gsubrs))
        return false;
    std::vector<uint8_t> topBytes;
    std::vector<CffSubsetEntry> topDict;
    if (!fsReadAt(in, base + top.entryStart(0), top.entryLength(0), topBytes)
        || !cffSubsetParseDict(topBytes, topDict))
        return false;
    const CffSubsetEntry* charStringsEntry = cffSubsetFind(topDict, 17);
    const CffSubsetEntry* fdArrayEntry = cffSubsetFind(topDict, 1236);
    const CffSubsetEntry* fdSelectEntry = cffSubsetFind(topDict, 1237);
    if (!charStringsEntry || !fdArrayEntry || !fdSelectEntry || charStringsEntry->operands.empty()
        || fdArrayEntry->operands.empty() || fdSelectEntry->operands.empty())
        return false;

    FS_CffIndexBounds charStrings, fdArray;
    int64_t charStringsAt = charStringsEntry->operands.back().intValue();
    int64_t fdArrayAt = fdArrayEntry->operands.back().intValue();
    if (charStringsAt < 0 || fdArrayAt < 0
        || !fsReadCffIndex(in, base, length, uint64_t(charStringsAt), charStrings)
        || !fsReadCffIndex(in, base, length, uint64_t(fdArrayAt), fdArray)
        || charStrings.count == 0 || fdArray.count == 0 || fdArray.count > 256)
        return false;
    std::vector<uint8_t> fds;
    if (!cffSubsetReadFDSelect(in, base, length, fdSelectEntry->operands.back().intValue(),
            charStrings.count, fds))
        return false;
    for (uint8_t fd : fds) {
        if (fd >= fdArray.count)
            return false;
    }

    std::vector<uint16_t> cids;
    std::map<uint16_t, uint16_t> cidToGlyph;
    cffSubsetCollect(cff, charStrings.count, glyphs, cids, cidToGlyph);

    // Top DICT: the four offsets become five-byte integers patched below;
    // a font without a charset entry gets one.
    std::string topOut;
    std::map<int, size_t> patch; // operator -> position of its value in topOut
    for (const CffSubsetEntry& e : topDict) {
        if (e.op == 15 || e.op == 17 || e.op == 1236 || e.op == 1237) {
            patch[e.op] = topOut.size() + 1;
            topOut += cffSubsetInt32(0) + cffSubsetOperator(e.op);
        } else {
            topOut += e.bytes;
        }
    }
    if (!patch.count(15)) {
        patch[15] = topOut.size() + 1;
        topOut += cffSubsetInt32(0) + cffSubsetOperator(15);
    }

    std::string s("\x01\x00\x04\x03", 4);
    if (!cffSubsetReadRaw(in, base, length, header[2], names.end, s))
        return false;
    size_t topStart = s.size() + cffSubsetIndex({ topOut }).size() - topOut.size();
    s += cffSubsetIndex({ topOut });
    if (!cffSubsetReadRaw(in, base, length, top.end, gsubrs.end, s))
        return false;

    cffSubsetPut32At(s, topStart + patch[15], uint32_t(s.size()));
    s += cffSubsetCharset(cids);

    // FDSelect, format 3, in subset glyph ids.
    cffSubsetPut32At(s, topStart + patch[1237], uint32_t(s.size()));
    std::vector<std::pair<uint16_t, uint8_t>> ranges { { 0, fds[0] } };
    for (size_t i = 0; i < cids.size(); ++i) {
        uint8_t fd = fds[cidToGlyph[cids[i]]];
        if (fd != ranges.back().second)
            ranges.emplace_back(uint16_t(i + 1), fd);
    }
    s.push_back(char(3));
    cffSubsetPut16(s, uint32_t(ranges.size()));
    for (auto [first, fd] : ranges) {
        cffSubsetPut16(s, first);
        s.push_back(char(fd));
    }
    cffSubsetPut16(s, uint32_t(cids.size() + 1));

    // CharStrings: glyph 0, then the kept glyphs in CID order.
    cffSubsetPut32At(s, topStart + patch[17], uint32_t(s.size()));
    std::vector<std::string> programs;
    programs.reserve(cids.size() + 1);
    std::vector<uint16_t> kept { 0 };
    for (uint16_t c : cids)
        kept.push_back(cidToGlyph[c]);
    for (uint16_t g : kept) {
        std::string program;
        if (!cffSubsetReadRaw(in, base, length, charStrings.entryStart(g),
                charStrings.entryStart(g) + charStrings.entryLength(g), program))
            return false;
        programs.push_back(std::move(program));
    }
    s += cffSubsetIndex(programs);
    programs.clear();

    // FDArray: every Font DICT, its Private operands as five-byte
    // integers; the Private DICTs and their Subrs follow, back to back.
    std::vector<std::string> fontDicts;
    std::vector<std::pair<int64_t, int64_t>> privates; // size, offset in the font
    std::vector<size_t> privateAt;                     // value position in the Font DICT
    for (uint32_t k = 0; k < fdArray.count; ++k) {
        std::vector<uint8_t> bytes;
        std::vector<CffSubsetEntry> dict;
        if (!fsReadAt(in, base + fdArray.entryStart(k), fdArray.entryLength(k), bytes)
            || !cffSubsetParseDict(bytes, dict))
            return false;
        std::string d;
        size_t at = std::string::npos;
        std::pair<int64_t, int64_t> priv { -1, -1 };
        for (const CffSubsetEntry& e : dict) {
            if (e.op == 18 && e.operands.size() >= 2) {
                priv = { e.operands[e.operands.size() - 2].intValue(),
                    e.operands.back().intValue() };
                at = d.size() + 6;
                d += cffSubsetInt32(0) + cffSubsetInt32(0) + cffSubsetOperator(18);
            } else {
                d += e.bytes;
            }
        }
        fontDicts.push_back(std::move(d));
        privates.push_back(priv);
        privateAt.push_back(at);
    }
    size_t fdArrayStart = s.size();
    cffSubsetPut32At(s, topStart + patch[1236], uint32_t(fdArrayStart));
    std::string fdIndex = cffSubsetIndex(fontDicts);
    size_t fdDataStart = fdArrayStart + fdIndex.size();
    for (const std::string& d : fontDicts)
        fdDataStart -= d.size();
    s += fdIndex;
    size_t dictPos = fdDataStart;
    for (uint32_t k = 0; k < fdArray.count; ++k) {
        if (privateAt[k] != std::string::npos) {
            size_t before = s.size();
            size_t privSize = 0;
            if (!cffSubsetPrivate(
                    in, base, length, privates[k].first, privates[k].second, s, privSize))
                return false;
            // Font DICTs of a damaged font that share one large Private
            // block cannot multiply the output beyond the table limit.
            if (s.size() > FS_Limits::kMaxTableBytes)
                return false;
            size_t v = dictPos + privateAt[k];
            cffSubsetPut32At(s, v - 5, uint32_t(privSize));
            cffSubsetPut32At(s, v, uint32_t(before));
        }
        dictPos += fontDicts[k].size();
    }
    out.writeStr(s);
    return true;
}

} // namespace KwFontService_NS
