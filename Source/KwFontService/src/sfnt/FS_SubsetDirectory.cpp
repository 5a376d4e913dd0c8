/*
 * Writes stand-alone fonts from one face of a font file: a glyph subset, a Type 42 form whose
 * outlines go to a glyph map, or chosen tables unchanged. selectTables has to run before the glyph
 * writers, since it loads the 'loca' data that glyph lookups rest on and fills the selection they
 * lay out. The glyph writers first add components to the requested glyphs. Directory records and
 * table data are then written in the same ascending tag order, so offsets computed in the first
 * pass hold in the second. Source positions stay in records_, while numTables in the shared offset
 * table changes with each font.
 */
#include "sfnt/FS_SubsetDirectory.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_StreamRead.h"

#include <KwFontService/FS_TTGlyphMap.h>

#include <KwCommon/KwMemStream.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace KwFontService_NS {

// These lists do not name 'glyf' or 'loca', because selectTables adds both itself. The closing 0
// ends its scan.
const uint32_t kFsEmbedTables[] = { fsTag("OS/2"), fsTag("cvt "), fsTag("fpgm"), fsTag("head"),
    fsTag("hhea"), fsTag("hmtx"), fsTag("maxp"), fsTag("post"), fsTag("prep"), 0 };
const uint32_t kFsEmbedTablesWithCmap[] = { fsTag("OS/2"), fsTag("cmap"), fsTag("cvt "),
    fsTag("fpgm"), fsTag("head"), fsTag("hhea"), fsTag("hmtx"), fsTag("maxp"), fsTag("post"),
    fsTag("prep"), 0 };
const uint32_t kFsType42Tables[] = { fsTag("cvt "), fsTag("fpgm"), fsTag("head"), fsTag("hhea"),
    fsTag("hmtx"), fsTag("maxp"), fsTag("prep"), 0 };

namespace {

    constexpr uint32_t kGlyf = fsTag("glyf");
    constexpr uint32_t kLoca = fsTag("loca");
    constexpr uint32_t kCff = fsTag("CFF ");
    constexpr uint32_t kGdir = fsTag("gdir");

    // Rounds up to a multiple of 4: 188 stays 188, 190 becomes 192.
    uint32_t align4(uint64_t v)
    {
        return static_cast<uint32_t>((v + 3) & ~uint64_t(3));
    }

    // Writes the font sequentially and keeps its length, from which the
    // padding between tables is computed.
    class FontWriter {
    public:
        explicit FontWriter(std::ostream& out) : out_(out) {}

        void write(const uint8_t* p, size_t n)
        {
            out_.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
            length_ += n;
        }
        // Writes all of a memory stream, read from its start.
        void write(KwCommonNS::KwMemStream& data)
        {
            // Clearing the state lets a stream already read to its end be read again. The loop
            // tests gcount, not the stream, so the partial last chunk is written too: 5000 bytes
            // come as 4096, then 904, then 0.
            data.clear();
            data.seekg(0);
            char chunk[4096];
            while (data.read(chunk, sizeof chunk), data.gcount() > 0)
                write(reinterpret_cast<const uint8_t*>(chunk), static_cast<size_t>(data.gcount()));
        }
        void padTo4()
        {
            // Three zeros are enough: a length of 190 needs 2, and a multiple of 4 needs none.
            static const uint8_t zeros[3] = {};
            if (length_ % 4)
                write(zeros, 4 - length_ % 4);
        }
        // Copies a table of the source font; false when the source cannot
        // deliver all of it.
        bool copy(std::istream& in, uint32_t offset, uint32_t length)
        {
            std::vector<uint8_t> chunk;
            uint64_t done = 0;
            while (done < length) {
                uint64_t n = std::min<uint64_t>(length - done, FS_Limits::kReadChunkBytes);
                if (!fsReadAt(in, uint64_t(offset) + done, n, chunk))
                    return false;
                write(chunk.data(), chunk.size());
                done += n;
            }
            return true;
        }
        bool good() const { return out_.good(); }

    private:
        std::ostream& out_;
        uint64_t length_ = 0;
    };

    uint32_t recordField(const FS_TableRecord& r, int at)
    {
        return readBE32(r.data() + at);
    }

    // The sum of a font's big-endian 32-bit words, the last one padded
    // with zeros.
    uint32_t fontChecksum(const std::string& font)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(font.data());
        uint32_t sum = 0;
        size_t i = 0;
        for (; i + 4 <= font.size(); i += 4)
            sum += readBE32(p + i);
        // With 10 bytes the loop takes two words and the last 2 bytes become the high half of a
        // third. When the size is a multiple of 4 this word is 0 and changes nothing.
        uint8_t last[4] = {};
        std::copy(p + i, p + font.size(), last);
        return sum + readBE32(last);
    }

    // Sets 'head' checkSumAdjustment (bytes 8-11) of a whole font so that
    // the font's words sum to 0xB1B0AFBA: that constant minus the sum taken
    // with the field set to 0. A font whose directory names no 'head' of at
    // least 12 bytes inside the font is left as it is.
    void setCheckSumAdjustment(std::string& font)
    {
        if (font.size() < 12)
            return;
        const auto* p = reinterpret_cast<const uint8_t*>(font.data());
        const uint64_t numTables = readBE16(p + 4);
        // The size test stops the walk when numTables claims more records than the data holds; the
        // first record already needs 28 bytes.
        for (uint64_t i = 0; i < numTables && 12 + 16 * (i + 1) <= font.size(); ++i) {
            const uint8_t* rec = p + 12 + 16 * i;
            if (readBE32(rec) != fsTag("head"))
                continue;
            const uint64_t offset = readBE32(rec + 8);
            if (readBE32(rec + 12) < 12 || offset + 12 > font.size())
                return;
            auto* field = reinterpret_cast<uint8_t*>(font.data()) + offset + 8;
            writeBE32(field, 0);
            writeBE32(field, 0xB1B0AFBAu - fontChecksum(font));
            return;
        }
    }

    // Writes a font assembled in memory to out, with its checkSumAdjustment
    // made right for the tables it now holds.
    bool finishFont(std::ostringstream& whole, std::ostream& out)
    {
        if (!whole.good())
            return false;
        std::string font = std::move(whole).str();
        setCheckSumAdjustment(font);
        out.write(font.data(), static_cast<std::streamsize>(font.size()));
        return out.good();
    }

} // namespace

FS_SubsetDirectory::FS_SubsetDirectory(
    const std::vector<uint8_t>& offsetTable, const std::vector<uint8_t>& records)
    : offsetTable_(offsetTable)
{
    // Forces exactly 12 bytes, because setNumTables writes into the table by index and the writers
    // output 12 bytes from it.
    offsetTable_.resize(12);
    for (size_t i = 0; i + 16 <= records.size(); i += 16) {
        FS_TableRecord r;
        std::copy(records.begin() + long(i), records.begin() + long(i) + 16, r.begin());
        records_.emplace(readBE32(r.data()), r);
    }
}

bool FS_SubsetDirectory::findRecord(uint32_t tag, uint32_t& offset, uint32_t& length) const
{
    auto it = records_.find(tag);
    if (it == records_.end())
        return false;
    offset = recordField(it->second, 8);
    length = recordField(it->second, 12);
    return true;
}

void FS_SubsetDirectory::setNumTables(size_t n)
{
    writeBE16(&offsetTable_[4], static_cast<uint16_t>(n));
}

bool FS_SubsetDirectory::selectTables(
    std::istream& in, const uint32_t* tags, FS_TableSelection& selection)
{
    bool hasCff = records_.count(kCff) != 0;
    bool hasGlyf = records_.count(kGlyf) != 0;
    bool hasLoca = records_.count(kLoca) != 0;
    if (!hasCff && !(hasGlyf && hasLoca))
        return false;
    uint32_t locaOffset = 0, locaLength = 0;
    // 'loca' is read once and kept for later fonts. After a failed read locaRead_ stays false, so
    // the next call tries again. A CFF face without 'loca' goes on with locaData_ empty.
    if (!locaRead_ && findRecord(kLoca, locaOffset, locaLength)) {
        if (!fsReadAt(in, locaOffset, locaLength, locaData_)) {
            locaData_.clear();
            return false;
        }
        locaRead_ = true;
    }
    selection.clear();
    if (tags) {
        for (const uint32_t* t = tags; *t; ++t) {
            auto it = records_.find(*t);
            if (it != records_.end())
                selection.emplace(*t, it->second);
        }
        // Added whatever the list says, because the subset writer replaces 'glyf' and 'loca'
        // through the selection. emplace leaves a record that the list already chose alone.
        for (uint32_t t : { kLoca, kGlyf, kCff }) {
            auto it = records_.find(t);
            if (it != records_.end())
                selection.emplace(t, it->second);
        }
    } else {
        selection = records_;
    }
    setNumTables(selection.size());
    return true;
}

uint32_t FS_SubsetDirectory::locaOffset(uint32_t glyph) const
{
    glyph &= 0xFFFF;
    if (indexToLocFormat_ == 1) {
        if (uint64_t(glyph) * 4 < locaData_.size() && uint64_t(glyph) * 4 + 4 <= locaData_.size())
            return readBE32(&locaData_[size_t(glyph) * 4]);
    } else if (uint64_t(glyph) * 2 + 2 <= locaData_.size()) {
        // A short entry holds half the offset: a stored 75 means byte 150.
        return 2u * readBE16(&locaData_[size_t(glyph) * 2]);
    }
    // Past the last whole entry the answer is the end of 'glyf', so glyphs further out get an
    // empty span. Without a 'glyf' record length keeps its 0.
    uint32_t offset = 0, length = 0;
    findRecord(kGlyf, offset, length);
    return length;
}

FS_SubsetDirectory::Span FS_SubsetDirectory::glyphSpan(uint32_t glyph) const
{
    uint32_t d = locaOffset(glyph);
    // locaOffset keeps only the low 16 bits, so glyph + 1 for 0xFFFF would be read as glyph 0.
    // Using the glyph's own offset gives an empty span instead.
    uint32_t e = glyph < 0xFFFF ? locaOffset(glyph + 1) : locaOffset(glyph);
    // Decreasing offsets count as an empty glyph, since the unsigned e - d would wrap to a huge
    // length. Offsets 100 and 160 give 60 bytes from 100.
    if (e == 0 || e < d)
        return { d, 0 };
    return { d, e - d };
}

bool FS_SubsetDirectory::readGlyph(std::istream& in, Span span, std::vector<uint8_t>& bytes) const
{
    // A 'loca' entry that points outside 'glyf' marks a damaged font: its
    // data is refused rather than taken from whatever follows the table.
    uint32_t glyfOffset = 0, glyfLength = 0;
    if (!findRecord(kGlyf, glyfOffset, glyfLength) || uint64_t(span.begin) + span.length > glyfLength)
        return false;
    return fsReadAt(in, uint64_t(glyfOffset) + span.begin, span.length, bytes);
}

bool FS_SubsetDirectory::collectGlyphs(
    std::istream& in, const std::vector<unsigned short>& glyphs, std::vector<bool>& set)
{
    if (!records_.count(kGlyf) || !records_.count(kLoca))
        return false;
    set.assign(0x10000, false);
    std::vector<uint16_t> work(glyphs.rbegin(), glyphs.rend());
    work.push_back(0);
    std::vector<uint8_t> bytes;
    // The set is sorted before use, so the order of the visits is free; a
    // work list instead of recursion keeps deep component chains off the
    // stack, and the set ends reference cycles.
    while (!work.empty()) {
        uint16_t g = work.back();
        work.pop_back();
        if (g == 0xFFFF || set[g])
            continue;
        set[g] = true;
        Span s = glyphSpan(g);
        // A glyph of 10 bytes or less has no room for a component after its header. One whose data
        // cannot be read still stays in the set, so a writer tries it again when it needs the
        // outline.
        if (s.length <= 10 || !readGlyph(in, s, bytes))
            continue;
        FS_DataReader r(bytes);
        // The header starts with the contour count, which is negative for a composite glyph; the 8
        // bytes skipped next are the bounding box.
        if (r.s16() >= 0)
            continue;
        r.skip(8);
        int64_t remaining = int64_t(s.length) - 10;
        while (remaining >= 4) {
            uint16_t flags = r.u16();
            uint16_t component = r.u16();
            remaining -= 4;
            // Pushed before the flag test, so the last component, which lacks the 0x0020 bit, is
            // included too.
            work.push_back(component);
            if (!(flags & 0x0020))
                break;
            // Steps over two arguments, as words or bytes, and an optional transform of 2, 4 or 8
            // bytes. Flags 0x0029 give 4 + 2 = 6, so the next component starts 10 bytes after this
            // one.
            int skip = (flags & 0x0001) ? 4 : 2;
            if (flags & 0x0008)
                skip += 2;
            else if (flags & 0x0040)
                skip += 4;
            else if (flags & 0x0080)
                skip += 8;
            if (skip > remaining)
                break;
            remaining -= skip;
            r.skip(size_t(skip));
        }
    }
    return true;
}

bool FS_SubsetDirectory::writeSubsetFont(std::istream& in,
    const std::vector<unsigned short>& glyphs, std::ostream& out, FS_TableSelection& selection)
{
    std::vector<bool> set;
    if (!collectGlyphs(in, glyphs, set))
        return false;

    size_t entrySize = indexToLocFormat_ == 1 ? 4 : 2;
    size_t n = locaData_.size() / entrySize;
    // The new 'loca' and 'glyf' are written front to back.
    KwCommonNS::KwMemStream newLoca;
    KwCommonNS::KwMemStream newGlyf;
    std::vector<uint8_t> bytes;
    uint8_t entry[4];
    uint64_t position = 0;
    // Each source entry yields one new entry, so glyph ids and the length of 'loca' do not change.
    // A glyph left out gets the same offset as its successor, which means an empty outline. With
    // glyphs 0 and 2 kept at 40 and 60 bytes, the offsets run 0, 40, 40, 100, 100.
    for (size_t i = 0; i < n; ++i) {
        uint32_t length = 0;
        Span s;
        if (i < set.size() && set[i]) {
            s = glyphSpan(static_cast<uint32_t>(i));
            length = s.length;
        }
        if (entrySize == 4)
            writeBE32(entry, static_cast<uint32_t>(position));
        else
            writeBE16(entry, static_cast<uint16_t>(position / 2));
        newLoca.write(reinterpret_cast<const char*>(entry), static_cast<std::streamsize>(entrySize));
        if (length == 0)
            continue;
        // Spans can overlap in a damaged 'loca', so their sum may exceed the source 'glyf'; the
        // limit bounds the memory used.
        if (position + length > FS_Limits::kMaxSubsetGlyfBytes || !readGlyph(in, s, bytes))
            return false;
        newGlyf.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        position += length;
    }
    // Bytes after the last whole entry stay zero.
    for (size_t i = n * entrySize; i < locaData_.size(); ++i)
        newLoca.put('\0');

    FS_TableRecord& glyf = selection[kGlyf];
    writeBE32(glyf.data() + 4, newGlyf.rdbuf()->calcOTFTableChecksum());
    writeBE32(glyf.data() + 12, static_cast<uint32_t>(position));
    FS_TableRecord& loca = selection[kLoca];
    writeBE32(loca.data() + 4, newLoca.rdbuf()->calcOTFTableChecksum());

    setNumTables(selection.size());
    // The font is assembled in memory: its checksum, which 'head' holds,
    // is known only at the end.
    std::ostringstream whole;
    FontWriter w(whole);
    w.write(offsetTable_.data(), 12);
    // Table data starts after the directory: 11 tables give 12 + 16 * 11 = 188. A 10-byte table
    // there puts the next one at 200, which padTo4 matches below.
    uint64_t offset = 12 + 16 * uint64_t(selection.size());
    for (auto& [tag, rec] : selection) {
        writeBE32(rec.data() + 8, static_cast<uint32_t>(offset));
        w.write(rec.data(), 16);
        offset = align4(offset + recordField(rec, 12));
    }
    for (const auto& [tag, rec] : selection) {
        w.padTo4();
        if (tag == kGlyf) {
            w.write(newGlyf);
        } else if (tag == kLoca) {
            w.write(newLoca);
        } else {
            // The selection's offset field now holds the position in the new font, so the source
            // position has to come from records_.
            const FS_TableRecord& src = records_.at(tag);
            if (!w.copy(in, recordField(src, 8), recordField(src, 12)))
                return false;
        }
    }
    return finishFont(whole, out);
}

bool FS_SubsetDirectory::writeType42Font(std::istream& in,
    const std::vector<unsigned short>& glyphs, std::ostream& out, FS_TTGlyphMap& map,
    FS_TableSelection& selection)
{
    std::vector<bool> set;
    if (!collectGlyphs(in, glyphs, set))
        return false;

    auto isType42Table = [](uint32_t tag) {
        for (const uint32_t* t = kFsType42Tables; *t; ++t) {
            if (*t == tag)
                return true;
        }
        return false;
    };
    size_t count = 0;
    for (const auto& [tag, rec] : selection)
        count += isType42Table(tag);
    setNumTables(count + 1);

    FontWriter w(out);
    w.write(offsetTable_.data(), 12);
    // The extra record is 'gdir': with all seven Type 42 tables the data starts at 12 + 16 * 8 =
    // 140.
    uint64_t offset = 12 + 16 * uint64_t(count + 1);
    bool gdirWritten = false;
    for (auto& [tag, rec] : selection) {
        if (!isType42Table(tag))
            continue;
        // Directory records go in ascending tag order, so 'gdir' is placed before the first larger
        // tag, between 'fpgm' and 'head' when both are there. Its checksum, offset and length stay
        // 0.
        if (!gdirWritten && tag > kGdir) {
            FS_TableRecord gdir {};
            writeBE32(gdir.data(), kGdir);
            w.write(gdir.data(), 16);
            gdirWritten = true;
        }
        writeBE32(rec.data() + 8, static_cast<uint32_t>(offset));
        w.write(rec.data(), 16);
        offset = align4(offset + recordField(rec, 12));
    }
    // Reached when no copied table sorts after 'gdir'.
    if (!gdirWritten) {
        FS_TableRecord gdir {};
        writeBE32(gdir.data(), kGdir);
        w.write(gdir.data(), 16);
    }
    std::vector<uint8_t> bytes;
    for (const auto& [tag, rec] : selection) {
        if (tag == kGlyf) {
            for (uint32_t g = 0; g < set.size(); ++g) {
                if (!set[g])
                    continue;
                Span s = glyphSpan(g);
                if (s.length == 0)
                    continue;
                if (!readGlyph(in, s, bytes))
                    return false;
                KwCommonNS::KwMemStream& glyphOut = map.getGlyphStream(static_cast<uint16_t>(g));
                glyphOut.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
            }
        } else if (isType42Table(tag)) {
            const FS_TableRecord& src = records_.at(tag);
            if (!w.copy(in, recordField(src, 8), recordField(src, 12)))
                return false;
            // Padding after each table keeps the data in step with the aligned offsets already
            // written to the directory.
            w.padTo4();
        }
    }
    return w.good();
}

bool FS_SubsetDirectory::writeTables(
    std::istream& in, std::ostream& out, const FS_TableSelection& selection)
{
    setNumTables(selection.size());
    std::ostringstream whole;
    FontWriter w(whole);
    w.write(offsetTable_.data(), 12);
    uint64_t offset = 12 + 16 * uint64_t(selection.size());
    for (const auto& [tag, rec] : selection) {
        // The new offset goes into a copy, because the loop below still needs the source offset
        // from the selection.
        FS_TableRecord copy = rec;
        writeBE32(copy.data() + 8, static_cast<uint32_t>(offset));
        w.write(copy.data(), 16);
        offset = align4(offset + recordField(rec, 12));
    }
    for (const auto& [tag, rec] : selection) {
        w.padTo4();
        if (!w.copy(in, recordField(rec, 8), recordField(rec, 12)))
            return false;
    }
    // Unchanged tables still need a new checkSumAdjustment, as the rewritten directory is part of
    // the font's sum.
    return finishFont(whole, out);
}

} // namespace KwFontService_NS
