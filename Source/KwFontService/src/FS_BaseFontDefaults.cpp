// What a font kind answers for an operation it does not override.
#include <KwFontService/FS_BaseFont.h>

#include <cstdlib>

namespace KwFontService_NS {

// Succeeds without touching the error record or the stream: a kind with nothing to read counts as
// open.
bool FS_BaseFont::openFont(KwError*, int, std::istream*)
{
    return true;
}

// One face, so index 0 is the only valid one unless a kind overrides this.
int FS_BaseFont::getFaceCount() const
{
    return 1;
}

void FS_BaseFont::registerFileName(FS_ExtraFonts*, const KwUri&) { }

void FS_BaseFont::registerFaceNames(FS_ExtraFonts*) { }

UnicodeString FS_BaseFont::getFamilyName(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getSubFamilyName(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getFullFontName(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getPostScriptName(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getPostScriptCIDFindfontName(FS_LanguageID, int)
{
    return {};
}

// The name is dropped; getPostScriptName goes on answering an empty string unless it is overridden
// too.
void FS_BaseFont::setPostScriptName(const UnicodeString&, int) { }

// 0 lies below the 100..900 scale, so it cannot be mistaken for a real weight such as the usual
// 400.
int FS_BaseFont::getWeight(int)
{
    return 0;
}

bool FS_BaseFont::isItalic(int)
{
    return false;
}

UnicodeString FS_BaseFont::getCopyright(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getManufacturer(FS_LanguageID, int)
{
    return {};
}

UnicodeString FS_BaseFont::getLicenseDescription(FS_LanguageID, int)
{
    return {};
}

bool FS_BaseFont::getEnumLogFontEx(FS_EnumLogFontEx&, int)
{
    return false;
}

// On false the record keeps whatever the caller had in it, so its values mean something only after
// true.
bool FS_BaseFont::getNewTextMetricEx(FS_NewTextMetricEx&, int)
{
    return false;
}

bool FS_BaseFont::getOutlineTextMetrics(FS_NewTextMetricEx&, int, int)
{
    return false;
}

// Both words come back 0, which claims no code page at all.
FS_CodePageRange FS_BaseFont::getCodePageRangeBitFields(int)
{
    return {};
}

float FS_BaseFont::getTextWidth(const UnicodeString&, int, bool, int*, int)
{
    return 0.0f;
}

// The advance is not written, so the caller must test the result before reading it.
bool FS_BaseFont::getCharAdvance(int, bool, uint16_t&, int)
{
    return false;
}

float FS_BaseFont::scaleTextAdvance(double, int, int)
{
    return 0.0f;
}

float FS_BaseFont::getXHeight(int)
{
    return 0.0f;
}

// Answers 0xFFFF and not 0, because glyph 0 is an ordinary glyph that a caller could go on to
// draw.
unsigned short FS_BaseFont::getGlyphID(int, bool, int)
{
    return NO_GLYPH_ID;
}

// Neither the glyph array nor the count is written on this refusal.
bool FS_BaseFont::getGlyphIDs(const UnicodeString&, unsigned short*, int&, bool, int*, int)
{
    return false;
}

GlyphClassDef FS_BaseFont::getGlyphClassDef(unsigned short, int)
{
    return GLYPHCLASS_NONE;
}

float FS_BaseFont::getGlyphWidth(unsigned short, int, bool, int)
{
    return 0.0f;
}

// The sign of the size is dropped: with an em of 1000, size 0 gives 1000, and sizes 12 and -12
// both give 12. A kind that leaves getUnitsPerEm at its default gets 0 at size 0.
float FS_BaseFont::getGlyphAdvanceHeight(unsigned short, int size, int face)
{
    // Without vertical metrics every glyph advances by the em: design
    // units at size 0, else the em size asked for.
    return size == 0 ? static_cast<float>(getUnitsPerEm(face)) : static_cast<float>(std::abs(size));
}

unsigned short FS_BaseFont::getStringID(unsigned short, int)
{
    return 0;
}

CffCharset* FS_BaseFont::getCIDCharset(int)
{
    return nullptr;
}

// Null stands for no layout tables, so callers test the pointer before any substitution or
// positioning.
FS_GSUBGPOSInfo* FS_BaseFont::getGSUBGPOSInfo(unsigned, int)
{
    return nullptr;
}

bool FS_BaseFont::isSymbolicFont(int)
{
    return false;
}

bool FS_BaseFont::isFixedWidthFont(int)
{
    return false;
}

bool FS_BaseFont::isSerifLikeFont(int)
{
    return false;
}

bool FS_BaseFont::isScriptLikeFont(int)
{
    return false;
}

unsigned FS_BaseFont::getEmbedableCharCount(int)
{
    return 0;
}

// Nothing is appended to the stream. A kind that overrides just one getEmbedFont overload hides
// the other for calls made through its own type.
bool FS_BaseFont::getEmbedFont(const std::vector<unsigned short>&, KwMemStream&, const unsigned*,
                               int)
{
    return false;
}

bool FS_BaseFont::getEmbedFont(const std::vector<unsigned short>&, KwMemStream&, int)
{
    return false;
}

bool FS_BaseFont::getEmbedFontWithCmap(const std::vector<unsigned short>&, KwMemStream&, int)
{
    return false;
}

bool FS_BaseFont::getFontStream(KwMemStream&, int)
{
    return false;
}

bool FS_BaseFont::getPSEmbedFont(const std::vector<unsigned short>&, KwMemStream&,
                                 FS_TTGlyphMap&, int)
{
    return false;
}

bool FS_BaseFont::isEmbeddable(int)
{
    return false;
}

// A value other than FS_EMBED_OK, so it agrees with isEmbeddable answering false.
FS_EMBEDSTATUS FS_BaseFont::getEmbedStatus(int)
{
    return FS_EMBED_BITMAP_ONLY;
}

unsigned short FS_BaseFont::getFontEmbeddingLicence(int)
{
    return 0;
}

FS_EncodingScheme FS_BaseFont::getEncodingScheme(int)
{
    return FS_ENCODING_NONE;
}

// Takes each face to be of the file's own kind and ignores the index; a kind whose faces differ
// has to override this.
FS_FontFileType FS_BaseFont::getFaceFileType(int) const
{
    return getFontFileType();
}

bool FS_BaseFont::getCIDSystemInfo(FS_CIDSystemInfo&, int)
{
    return false;
}

bool FS_BaseFont::hasVerticalGlyph(int)
{
    return false;
}

// Has no effect here: hasVerticalGlyph keeps answering false unless the kind overrides it.
void FS_BaseFont::setVerticalGlyph() { }

// 0 means the em is unknown, so a caller that scales by dividing by it must check for 0 first.
int FS_BaseFont::getUnitsPerEm(int)
{
    return 0;
}

bool FS_BaseFont::hasVariationSelector(int)
{
    return false;
}

unsigned short FS_BaseFont::variationSequence(int, int, int)
{
    return NO_GLYPH_ID;
}

float FS_BaseFont::getDefaultCharWidth(int, int)
{
    return 0.0f;
}

bool FS_BaseFont::hasPairKerningInfo(bool, int)
{
    return false;
}

// 0 leaves the spacing of the pair unchanged when added, so it also serves callers that skip
// hasPairKerningInfo.
float FS_BaseFont::getPairKerningValue(unsigned short, unsigned short, int, bool, int)
{
    return 0.0f;
}

const PANOSE* FS_BaseFont::getPanose(int)
{
    return nullptr;
}

unsigned short FS_BaseFont::getType1CharCode(int, int)
{
    return 0;
}

unsigned short FS_BaseFont::getType1GlyphIDCode(unsigned short, int)
{
    return 0;
}

const std::vector<FS_Type1CMapEntry>* FS_BaseFont::getType1CMapArray(unsigned char, int)
{
    return nullptr;
}

bool FS_BaseFont::getType1CMapPair(unsigned char, int, unsigned char&, std::string&, int)
{
    return false;
}

bool FS_BaseFont::getType1GlyphName(unsigned char, unsigned char, std::string&, int)
{
    return false;
}

bool FS_BaseFont::getType1EmbedFont(unsigned char, const char*, int, KwMemStream&, int&, int&,
                                    int&, int)
{
    return false;
}

bool FS_BaseFont::getType1FontStream(KwMemStream&, int&, int&, int&, int)
{
    return false;
}

// The link is discarded, which matches getEudcLink below answering no face.
void FS_BaseFont::setEudcLink(FS_BaseFont*, int, int) { }

// The default reference is (null, 0) and tests as false, so callers can check it directly before
// using its font.
FS_FaceRef FS_BaseFont::getEudcLink(int)
{
    return {};
}

unsigned short FS_BaseFont::getEudcCharGlyphID(int, int)
{
    return NO_GLYPH_ID;
}

// The stream, the name and the CID system info all stay as the caller passed them.
bool FS_BaseFont::makePostScriptCIDFontType0(const std::vector<unsigned short>&, KwMemStream&,
                                             UnicodeString&, FS_CIDSystemInfo&, int)
{
    return false;
}

} // namespace KwFontService_NS
