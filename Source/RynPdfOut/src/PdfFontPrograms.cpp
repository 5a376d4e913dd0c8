// Font programs of embedded font resources: the whole font file or a
// subset of the glyphs the pages used, fetched from the font service at
// document close and kept in the descriptor that refers to it. The final
// names of the font are set before (setEmbeddedFontNames).

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFontEntry.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>

namespace {

// Font file types of the font service.
constexpr int32_t kFileType1Afm = 3;
constexpr int32_t kFileType1Pfm = 4;
constexpr int32_t kFileTrueType = 5;
constexpr int32_t kFileOpenTypeCff = 7;
constexpr int32_t kFileOpenTypeCid = 8;
constexpr int32_t kFileMacResource = 9;

void storeProgram(PdfFontStream& stream, std::string& bytes, bool withLength1)
{
    stream.data = std::move(bytes);
    stream.length = static_cast<int32_t>(stream.data.size());
    if (withLength1)
        stream.length1 = stream.length;
}

} // namespace

PL_ERROR C_Pdf::programFace(const FontEntry& record, KwFontService_NS::FS_FontInfo*& face, int32_t& type)
{
    if (record.embedKind != 5)
        return PL_OK;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    type = getFontFileType(face);
    return PL_OK;
}

PL_ERROR C_Pdf::getSfntProgram(const FontEntry& record, const KwFontService_NS::FS_FontInfo* face,
    bool byCode, bool glyphList, std::string& bytes)
{
    if (record.wholeFont)
        return getWholeFontFile(face, record.key.family, bytes);
    std::vector<uint16_t> codes;
    codes.reserve(record.usedCodes.size());
    for (const auto& used : record.usedCodes)
        codes.push_back(used.first);
    return getTrueTypeProgram(face, record.key.family, codes, byCode, glyphList, bytes);
}

PL_ERROR C_Pdf::embedTrueTypeProgram(FontEntry& record)
{
    KwFontService_NS::FS_FontInfo* face = nullptr;
    int32_t type = 0;
    if (PL_ERROR e = programFace(record, face, type))
        return e;
    if (type < kFileTrueType || type > kFileMacResource)
        return PL_OK;
    const bool singleByte = record.codeRange != 0;
    std::string bytes;
    // A simple font's subset carries a character map for its one-byte
    // codes; a composite font's glyphs are found by index.
    if (PL_ERROR e = getSfntProgram(record, face, singleByte, false, bytes))
        return e;
    PdfFontDescriptorValues& descriptor = singleByte ? record.descriptor : record.cidFont.descriptor;
    // A CFF program (of a name-keyed or CID-keyed font) goes in FontFile3,
    // a TrueType one in FontFile2.
    const bool cff = type == kFileOpenTypeCff || type == kFileOpenTypeCid;
    storeProgram(cff ? descriptor.fontFile3 : descriptor.fontFile2, bytes, true);
    return PL_OK;
}

PL_ERROR C_Pdf::embedType1Program(FontEntry& record)
{
    KwFontService_NS::FS_FontInfo* face = nullptr;
    int32_t type = 0;
    if (PL_ERROR e = programFace(record, face, type))
        return e;
    PdfFontDescriptorValues& descriptor = record.descriptor;
    std::string codes;
    codes.reserve(record.usedCodes.size());
    for (const auto& used : record.usedCodes)
        codes += static_cast<char>(used.first & 0xFF);
    std::string bytes;
    if (type == kFileType1Afm || type == kFileType1Pfm) {
        int32_t lengths[3] = { 0, 0, 0 };
        PL_ERROR e = record.wholeFont
            ? getType1WholeProgram(face, record.key.family, bytes, lengths)
            : getType1Program(face, record.key.family, record.codeRange, codes, bytes, lengths);
        if (!e)
            e = getType1GlyphNames(face, record.codeRange, codes, descriptor.charSet);
        if (e)
            return e;
        storeProgram(descriptor.fontFile, bytes, false);
        descriptor.fontFile.length1 = lengths[0];
        descriptor.fontFile.length2 = lengths[1];
        descriptor.fontFile.length3 = lengths[2];
    } else if (type == kFileOpenTypeCff) {
        PL_ERROR e = getSfntProgram(record, face, false, true, bytes);
        if (!e)
            e = getType1GlyphNames(face, record.codeRange, codes, descriptor.charSet);
        if (e)
            return e;
        storeProgram(descriptor.fontFile3, bytes, false);
    }
    return PL_OK;
}
