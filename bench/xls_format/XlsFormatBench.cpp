// Time of the spreadsheet number formatter: a million numbers (dates,
// times and money between -20000 and 80000) through ten common formats,
// with the peer formatter timed on the same numbers and formats in the
// same run when node and its package are installed (npm install beside
// peer.js); and the bytes a workbook record spends per stored number cell.
// Run by hand on a release build:
//   XlsFormatBench [numbers]

#include <ChartML/BiffRecord.h>

#include <KwCommon/KwXlsFormatString.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynGraphicChartML;

namespace {

const char16_t* const kFormats[] = { u"General", u"0", u"0.00", u"#,##0", u"#,##0.00", u"0%", u"0.00E+00",
    u"yyyy/m/d", u"h:mm:ss", u"# ?/?" };

// The same generator as peer.js: a 64-bit LCG, its top 53 bits scaled.
std::vector<double> numbers(size_t n)
{
    std::vector<double> v;
    v.reserve(n);
    uint64_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        v.push_back(double(x >> 11) / 9007199254740992.0 * 100000 - 20000);
    }
    return v;
}

void formatter(const std::vector<double>& values)
{
    KwXlsFormatString f;
    CELLV cell;
    icu::UnicodeString out;
    unsigned char colour = 0;
    for (const char16_t* format : kFormats) {
        const icu::UnicodeString text(format);
        size_t chars = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (double v : values) {
            cell.number = v;
            f.fmtnum(&cell, 0, text, out, &colour, nullptr, KwLength(0), 0, 0, nullptr);
            chars += size_t(out.length());
        }
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        std::string name;
        text.toUTF8String(name);
        std::printf("ours   %-12s %6.0f ns/number  %.2f chars\n", name.c_str(), ns / double(values.size()),
            double(chars) / double(values.size()));
    }
}

void peer(size_t count)
{
    std::string command = "node " XLS_FORMAT_PEER_SCRIPT " " + std::to_string(count);
    for (const char16_t* format : kFormats) {
        std::string name;
        icu::UnicodeString(format).toUTF8String(name);
        command += " '" + name + "'";
    }
    command += " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p))
            std::fputs(line, stdout);
        if (pclose(p) != 0)
            std::printf("(the peer did not run: node and its package are needed, npm install beside peer.js)\n");
    }
}

void bytesPerCell(size_t cells)
{
    const size_t before = mallinfo2().uordblks;
    {
        BiffRecord wb;
        auto sheet = wb.createSheetRecord();
        sheet->clear();
        const int columns = 250;
        sheet->dimensions[1] = int(cells / columns) + 1;
        sheet->dimensions[3] = columns;
        wb.currentSheet = sheet.get();
        wb.sheetRecords.push_back(std::move(sheet));
        for (size_t i = 0; i < cells; ++i) {
            auto cell = BiffSheetRecord::newXlsCell(XLS_CELL_NUMBER);
            static_cast<XlsCellF&>(*cell).dData_set(double(i));
            wb.SetCellObject(int(i / columns), int(i % columns), std::move(cell));
        }
        const size_t after = mallinfo2().uordblks;
        std::printf("workbook record: %zu number cells, %.1f bytes per cell\n", cells,
            double(after - before) / double(cells));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const size_t count = argc > 1 ? size_t(std::strtoull(argv[1], nullptr, 10)) : 1000000;
    const std::vector<double> values = numbers(count);
    formatter(values);
    peer(count);
    bytesPerCell(count);
    return 0;
}
