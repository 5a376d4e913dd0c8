#pragma once

#include "sfnt/FS_CffDict.h"

#include <KwFontService/FS_BaseFont.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace KwFontService_NS {

// Every key k with first <= k <= last maps to base + (k - first).
struct FS_CffRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t base = 0;
};

// Key ids under which Top DICT entries are kept.
enum FS_CffKey : int {
    kCffVersion = 58,
    kCffNotice,
    kCffCopyright,
    kCffFullName,
    kCffFamilyName,
    kCffWeight,
    kCffIsFixedPitch,
    kCffItalicAngle,
    kCffUnderlinePosition,
    kCffUnderlineThickness,
    kCffPaintType,
    kCffCharstringType,
    kCffFontMatrix,
    kCffUniqueID,
    kCffFontBBox,
    kCffStrokeWidth,
    kCffXUID,
    kCffCharset,
    kCffEncoding,
    kCffCharStrings,
    kCffPrivate,
    kCffSyntheticBase,
    kCffPostScript,
    kCffBaseFontName,
    kCffBaseFontBlend,
    kCffROS,
    kCffCIDFontVersion,
    kCffCIDFontRevision,
    kCffCIDFontType,
    kCffCIDCount,
    kCffUIDBase,
    kCffFDArray,
    kCffFDSelect,
    kCffFontName, // 91
};

// The CID charset that FS_FontInfo::getGlyphIDfromCID asks: the code (CID,
// or SID in a name-keyed font) of a glyph and back.
class CffCharset {
public:
    virtual ~CffCharset() = default;
    virtual uint16_t getGlyphCode(uint16_t glyph) const = 0;
    virtual uint16_t findGlyphID(uint16_t code) const = 0;
};

// What the font object answers from a face's 'CFF ' table: the Top DICT,
// the strings, the ROS of a CID-keyed font, the font's own Encoding and the
// charset in both directions. Outlines, subroutines and Private DICTs are
// not read here.
class FS_CffData final : public CffCharset {
public:
    // Reads the table of length bytes that starts at tableOffset of the
    // font file. Every INDEX, offset and count is checked against the
    // table before it is used; false for a table that is damaged or not
    // understood (the face then fails to load).
    bool read(std::istream& in, uint64_t tableOffset, uint32_t length);

    bool isCIDKeyed() const { return cidKeyed_; }
    uint16_t registrySID() const { return registrySID_; }
    uint16_t orderingSID() const { return orderingSID_; }
    int32_t supplement() const { return supplement_; }

    // The string of a string id: the predefined strings for 1 to 390, the
    // font's String INDEX from 391. Null for id 0 and for an id past the
    // font's strings.
    const char* getString(uint16_t sid) const;
    // The charset code (SID, or CID in a CID-keyed font) of a glyph; 0 for
    // glyph 0 and for a glyph the charset does not cover.
    uint16_t getGlyphCode(uint16_t glyph) const override;
    // The glyph whose charset code it is; 0xFFFF when none.
    uint16_t findGlyphID(uint16_t code) const override;

    // Top DICT entries by key id; a key the font does not give is absent.
    // Arrays keep every operand, single values their last one.
    const std::map<int, std::vector<FS_CffOperand>>& topDict() const { return topDict_; }
    // The integer value of a single-value key (the last operand), 0 when
    // absent.
    int32_t topInt(int key) const;

    const std::vector<std::string>& strings() const { return strings_; }
    const std::vector<uint8_t>& encodingCodes() const { return encodingCodes_; }
    uint32_t glyphCount() const { return glyphCount_; }

private:
    bool parseTopDict(const std::vector<uint8_t>& dict);
    bool readEncoding(std::istream& in, uint64_t base, uint32_t length);
    bool readCharset(std::istream& in, uint64_t base, uint32_t length);

    bool cidKeyed_ = false;
    uint16_t registrySID_ = 0;
    uint16_t orderingSID_ = 0;
    int32_t supplement_ = 0;
    std::vector<std::string> strings_;
    std::vector<uint8_t> encodingCodes_;
    std::vector<uint16_t> charsetCodes_;
    std::vector<FS_CffRange> codeToGlyph_;
    std::vector<FS_CffRange> glyphToCode_;
    std::map<int, std::vector<FS_CffOperand>> topDict_;
    uint32_t glyphCount_ = 0;
};

// Binary search over ranges that ascend; the default when none holds key.
uint16_t fsCffLookupRange(const std::vector<FS_CffRange>& ranges, uint16_t key, uint16_t fallback);

// Reads the INDEX that starts at pos of a table of tableSize bytes at base
// in the file. False when its header, offsets or data pass the table's end,
// its OffSize is not 1 to 4, or its offsets do not start at 1 and ascend.
bool fsReadCffIndex(std::istream& in, uint64_t base, uint32_t tableSize, uint64_t pos,
    FS_CffIndexBounds& out);

} // namespace KwFontService_NS
