// Form-field loading and value formatting:
//
// 1. 200,000 text-field loads into one document, half of them repeating an
//    earlier load (which must answer the earlier handle): CPU time per load
//    and the resident memory the document grew by.
// 2. 1,000,000 formatted values each of numbers (currency, separators),
//    dates (format 2) and special numbers (phone): CPU time per value.
//
//   form_fields_bench

#include "C_Pdf.h"
#include "PdfAcroFormFormat.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double formFieldsBenchCpu()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

long formFieldsBenchResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main()
{
    constexpr int kLoads = 200000;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800) != 0 || pl_CreatePage(doc) != 0)
        return 1;
    std::vector<std::u16string> names;
    names.reserve(kLoads / 2);
    for (int i = 0; i < kLoads / 2; ++i) {
        const std::string n = "field." + std::to_string(i);
        names.emplace_back(n.begin(), n.end());
    }
    PL_TextFieldTD text {};
    text.font.name[0] = u'H';
    text.font.size = 10;
    const long before = formFieldsBenchResidentKb();
    const double start = formFieldsBenchCpu();
    unsigned handle = 0, mismatches = 0;
    for (int i = 0; i < kLoads; ++i) {
        const int which = i < kLoads / 2 ? i : i - kLoads / 2;
        PL_WCommDataTD c {};
        c.x1 = 10;
        c.y1 = static_cast<float>(which % 700);
        c.x2 = 200;
        c.y2 = c.y1 + 20;
        c.name = names[static_cast<size_t>(which)].c_str();
        c.value = u"some value";
        pl_AcroForm_LoadTextField(doc, c, text, handle);
        if (i >= kLoads / 2 && handle != (0x80000000u | static_cast<unsigned>(which + 1)))
            ++mismatches;
    }
    const double loadSeconds = formFieldsBenchCpu() - start;
    std::printf("%d loads (%d distinct): %.2f us a load, %ld KiB resident for the fields, %u wrong handles\n",
        kLoads, kLoads / 2, loadSeconds * 1e6 / kLoads, formFieldsBenchResidentKb() - before, mismatches);
    pl_Finish(&doc);

    constexpr int kValues = 1000000;
    const struct {
        const char* what;
        void (*run)(icu::UnicodeString&, int);
        const char16_t* value;
    } formats[] = {
        { "number", [](icu::UnicodeString& v, int) { PDFAcroForm::formatNumberValue(v, 2, 0, 2, 1); },
            u"-1234567.891" },
        { "date", [](icu::UnicodeString& v, int) { PDFAcroForm::formatDateValue(v, 2); }, u"12/25/2008" },
        { "phone", [](icu::UnicodeString& v, int) { PDFAcroForm::formatSpecialValue(v, 2); }, u"2125551234" },
    };
    for (const auto& f : formats) {
        const double t0 = formFieldsBenchCpu();
        size_t length = 0;
        for (int i = 0; i < kValues; ++i) {
            icu::UnicodeString value(f.value);
            f.run(value, i);
            length += static_cast<size_t>(value.length());
        }
        std::printf("%s: %.3f us a value (%zu units shown)\n", f.what, (formFieldsBenchCpu() - t0) * 1e6 / kValues,
            length / kValues);
    }
    return 0;
}
