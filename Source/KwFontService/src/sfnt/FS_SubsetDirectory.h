#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

namespace KwFontService_NS {

class FS_TTGlyphMap;

// One table record exactly as in a table directory: tag, checkSum, offset,
// length (16 bytes, big-endian).
using FS_TableRecord = std::array<uint8_t, 16>;
// Tables chosen for one written font, by tag in ascending order.
using FS_TableSelection = std::map<uint32_t, FS_TableRecord>;

// The copy of a face's offset table and table directory from which subset,
// Type 42 and table-restricted fonts are written. Glyph ids are kept: the
// glyphs left out get empty outlines, so every table but 'glyf' and 'loca'
// is copied unchanged with its source checksum.
//
// The writers change numTables and, on first use, read the source 'loca';
// two writes for the same face must not run at the same time.
class FS_SubsetDirectory {
public:
    // offsetTable: the 12 stored bytes; records: numTables * 16 stored
    // bytes (offsets absolute). The first record of a repeated tag is kept.
    FS_SubsetDirectory(const std::vector<uint8_t>& offsetTable, const std::vector<uint8_t>& records);

    // 'head' indexToLocFormat: 1 for long offsets, anything else short.
    void setIndexToLocFormat(int format) { indexToLocFormat_ = format; }

    // Chooses the tables: those of the 0-terminated tag list that the font
    // has, plus 'loca', 'glyf' and 'CFF ' when present; with no list every
    // table. False when the face has no 'CFF ' and lacks 'loca' or 'glyf',
    // or its 'loca' cannot be read.
    bool selectTables(std::istream& in, const uint32_t* tags, FS_TableSelection& selection);

    // The subset font of the glyphs (and glyph 0 and every component) with
    // the selected tables. False, with the output in an undefined state,
    // when the font has no 'glyf' or 'loca', or its data cannot be read.
    bool writeSubsetFont(std::istream& in, const std::vector<unsigned short>& glyphs,
        std::ostream& out, FS_TableSelection& selection);

    // The Type 42 form: the selected tables of the Type 42 list plus an
    // empty 'gdir' record; each glyph's outline goes to the map's stream
    // for the glyph.
    bool writeType42Font(std::istream& in, const std::vector<unsigned short>& glyphs,
        std::ostream& out, FS_TTGlyphMap& map, FS_TableSelection& selection);

    // The selected tables, unchanged, as a stand-alone font.
    bool writeTables(std::istream& in, std::ostream& out, const FS_TableSelection& selection);

    // Offset of a glyph's data into 'glyf'; glyphs beyond 'loca' answer the
    // 'glyf' length.
    uint32_t locaOffset(uint32_t glyph) const;

private:
    struct Span {
        uint32_t begin = 0;
        uint32_t length = 0;
    };
    bool findRecord(uint32_t tag, uint32_t& offset, uint32_t& length) const;
    Span glyphSpan(uint32_t glyph) const;
    // Reads a glyph's data; false when it lies outside 'glyf' or the file
    // cannot deliver it.
    bool readGlyph(std::istream& in, Span span, std::vector<uint8_t>& bytes) const;
    // The glyph set: the requested glyphs, glyph 0 and every component.
    // False when the font has no 'glyf' or 'loca'.
    bool collectGlyphs(std::istream& in, const std::vector<unsigned short>& glyphs,
        std::vector<bool>& set);
    void setNumTables(size_t n);

    std::vector<uint8_t> offsetTable_;
    std::map<uint32_t, FS_TableRecord> records_;
    std::vector<uint8_t> locaData_;
    bool locaRead_ = false;
    int indexToLocFormat_ = 0;
};

// The table lists of the writers, each ended by 0.
extern const uint32_t kFsEmbedTables[];
extern const uint32_t kFsEmbedTablesWithCmap[];
extern const uint32_t kFsType42Tables[];

} // namespace KwFontService_NS
