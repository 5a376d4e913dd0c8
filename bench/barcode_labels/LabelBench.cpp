// Shipping labels through OylCmd: a document of labels (1,000 by default),
// each a page with a QR code of a tracking URL and a Code 128 of the
// parcel number, both asked for by data URIs and drawn as PNG. Prints the
// child's CPU and wall time, peak memory and the PDF's size, then libzint
// making the same symbols (encoded and rendered into its raster buffer) in
// the same run. Run by hand on a release build:
//   LabelBench [labels] [OylCmd-path]

#include <ChildFigures.h>
#include <FopConfig.h>
#include <ScratchDir.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef OYL_HAVE_ZINT
#include <zint.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string trackingUrl(int i)
{
    return "https://example.org/track/1Z" + std::to_string(100000 + i);
}

std::string parcel(int i)
{
    return "PKG-" + std::to_string(700000 + i);
}

void writeLabels(const fs::path& path, int labels)
{
    std::ofstream fo(path);
    fo << "<?xml version='1.0'?>\n<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' font-family='DejaVu Sans' "
          "font-size='9pt'><fo:layout-master-set><fo:simple-page-master master-name='label' page-width='4in' "
          "page-height='6in' margin='0.2in'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference='label'><fo:flow flow-name='xsl-region-body'>\n";
    for (int i = 0; i < labels; ++i)
        fo << "<fo:block" << (i ? " break-before='page'" : "") << ">Parcel " << parcel(i) << "</fo:block>"
           << "<fo:block space-before='6pt'><fo:external-graphic src='data:application/x-barcode;type=qr;ecl=m;"
              "scale=4,"
           << trackingUrl(i) << "'/></fo:block><fo:block space-before='6pt'><fo:external-graphic "
           << "src='data:application/x-barcode;type=code128;out=png;h=15mm," << parcel(i) << "'/></fo:block>\n";
    fo << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const int labels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 1);
    ScratchDir work;
    const fs::path fo = work.path() / "labels.fo";
    const fs::path pdf = work.path() / "labels.pdf";
    writeLabels(fo, labels);
    std::printf("%d labels, a QR code and a Code 128 each\n", labels);
    const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() }, (work.path() / "log").string());
    std::printf("  %-26s exit %d, CPU %6.2f s, wall %6.2f s, peak %5ld MB, file %6ld KB\n", "OylCmd", f.exitCode, f.cpu,
        f.wall, f.maxRssKb / 1024, fileKb(pdf));
#ifdef OYL_HAVE_ZINT
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    for (int i = 0; i < labels; ++i) {
        for (int kind = 0; kind < 2; ++kind) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = kind == 0 ? BARCODE_QRCODE : BARCODE_CODE128;
            if (kind == 0)
                symbol->option_1 = 2; // level M
            const std::string data = kind == 0 ? trackingUrl(i) : parcel(i);
            ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()), 0);
            ZBarcode_Delete(symbol);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-26s CPU %6.2f s, wall %6.2f s (symbols only, no document)\n", "libzint",
        double(std::clock() - cpu) / CLOCKS_PER_SEC, wall);
#endif
    return f.exitCode;
}
