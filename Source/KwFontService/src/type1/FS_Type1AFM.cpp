#include "FS_Type1AFM.h"

#include "../FS_ExtraFonts.h"
#include "../FS_NormalizedName.h"
#include "T1_GlyphTables.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>
#include <KwFontService/FS_LogFont.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace KwFontService_NS {

FS_Type1AFM::FS_Type1AFM(const KwUri& file, FS_FontFolder* folder)
    : FS_Type1(file, folder)
{
}

FS_Type1AFM::~FS_Type1AFM() = default;

FS_FontFileType FS_Type1AFM::getFontFileType() const
{
    return FS_FILETYPE_AFM;
}

bool FS_Type1AFM::parseFont(KwError* error, std::istream* stream)
{
    if (!stream) {
        if (error)
            makeFontError(error, FS_ERR_FONT_READ, UnicodeString());
        return false;
    }
    T1_AfmFailure failure;
    if (!readT1Afm(*stream, metrics_, failure)) {
        if (error) {
            char detail[128];
            std::snprintf(detail, sizeof detail, "in line #%d : %s", failure.line,
                failure.key.c_str());
            makeFontError(error, FS_ERR_FONT_FILE, UnicodeString(detail, -1, US_INV));
        }
        return false;
    }
    loadProgram(error);
    return true;
}

void FS_Type1AFM::buildLookupMaps()
{
    for (const Type1CharMetric& r : metrics_.charMetrics) {
        // A record without a name cannot be found by name.
        if (!r.name.empty())
            glyphNameMap_.emplace(r.name, &r);
        if (r.code != -1)
            codeMap_.emplace(r.code, &r);
    }
}

void FS_Type1AFM::registerFileName(FS_ExtraFonts* table, const KwUri& key)
{
    UnicodeString name = key.getFileName();
    name.toLower();
    table->addFace(FS_ExtraFonts::FILE_NAME_MAP, name, FS_FaceRef(this, 0),
        FS_FaceStyle(metrics_.weightClass, isItalic(0)));
}

void FS_Type1AFM::registerFaceNames(FS_ExtraFonts* table)
{
    const FS_NormalizedName family(metrics_.familyName);
    const FS_FaceRef ref(this, 0);
    const FS_FaceStyle style(metrics_.weightClass, isItalic(0));
    for (const UnicodeString* name : std::initializer_list<const UnicodeString*>
        { &metrics_.fontName, &metrics_.fullName, &metrics_.familyName, &getGivenFaceName() })
        table->registerFontNames(FS_NormalizedName(*name), family, ref, style);
}

UnicodeString FS_Type1AFM::getFamilyName(FS_LanguageID, int)
{
    return metrics_.familyName;
}

UnicodeString FS_Type1AFM::getFullFontName(FS_LanguageID, int)
{
    return metrics_.fullName;
}

UnicodeString FS_Type1AFM::getPostScriptName(FS_LanguageID lang, int face)
{
    UnicodeString name = FS_Type1::getPostScriptName(lang, face);
    return name.isEmpty() ? metrics_.fontName : name;
}

int FS_Type1AFM::getWeight(int)
{
    return metrics_.weightClass;
}

bool FS_Type1AFM::isItalic(int)
{
    return metrics_.italicAngle != 0;
}

UnicodeString FS_Type1AFM::getCopyright(FS_LanguageID, int)
{
    return metrics_.copyright;
}

bool FS_Type1AFM::getEnumLogFontEx(FS_EnumLogFontEx& out, int)
{
    out.weight = metrics_.weightClass;
    out.italic = isItalic(0);
    out.faceName = metrics_.familyName;
    out.fullName = metrics_.fullName;
    return true;
}

void FS_Type1AFM::fillSymbolicFlags(FS_NewTextMetricEx& out)
{
    out.symbolic = isSymbolicFont(0);
    if (!out.symbolic)
        out.unicodeRange[0] |= 0x3u;
}

bool FS_Type1AFM::getNewTextMetricEx(FS_NewTextMetricEx& out, int)
{
    const float* box = metrics_.fontBBox;
    // The values describe an em of 32 units.
    out.descent = -box[1] * 0.032f;
    out.ascent = box[3] - box[1] > 1000 ? box[3] * 0.032f : 32 - out.descent;
    out.pitchAndFamily = 1;
    out.italicAngle = metrics_.italicAngle;
    for (int i = 0; i < 4; ++i)
        out.bbox[i] = box[i];
    fillSymbolicFlags(out);
    return true;
}

bool FS_Type1AFM::getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int)
{
    const float* box = metrics_.fontBBox;
    float h = boxHeight();
    if (height < 0)
        h -= metrics_.internalLeading;
    // A zero height asks for font units.
    const float e = height == 0 || h <= 0 ? 1.0f : h / std::abs(static_cast<float>(height));
    out.ascent = box[3] / e;
    out.descent = -box[1] / e;
    out.aveCharWidth = metrics_.averageWidth / e;
    out.maxCharWidth = metrics_.maxWidth / e;
    out.internalLeadingA = metrics_.internalLeading / e * 0.5f;
    out.internalLeadingD = out.internalLeadingA;
    out.italicAngle = metrics_.italicAngle;
    for (int i = 0; i < 4; ++i)
        out.bbox[i] = box[i];
    fillSymbolicFlags(out);
    copyFileConfigTo(out);
    return true;
}

FS_CodePageRange FS_Type1AFM::getCodePageRangeBitFields(int)
{
    return {};
}

float FS_Type1AFM::boxHeight() const
{
    const float h = metrics_.fontBBox[3] - metrics_.fontBBox[1];
    return h > 0 ? h : 1000.0f;
}

const Type1CharMetric* FS_Type1AFM::recordNamed(const std::string& name) const
{
    const auto it = glyphNameMap_.find(name);
    return it == glyphNameMap_.end() ? nullptr : it->second;
}

const Type1CharMetric* FS_Type1AFM::recordFor(int32_t u) const
{
    if (skipsGlyphNameMapping()) {
        const auto it = codeMap_.find(u);
        return it == codeMap_.end() ? nullptr : it->second;
    }
    return characterRecord(u);
}

float FS_Type1AFM::getTextWidth(const UnicodeString& text, int size, bool, int* firstMissing, int)
{
    float divisor = boxHeight();
    if (size < 0) {
        divisor = 1000;
        size = -size;
    }
    if (firstMissing)
        *firstMissing = -1;
    // What a missing character adds: code 32 when codes are used, else the
    // glyph the font's glyph list names for the space.
    const Type1CharMetric* fallback = nullptr;
    if (skipsGlyphNameMapping()) {
        const auto it = codeMap_.find(32);
        fallback = it == codeMap_.end() ? nullptr : it->second;
    } else if (const auto space = glyphList().find(0x20); space != glyphList().end()) {
        fallback = recordNamed(space->second);
    }
    double width = 0;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 u = text.char32At(i);
        const Type1CharMetric* r = recordFor(u);
        if (!r) {
            if (firstMissing && *firstMissing == -1)
                *firstMissing = i;
            r = fallback;
        }
        if (r)
            width += r->advanceX;
        i += U16_LENGTH(u);
    }
    return static_cast<float>(width / divisor * size);
}

float FS_Type1AFM::getXHeight(int)
{
    return metrics_.xHeight;
}

bool FS_Type1AFM::isFixedWidthFont(int)
{
    return metrics_.fixedPitch;
}

FS_EncodingScheme FS_Type1AFM::getEncodingScheme(int)
{
    return encodingSchemeOf(metrics_.encodingScheme);
}

bool FS_Type1AFM::hasVerticalGlyph(int)
{
    return metrics_.metricsSet > 0;
}

bool FS_Type1AFM::hasPairKerningInfo(bool vertical, int face)
{
    return !metrics_.kernPairs.empty() || FS_Type1::hasPairKerningInfo(vertical, face);
}

float FS_Type1AFM::getPairKerningValue(unsigned short left, unsigned short right, int size,
                                       bool vertical, int face)
{
    if (metrics_.kernPairs.empty())
        return FS_Type1::getPairKerningValue(left, right, size, vertical, face);
    const auto it = metrics_.kernPairs.find({ int32_t(left), int32_t(right) });
    if (it == metrics_.kernPairs.end())
        return 0.0f;
    const float k = static_cast<float>(it->second);
    if (size < 0)
        return k / 1000 * static_cast<float>(-size);
    return k / boxHeight() * static_cast<float>(size);
}

UnicodeString FS_Type1AFM::getWeightName()
{
    return metrics_.weightName;
}

const Type1CharMetric* FS_Type1AFM::glyphRecord(const std::string& name) const
{
    return recordNamed(name);
}

void FS_Type1AFM::raiseNextCode()
{
    // Codes that the metrics file itself uses stay free in encoding 0.
    int32_t next = nextCode() + 1;
    while (codeMap_.count(next))
        ++next;
    setNextCode(next);
}

unsigned short FS_Type1AFM::getType1CharCode(int u, int)
{
    return type1CodeFor(u);
}

} // namespace KwFontService_NS
