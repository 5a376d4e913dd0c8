// Font records made ready for their dictionaries at document close: the
// widths of simple fonts, the /W entries and the descendant of composite
// fonts, and the final names of fonts used with or without a program.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <KwFontService/FS_FontInfo.h>

namespace {

std::string withoutAt(const std::string& name)
{
    return !name.empty() && name.front() == '@' ? name.substr(1) : name;
}

} // namespace

std::map<uint16_t, int32_t> C_Pdf::usedWidths(const FontEntry& record)
{
    std::map<uint16_t, int32_t> table;
    for (const auto& [code, used] : record.usedCodes)
        table.emplace_hint(table.end(), code, used.second);
    return table;
}

void C_Pdf::buildSimpleWidths(const std::map<uint16_t, int32_t>& table, FontEntry& record)
{
    if (table.empty())
        return;
    const uint16_t first = table.begin()->first;
    record.firstChar = first < 256 ? static_cast<uint8_t>(first) : 0;
    uint32_t last = record.firstChar;
    for (const auto& [rawCode, width] : table) {
        const uint32_t code = rawCode >= 256 ? 255 : rawCode;
        while (last + 1 < code) {
            record.widths.push_back(0);
            ++last;
        }
        last = code;
        record.lastChar = static_cast<uint8_t>(code);
        record.widths.push_back(width);
        if (code == 255)
            break;
    }
}

void C_Pdf::buildWArray(
    const std::map<uint16_t, int32_t>& table, std::vector<PdfCIDWidthEntry>& entries)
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
    for (const auto& [code, width] : table) {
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

PL_ERROR C_Pdf::translateGlyphCodes(const FontEntry& record, std::map<uint16_t, int32_t>& table)
{
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    for (const auto& [glyph, used] : record.usedCodes) {
        uint8_t low = 0, high = 0;
        bool found = false;
        getType1Code(face, glyph, true, low, high, found);
        table.emplace(low, used.second);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::setEmbeddedFontNames(FontEntry& record, bool type1)
{
    const std::string name = withoutAt(record.baseFont);
    if (record.embedKind == 8) {
        record.baseFont = name;
        return PL_OK;
    }
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    getFontFileType(face);
    record.baseFont = record.wholeFont ? name : makeSubsetTag() + name;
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
    if (record.textKind == 2) {
        std::map<uint16_t, int32_t> table;
        if (PL_ERROR e = translateGlyphCodes(record, table))
            return e;
        buildSimpleWidths(table, record);
    } else {
        buildSimpleWidths(usedWidths(record), record);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::prepareTrueTypeFont(FontEntry& record)
{
    if (record.codeRange == 0) {
        if (PL_ERROR e = prepareCIDFont(record))
            return e;
        record.subtype = "Type0";
    } else if (record.textKind == 2) {
        std::map<uint16_t, int32_t> table;
        if (PL_ERROR e = translateGlyphCodes(record, table))
            return e;
        buildSimpleWidths(table, record);
    } else {
        buildSimpleWidths(usedWidths(record), record);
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
    cid.subtype = getFontFileType(face) == 8 ? "CIDFontType0" : "CIDFontType2";
    const std::string name = withoutAt(record.baseFont);
    const bool tagged = record.embedKind == 5 && !record.wholeFont;
    cid.baseFont = tagged ? makeSubsetTag() + name : name;
    if (cid.systemInfo.registry.empty())
        cid.systemInfo.registry = "Adobe";
    if (cid.systemInfo.ordering.empty())
        cid.systemInfo.ordering = "Identity";
    if (record.subtype == "TrueType") {
        cid.descriptor = record.descriptor;
        cid.descriptor.flags = (cid.descriptor.flags & ~0x20u) | 0x4u;
    }
    const std::string descriptorName = withoutAt(cid.descriptor.fontName);
    cid.descriptor.fontName = tagged ? makeSubsetTag() + descriptorName : descriptorName;
    cid.dw = record.defaultWidth;
    buildWArray(usedWidths(record), cid.w);
    return PL_OK;
}
