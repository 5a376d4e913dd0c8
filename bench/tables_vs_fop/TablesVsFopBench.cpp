// Formats generated tables of 1,000 and 10,000 rows (a repeated header and
// footer, four columns, fixed and automatic layout) to PDF with OylCmd and
// with Apache FOP (Debian "fop", embedding the same DejaVu files), each
// run in a fresh process, and prints CPU time, pages per second of CPU,
// peak memory and page count of each, and whether every row's first word
// reached the PDF once.
//
//   TablesVsFopBench [work-folder] [OylCmd-path] [rows...]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>
#include <PdfLayout.h>
#include <ToolRun.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text goes into the XML unescaped, so callers must not pass markup characters such as & or <.
std::string cell(const std::string& text)
{
    return "<fo:table-cell border=\"0.5pt solid black\" padding=\"2pt\"><fo:block>" + text
        + "</fo:block></fo:table-cell>";
}

// The stream closes on return, so the document is complete before a formatter reads it.
void writeDocument(const fs::path& path, int rows, bool fixed)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"9pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"40pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n<fo:table "
        << (fixed ? "table-layout=\"fixed\" width=\"100%\"" : "table-layout=\"auto\"")
        << " border-collapse=\"collapse\">\n";
    // With fixed layout the columns share the width 1:3:1:1. Of the 515pt between the margins, the
    // description gets half, 257.5pt, and each other column about 85.8pt. Automatic layout ignores
    // these numbers.
    const char* widths[] = { "1", "3", "1", "1" };
    for (const char* w : widths)
        out << "<fo:table-column column-width=\"" << (fixed ? std::string("proportional-column-width(") + w + ")" : "auto")
            << "\"/>";
    // XSL-FO requires header and footer to come before the body. Their words never have the form R
    // plus digits, so repeating them on each page does not disturb the row count.
    out << "\n<fo:table-header><fo:table-row font-weight=\"bold\">" << cell("Number") << cell("Description")
        << cell("Quantity") << cell("Amount") << "</fo:table-row></fo:table-header>\n"
        << "<fo:table-footer><fo:table-row>" << cell("End") << cell("Continued on the next page")
        << cell("") << cell("") << "</fo:table-row></fo:table-footer>\n<fo:table-body>\n";
    // Row 7 reads "R7", "Item 7 with a longer description that needs more room", "8", "7.50". The
    // longer text in every seventh row varies the content that the layout has to fit.
    for (int i = 1; i <= rows; ++i)
        out << "<fo:table-row>" << cell("R" + std::to_string(i))
            << cell("Item " + std::to_string(i) + (i % 7 == 0 ? " with a longer description that needs more room" : ""))
            << cell(std::to_string(1 + i % 9)) << cell(std::to_string(i % 100) + ".50") << "</fo:table-row>\n";
    out << "</fo:table-body></fo:table></fo:flow></fo:page-sequence></fo:root>\n";
}

struct PdfSummary {
    size_t pages = 0;
    int rowsOnce = 0; // rows whose number appears exactly once
};

// Finds lost or repeated rows by counting the row labels in the PDF's text. A PDF that does not
// exist gives zero pages and zero rows.
PdfSummary summarize(const fs::path& pdf, int rows)
{
    PdfSummary s;
    if (!fs::exists(pdf))
        return s;
    s.pages = pdfPageSizes(pdf.string()).size();
    // One more slot than rows, so that a row number is its own index; slot 0 stays unused.
    std::vector<int> seen(size_t(rows) + 1, 0);
    std::istringstream words(runTool("pdftotext", "'" + pdf.string() + "' -").output);
    std::string w;
    // Only R followed by nothing but digits counts: "R12" does, while "R" alone or "R1a" does not.
    while (words >> w)
        if (w.size() > 1 && w[0] == 'R' && w.find_first_not_of("0123456789", 1) == std::string::npos) {
            const int n = std::atoi(w.c_str() + 1);
            // Keeps a number outside the table from indexing past the vector.
            if (n >= 1 && n <= rows)
                ++seen[size_t(n)];
        }
    for (int n = 1; n <= rows; ++n)
        s.rowsOnce += seen[size_t(n)] == 1;
    return s;
}

void report(const char* who, const ChildFigures& f, const PdfSummary& s, int rows)
{
    // The rate is pages per second of CPU time, not wall time, and is shown as 0 when no CPU time
    // was recorded.
    std::printf("  %-6s %7.2f s CPU, %6.1f pages/s, %5ld MB, %4zu pages, rows once %d/%d%s\n", who, f.cpu,
        f.cpu > 0 ? double(s.pages) / f.cpu : 0.0, f.maxRssKb / 1024, s.pages, s.rowsOnce, rows,
        f.exitCode ? " (failed)" : "");
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tables-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    // Row counts on the command line replace both defaults instead of adding to them.
    if (sizes.empty())
        sizes = { 1000, 10000 };
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    bool ok = true;
    for (const bool fixed : { true, false }) {
        for (const int rows : sizes) {
            const fs::path fo = work / ("table-" + std::to_string(rows) + (fixed ? "-fixed" : "-auto") + ".fo");
            writeDocument(fo, rows, fixed);
            std::printf("%d rows, %s layout\n", rows, fixed ? "fixed" : "automatic");
            const OursAndFop r = runOursAndFop(work, oylcmd, fo, haveFop);
            // The PDF name is the same for every table, so it must be summarized before the next
            // run.
            const PdfSummary ours = summarize(work / "oyl.pdf", rows);
            report("OylCmd", r.ours, ours, rows);
            // One failed run or one row not found exactly once makes the exit code 1, though the
            // remaining tables are still measured. FOP's figures are printed only and do not
            // affect it.
            ok = ok && r.ours.exitCode == 0 && ours.rowsOnce == rows;
            if (haveFop)
                report("FOP", r.fop, summarize(work / "fop.pdf", rows), rows);
        }
    }
    return ok ? 0 : 1;
}
