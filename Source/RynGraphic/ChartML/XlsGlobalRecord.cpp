/*
 * Holds the workbook-wide tables that cells refer to by index, and supplies the defaults for them.
 * Construction fills the palette and the built-in number formats, so both can be used before
 * anything is read. Lookups of extended formats and fonts accept any index and fall back to a
 * substitute, so callers need no range check of their own.
 */
#include "XlsGlobalRecord.h"

#include <iterator>

namespace RynGraphicChartML {

using KwCommonNS::KwColor;

XlsGlobalRecord::XlsGlobalRecord()
{
    XlsDefaultPalette();
    setBuiltInFormats();
}

// Clearing first makes a repeated call restore the 64 defaults instead of appending to them.
void XlsGlobalRecord::XlsDefaultPalette()
{
    static const uint32_t colours[64] = {
        0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // fixed
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56
    };
    palette.clear();
    palette.reserve(std::size(colours));
    // Splits red, green and blue out of one number: 0xFF9900 at index 52 becomes 255, 153, 0.
    for (uint32_t c : colours)
        palette.emplace_back(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
}

void XlsGlobalRecord::setBuiltInFormats()
{
    static const struct {
        int index;
        const char16_t* text;
    } builtIn[] = {
        { 0, u"General" },
        { 1, u"0" },
        { 2, u"0.00" },
        { 3, u"#,##0" },
        { 4, u"#,##0.00" },
        { 5, u"\"\\\"#,##0;\"\\\"\\-#,##0" },
        { 6, u"\"\\\"#,##0;[Red]\"\\\"\\-#,##0" },
        { 7, u"\"\\\"#,##0.00;\"\\\"\\-#,##0.00" },
        { 8, u"\"\\\"#,##0.00;[Red]\"\\\"\\-#,##0.00" },
        { 9, u"0%" },
        { 10, u"0.00%" },
        { 11, u"0.00E+00" },
        { 12, u"#\\ ?/?" },
        { 13, u"#\\ ?\?/?\?" },
        { 14, u"yyyy/m/d" },
        { 15, u"d\\-mmm\\-yy" },
        { 16, u"d\\-mmm" },
        { 17, u"mmm\\-yy" },
        { 18, u"h:mm\\ AM/PM" },
        { 19, u"h:mm:ss\\ AM/PM" },
        { 20, u"h:mm" },
        { 21, u"h:mm:ss" },
        { 22, u"yyyy/m/d\\ h:mm" },
        { 23, u"\\$#,##0_);\\(\\$#,##0\\)" },
        { 24, u"\\$#,##0_);[Red]\\(\\$#,##0\\)" },
        { 25, u"\\$#,##0.00_);\\(\\$#,##0.00\\)" },
        { 26, u"\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)" },
        { 30, u"m/d/yy" },
        { 31, u"yyyy\"\u5E74\"m\"\u6708\"d\"\u65E5\"" },
        { 32, u"h\"\u6642\"mm\"\u5206\"" },
        { 33, u"h\"\u6642\"mm\"\u5206\"ss\"\u79D2\"" },
        { 37, u"#,##0;\\-#,##0" },
        { 38, u"#,##0;[Red]\\-#,##0" },
        { 39, u"#,##0.00;\\-#,##0.00" },
        { 40, u"#,##0.00;[Red]\\-#,##0.00" },
        { 41, u"_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ " },
        { 42, u"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ " },
        { 43, u"_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ " },
        { 44, u"_ \"\\\"* #,##0.00_ ;_ \"\\\"* \\-#,##0.00_ ;_ \"\\\"* \"-\"??_ ;_ @_ " },
        { 45, u"mm:ss" },
        { 46, u"[h]:mm:ss" },
        { 47, u"mm:ss.0" },
        { 48, u"##0.0E+0" },
        { 49, u"@" },
        { 55, u"yyyy\"\u5E74\"m\"\u6708\"" },
        { 56, u"m\"\u6708\"d\"\u65E5\"" },
        { 57, u"ge\\.m\\.d" },
        { 58, u"ggge\"\u5E74\"m\"\u6708\"d\"\u65E5\"" },
    };
    // Formats that show the text of another index.
    static const int copies[][2] = { { 27, 57 }, { 28, 58 }, { 29, 58 }, { 34, 55 }, { 35, 56 }, { 36, 57 },
        { 50, 57 }, { 51, 58 }, { 52, 55 }, { 53, 56 }, { 54, 58 }, { 59, 1 }, { 60, 2 }, { 61, 3 }, { 62, 4 },
        { 63, 5 }, { 64, 6 }, { 65, 7 }, { 66, 8 }, { 67, 9 }, { 68, 10 }, { 69, 12 }, { 70, 13 }, { 71, 14 },
        { 72, 14 }, { 73, 15 }, { 74, 16 }, { 75, 17 }, { 76, 20 }, { 77, 21 }, { 78, 22 }, { 79, 45 },
        { 80, 46 }, { 81, 47 } };
    // Has to run before the copies, which look their texts up in formats. Entries at these indexes
    // are overwritten, others stay.
    for (const auto& b : builtIn)
        formats[b.index] = icu::UnicodeString(b.text);
    // No pair takes its text from another copied index, so one pass is enough and the order of the
    // pairs does not matter. Index 59, for example, gets the "0" of index 1.
    for (const auto& c : copies) {
        // find is used because the index operator would add an empty format for a missing source.
        auto it = formats.find(c[1]);
        if (it != formats.end())
            formats[c[0]] = it->second;
    }
}

// Returns a reference into the list or to the static default, so it must not be kept across
// changes to the list.
const XlsXF& XlsGlobalRecord::xfAt(unsigned index) const
{
    static const XlsXF none;
    if (index < xfs.size())
        return xfs[index];
    // Index 15 is also what a new XlsCell starts with. With 20 formats, index 25 gives entry 15;
    // with 10 formats it gives the default.
    return xfs.size() > 15 ? xfs[15] : none;
}

const XlsFont& XlsGlobalRecord::fontAt(unsigned index) const
{
    // Built once, on first use, and needed only while the workbook has no fonts. Its height of 200
    // twips is 10 points.
    static const XlsFont standard = [] {
        XlsFont f;
        f.height = 200;
        f.weight = 400;
        f.colorIndex = 0x7FFF;
        f.family = 2;
        f.name = u"Arial";
        return f;
    }();
    if (index < fonts.size())
        return fonts[index];
    // An index past the end gives the workbook's first font, which is also the one the default row
    // height is taken from.
    return fonts.empty() ? standard : fonts[0];
}

} // namespace RynGraphicChartML
