// Font records made ready for their dictionaries at document close: the
// widths of simple fonts, the /W entries and the descendant of composite
// fonts, and the final names of fonts used with or without a program.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFontEntry.h"
#include "PdfFonts.h"
#include "PdfTextEncoding.h"

#include <KwFontService/FS_FontInfo.h>

#include <RynPdfData/PdfCmap.h>

#include <cmath>
#include <map>

namespace {

int32_t widthOf(const std::pair<const uint16_t, int32_t>& entry)
{
    return entry.second;
}

int32_t widthOf(const std::pair<const uint16_t, std::pair<char16_t, int32_t>>& entry)
{
    return entry.second.second;
}

// /FirstChar, /LastChar and /Widths from a table of code and width in
// ascending code order, in one pass.
template <class Table> void simpleWidths(const Table& table, FontEntry& record)
{
    if (table.empty())
        return;
    const uint16_t first = table.begin()->first;
    record.firstChar = first < 256 ? static_cast<uint8_t>(first) : 0;
    uint32_t last = record.firstChar;
    for (const auto& entry : table) {
        const uint32_t code = entry.first >= 256 ? 255 : entry.first;
        while (last + 1 < code) {
            record.widths.push_back(0);
            ++last;
        }
        last = code;
        record.lastChar = static_cast<uint8_t>(code);
        record.widths.push_back(widthOf(entry));
        if (code == 255)
            break;
    }
}

// /W entries from a table of code and width in ascending code order, in
// one pass: runs of equal widths become ranges, runs of differing widths
// lists.
template <class Table> void wArray(const Table& table, std::vector<PdfCIDWidthEntry>& entries)
{
    enum { kSingle, kList, kRange } state = kSingle;
    PdfCIDWidthEntry current;
    bool open = false;
    uint32_t previous = 0;
    int32_t previousWidth = 0;
    auto start = [&](uint16_t code, int32_t width) {
        current = PdfCIDWidthEntry { code, 0, { width } };
        state = kSingle;
        open = true;
    };
    for (const auto& entry : table) {
        const uint16_t code = entry.first;
        const int32_t width = widthOf(entry);
        if (!open) {
            start(code, width);
        } else if (code == previous + 1 && width == previousWidth) {
            if (state == kList) {
                entries.push_back(std::move(current));
                start(code, width);
            } else {
                current.last = code;
                current.widths.assign(1, width);
                state = kRange;
            }
        } else if (code == previous + 1) {
            if (state == kRange) {
                entries.push_back(std::move(current));
                start(code, width);
            } else {
                current.widths.push_back(width);
                state = kList;
            }
        } else {
            entries.push_back(std::move(current));
            start(code, width);
        }
        previous = code;
        previousWidth = width;
    }
    if (open)
        entries.push_back(std::move(current));
}

int32_t glyphWidth(const KwFontService_NS::FS_FontInfo& face, uint16_t glyph)
{
    return static_cast<int32_t>(std::lround(face.getGlyphWidth(glyph, -1000, false)));
}

// The widths of a font a viewer draws new field text in (embedded whole):
// the codes written so far, and every code such text may bring. A simple
// WinAnsi font: codes 32 to 255 (a code without a character of the face
// draws its missing glyph); a composite Identity font: the glyph of every
// character of the face.
std::map<uint16_t, int32_t> regenerableWidths(
    const FontEntry& record, const KwFontService_NS::FS_FontInfo& face, bool composite)
{
    std::map<uint16_t, int32_t> table;
    for (const auto& [code, use] : record.usedCodes)
        table.emplace(code, use.second);
    if (!composite) {
        for (uint32_t code = 32; code <= 255; ++code) {
            char16_t value = 0;
            uint16_t glyph = 0;
            if (PdfWinAnsiToUnicode(static_cast<uint8_t>(code), value))
                glyph = face.getGlyphID(value, false);
            table.emplace(static_cast<uint16_t>(code), glyphWidth(face, glyph == 0xFFFF ? 0 : glyph));
        }
        return table;
    }
    table.emplace(0, glyphWidth(face, 0));
    for (uint32_t value = 32; value <= 0xFFFF; ++value) {
        if (value >= 0xD800 && value <= 0xDFFF)
            continue;
        const uint16_t glyph = face.getGlyphID(static_cast<int>(value), false);
        if (glyph != 0xFFFF && glyph != 0)
            table.emplace(glyph, glyphWidth(face, glyph));
    }
    return table;
}

} // namespace

void C_Pdf::buildSimpleWidths(const std::map<uint16_t, int32_t>& table, FontEntry& record)
{
    simpleWidths(table, record);
}

void C_Pdf::buildSimpleWidths(FontEntry& record)
{
    simpleWidths(record.usedCodes, record);
}

void C_Pdf::buildWArray(
    const std::map<uint16_t, int32_t>& table, std::vector<PdfCIDWidthEntry>& entries)
{
    wArray(table, entries);
}

void C_Pdf::buildWArray(FontEntry& record)
{
    wArray(record.usedCodes, record.cidFont.w);
    // Vertical metrics come from the face (PdfBuildVerticalMetrics).
    record.cidFont.w2.clear();
}

namespace {

// The /W2 entry of a code whose glyph advances down the column by its
// vertical advance (thousandths of the em) and is width wide: origin at
// its horizontal centre, the em box (880 above the baseline to 120 below)
// centred on the advance.
PdfCIDWidthEntry verticalMetricsEntry(uint16_t code, int32_t advance, int32_t width)
{
    return PdfCIDWidthEntry { code, 0, { -advance, width / 2, 380 + advance / 2 } };
}

// The vertical advance of a glyph in thousandths of the em; 1000 (the
// default) when the face gives none that can be written.
int32_t verticalAdvanceUnits(const KwFontService_NS::FS_FontInfo& face, uint16_t glyph)
{
    const float height = face.getGlyphAdvanceHeight(glyph, -1000);
    if (!std::isfinite(height) || height <= 0 || height > 32767)
        return 1000;
    return static_cast<int32_t>(std::lround(height));
}

} // namespace

void PdfBuildVerticalMetrics(FontEntry& record, const KwFontService_NS::FS_FontInfo* face)
{
    // Glyphs shown upright in vertical writing advance down the column by
    // their vertical advance (the face's 'vmtx', else the em), as the
    // layout advances them: a glyph whose advance is not the em (the
    // default) gets its own vertical metrics.
    record.cidFont.w2.clear();
    if (!face || !(record.vertical || record.verticalPair) || record.subtype != "Type0")
        return;
    if (record.cidFont.systemInfo.ordering == "Identity") {
        // Identity codes are the glyphs the metrics are keyed by.
        for (const auto& [code, use] : record.usedCodes) {
            const int32_t advance = verticalAdvanceUnits(*face, code);
            if (advance != 1000)
                record.cidFont.w2.push_back(verticalMetricsEntry(code, advance, use.second));
        }
        return;
    }
    // Under a predefined vertical CMap the codes are the characters and
    // the CMap gives their CIDs in the character collection (the vertical
    // forms where it has them); the face's glyph of a CID is the vertical
    // glyph of the character it stands for, whose advance the layout
    // used. A CID's horizontal width is its /W entry, else the default.
    if (record.cmap.wmode != 1)
        return;
    std::map<uint16_t, PdfCIDWidthEntry> entries;
    for (const char16_t ch : record.cmapCodes) {
        const uint32_t cid = pr_FindCid(record.cmap.handle, ch);
        if (cid == 0 || cid > 0xFFFF || entries.count(static_cast<uint16_t>(cid)) != 0)
            continue;
        const uint16_t glyph = face->getGlyphID(ch, true);
        if (glyph == 0xFFFF)
            continue;
        const int32_t advance = verticalAdvanceUnits(*face, glyph);
        if (advance == 1000)
            continue;
        const auto code = static_cast<uint16_t>(cid);
        const auto used = record.usedCodes.find(code);
        const int32_t width = used != record.usedCodes.end() ? used->second.second : record.defaultWidth;
        entries.emplace(code, verticalMetricsEntry(code, advance, width));
    }
    for (auto& [code, entry] : entries)
        record.cidFont.w2.push_back(std::move(entry));
}

PL_ERROR C_Pdf::setEmbeddedFontNames(FontEntry& record, bool type1)
{
    const std::string name = pdfFontNameWithoutAt(record.baseFont);
    if (record.embedKind == 8) {
        record.baseFont = name;
        return PL_OK;
    }
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    getFontFileType(face);
    record.baseFont = record.wholeFont ? name : makeSubsetTag(record, name) + name;
    if (type1 || record.codeRange != 0)
        record.descriptor.fontName = record.baseFont;
    return PL_OK;
}

PL_ERROR C_Pdf::prepareType1Font(FontEntry& record)
{
    if (PL_ERROR e = setEmbeddedFontNames(record, true))
        return e;
    if (PL_ERROR e = embedType1Program(record))
        return e;
    // The used codes are one-byte codes already, glyph-index text's too
    // (the glyphs' Type 1 codes).
    buildSimpleWidths(record);
    return PL_OK;
}

PL_ERROR C_Pdf::prepareTrueTypeFont(FontEntry& record)
{
    if (record.codeRange == 0) {
        if (PL_ERROR e = prepareCIDFont(record))
            return e;
        record.subtype = "Type0";
    } else if (record.regenerable && record.encoding.name == "WinAnsiEncoding") {
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        if (face)
            buildSimpleWidths(regenerableWidths(record, *face, false), record);
        else
            buildSimpleWidths(record);
    } else {
        buildSimpleWidths(record);
    }
    if (PL_ERROR e = setEmbeddedFontNames(record, false))
        return e;
    return embedTrueTypeProgram(record);
}

PL_ERROR C_Pdf::prepareCIDFont(FontEntry& record)
{
    PdfCidFontPart& cid = record.cidFont;
    cid.type = record.type;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    const int32_t type = getFontFileType(face);
    cid.subtype = type == 7 || type == 8 ? "CIDFontType0" : "CIDFontType2";
    const std::string name = pdfFontNameWithoutAt(record.baseFont);
    const bool tagged = record.embedKind == 5 && !record.wholeFont;
    const std::string tag = tagged ? makeSubsetTag(record, name) : std::string();
    cid.baseFont = tag + name;
    if (cid.systemInfo.registry.empty())
        cid.systemInfo.registry = "Adobe";
    if (cid.systemInfo.ordering.empty())
        cid.systemInfo.ordering = "Identity";
    if (record.subtype == "TrueType") {
        cid.descriptor = record.descriptor;
        cid.descriptor.flags = (cid.descriptor.flags & ~0x20u) | 0x4u;
    }
    const std::string descriptorName = pdfFontNameWithoutAt(cid.descriptor.fontName);
    cid.descriptor.fontName = tag + descriptorName;
    cid.dw = record.defaultWidth;
    buildWArray(record);
    if (record.regenerable && face && cid.subtype == "CIDFontType2"
        && cid.systemInfo.ordering == "Identity") {
        cid.w.clear();
        buildWArray(regenerableWidths(record, *face, true), cid.w);
    }
    PdfBuildVerticalMetrics(record, face);
    return PL_OK;
}
