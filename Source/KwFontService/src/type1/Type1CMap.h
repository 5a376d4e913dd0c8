#pragma once

#include <KwFontService/FS_BaseFont.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KwFontService_NS {

// Code -> glyph name of one encoding.
using T1_EncodingMap = std::map<uint8_t, std::string>;

// The single-byte codes that a Type 1 or CFF font hands out for text. A
// code is 16 bits: the high byte the encoding number (0 the font's own
// encoding, 1 and up for glyphs the font's encoding had no room for), the
// low byte the code within it; code 0 means "no glyph". Codes, once given,
// never change, and every map keeps the first value entered for a key.
//
// Not thread-safe: one font must not be asked for codes from two threads
// at once.
class Type1CMap {
public:
    Type1CMap() = default;
    virtual ~Type1CMap();

    Type1CMap(const Type1CMap&) = delete;
    Type1CMap& operator=(const Type1CMap&) = delete;

    std::optional<uint16_t> findCode(int32_t unicode) const;
    std::optional<uint16_t> findGlyphCode(uint16_t glyph) const;
    // The glyphs given a code whose low byte is one of the values (the
    // one-byte codes of a simple font's text, whatever their encoding), in
    // ascending order; values of 256 and more match nothing.
    std::vector<unsigned short> glyphsOfCodeBytes(const std::vector<unsigned short>& values) const;
    // The first character given the code, when the code was handed out for
    // a character.
    std::optional<int32_t> findCodeCharacter(uint16_t code) const;
    // Records the pair unless the value has a code already; answers code.
    uint16_t setCode(int32_t unicode, uint16_t code);
    uint16_t setGlyphCode(uint16_t glyph, uint16_t code);
    // Enters code -> name in the encoding (an existing code keeps its name)
    // and appends the pair to the encoding's list in any case.
    void addToEncoding(uint8_t encoding, uint8_t code, const char* glyphName);
    // A new code for the value: nextCode, moved past codes with a low byte
    // 0, entered in its encoding under the name. The caller raises nextCode
    // before the call.
    uint16_t newCode(int32_t unicode, const char* glyphName);
    uint16_t newGlyphCode(uint16_t glyph, const char* glyphName);

    // The encoding's (code, name) pairs in the order entered, or null; owned
    // by this object.
    const std::vector<FS_Type1CMapEntry>* getType1CMapArray(uint8_t encoding) const;
    const T1_EncodingMap* getEncodingMap(uint8_t encoding) const;
    // False when the encoding has no pair at index (a negative index
    // included).
    bool getType1CMapPair(uint8_t encoding, int32_t index, uint8_t& code,
                          std::string& glyphName) const;
    // The name given to the code; for encoding 0 a code never given keeps
    // its StandardEncoding name.
    bool getType1GlyphName(uint8_t encoding, uint8_t code, std::string& glyphName) const;

    int32_t nextCode() const { return nextCode_; }
    void setNextCode(int32_t value) { nextCode_ = value; }

private:
    uint16_t takeNextCode(const char* glyphName);

    // The last code handed out; callers raise it before asking for one.
    int32_t nextCode_ = 159;
    std::map<int32_t, uint16_t> unicodeToCode_;
    std::map<uint16_t, int32_t> codeToUnicode_;
    std::map<uint16_t, uint16_t> glyphToCode_;
    std::map<uint8_t, T1_EncodingMap> encodingMaps_;
    std::map<uint8_t, std::vector<FS_Type1CMapEntry>> encodingVectors_;
};

} // namespace KwFontService_NS
