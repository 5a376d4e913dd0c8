/*
 * Answers questions about a Type 1 font from the data of its AFM file, held in metrics_. parseFont
 * fills that data, whole or only up to the header, then loads the paired program; after a
 * header-only parse, loadFullMetrics goes back to the file once for the rest. The first openFont
 * builds maps by code and by glyph name that point into the records of metrics_, and text
 * measuring and code assignment find glyphs through them. For widths and kerning, positive sizes
 * scale by the font box height and negative ones by 1000.
 */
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
#include <istream>
#include <memory>

namespace KwFontService_NS {

namespace {

// 1928 with the detail "in line #n : key".
void makeAfmError(const FS_BaseFont& font, KwError* error, const T1_AfmFailure& failure)
{
    if (!error)
        return;
    char detail[128];
    std::snprintf(detail, sizeof detail, "in line #%d : %s", failure.line, failure.key.c_str());
    font.makeFontError(error, FS_ERR_FONT_FILE, UnicodeString(detail, -1, US_INV));
}

} // namespace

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
    // The request is taken and cleared before reading, so it holds for one parse only, even one
    // that fails; the next parseFont reads the whole file.
    const bool headerOnly = headerOnlyAtParse_;
    headerOnlyAtParse_ = false;
    if (!(headerOnly ? readT1AfmHeader : readT1Afm)(*stream, metrics_, failure)) {
        makeAfmError(*this, error, failure);
        return false;
    }
    // After a header-only read this becomes false, which is what makes loadFullMetrics go back to
    // the file.
    fullMetricsRead_.store(!headerOnly, std::memory_order_release);
    loadProgram(error);
    return true;
}

bool FS_Type1AFM::loadFullMetrics(KwError* error)
{
    // The acquire load pairs with the release store at the end, so a thread that sees true also
    // sees the moved-in records without taking the lock. The second check, under the lock, keeps a
    // thread that waited from reading the file again.
    if (fullMetricsRead_.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> hold(fullMetricsLock_);
    if (fullMetricsRead_.load(std::memory_order_relaxed))
        return true;
    T1_AfmMetrics full;
    T1_AfmFailure failure;
    bool read = false;
    std::unique_ptr<std::istream> in = getFileUri().getIStream(nullptr, nullptr, false);
    if (!in) {
        if (error)
            makeFontError(error, FS_ERR_FONT_READ, UnicodeString());
    } else {
        read = readT1Afm(*in, full, failure);
        if (!read)
            makeAfmError(*this, error, failure);
    }
    // Only what the header read left out: the names and style may be in
    // use by other threads already.
    metrics_.charMetrics = std::move(full.charMetrics);
    metrics_.kernPairCount = full.kernPairCount;
    metrics_.kernPairs = std::move(full.kernPairs);
    metrics_.averageWidth = full.averageWidth;
    metrics_.maxWidth = full.maxWidth;
    // Set after a failed read too, so the file is tried once and its error reported once. It must
    // stay the last write, because other threads skip the lock as soon as they see it.
    fullMetricsRead_.store(true, std::memory_order_release);
    return read;
}

bool FS_Type1AFM::openFont(KwError* error, int face, std::istream* stream)
{
    // Loading comes first because the base openFont runs buildLookupMaps, which passes no error
    // record and would lose the reader's failure. The base call is made even after a failed read,
    // so the maps and the program are still set up.
    const bool read = loadFullMetrics(error);
    const bool opened = FS_Type1::openFont(error, face, stream);
    return read && opened;
}

void FS_Type1AFM::buildLookupMaps()
{
    loadFullMetrics(nullptr);
    // The maps keep pointers to these records, so charMetrics must not change once they are built.
    // Of two records with the same name or code, emplace keeps the first.
    for (const Type1CharMetric& r : metrics_.charMetrics) {
        // A record without a name cannot be found by name.
        if (!r.name.empty())
            glyphNameMap_.emplace(r.name, &r);
        // Code -1 marks a glyph outside the font's encoding, which can then be found by name only.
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
    // All four names lead to the same face under one family. Only names and style are used, so a
    // header-only parse is enough.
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
    // A box from -200 to 900 is 1100 high, so descent is 6.4 and ascent 28.8. From -200 to 700 it
    // is only 900 high, and ascent is what descent leaves of the em: 32 - 6.4 = 25.6.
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
    loadFullMetrics(nullptr);
    const float* box = metrics_.fontBBox;
    // The divisor e is font units per requested unit. A box height of 1200 at height 12 gives 100,
    // so a box top of 900 becomes 9; height -10 with an internal leading of 200 first lowers 1200
    // to 1000 and also gives 100.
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

// Advances are summed in font units and scaled once at the end: 600 units at size 12 give 6 with a
// box height of 1200, but 7.2 at size -12, where the divisor is 1000. The maps and the glyph list
// come from openFont, so the font has to be opened first.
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
        // Only the first missing character is reported, as its UTF-16 index. Each missing one
        // still adds the fallback's advance, or nothing when there is no fallback.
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
    loadFullMetrics(nullptr);
    return !metrics_.kernPairs.empty() || FS_Type1::hasPairKerningInfo(vertical, face);
}

float FS_Type1AFM::getPairKerningValue(unsigned short left, unsigned short right, int size,
                                       bool vertical, int face)
{
    loadFullMetrics(nullptr);
    // The base class is asked only when the file has no pairs at all; a pair absent from a filled
    // table kerns by 0.
    if (metrics_.kernPairs.empty())
        return FS_Type1::getPairKerningValue(left, right, size, vertical, face);
    const auto it = metrics_.kernPairs.find({ int32_t(left), int32_t(right) });
    if (it == metrics_.kernPairs.end())
        return 0.0f;
    // A value of -80 gives -0.8 at size -10, and also at size 12 when the box height is 1200.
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
    // With nextCode at 256 and records coded 257 and 258, the search ends at 259.
    while (codeMap_.count(next))
        ++next;
    setNextCode(next);
}

unsigned short FS_Type1AFM::getType1CharCode(int u, int)
{
    return type1CodeFor(u);
}

} // namespace KwFontService_NS
