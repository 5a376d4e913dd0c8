// Form-field loading and value formatting:
//
// 1. 200,000 text-field loads into one document, half of them repeating an
//    earlier load (which must answer the earlier handle): CPU time per load
//    and the resident memory the document grew by.
// 2. 1,000,000 formatted values each of numbers (currency, separators),
//    dates (format 2) and special numbers (phone): CPU time per value.
// 3. A 50-page form of 2,000 fields (text fields, check boxes, radio
//    groups, list and combo boxes, push buttons, 40 a page) loaded, placed
//    and written: CPU time, peak resident memory and file size.
//
//   form_fields_bench          sections 1 and 2
//   form_fields_bench write    section 3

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

// Processor time of this process in seconds. Only the difference between two calls means anything,
// so each measurement keeps its own start value.
double formFieldsBenchCpu()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Finds the first line of /proc/self/status that starts with the key and returns the number after
// it. std::stol skips the padding and stops at the unit, so for "VmRSS:" a line "VmRSS:   5120 kB"
// gives 5120. The key must include its colon, or std::stol would meet the colon first and throw.
// The result is 0 when the file cannot be opened or has no such line.
long formFieldsBenchStatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Memory resident at the moment of the call, so two calls can show growth; the "VmHWM:" line used
// for the written form holds the highest value so far instead.
long formFieldsBenchResidentKb()
{
    return formFieldsBenchStatusKb("VmRSS:");
}

// The 50-page form: 40 fields a page in eight rows of five kinds.
void formFieldsBenchWriteForm()
{
    // 50 pages of 8 rows with 5 fields each make the 2,000 fields.
    constexpr int kPages = 50;
    constexpr int kRows = 8;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // The output stays in memory, so the time holds no disk work, and the file size is taken from
    // this stream once the document is closed.
    std::ostringstream out;
    const double start = formFieldsBenchCpu();
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842) != 0) {
        pl_Finish(&doc);
        return;
    }
    PL_FontTD font {};
    // A face the font service finds (KWFS10_FONT_CONFIGFILE names them).
    const std::u16string face(u"DejaVu Sans");
    // copy adds no terminator; the zeroes from the empty initializer end the name after its 11
    // units.
    face.copy(font.name, 255);
    font.weight = 400;
    font.size = 10;
    const PL_ChoiceItemTD items[] = { { u"Norway", u"NO", false }, { u"Sweden", u"SE", true },
        { u"Denmark", u"DK", false }, { u"Finland", u"FI", false } };
    std::vector<std::u16string> names;
    int fields = 0, failures = 0;
    // Any non-zero result adds one to failures and the run goes on, so a failed call shows up only
    // in the printed count.
    const auto ok = [&](PL_ERROR e) { failures += e != 0; };
    for (int page = 0; page < kPages; ++page) {
        ok(pl_CreatePage(doc));
        for (int row = 0; row < kRows; ++row) {
            // Rows step down by 90 from 760 to 130. The tallest field, the list box of 60, ends at
            // 820 in the top row, inside the page height of 842.
            const float y = 760 - row * 90.0f;
            // Fills in what the kinds of field share. Columns start 105 apart, so column 3 at
            // width 100 spans 355 to 455 and column 4 starts at 460. The returned struct only
            // points at its name, which is held by the last entry of names, so that vector must
            // outlive the load call the struct goes to.
            const auto common = [&](int column, const char* kind, float w, float h) {
                // Page and row keep fields of one kind apart: "name.3.5" is the text field on page
                // 3, row 5.
                const std::string n = std::string(kind) + "." + std::to_string(page) + "." + std::to_string(row);
                names.emplace_back(n.begin(), n.end());
                PL_WCommDataTD c {};
                c.presence = PL_WCOMM_BORDER | PL_WCOMM_BORDER_COLOR | PL_WCOMM_BACKGROUND;
                c.borderWidth = 1;
                c.borderColor = PL_ColorTD { -99, 0, 0, 0, 0 };
                c.backgroundColor = PL_ColorTD { -100, 0.9f, 0.95f, 1, 0 };
                c.x1 = 40 + column * 105.0f;
                c.y1 = y;
                c.x2 = c.x1 + w;
                c.y2 = y + h;
                c.name = names.back().c_str();
                c.annotFlags = 4;
                return c;
            };
            unsigned h = 0;
            PL_WCommDataTD c = common(0, "name", 100, 20);
            c.value = u"Somebody Someone";
            PL_TextFieldTD text {};
            text.font = font;
            ok(pl_AcroForm_LoadTextField(doc, c, text, h));
            ok(pl_AcroForm_Set(doc, h, 0, 0, 0));
            PL_RadioChkBtnTD box {};
            box.style = PL_BtnStyle_Check;
            box.checked = row % 2 == 0;
            ok(pl_AcroForm_LoadRadioCheckButton(doc, common(1, "agree", 14, 14), box, h));
            ok(pl_AcroForm_Set(doc, h, 0, 0, 0));
            // A radio pair under its group counts as one field of the row.
            unsigned group = 0;
            const std::string g = "size." + std::to_string(page) + "." + std::to_string(row);
            names.emplace_back(g.begin(), g.end());
            // The group is loaded before its buttons because placing each button below needs the
            // group's handle.
            ok(pl_AcroForm_LoadFormGroup(doc, PL_FormGroupTD { 1, names.back().c_str(), 0 }, group));
            ok(pl_AcroForm_Set(doc, group, 0, 0, 0));
            // A copy, because common() appends to names in the loop below and may make the vector
            // move its strings.
            const std::u16string groupName = names.back();
            for (int r = 0; r < 2; ++r) {
                PL_WCommDataTD rc = common(2, "size", 14, 14);
                rc.name = groupName.c_str();
                // common() gives both buttons the same box, so the second is shifted by 20; with a
                // width of 14 that leaves a gap of 6 between them. The two share the group's name
                // and differ in their value.
                rc.x1 += r * 20.0f;
                rc.x2 += r * 20.0f;
                rc.value = r == 0 ? u"small" : u"large";
                PL_RadioChkBtnTD radio {};
                radio.radio = true;
                radio.style = PL_BtnStyle_Circle;
                radio.checked = r == 1;
                ok(pl_AcroForm_LoadRadioCheckButton(doc, rc, radio, h));
                ok(pl_AcroForm_Set(doc, h, group, 0, 0));
            }
            PL_ChoiceFieldTD choice {};
            choice.font = font;
            // Odd rows get a combo box 20 high and even rows a list box 60 high, 200 of each over
            // the whole form.
            choice.combo = row % 2 == 1;
            choice.items = items;
            choice.itemCount = 4;
            ok(pl_AcroForm_LoadChoiceField(doc, common(3, "country", 100, choice.combo ? 20 : 60), choice, h));
            ok(pl_AcroForm_Set(doc, h, 0, 0, 0));
            PL_PushBtnTD push {};
            push.caption = u"Send";
            push.font = font;
            PL_WCommDataTD pc = common(4, "send", 60, 20);
            pc.highlight = 3;
            ok(pl_AcroForm_LoadPushButton(doc, pc, push, h));
            ok(pl_AcroForm_Set(doc, h, 0, 0, 0));
            fields += 5;
        }
        ok(pl_ClosePage(doc, false, false));
    }
    ok(pl_ClosePdf(doc));
    // Read after pl_ClosePdf, so that finishing the document is part of the measured time.
    const double seconds = formFieldsBenchCpu() - start;
    std::printf("form of %d pages, %d fields: %.3f s CPU, %ld KiB peak resident, %zu bytes, %d failures\n", kPages,
        fields, seconds, formFieldsBenchStatusKb("VmHWM:"), out.str().size(), failures);
    pl_Finish(&doc);
}

} // namespace

int main(int argc, char** argv)
{
    // "write" runs the written form alone, so that its peak memory is its
    // own.
    if (argc > 1 && std::string(argv[1]) == "write") {
        formFieldsBenchWriteForm();
        return 0;
    }
    constexpr int kLoads = 200000;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800) != 0 || pl_CreatePage(doc) != 0)
        return 1;
    std::vector<std::u16string> names;
    names.reserve(kLoads / 2);
    // The names are built before the first memory reading and before the clock starts, so neither
    // result includes them.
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
        // The second half runs through the same fields again: load 100,000 has which = 0, as load
        // 0 had.
        const int which = i < kLoads / 2 ? i : i - kLoads / 2;
        PL_WCommDataTD c {};
        c.x1 = 10;
        // The position depends on which alone, so a repeated load carries exactly the same box,
        // name and value as the first. The remainder keeps the highest box at 699 to 719, within
        // the page height of 800.
        c.y1 = static_cast<float>(which % 700);
        c.x2 = 200;
        c.y2 = c.y1 + 20;
        c.name = names[static_cast<size_t>(which)].c_str();
        c.value = u"some value";
        pl_AcroForm_LoadTextField(doc, c, text, handle);
        // Field number n, counted from 1, is expected to have the handle 0x80000000 | n. Load
        // 100,000 must therefore answer 0x80000001 again, and the last load, with which = 99,999,
        // must answer 0x800186A0. Handles from the first half are not compared.
        if (i >= kLoads / 2 && handle != (0x80000000u | static_cast<unsigned>(which + 1)))
            ++mismatches;
    }
    const double loadSeconds = formFieldsBenchCpu() - start;
    std::printf("%d loads (%d distinct): %.2f us a load, %ld KiB resident for the fields, %u wrong handles\n",
        kLoads, kLoads / 2, loadSeconds * 1e6 / kLoads, formFieldsBenchResidentKb() - before, mismatches);
    pl_Finish(&doc);

    constexpr int kValues = 1000000;
    // Lambdas without captures convert to plain function pointers, which gives three formatters
    // with different parameters one signature for the loop below.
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
            // The formatter rewrites its argument in place, so each pass needs a fresh string;
            // otherwise the second pass would format text that is already formatted. Building the
            // string is part of the time per value.
            icu::UnicodeString value(f.value);
            f.run(value, i);
            length += static_cast<size_t>(value.length());
        }
        std::printf("%s: %.3f us a value (%zu units shown)\n", f.what, (formFieldsBenchCpu() - t0) * 1e6 / kValues,
            length / kValues);
    }
    return 0;
}
