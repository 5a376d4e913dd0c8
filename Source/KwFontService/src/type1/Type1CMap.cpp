/*
 * Keeps the codes handed out for characters and glyphs, with look-ups between them and a table of
 * names for each encoding. A new code passes through takeNextCode(), which enters its name in the
 * encoding, and then into the character or glyph map. The maps are filled with emplace(), which
 * never overwrites, so a recorded code stays as it is.
 */
#include "Type1CMap.h"

#include "T1_GlyphTables.h"

namespace KwFontService_NS {

Type1CMap::~Type1CMap() = default;

std::optional<uint16_t> Type1CMap::findCode(int32_t unicode) const
{
    const auto it = unicodeToCode_.find(unicode);
    if (it == unicodeToCode_.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint16_t> Type1CMap::findGlyphCode(uint16_t glyph) const
{
    const auto it = glyphToCode_.find(glyph);
    if (it == glyphToCode_.end())
        return std::nullopt;
    return it->second;
}

std::vector<unsigned short> Type1CMap::glyphsOfCodeBytes(const std::vector<unsigned short>& values) const
{
    bool byte[256] = {};
    for (unsigned short v : values) {
        if (v < 256)
            byte[v] = true;
    }
    // The map is ordered by glyph, so the result is ascending without a sort. Asked for 0x41, both
    // 0x0041 and 0x0141 match.
    std::vector<unsigned short> glyphs;
    for (const auto& [glyph, code] : glyphToCode_) {
        if (byte[code & 0xFF])
            glyphs.push_back(glyph);
    }
    return glyphs;
}

std::optional<int32_t> Type1CMap::findCodeCharacter(uint16_t code) const
{
    const auto it = codeToUnicode_.find(code);
    if (it == codeToUnicode_.end())
        return std::nullopt;
    return it->second;
}

uint16_t Type1CMap::setCode(int32_t unicode, uint16_t code)
{
    // The reverse entry is made only for a newly recorded character, so a refused pair leaves no
    // trace. Code 0 is remembered for the character but leads back to none.
    if (unicodeToCode_.emplace(unicode, code).second && code != 0)
        codeToUnicode_.emplace(code, unicode);
    return code;
}

uint16_t Type1CMap::setGlyphCode(uint16_t glyph, uint16_t code)
{
    glyphToCode_.emplace(glyph, code);
    return code;
}

void Type1CMap::addToEncoding(uint8_t encoding, uint8_t code, const char* glyphName)
{
    const std::string name(glyphName ? glyphName : "");
    encodingMaps_[encoding].emplace(code, name);
    encodingVectors_[encoding].emplace_back(code, name);
}

uint16_t Type1CMap::takeNextCode(const char* glyphName)
{
    // A low byte 0 is never handed out: code 0 of an encoding means "no
    // glyph" to the callers.
    if (nextCode_ % 256 == 0)
        ++nextCode_;
    // 160 gives encoding 0, byte 0xA0; 256 was moved to 257 above and gives encoding 1, byte 1.
    // nextCode_ is not raised afterwards, so a second call without setNextCode() gives the same
    // code again.
    const auto code = static_cast<uint16_t>(static_cast<uint32_t>(nextCode_) & 0xFFFFu);
    addToEncoding(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), glyphName);
    return code;
}

uint16_t Type1CMap::newCode(int32_t unicode, const char* glyphName)
{
    return setCode(unicode, takeNextCode(glyphName));
}

uint16_t Type1CMap::newGlyphCode(uint16_t glyph, const char* glyphName)
{
    return setGlyphCode(glyph, takeNextCode(glyphName));
}

const std::vector<FS_Type1CMapEntry>* Type1CMap::getType1CMapArray(uint8_t encoding) const
{
    const auto it = encodingVectors_.find(encoding);
    return it == encodingVectors_.end() ? nullptr : &it->second;
}

const T1_EncodingMap* Type1CMap::getEncodingMap(uint8_t encoding) const
{
    const auto it = encodingMaps_.find(encoding);
    return it == encodingMaps_.end() ? nullptr : &it->second;
}

bool Type1CMap::getType1CMapPair(uint8_t encoding, int32_t index, uint8_t& code,
                                 std::string& glyphName) const
{
    const std::vector<FS_Type1CMapEntry>* pairs = getType1CMapArray(encoding);
    // A negative index becomes a huge unsigned value, -1 becoming 4294967295, so this one
    // comparison rejects it too.
    if (!pairs || static_cast<uint32_t>(index) >= pairs->size())
        return false;
    const FS_Type1CMapEntry& pair = (*pairs)[static_cast<uint32_t>(index)];
    code = pair.first;
    glyphName = pair.second;
    return true;
}

bool Type1CMap::getType1GlyphName(uint8_t encoding, uint8_t code, std::string& glyphName) const
{
    if (const T1_EncodingMap* names = getEncodingMap(encoding)) {
        const auto it = names->find(code);
        if (it != names->end()) {
            glyphName = it->second;
            return true;
        }
    }
    // Other encodings hold nothing but entered names, so a miss fails and leaves glyphName
    // untouched.
    if (encoding != 0)
        return false;
    glyphName = standardEncodingName(code);
    return true;
}

} // namespace KwFontService_NS
