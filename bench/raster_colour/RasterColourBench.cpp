// A raster image's colour converter over a 12-megapixel photograph-like
// picture: RGB to CMYK and CMYK to RGB through convertPixels, without
// profiles (the fixed formulas) and with sRGB and a CMYK profile, beside
// Little CMS's tificc converting the same pixels written as TIFF files, in
// one run. Prints milliseconds per megapixel (wall time; tificc's includes
// reading and writing its files) and the largest difference from tificc.
//
//   RasterColourBench [CMYK profile] [RGB profile]

#include <KwGraphicService/GSGraphic.h>

#include <CSConvert/CSCMYConvert.h>

#include <tiffio.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace KwGraphicService_NS;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
// The cast comes before the product, so it is computed as size_t: 12,000,000 pixels, or 12
// megapixels.
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr double kMegapixels = kPixels / 1e6;

template <class F> double seconds(F&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double s)
{
    // Divides by the 12 megapixels of the picture: 0.6 s prints as 50 ms/MP.
    std::printf("%-52s %8.2f ms/MP %8.3f s\n", what, s * 1000 / kMegapixels, s);
}

// Writes tightly packed 8-bit samples, so pixels must hold kPixels * samples bytes. Four samples
// are tagged as separated inks (CMYK), anything else as RGB. Returns false when the file cannot be
// opened or a row fails.
bool writeTiff(const std::string& path, const std::vector<uint8_t>& pixels, int samples)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Rows are grouped in strips of 64, which makes 47 strips, the last with 56 rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    bool ok = true;
    for (int y = 0; y < kHeight && ok; ++y) {
        // The cast is needed because libtiff's scanline writer takes a non-const buffer.
        auto* row = const_cast<uint8_t*>(&pixels[size_t(y) * kWidth * samples]);
        ok = TIFFWriteScanline(tif, row, uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// Rows are placed by the benchmark's own width and height, not by the file's tags, so the file
// must have that size with 8-bit interleaved samples. An empty vector means failure.
std::vector<uint8_t> readTiff(const std::string& path, int samples)
{
    std::vector<uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    out.resize(kPixels * samples);
    for (int y = 0; y < kHeight; ++y) {
        if (TIFFReadScanline(tif, &out[size_t(y) * kWidth * samples], uint32_t(y), 0) != 1) {
            // A partly read picture is dropped whole; otherwise its unread rows would be compared
            // as zeroes.
            out.clear();
            break;
        }
    }
    TIFFClose(tif);
    return out;
}

// Compares sample by sample across all channels, so one differing sample decides the result: 250
// against 253 gives 3. Buffers of different sizes, such as the empty one from a failed read, give
// -1.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string cmykProfile
        = argc > 1 ? argv[1] : "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    const std::string rgbProfile = argc > 2 ? argv[2] : "/usr/share/color/icc/sRGB.icc";

    // Gradients with sensor noise: millions of distinct colours.
    std::vector<uint8_t> rgb(kPixels * 3);
    // The fixed seed gives the same picture on each run, which keeps timings and differences
    // comparable.
    std::mt19937 random(12345);
    std::normal_distribution<double> noise(0, 2);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            // Without noise, red stays within 30 to 210, green within 30 to 190 and blue within 30
            // to 170.
            const double base[3] = { 120 + 90 * std::sin(x / 410.0) * std::cos(y / 530.0),
                110 + 80 * std::sin((x + y) / 700.0), 100 + 70 * std::cos(x / 260.0 - y / 390.0) };
            // One noise value is shared by the three channels, so it shifts a pixel's brightness.
            // The sum is clamped before the cast, because converting a double outside the range of
            // uint8_t is undefined.
            const double n = noise(random);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(base[c] + n, 0.0, 255.0));
        }
    }
    std::printf("%d x %d pixels; profiles %s and %s\n", kWidth, kHeight, rgbProfile.c_str(),
        cmykProfile.c_str());

    // Any image serves: its converter does the work.
    std::istringstream head(std::string("\x89PNG\r\n\x1A\n", 8));
    // The stream holds only the eight-byte PNG signature and no picture data; the pixels converted
    // below come from the buffers of this function.
    GS_Graphic graphic(head, 72);
    GS_RasterImage* image = graphic.rasterImage;
    if (!image) {
        std::fprintf(stderr, "no raster image\n");
        return 1;
    }
    // cmyk is the output of each RGB conversion and the input of the CMYK conversion after it, so
    // the order of the steps matters.
    std::vector<uint8_t> cmyk(kPixels * 4), back(kPixels * 3);

    report("convertPixels RGB to CMYK, no profiles", seconds([&] {
        image->getCMYConvert()->convertPixels(CSConvertNS::kPixelRgb8, rgb.data(), 2, cmyk.data(),
            kPixels);
    }));
    report("convertPixels CMYK to RGB, no profiles", seconds([&] {
        image->getCMYConvert()->convertPixels(CSConvertNS::kPixelCmyk8, cmyk.data(), 0,
            back.data(), kPixels);
    }));

    image->creatCMYConvert(CSConvertNS::kCmyColorManaged);
    // The same CMYK profile serves as output and input, the pair that tificc gets below. The first
    // refused profile ends the run, as the timings would not be comparable without it.
    if (!image->setInRGBProfile(rgbProfile.c_str()) || !image->setOutCMYKProfile(cmykProfile.c_str())
        || !image->setInCMYKProfile(cmykProfile.c_str())) {
        std::fprintf(stderr, "profiles refused\n");
        return 1;
    }
    // Overwrites the formula's result in cmyk; from here on the buffer holds the profile
    // conversion, which is written to cmyk.tif and compared with tificc's output.
    report("convertPixels RGB to CMYK, profiles", seconds([&] {
        image->getCMYConvert()->convertPixels(CSConvertNS::kPixelRgb8, rgb.data(), 2, cmyk.data(),
            kPixels);
    }));
    // The engine's RGB output goes through the output CMYK profile, which
    // Little CMS refuses for RGB data: the formula answers.
    report("convertPixels CMYK to RGB, profiles set", seconds([&] {
        image->getCMYConvert()->convertPixels(CSConvertNS::kPixelCmyk8, cmyk.data(), 0,
            back.data(), kPixels);
    }));

    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/rastercolourXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    if (!writeTiff(dir + "/rgb.tif", rgb, 3) || !writeTiff(dir + "/cmyk.tif", cmyk, 4)) {
        std::fprintf(stderr, "cannot write TIFF files\n");
        return 1;
    }
    int status = 0;
    // The lambda stores the exit status outside, since seconds returns only the time. Rendering
    // intent 0 is perceptual.
    report("tificc RGB to CMYK (files included)", seconds([&] {
        status = std::system(("tificc -t 0 -i " + rgbProfile + " -o " + cmykProfile + " " + dir
            + "/rgb.tif " + dir + "/tificc-cmyk.tif").c_str());
    }));
    // The file is read back only after tificc succeeded, and outside the timed step. A printed -1
    // means that it could not be read in full.
    if (status == 0)
        std::printf("  largest difference from convertPixels: %d\n",
            largestDifference(readTiff(dir + "/tificc-cmyk.tif", 4), cmyk));
    // Only the time is reported here, with no difference, because convertPixels used the formula
    // in this direction and not the profiles.
    report("tificc CMYK to RGB (files included)", seconds([&] {
        status = std::system(("tificc -t 0 -i " + cmykProfile + " -o " + rgbProfile + " " + dir
            + "/cmyk.tif " + dir + "/tificc-rgb.tif").c_str());
    }));
    if (status != 0)
        std::printf("  tificc failed (%d)\n", status);
    std::system(("rm -rf " + dir).c_str());
    rusage usage {};
    // RUSAGE_SELF leaves out the tificc processes. Linux gives the peak in KiB, hence the division
    // by 1024. The three picture buffers alone account for 36 + 48 + 36 = 120 million bytes.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
