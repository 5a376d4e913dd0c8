#pragma once

#include "sfnt/FS_StreamRead.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

namespace KwFontService_NS {

struct FS_TableEntry;

// The character maps of one sfnt face: at most one subtable of each
// supported format (0, 2, 4, 12 and the variation sequences of 14), read
// from the records of the 'cmap' table. Glyph 0xFFFF means "no glyph".
class FS_CmapTable {
public:
    // Reads the 'cmap' table (null entry: the table is absent). The first
    // acceptable record of each format wins; Macintosh records are taken
    // only while macRecordsAllowed is set, and when the first pass finds no
    // usable subtable the flag is set and the records are passed again.
    bool read(std::istream& in, const FS_TableEntry* entry, bool& macRecordsAllowed,
        FS_TableError& err);

    // Subtable readers; the stream is positioned at the subtable start.
    bool readFormat0(std::istream& in, FS_TableError& err);
    bool readFormat2(std::istream& in, FS_TableError& err);
    bool readFormat4(std::istream& in, FS_TableError& err);
    bool readFormat12(std::istream& in, FS_TableError& err);
    bool readFormat14(std::istream& in, FS_TableError& err);

    // True when a format 4, 12, 2 or 0 subtable is loaded.
    bool hasSubtable() const;
    bool hasVariationSelector() const { return f14_.loaded; }
    uint32_t embeddableCount() const { return embeddableCount_; }

    // A code point in the code space of the preferred subtable (symbol area
    // of Windows symbol fonts, CJK code pages of encodings 2 to 5).
    int convertCode(int c) const;
    // The glyph of a code point, 0xFFFF when none. Glyph 0 from formats 4
    // and 12 counts as none unless useZeroGlyphId is set.
    uint16_t lookup(int c, bool useZeroGlyphId) const;
    // The glyph of a variation sequence from the format 14 data; a base
    // listed as default answers lookup(base).
    uint16_t variationSequence(int base, int selector, bool useZeroGlyphId) const;

    // Which subtable formats are loaded (for tests and diagnostics).
    bool hasFormat(int format) const;

private:
    struct Source {
        int platformID = 0;
        int encodingID = 0;
        bool loaded = false;
    };
    struct SubHeader {
        uint16_t firstCode = 0;
        uint16_t entryCount = 0;
        int16_t idDelta = 0;
        int16_t rangeIndex = 0;
    };
    struct Format0 : Source {
        std::vector<uint8_t> glyphIds; // 256 entries, or empty
    };
    struct Format2 : Source {
        uint16_t length = 0;
        std::map<int, SubHeader> subHeaders;
        std::vector<uint16_t> glyphIndexArray;
    };
    struct Format4 : Source {
        uint16_t length = 0;
        uint16_t segCount = 0;
        std::vector<uint8_t> data; // everything after the 14-byte header
    };
    struct Format12 : Source {
        uint32_t length = 0;
        uint32_t nGroups = 0;
        std::vector<uint8_t> groups; // nGroups records of 12 bytes
    };
    struct Format14 : Source {
        uint32_t length = 0;
        uint32_t numVarSelectorRecords = 0;
        std::vector<uint8_t> data; // the subtable from byte 10 on
    };

    bool passRecords(std::istream& in, uint32_t tableOffset, const std::vector<uint8_t>& records,
        bool macRecordsAllowed, int& lastUnsupported, FS_TableError& err);
    const Source* preferred(bool& symbolArea) const;
    uint16_t lookupFormat4(int c) const;
    void countCharacters(uint32_t count);

    Format0 f0_;
    Format2 f2_;
    Format4 f4_;
    Format12 f12_;
    Format14 f14_;
    uint32_t embeddableCount_ = 0;
};

} // namespace KwFontService_NS
