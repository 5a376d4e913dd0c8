#include "FS_Type1Printer.h"

#include "../FS_FontServiceLock.h"
#include "../KwFontServiceLimits.h"
#include "T1_Cipher.h"
#include "T1_GlyphTables.h"
#include "T1_ProgramLayout.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <istream>
#include <span>

namespace KwFontService_NS {

namespace {

// FreeType load flags: no scaling; vertical layout; ignore the global
// advance width.
constexpr FT_Int32 kT1LoadNoScale = 0x1;
constexpr FT_Int32 kT1LoadVertical = 0x10;
constexpr FT_Int32 kT1LoadIgnoreGlobalAdvance = 0x200;
// Glyph names are kept to this many characters.
constexpr size_t kT1GlyphNameBuffer = 64;

UnicodeString printerTrimmed(const UnicodeString& text)
{
    UnicodeString copy(text);
    return copy.trim();
}

} // namespace

void writeT1SegmentHeader(KwMemStream& out, uint8_t type, uint32_t length)
{
    char header[6] = { static_cast<char>(0x80), static_cast<char>(type),
        static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
        static_cast<char>((length >> 16) & 0xFF), static_cast<char>((length >> 24) & 0xFF) };
    out.write(header, type == 3 ? 2 : 6);
}

FS_Type1Printer::FS_Type1Printer(const T1_ProgramOwner* owner, const KwUri& file,
                                 FS_FontFolder* folder)
    : FS_BaseFont(file, folder)
    , owner_(owner)
{
}

FS_Type1Printer::~FS_Type1Printer() = default;

UnicodeString FS_Type1Printer::getFamilyName(FS_LanguageID, int)
{
    return values_.familyName;
}

UnicodeString FS_Type1Printer::getSubFamilyName(FS_LanguageID, int)
{
    if (values_.fullName == values_.familyName)
        return values_.weightName;
    if (values_.fullName.startsWith(values_.familyName))
        return printerTrimmed(values_.fullName.tempSubString(values_.familyName.length()));
    return UnicodeString();
}

UnicodeString FS_Type1Printer::getFullFontName(FS_LanguageID, int)
{
    return values_.fullName;
}

UnicodeString FS_Type1Printer::getPostScriptName(FS_LanguageID, int)
{
    FT_Face face = getFTFace(0);
    if (!face)
        return UnicodeString();
    const char* name = FT_Get_Postscript_Name(face);
    return name ? UnicodeString(name, "") : UnicodeString();
}

int FS_Type1Printer::getWeight(int)
{
    return values_.weightClass;
}

bool FS_Type1Printer::isItalic(int)
{
    return values_.italicAngle != 0.0f;
}

unsigned short FS_Type1Printer::getGlyphID(int codePoint, bool vertical, int)
{
    FT_Face face = getFTFace(0);
    if (!face || (vertical && !FT_HAS_VERTICAL(face)))
        return 0xFFFF;
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(codePoint));
    return glyph == 0 || glyph > 0xFFFF ? 0xFFFF : static_cast<unsigned short>(glyph);
}

bool FS_Type1Printer::isSymbolicFont(int)
{
    return values_.customEncoding;
}

bool FS_Type1Printer::isFixedWidthFont(int)
{
    return values_.fixedPitch;
}

unsigned FS_Type1Printer::getEmbedableCharCount(int)
{
    return static_cast<unsigned>(enteredCodeCount_);
}

int FS_Type1Printer::getUnitsPerEm(int)
{
    FT_Face face = getFTFace(0);
    return face ? face->units_per_EM : 1000;
}

bool FS_Type1Printer::hasPairKerningInfo(bool, int)
{
    FT_Face face = getFTFace(0);
    return face && FT_HAS_KERNING(face);
}

float FS_Type1Printer::getPairKerningValue(unsigned short left, unsigned short right, int size,
                                           bool vertical, int face)
{
    if (!hasPairKerningInfo(vertical, face))
        return 0.0f;
    FT_Face ftFace = getFTFace(0);
    FT_Vector kerning {};
    if (FT_Get_Kerning(ftFace, left, right, FT_KERNING_UNSCALED, &kerning) != 0
        || ftFace->units_per_EM == 0)
        return 0.0f;
    return std::fabs(static_cast<float>(size)) * static_cast<float>(kerning.x)
        / static_cast<float>(ftFace->units_per_EM);
}

bool FS_Type1Printer::hasGlyph(unsigned short glyph, bool vertical)
{
    FT_Face face = getFTFace(0);
    if (!face)
        return false;
    if (vertical)
        return FT_Load_Glyph(face, glyph, kT1LoadNoScale | kT1LoadVertical) == 0;
    return FT_Load_Glyph(face, glyph, kT1LoadNoScale) == 0
        || FT_Load_Glyph(face, glyph, kT1LoadNoScale | kT1LoadIgnoreGlobalAdvance) == 0;
}

bool FS_Type1Printer::reservedQuery(int)
{
    return false;
}

bool FS_Type1Printer::getEmbedProgram(const uint8_t*, int32_t, KwMemStream&, int32_t*, int32_t*,
                                      int32_t*, const T1_EncodingMap*)
{
    return false;
}

int32_t FS_Type1Printer::markUsedGlyphs(std::vector<CharStringEntry>& entries,
                                        const T1_NameIndex& nameIndex, const uint8_t* codes,
                                        int32_t count, const T1_EncodingMap* encoding) const
{
    const T1_EncodingMap* ownEncoding = owner_ ? owner_->getEncodingMap(0) : nullptr;
    const bool defaultEncoding = encoding == ownEncoding;
    const bool byCharacter
        = owner_ && (owner_->isGlyphListLoaded() || owner_->skipsGlyphNameMapping());
    for (int32_t i = 0; codes && i < count; ++i) {
        const uint8_t c = codes[i];
        std::string_view name;
        if (defaultEncoding && byCharacter) {
            const auto it = codeMap_.find(c);
            if (it != codeMap_.end() && !it->second->name.empty())
                name = it->second->name;
        }
        if (name.empty() && encoding) {
            const auto it = encoding->find(c);
            if (it != encoding->end())
                name = it->second;
        }
        if (name.empty()) {
            const auto it = customCodeMap_.find(c);
            if (it != customCodeMap_.end())
                name = it->second;
        }
        if (name.empty() && defaultEncoding && standardEncodingSID(c) != 0)
            name = standardEncodingName(c);
        if (name.empty())
            continue;
        const auto found = nameIndex.find(name);
        if (found == nameIndex.end())
            continue;
        CharStringEntry& entry = entries[static_cast<size_t>(found->second)];
        if (entry.keep == 1)
            continue;
        entry.keep = 1;
        // Components of components are not followed: seac takes its
        // components from StandardEncoding glyphs, which are never seac.
        if (entry.seacBase != 0)
            entries[static_cast<size_t>(entry.seacBase)].keep = 1;
        if (entry.seacAccent != 0)
            entries[static_cast<size_t>(entry.seacAccent)].keep = 1;
    }
    int32_t kept = 0;
    for (const CharStringEntry& entry : entries)
        kept += entry.keep == 1 ? 1 : 0;
    return kept;
}

bool FS_Type1Printer::readClearText(KwError* error, std::string_view text)
{
    std::string failedKey;
    if (readT1ClearText(text, values_, failedKey))
        return true;
    makeFontError(error, FS_ERR_FONT_FILE, UnicodeString(failedKey.c_str(), ""));
    return false;
}

void FS_Type1Printer::fillGlyphRecord(Type1CharMetric& record, int32_t code, unsigned glyph)
{
    FT_Face face = getFTFace(0);
    record.code = code;
    record.advanceX = static_cast<int32_t>(face->glyph->metrics.horiAdvance);
    record.advanceY = static_cast<int32_t>(face->glyph->metrics.vertAdvance);
    char name[kT1GlyphNameBuffer] = {};
    if (FT_HAS_GLYPH_NAMES(face) && FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0
        && name[0]) {
        record.name = name;
        nameMap_.emplace(record.name, &record);
    }
}

bool FS_Type1Printer::buildGlyphTables(KwError* error, bool fillFromCustom)
{
    FT_Face face = getFTFace(0);
    if (!face) {
        makeFontError(error, FS_ERR_FONT_INFO, UnicodeString());
        return false;
    }
    if (face->num_glyphs <= 0) {
        makeFontError(error, FS_ERR_FONT_FILE, UnicodeString(u"No glyphs"));
        return false;
    }
    // A rebuild starts from empty tables (the records are pointed into).
    codeMap_.clear();
    nameMap_.clear();
    customCodeMap_.clear();
    enteredCodeCount_ = 0;
    glyphTable_.assign(static_cast<size_t>(face->num_glyphs), Type1CharMetric());

    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        if (glyph >= glyphTable_.size() || !hasGlyph(static_cast<unsigned short>(glyph), false))
            continue;
        Type1CharMetric& record = glyphTable_[glyph];
        if (record.name.empty())
            fillGlyphRecord(record, static_cast<int32_t>(code), glyph);
        codeMap_.emplace(static_cast<int32_t>(code), &record);
        ++enteredCodeCount_;
    }

    if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0)
        return true;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        char name[kT1GlyphNameBuffer] = {};
        if (FT_HAS_GLYPH_NAMES(face) && FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0
            && name[0])
            customCodeMap_.emplace(static_cast<uint16_t>(code), name);
        if (!fillFromCustom || glyph >= glyphTable_.size())
            continue;
        Type1CharMetric& record = glyphTable_[glyph];
        if (!record.name.empty() || !hasGlyph(static_cast<unsigned short>(glyph), false))
            continue;
        fillGlyphRecord(record, static_cast<int32_t>(code), glyph);
        codeMap_.emplace(static_cast<int32_t>(code), &record);
        ++enteredCodeCount_;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return true;
}

bool FS_Type1Printer::readProgramFile(std::string& bytes) const
{
    std::unique_ptr<std::istream> in = getFileUri().getIStream(nullptr, nullptr, false);
    if (!in)
        return false;
    in->seekg(0, std::ios::end);
    const std::streamoff size = in->tellg();
    if (size < 0 || static_cast<uint64_t>(size) > FS_Limits::kMaxType1ProgramBytes)
        return false;
    in->seekg(0);
    bytes.resize(static_cast<size_t>(size));
    in->read(bytes.data(), size);
    bytes.resize(static_cast<size_t>(in->gcount()));
    return true;
}

bool FS_Type1Printer::writeEmbedProgram(bool (*split)(std::string_view, T1_ProgramParts&),
                                        const uint8_t* codes, int32_t count, KwMemStream& out,
                                        int32_t* length1, int32_t* length2, int32_t* length3,
                                        const T1_EncodingMap* encoding) const
{
    T1_ProgramParts parts;
    {
        std::string file;
        if (!readProgramFile(file) || !split(file, parts))
            return false;
    }
    const std::span<uint8_t> privateBytes(reinterpret_cast<uint8_t*>(parts.privatePart.data()),
                                          parts.privatePart.size());
    t1Decrypt(privateBytes, kT1EexecKey);
    // Bytes after the private part's end are the trailer, when a converter
    // wrote it as encrypted data: their original bytes go back to it (rare:
    // the private part is encrypted again to recover them).
    const size_t privateEnd = t1PlainPrivatePartEnd(parts.privatePart);
    if (privateEnd < parts.privatePart.size()) {
        t1Encrypt(privateBytes, kT1EexecKey);
        parts.trailer.insert(0, parts.privatePart, privateEnd);
        parts.privatePart.resize(privateEnd);
        t1Decrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(parts.privatePart.data()),
                                     parts.privatePart.size()),
                  kT1EexecKey);
    }
    std::string rewritten;
    if (!writeCharStrings(this, parts.privatePart, rewritten, codes, count, encoding))
        return false;
    // The private part is held twice at most: as read, then as written.
    std::string().swap(parts.privatePart);
    t1Encrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(rewritten.data()), rewritten.size()),
              kT1EexecKey);
    const auto store = [](int32_t* length, size_t value) {
        if (length)
            *length = static_cast<int32_t>(value);
    };
    writeT1SegmentHeader(out, 1, static_cast<uint32_t>(parts.clearText.size()));
    out.write(parts.clearText.data(), static_cast<std::streamsize>(parts.clearText.size()));
    store(length1, parts.clearText.size());
    writeT1SegmentHeader(out, 2, static_cast<uint32_t>(rewritten.size()));
    out.write(rewritten.data(), static_cast<std::streamsize>(rewritten.size()));
    store(length2, rewritten.size());
    writeT1SegmentHeader(out, 1, static_cast<uint32_t>(parts.trailer.size()));
    out.write(parts.trailer.data(), static_cast<std::streamsize>(parts.trailer.size()));
    store(length3, parts.trailer.size());
    writeT1SegmentHeader(out, 3, 0);
    return static_cast<bool>(out);
}

} // namespace KwFontService_NS
