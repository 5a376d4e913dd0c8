// Reusable drawing in the PDF writer against drawing everything in place:
//
// 1. An A4 page tiled with a 16-pixel image, once as one tiling pattern
//    and once as one placement per tile: file size, and how long pdftoppm
//    takes to render the page at 72 dpi (when it is installed).
// 2. 1,000 pages each placing one form 50 times, against the same content
//    (a small drawing of paths, colours and a dash) written inline 50 times
//    a page: CPU time and file size.
//
//   pdf_forms_bench [FOLDER]    writes the PDFs to FOLDER (default /tmp)

#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double formsBenchCpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A 16 by 16 RGB tile as an uncompressed BMP (bottom-up rows).
std::string formsBenchTile()
{
    const int side = 16, row = side * 3, size = 54 + row * side;
    std::string bmp(static_cast<size_t>(size), '\0');
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; ++i)
            bmp[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, row * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t at = static_cast<size_t>(54 + y * row + x * 3);
            const bool dark = (x < 8) != (y < 8);
            bmp[at] = static_cast<char>(dark ? 200 : 248); // blue
            bmp[at + 1] = static_cast<char>(dark ? 150 : 238);
            bmp[at + 2] = static_cast<char>(dark ? 90 : 232);
        }
    return bmp;
}

bool formsBenchWrite(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

// pdftoppm's wall time on the first page, in milliseconds; -1 without it.
double formsBenchRender(const std::string& pdf)
{
    const std::string command = "pdftoppm -r 72 -f 1 -l 1 '" + pdf + "' '" + pdf + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::string formsBenchTiled(bool pattern)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842);
    std::istringstream tile(formsBenchTile());
    unsigned handle = 0;
    pl_LoadImage_Stream(doc, tile, handle, "tile.bmp");
    pl_CreatePage(doc);
    const float side = 12; // 16 pixels at 96 dpi
    if (pattern) {
        PL_Pattern1TD cell {};
        cell.paintType = 1;
        cell.tilingType = 1;
        cell.bbox[2] = cell.bbox[3] = cell.xStep = cell.yStep = side;
        pl_BgnPattern1(doc, &cell);
        pl_PutImageByHandle(doc, handle, side, 0.f, 0.f, side, 0.f, 0.f);
        int p = 0;
        pl_EndPattern1(doc, &cell, p);
        pl_SetPattern(doc, p, PL_Op_scn, nullptr);
        pl_Rect(doc, 0, 0, 595, 842);
        pl_Paint(doc, PL_Op_f, 0);
    } else {
        for (float y = 0; y < 842; y += side)
            for (float x = 0; x < 595; x += side)
                pl_PutImageByHandle(doc, handle, side, 0.f, 0.f, side, x, y);
    }
    pl_ClosePage(doc, false, false);
    pl_ClosePdf(doc);
    pl_Finish(&doc);
    return out.str();
}

// The drawing of one form: a few filled and stroked paths.
void formsBenchDrawing(C_Pdf* doc)
{
    pl_SetColor(doc, PL_Op_rg, 0.2f, 0.4f, 0.8f, 0);
    pl_Rect(doc, 0, 0, 40, 20);
    pl_Paint(doc, PL_Op_f, 0);
    pl_SetColor(doc, PL_Op_RG, 0.8f, 0.1f, 0.1f, 0);
    pl_SetLineWidth(doc, 1.5f);
    const float dash[2] = { 3, 2 };
    PL_LinePatternTD dashed { 2, dash, 0 };
    pl_SetLineType(doc, &dashed);
    pl_Circle(doc, 20, 10, 8);
    pl_Paint(doc, PL_Op_S, 0);
    pl_GraphicTo(doc, 0, 0);
    pl_CurveTo(doc, 10, 20, 30, 0, 40, 20);
    pl_Paint(doc, PL_Op_S, 0);
}

std::string formsBenchPages(bool forms, double& cpu)
{
    const double start = formsBenchCpuSeconds();
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    std::ostringstream out;
    pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842);
    int form = 0;
    if (forms) {
        pl_BgnForm(doc, PL_RectangleTD { 0, 0, 40, 20 });
        formsBenchDrawing(doc);
        pl_EndForm(doc, form);
    }
    for (int page = 0; page < 1000; ++page) {
        pl_CreatePage(doc);
        for (int i = 0; i < 50; ++i) {
            const float x = 20 + static_cast<float>(i % 10) * 55,
                        y = 40 + static_cast<float>(i / 10) * 150;
            if (forms) {
                pl_PutForm(doc, form, x, y, 40, 20);
            } else {
                pl_PushState(doc);
                pl_SetCm(doc, 1, 0, 0, 1, x, y);
                formsBenchDrawing(doc);
                pl_PopState(doc);
            }
        }
        pl_ClosePage(doc, false, false);
    }
    pl_ClosePdf(doc);
    pl_Finish(&doc);
    cpu = formsBenchCpuSeconds() - start;
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    for (bool pattern : { true, false }) {
        const std::string pdf = formsBenchTiled(pattern);
        const std::string path
            = folder + (pattern ? "/tiled-pattern.pdf" : "/tiled-placements.pdf");
        formsBenchWrite(path, pdf);
        std::printf("A4 tiled, %-10s: %8zu bytes, pdftoppm %.0f ms\n",
            pattern ? "pattern" : "placements", pdf.size(), formsBenchRender(path));
    }
    for (bool forms : { true, false }) {
        double cpu = 0;
        const std::string pdf = formsBenchPages(forms, cpu);
        formsBenchWrite(folder + (forms ? "/pages-forms.pdf" : "/pages-inline.pdf"), pdf);
        std::printf("1000 pages x 50, %-6s: %9zu bytes, CPU %.2f s\n", forms ? "forms" : "inline",
            pdf.size(), cpu);
    }
    return 0;
}
