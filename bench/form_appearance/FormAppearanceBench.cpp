// Form-field appearances drawn by the builder, each into a form of its own
// on one page of a document written to memory:
//
// 1. 10,000 text fields (beveled border, a value of about thirty
//    characters in DejaVu Sans, every tenth multi-line);
// 2. 10,000 check boxes in the symbol-font mode, in their six states;
// 3. a hundredth as many multi-line text fields of a long value (2,000
//    words, about 13,000 characters, in lines of about twelve words).
//
// Prints the CPU time per appearance of each and the peak resident memory
// of the process.
//
//   form_appearance_bench [count]

#include "C_Pdf.h"
#include "PdfAcroFormBuilder.h"

#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

namespace {

double formAppearanceCpu()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

long formAppearancePeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

PdfWidgetData formAppearanceWidget(int32_t type, float w, float h, int32_t border, const char16_t* font, float size)
{
    PdfWidgetData data;
    data.fieldType = type;
    data.box = { 5, 0, 0, w, h };
    data.border.style = border;
    data.border.width = 1;
    data.look.background = { 5, -100, 0.95f, 0.95f, 1, 0 };
    data.look.borderColor = { 5, -100, 0, 0, 0.5f, 0 };
    data.font.name = UnicodeString(font);
    data.font.attributes = 400;
    data.font.size = size;
    data.font.color = { 5, -99, 0, 0, 0, 0 };
    return data;
}

// One appearance in a form of its own; false when anything failed.
template <class Look> bool formAppearanceOne(C_Pdf* doc, const PdfWidgetData& data, const Look& look)
{
    const float box[4] = { 0, 0, data.box.x2, data.box.y2 };
    int32_t number = 0;
    return doc->beginForm(box) == 0 && doc->applyFontRequest(data.font, 0, true, false) == 0
        && PDFAcroForm::buildAppearance(*doc, data, look) == 0 && doc->endForm(number) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800) != 0 || pl_CreatePage(doc) != 0)
        return 1;

    PdfWidgetData text = formAppearanceWidget(5, 200, 24, 2, u"DejaVu Sans", 10);
    PDFAcroForm::TextLook value { 0, 0, u"Jane Doe, 42 Harbour Street, Leeds" };
    double start = formAppearanceCpu();
    for (int i = 0; i < count; ++i) {
        text.fieldFlags = i % 10 == 0 ? 0x1000 : 0;
        if (!formAppearanceOne(doc, text, value)) {
            std::fprintf(stderr, "text field %d failed\n", i);
            return 1;
        }
    }
    const double textSeconds = formAppearanceCpu() - start;

    // The long value's lines grow word by word.
    UnicodeString longText;
    static const char16_t* const kWords[] = { u"archive ", u"of ", u"letters ", u"kept ", u"in ", u"Bergen, ",
        u"1901 ", u"to ", u"harbour ", u"diaries " };
    for (int i = 0; i < 2000; ++i)
        longText.append(UnicodeString(kWords[(i * 7 + i / 3) % 10]));
    PdfWidgetData note = formAppearanceWidget(5, 400, 700, 0, u"DejaVu Sans", 8);
    note.fieldFlags = 0x1000;
    const int notes = count / 100 > 0 ? count / 100 : 1;
    start = formAppearanceCpu();
    for (int i = 0; i < notes; ++i) {
        if (!formAppearanceOne(doc, note, PDFAcroForm::TextLook { 0, 0, longText })) {
            std::fprintf(stderr, "multi-line field %d failed\n", i);
            return 1;
        }
    }
    const double noteSeconds = formAppearanceCpu() - start;

    doc->flags |= kPdfFlagSymbolFont;
    PdfWidgetData box = formAppearanceWidget(2, 14, 14, 0, u"ZapfDingbats", 12);
    start = formAppearanceCpu();
    for (int i = 0; i < count; ++i) {
        if (!formAppearanceOne(doc, box, PDFAcroForm::ButtonLook { i % 6, 1 })) {
            std::fprintf(stderr, "check box %d failed\n", i);
            return 1;
        }
    }
    const double boxSeconds = formAppearanceCpu() - start;
    doc->flags &= ~static_cast<uint32_t>(kPdfFlagSymbolFont);

    std::printf("text fields: %d, %.2f us an appearance\n", count, textSeconds * 1e6 / count);
    std::printf("check boxes: %d, %.2f us an appearance\n", count, boxSeconds * 1e6 / count);
    std::printf("long multi-line fields: %d of %d characters, %.2f ms an appearance\n", notes,
        longText.length(), noteSeconds * 1e3 / notes);
    std::printf("peak resident memory: %ld KiB\n", formAppearancePeakKiB());
    pl_Finish(&doc);
    return 0;
}
