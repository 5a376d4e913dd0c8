// Arbitrary bytes as free text: first split into words and filled into
// lines of a box width under a measure whose character widths come from
// the input (every line must make progress and stay within the width
// unless it holds a single character); then as the contents of a FreeText
// annotation in a document written to memory, with a font, size, box,
// border and alignment taken from the input. The close must succeed or
// report an error; nothing may crash, hang or leak.

#include "../src/PdfFreeTextLayout.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kFreeTextFuzzFamilies[] = {
    u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono", u"No Such Family"};

// The text of the input after its first eight bytes, as UTF-16 units taken
// from byte pairs (lone surrogates included).
std::u16string freeTextFuzzText(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 8; i + 1 < size; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // Mostly Latin text with spaces and breaks, so that words form.
        if (data[i + 1] < 0xC0)
            c = static_cast<char16_t>(data[i] % 4 == 0 ? u' ' : data[i] % 17 == 0 ? u'\n' : u'a' + data[i] % 26);
        if (c == 0)
            c = u'x';
        text += c;
    }
    return text;
}

void freeTextFuzzLines(const uint8_t* data, size_t size, const std::u16string& text)
{
    const float limit = static_cast<float>(data[1]) - 20.0f;
    const auto measure = [&](std::u16string_view piece) {
        float w = 0;
        for (char16_t c : piece)
            w += static_cast<float>((c * 7 + data[2]) % 23);
        return w;
    };
    std::vector<std::u16string_view> tokens;
    PdfSplitWords(text, tokens);
    std::vector<std::u16string_view> line;
    size_t next = 0;
    size_t lines = 0;
    while (next < tokens.size()) {
        const size_t before = next;
        const std::u16string_view first = tokens[next];
        float width = 0;
        next = PdfFillTextLine(tokens, next, limit, measure, line, width);
        // Progress: a token consumed, or the one it started at shortened.
        if (next == before && tokens[before].size() >= first.size())
            std::abort();
        if (line.size() > 1 && width > limit + 1e-3f && line.back() != u" ") {
            float withoutLast = width - measure(line.back());
            if (withoutLast > limit + 1e-3f)
                std::abort();
        }
        if (++lines > text.size() + 1)
            std::abort();
    }
}

void freeTextFuzzDocument(const uint8_t* data, size_t size, const std::u16string& text)
{
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 2) != 0)
        return;
    std::ostringstream out;
    const PL_CoordTypeE coord = data[0] & 1 ? PL_CoordTopDown : PL_CoordBottomUp;
    if (pl_OpenPdf_Stream(doc, out, coord, 300, 300) == 0 && pl_CreatePage(doc) == 0) {
        if (pl_Annot_Bgn(doc, PL_Annot_FreeText, 0, 0) == 0) {
            PL_CommDataTD common {};
            common.flags = data[0] & 6;
            common.x1 = static_cast<float>(data[3]) - 10;
            common.y1 = static_cast<float>(data[4]);
            common.x2 = common.x1 + static_cast<float>(data[1]);
            common.y2 = common.y1 + static_cast<float>(data[5]);
            common.color[0] = static_cast<float>(data[6] % 3) / 2;
            common.borderWidth = static_cast<float>(data[6] % 5) / 2;
            common.borderStyle = data[6] % 2;
            common.contents = text.c_str();
            pl_Annot_SetCommData(doc, &common);
            PL_AtFTextTD record;
            std::memset(&record, 0, sizeof record);
            const std::u16string family = kFreeTextFuzzFamilies[data[7] % 4];
            family.copy(record.font.name, family.size());
            record.font.weight = data[7] & 0x10 ? 700 : 400;
            record.font.style = data[7] & 0x20 ? 2 : 0;
            record.font.size = static_cast<float>(data[2] % 40);
            record.font.color.kind = data[7] & 0x40 ? -98 : -100;
            record.font.color.c2 = 1;
            record.alignment = data[7] >> 6;
            pl_Annot_SetFText(doc, &record, nullptr);
            pl_Annot_End(doc);
        }
        pl_ClosePage(doc, false, false);
    }
    pl_ClosePdf(doc);
    pl_Finish(&doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 4096)
        return 0;
    const std::u16string text = freeTextFuzzText(data, size);
    freeTextFuzzLines(data, size, text);
    freeTextFuzzDocument(data, size, text);
    return 0;
}
