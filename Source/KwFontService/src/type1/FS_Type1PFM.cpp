#include "FS_Type1PFM.h"

#include "T1_GlyphTables.h"

#include "../FS_ExtraFonts.h"
#include "../FS_NormalizedName.h"
#include "../KwFontServiceLimits.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <cmath>
#include <cstdlib>
#include <istream>
#include <iterator>

namespace KwFontService_NS {

namespace {

const char* pfmCodePage(int32_t charSet)
{
    switch (charSet) {
    case 238: return "cp1250";
    case 204: return "cp1251";
    case 161: return "cp1253";
    case 162: return "cp1254";
    case 177: return "cp1255";
    case 178: return "cp1256";
    case 186: return "cp1257";
    case 163: return "cp1258";
    case 222: return "cp874";
    default: return "cp1252";
    }
}

uint32_t pfmCodePageBits(int32_t charSet)
{
    switch (charSet) {
    case 2: return 0x80000000u;
    case 128: return 0x00020001u;
    case 129: return 0x00280001u;
    case 134: return 0x00040001u;
    case 136: return 0x00100001u;
    default: return 0x00000001u;
    }
}

} // namespace

FS_Type1PFM::FS_Type1PFM(const KwUri& file, FS_FontFolder* folder)
    : FS_Type1(file, folder)
{
}

FS_Type1PFM::~FS_Type1PFM() = default;

FS_FontFileType FS_Type1PFM::getFontFileType() const
{
    return FS_FILETYPE_PFM;
}

bool FS_Type1PFM::parseFont(KwError* error, std::istream* stream)
{
    std::string bytes;
    if (stream) {
        char buffer[4096];
        while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0) {
            bytes.append(buffer, static_cast<size_t>(stream->gcount()));
            if (bytes.size() > FS_Limits::kMaxType1MetricsFileBytes) {
                if (error)
                    makeFontError(error, FS_ERR_FONT_READ, u"File too large");
                return false;
            }
        }
    }
    std::string failure;
    if (!readT1Pfm(bytes, metrics_, failure)) {
        if (error)
            makeFontError(error, FS_ERR_FONT_READ, UnicodeString(failure.c_str(), -1, US_INV));
        return false;
    }
    standardFont_ = findStandardFontMetrics(FS_NormalizedName(metrics_.postScriptName).key());
    loadProgram(error);
    return program() || standardFont_;
}

void FS_Type1PFM::buildLookupMaps()
{
    const char* codePage = pfmCodePage(metrics_.charSet);
    for (int b = 255; b >= 1; --b) {
        const char byte = static_cast<char>(b);
        const UnicodeString decoded(&byte, 1, codePage);
        if (decoded.length() == 1 && decoded[0] != 0xFFFD && decoded[0] != 0x1A)
            codePageMap_[decoded[0]] = static_cast<uint8_t>(b);
    }
}

void FS_Type1PFM::registerFileName(FS_ExtraFonts* table, const KwUri& key)
{
    UnicodeString name = key.getFileName();
    name.toLower();
    table->addFace(FS_ExtraFonts::FILE_NAME_MAP, name, FS_FaceRef(this, 0),
        FS_FaceStyle(metrics_.weight, metrics_.italic));
}

void FS_Type1PFM::registerFaceNames(FS_ExtraFonts* table)
{
    const FS_NormalizedName face(metrics_.faceName);
    const FS_FaceRef ref(this, 0);
    const FS_FaceStyle style(metrics_.weight, metrics_.italic);
    table->registerFontNames(face, face, ref, style);
    table->registerFontNames(FS_NormalizedName(metrics_.postScriptName), face, ref, style);
    table->registerFontNames(FS_NormalizedName(getGivenFaceName()), face, ref, style);
}

UnicodeString FS_Type1PFM::getFamilyName(FS_LanguageID, int)
{
    return metrics_.faceName;
}

UnicodeString FS_Type1PFM::getPostScriptName(FS_LanguageID, int)
{
    return metrics_.postScriptName;
}

int FS_Type1PFM::getWeight(int)
{
    return metrics_.weight;
}

bool FS_Type1PFM::isItalic(int)
{
    return metrics_.italic;
}

UnicodeString FS_Type1PFM::getCopyright(FS_LanguageID, int)
{
    return metrics_.copyright;
}

bool FS_Type1PFM::getEnumLogFontEx(FS_EnumLogFontEx& out, int face)
{
    out.weight = metrics_.weight;
    out.italic = metrics_.italic;
    out.faceName = getFamilyName(0, face);
    out.fullName = getFullFontName(0, face);
    return true;
}

bool FS_Type1PFM::getNewTextMetricEx(FS_NewTextMetricEx& out, int)
{
    out.ascent = metrics_.ascent;
    out.internalLeadingA = metrics_.internalLeading * 0.5f;
    out.internalLeadingD = out.internalLeadingA;
    out.aveCharWidth = metrics_.averageWidth;
    out.maxCharWidth = metrics_.maxWidth;
    out.pitchAndFamily = static_cast<uint32_t>(metrics_.pitchAndFamily);
    out.setCodePageBits0(pfmCodePageBits(metrics_.charSet));
    out.symbolic = isSymbolicFont(0);
    if (!out.symbolic)
        out.unicodeRange[0] |= 0x3u;
    return true;
}

bool FS_Type1PFM::getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int)
{
    float left = 0, bottom = 0, right = 0, top = metrics_.ascent, angle = 0;
    if (const FS_Type1Printer* p = program()) {
        const float* box = p->clearText().fontBBox;
        left = box[0], bottom = box[1], right = box[2], top = box[3];
        angle = p->clearText().italicAngle;
    } else if (standardFont_) {
        left = standardFont_->bboxLeft, bottom = standardFont_->bboxBottom;
        right = standardFont_->bboxRight, top = standardFont_->bboxTop;
        angle = standardFont_->italicAngle;
    }
    float h = top - bottom;
    if (height < 0)
        h -= metrics_.internalLeading;
    // A zero size or box asks for font units.
    const float scale = height == 0 || h <= 0 ? 1.0f : h / std::abs(static_cast<float>(height));
    if (!program() && standardFont_) {
        out.ascent = standardFont_->ascent / scale;
        out.descent = standardFont_->descent / scale;
    } else {
        out.ascent = top / scale;
        out.descent = -bottom / scale;
    }
    out.italicAngle = angle;
    out.aveCharWidth = metrics_.averageWidth / scale;
    out.maxCharWidth = metrics_.maxWidth / scale;
    out.internalLeadingA = metrics_.internalLeading / scale * 0.5f;
    out.bbox[0] = left, out.bbox[1] = bottom, out.bbox[2] = right, out.bbox[3] = top;
    out.symbolic = isSymbolicFont(0);
    if (!out.symbolic)
        out.unicodeRange[0] |= 0x3u;
    copyFileConfigTo(out);
    return true;
}

FS_CodePageRange FS_Type1PFM::getCodePageRangeBitFields(int)
{
    return {};
}

float FS_Type1PFM::reference() const
{
    float r = metrics_.ascent;
    if (const FS_Type1Printer* p = program())
        r = p->clearText().fontBBox[3] - p->clearText().fontBBox[1];
    return r > 0 ? r : 1000.0f;
}

int32_t FS_Type1PFM::codeWidth(int32_t code) const
{
    if (code < metrics_.firstCode || code > metrics_.lastCode)
        return -1;
    if (metrics_.widths.empty())
        return metrics_.fixedWidth;
    return metrics_.widths[static_cast<size_t>(code - metrics_.firstCode)];
}

float FS_Type1PFM::getTextWidth(const UnicodeString& text, int size, bool, int* firstMissing, int)
{
    float divisor = reference();
    if (size < 0) {
        divisor = 1000;
        size = -size;
    }
    if (firstMissing)
        *firstMissing = -1;
    auto missing = [firstMissing](int32_t i) {
        if (firstMissing && *firstMissing == -1)
            *firstMissing = i;
    };
    double total = 0;
    const FS_Type1Printer* p = program();
    if ((standardFont_ && getEncodingScheme(0) != FS_ENCODING_STANDARD) || !p) {
        // Through the font's Windows code page: one byte per UTF-16 unit.
        for (int32_t i = 0; i < text.length(); ++i) {
            const auto it = codePageMap_.find(text[i]);
            int32_t code = it == codePageMap_.end() ? -1 : it->second;
            int32_t w = code < 0 ? -1 : codeWidth(code);
            if (w < 0) {
                missing(i);
                w = std::max(codeWidth(32), 0);
            }
            total += w;
        }
        return static_cast<float>(total / divisor * size);
    }
    const Type1CharMetric* space = nullptr;
    if (const auto s = glyphList().find(0x20); s != glyphList().end())
        space = glyphRecord(s->second);
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // By name, else (a character the glyph list does not name) by the
        // program's own code.
        const Type1CharMetric* r = characterRecord(c);
        if (!r && !glyphList().contains(c)) {
            const auto byCode = p->codeMap().find(c);
            r = byCode == p->codeMap().end() ? nullptr : byCode->second;
        }
        if (!r) {
            missing(i);
            r = space;
        }
        if (r)
            total += r->advanceX;
        i += U16_LENGTH(c);
    }
    return static_cast<float>(total / divisor * size);
}

float FS_Type1PFM::getXHeight(int)
{
    return metrics_.xHeight;
}

bool FS_Type1PFM::isSerifLikeFont(int)
{
    return (metrics_.pitchAndFamily & 0x70) == 0x10;
}

bool FS_Type1PFM::isScriptLikeFont(int)
{
    return (metrics_.pitchAndFamily & 0x70) == 0x40;
}

FS_EncodingScheme FS_Type1PFM::getEncodingScheme(int)
{
    if (const FS_Type1Printer* p = program()) {
        std::string name;
        p->clearText().encodingName.toUTF8String(name);
        return encodingSchemeOf(name);
    }
    if (metrics_.charSet == 0)
        return FS_ENCODING_WINANSI;
    if (metrics_.charSet == 2)
        return FS_ENCODING_FONTSPECIFIC;
    return FS_ENCODING_STANDARD;
}

bool FS_Type1PFM::hasVerticalGlyph(int)
{
    return metrics_.postScriptName.startsWith(u"@");
}

bool FS_Type1PFM::hasPairKerningInfo(bool, int)
{
    return !metrics_.kernPairs.empty();
}

float FS_Type1PFM::getPairKerningValue(unsigned short left, unsigned short right, int size, bool,
                                       int)
{
    // The pairs are of the code page's bytes.
    const auto l = codePageMap_.find(static_cast<char16_t>(left));
    const auto r = codePageMap_.find(static_cast<char16_t>(right));
    if (l == codePageMap_.end() || r == codePageMap_.end())
        return 0.0f;
    const auto it = metrics_.kernPairs.find({ l->second, r->second });
    if (it == metrics_.kernPairs.end())
        return 0.0f;
    const float k = static_cast<float>(it->second);
    if (size < 0)
        return k / 1000 * static_cast<float>(-size);
    return k / reference() * static_cast<float>(size);
}

unsigned short FS_Type1PFM::getType1CharCode(int u, int)
{
    if (program() || u < 0 || u > 0xFFFF)
        return type1CodeFor(u);
    // A standard font without program: the character's byte in the font's
    // Windows code page, the code its text is shown with (under
    // WinAnsiEncoding, the symbol font's own encoding, or glyph names
    // given for the bytes StandardEncoding names otherwise).
    if (const auto known = findCode(u))
        return *known;
    const auto it = codePageMap_.find(static_cast<char16_t>(u));
    if (it == codePageMap_.end() || it->second == 0 || codeWidth(it->second) < 0)
        return 0;
    const uint8_t byte = it->second;
    if (metrics_.charSet != 0 && metrics_.charSet != 2) {
        const std::string* name = standardGlyphName(u);
        const char* standard = standardEncodingName(byte);
        if (name && (!standard || *name != standard))
            addToEncoding(0, byte, name->c_str());
    }
    return setCode(u, byte);
}

UnicodeString FS_Type1PFM::getWeightName()
{
    return UnicodeString();
}

const Type1CharMetric* FS_Type1PFM::glyphRecord(const std::string& name) const
{
    const FS_Type1Printer* p = program();
    if (!p)
        return nullptr;
    const auto it = p->nameMap().find(name);
    return it == p->nameMap().end() ? nullptr : it->second;
}

void FS_Type1PFM::raiseNextCode()
{
    // The codes of StandardEncoding stay free.
    int32_t next = nextCode() + 1;
    while (next < 256 && standardEncodingSID(static_cast<uint8_t>(next)) != 0)
        ++next;
    setNextCode(next);
}

} // namespace KwFontService_NS
