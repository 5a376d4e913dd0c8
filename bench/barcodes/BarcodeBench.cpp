// Time and memory of the barcode generators: 10,000 symbols each of
// EAN-13, Code 128 and GS1-128 (varying data) constructed and written as
// SVG and as PNG, and libzint encoding and rendering the same symbols
// (raster and vector buffers: the nearest of its outputs that stay in
// memory). Prints microseconds per symbol, output bytes per symbol and
// the growth of the peak resident memory over each run. Run by hand on a
// release build:
//   BarcodeBench [symbols]

#include "Barcode.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#ifdef OYL_HAVE_ZINT
#include <zint.h>
#endif

using namespace RynGraphicBarcode;

namespace {

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string digits(int i, int count)
{
    std::string s(size_t(count), '0');
    for (int k = count - 1; k >= 0 && i > 0; --k, i /= 10)
        s[size_t(k)] = char('0' + i % 10);
    return s;
}

std::string dataOf(int kind, int i)
{
    switch (kind) {
    case 0:
        return digits(490000000 + i, 12);
    case 1:
        return "Item-" + digits(i, 6) + "/ab";
    default:
        return std::string(1, char(198)) + "01" + digits(9501101 + i, 14) + "10LOT" + digits(i, 4);
    }
}

void run(const char* name, int symbols, const std::function<size_t(int)>& one)
{
    const long before = peakKiB();
    size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < symbols; ++i)
        bytes += one(i);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s %9.2f us/symbol %9.1f bytes/symbol %7ld KiB peak growth\n", name, seconds * 1e6 / symbols,
        double(bytes) / symbols, peakKiB() - before);
}

size_t ours(int kind, int format, int i)
{
    const std::string data = dataOf(kind, i);
    std::ostringstream out;
    if (kind == 0)
        JAN(data).write(out, format, nullptr);
    else if (kind == 1)
        CODE128(data, 1).write(out, format, nullptr);
    else
        EAN128(data, 1, nullptr).write(out, format, nullptr);
    return out.str().size();
}

#ifdef OYL_HAVE_ZINT
size_t zint(int kind, bool vector, int i)
{
    zint_symbol* symbol = ZBarcode_Create();
    std::string data = dataOf(kind, i);
    symbol->symbology = kind == 0 ? BARCODE_EANX : kind == 1 ? BARCODE_CODE128 : BARCODE_GS1_128;
    if (kind == 2) {
        // zint takes the element strings with their identifiers bracketed.
        data = "[01]" + data.substr(3, 14) + "[10]" + data.substr(19);
    }
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const int length = int(data.size());
    const int result = vector ? ZBarcode_Encode_and_Buffer_Vector(symbol, bytes, length, 0)
                              : ZBarcode_Encode_and_Buffer(symbol, bytes, length, 0);
    if (result < ZINT_ERROR)
        size = vector ? 0 : size_t(symbol->bitmap_width) * size_t(symbol->bitmap_height) * 3;
    ZBarcode_Delete(symbol);
    return size;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    const int symbols = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (symbols <= 0) {
        std::fprintf(stderr, "usage: BarcodeBench [symbols]\n");
        return 2;
    }
    static const char* const kNames[3] = { "EAN-13", "Code 128", "GS1-128" };
    for (int kind = 0; kind < 3; ++kind) {
        for (const int format : { BARCODE_SVG, BARCODE_PNG }) {
            const std::string name = std::string(kNames[kind]) + (format == BARCODE_SVG ? " SVG" : " PNG");
            run(name.c_str(), symbols, [&](int i) { return ours(kind, format, i); });
        }
#ifdef OYL_HAVE_ZINT
        run((std::string("libzint ") + kNames[kind] + " vector").c_str(), symbols,
            [&](int i) { return zint(kind, true, i); });
        run((std::string("libzint ") + kNames[kind] + " raster").c_str(), symbols,
            [&](int i) { return zint(kind, false, i); });
#endif
    }
    return 0;
}
