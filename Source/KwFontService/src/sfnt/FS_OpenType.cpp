/*
 * Answers font queries for OpenType files with CFF outlines by combining the TrueType face's
 * lookups with its CFF data. Queries about strings, encoding and file type go through one accessor
 * and fall back to a default while that gives null. The Type 1 part assigns each glyph a code and
 * records it by code point, by glyph or both. Requests by character and by glyph share the glyph
 * record, so both get the same code for a glyph.
 */
#include "sfnt/FS_OpenType.h"

#include "sfnt/FS_CffData.h"
#include "type1/T1_GlyphTables.h"

#include <KwCommon/KwMemStream.h>


namespace KwFontService_NS {

FS_OpenType::FS_OpenType(const KwUri& file, FS_FontFolder* folder)
    : FS_TrueType(file, folder)
{
}

FS_OpenType::~FS_OpenType() = default;

const FS_CffData* FS_OpenType::loadedCff() const
{
    // Reading the member face's loaded data changes nothing.
    return const_cast<FS_OpenType*>(this)->loadedCffOf(0);
}

FS_FontFileType FS_OpenType::getFontFileType() const
{
    const FS_CffData* cff = loadedCff();
    return cff && cff->isCIDKeyed() ? FS_FILETYPE_OPENTYPE_CID : FS_FILETYPE_OPENTYPE;
}

unsigned short FS_OpenType::getStringID(unsigned short glyph, int)
{
    const FS_CffData* cff = loadedCff();
    return cff ? cff->getGlyphCode(glyph) : 0;
}

CffCharset* FS_OpenType::getCIDCharset(int)
{
    return const_cast<FS_CffData*>(loadedCff());
}

FS_EncodingScheme FS_OpenType::getEncodingScheme(int)
{
    const FS_CffData* cff = loadedCff();
    // An Encoding value of 0 in the Top DICT stands for the predefined Standard Encoding, and is
    // also what CFF assumes when the entry is absent.
    if (cff && cff->topInt(kCffEncoding) != 0)
        return FS_EncodingScheme(5);
    return FS_EncodingScheme(1);
}

bool FS_OpenType::getCIDSystemInfo(FS_CIDSystemInfo& out, int)
{
    return cffSystemInfoOf(0, out);
}

bool FS_OpenType::getFontStream(KwMemStream& out, int)
{
    return copyCffTableOf(0, out);
}

bool FS_OpenType::getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out, int)
{
    const FS_CffData* cff = loadedCff();
    if (!cff || cff->isCIDKeyed())
        return writeCffProgramOf(0, glyphs, out);
    // A simple font's text asks for one-byte codes, a composite font's for
    // glyph ids, and the list does not say which: the subset keeps the
    // glyphs of both readings.
    std::vector<unsigned short> kept = glyphsOfCodeBytes(glyphs);
    kept.insert(kept.end(), glyphs.begin(), glyphs.end());
    return writeCffProgramOf(0, kept, out);
}

// The codes skipped stay free for glyphs that own them in the Standard Encoding. From 31 the
// counter passes the printable codes 32 to 126 and stops at 127. From 256 on nothing is skipped.
void FS_OpenType::advanceNextCode()
{
    int32_t next = nextCode() + 1;
    while (next < 256 && standardEncodingSID(uint8_t(next)) != 0)
        ++next;
    setNextCode(next);
}

// Tries the cheapest and most binding answer first: a code recorded for the code point, one
// recorded for its glyph, the code the font's encoding gives, and last a newly assigned one. A
// glyph reached from two code points therefore keeps one code. 0 means no code.
unsigned short FS_OpenType::getType1CharCode(int codePoint, int face)
{
    if (std::optional<uint16_t> code = findCode(codePoint))
        return *code;
    const FS_CffData* cff = loadedCff();
    uint16_t glyph = getGlyphID(codePoint, false, face);
    if (!cff || glyph == 0xFFFF)
        return 0;
    if (std::optional<uint16_t> code = findGlyphCode(glyph))
        return *code;
    uint16_t sid = cff->getGlyphCode(glyph);
    if (getEncodingScheme(face) == 1) {
        // The code point may serve as the code only if the Standard Encoding gives that number the
        // same SID as the glyph. For 'A', 0x41 has SID 34, which matches; U+0027 does not, as code
        // 0x27 is quoteright.
        if (codePoint >= 0 && codePoint < 256 && standardEncodingSID(uint8_t(codePoint)) != 0
            && standardEncodingSID(uint8_t(codePoint)) == sid) {
            setCode(codePoint, uint16_t(codePoint));
            return setGlyphCode(glyph, uint16_t(codePoint));
        }
    } else if (glyph >= 1 && glyph <= cff->encodingCodes().size()) {
        // Glyph 0 has no entry in the list, so glyph 3 reads element 2. Glyphs past its end go on
        // to a new code.
        uint16_t code = cff->encodingCodes()[glyph - 1u];
        setCode(codePoint, code);
        return setGlyphCode(glyph, code);
    }
    const char* name = cff->getString(sid);
    // SID 0 is .notdef, which gets no code.
    if (sid == 0 || !name)
        return 0;
    advanceNextCode();
    return setGlyphCode(glyph, newCode(codePoint, name));
}

unsigned short FS_OpenType::getType1GlyphIDCode(unsigned short glyph, int)
{
    if (glyph == 0xFFFF)
        return 0;
    if (std::optional<uint16_t> code = findGlyphCode(glyph))
        return *code;
    const FS_CffData* cff = loadedCff();
    uint16_t sid = cff ? cff->getGlyphCode(glyph) : 0;
    const char* name = cff ? cff->getString(sid) : nullptr;
    if (sid == 0 || !name)
        return 0;
    // A Standard Encoding code is the glyph's own. It is not recorded for
    // the code point of the same number: that may name another glyph
    // (code 0x27 is quoteright, U+0027 quotesingle).
    if (int32_t c = standardEncodingCode(name); c != 0)
        return setGlyphCode(glyph, uint16_t(c));
    advanceNextCode();
    return newGlyphCode(glyph, name);
}

const std::vector<FS_Type1CMapEntry>* FS_OpenType::getType1CMapArray(unsigned char encoding, int)
{
    return Type1CMap::getType1CMapArray(encoding);
}

bool FS_OpenType::getType1CMapPair(
    unsigned char encoding, int index, unsigned char& code, std::string& glyphName, int)
{
    return Type1CMap::getType1CMapPair(encoding, index, code, glyphName);
}

bool FS_OpenType::getType1GlyphName(
    unsigned char encoding, unsigned char code, std::string& glyphName, int)
{
    return Type1CMap::getType1GlyphName(encoding, code, glyphName);
}

} // namespace KwFontService_NS
