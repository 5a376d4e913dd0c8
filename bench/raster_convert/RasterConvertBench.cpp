// A raster image's decoding pipeline over a 24-megapixel picture: every
// kind of colour conversion and each sampler (to half the size), in
// megapixels of source per second, beside ImageMagick's convert of the
// same pixels to the same size in the same run (its child CPU time and
// peak memory).
//
//   RasterConvertBench

#include "../../Source/KwGraphicService/tests/GSTestImage.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

// The picture is 6000 x 4000, so kPixels is 24,000,000 and kMegapixels 24.0. Each rate below
// divides this source size by the time, even where the output is smaller.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr double kMegapixels = kPixels / 1e6;

// Runs the step once and returns the wall time in seconds. The steady clock cannot jump when the
// system time is adjusted.
template <class F> double seconds(F&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double s)
{
    std::printf("%-40s %8.1f MP/s %8.3f s\n", what, kMegapixels / s, s);
}

// Builds interleaved 8-bit samples, row by row with no padding. The wave stays within 20 to 220
// and the low-bit pattern adds 0 to 7, so each value lies between 20 and 227 and never wraps in a
// byte.
std::vector<uint8_t> picture(int components)
{
    std::vector<uint8_t> out(kPixels * components);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &out[(size_t(y) * kWidth + x) * components];
            for (int c = 0; c < components; ++c)
                p[c] = uint8_t(120 + 100 * std::sin(x / (300.0 + 70 * c)) * std::cos(y / 410.0)
                               + ((x * 7 + y * 13 + c) & 7));
        }
    return out;
}

// Runs a shell command; false when it fails.
bool runCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

} // namespace

int main()
{
    std::printf("%d x %d pixels (%.0f MP)\n", kWidth, kHeight, kMegapixels);
    // The buffers are filled once, outside the timed steps, and shared: the RGB samples also serve
    // as YCbCr and Lab input, the CMYK ones as YCCK, and the gray ones as palette indexes.
    const std::vector<uint8_t> gray = picture(1), rgb = picture(3), cmyk = picture(4);
    // Six bytes per pixel: three 16-bit words in the machine's byte order. memcpy writes them
    // because the buffer is made of bytes.
    std::vector<uint8_t> luv(kPixels * 6);
    for (size_t i = 0; i < kPixels; ++i) {
        const uint16_t w[3] = { uint16_t(15000 + i % 2000), uint16_t(6000 + i % 900),
                                uint16_t(15000 + i % 700) };
        std::memcpy(&luv[i * 6], w, 6);
    }

    // The samples pointer refers to a buffer owned by main, which must outlive the table.
    struct Conversion {
        const char* name;
        const std::vector<uint8_t>* samples;
        GS_ColorSpace from, to;
        GS_CompressionType compression;
    };
    const Conversion conversions[] = {
        { "gray to RGB", &gray, GS_CS_GRAY, GS_CS_RGB, GS_COMP_NONE },
        { "RGB to gray", &rgb, GS_CS_RGB, GS_CS_GRAY, GS_COMP_NONE },
        { "RGB to CMYK", &rgb, GS_CS_RGB, GS_CS_CMYK, GS_COMP_NONE },
        { "RGB to YCbCr", &rgb, GS_CS_RGB, GS_CS_YCBCR, GS_COMP_NONE },
        { "CMYK to RGB", &cmyk, GS_CS_CMYK, GS_CS_RGB, GS_COMP_NONE },
        { "YCbCr to RGB", &rgb, GS_CS_YCBCR, GS_CS_RGB, GS_COMP_NONE },
        { "YCCK to CMYK", &cmyk, GS_CS_YCCK, GS_CS_CMYK, GS_COMP_NONE },
        { "Lab to RGB", &rgb, GS_CS_LAB, GS_CS_RGB, GS_COMP_NONE },
        { "LogLuv 32 to RGB", &luv, GS_CS_LOGLUV, GS_CS_RGB, GS_COMP_LOGLUV32 },
        { "indexed to RGB", &gray, GS_CS_INDEXED, GS_CS_RGB, GS_COMP_NONE },
    };
    // 256 entries of three bytes. The cast keeps i * 37 modulo 256, so byte 7 is 259 - 256 = 3.
    std::vector<uint8_t> palette(768);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 37);
    for (const auto& c : conversions) {
        // A new image for each conversion keeps settings from carrying over, and loading the
        // samples stays outside the measured time.
        SampleImage image;
        image.setSamples(kWidth, kHeight, c.from, c.from == GS_CS_LOGLUV ? 16 : 8, *c.samples);
        image.compressionType = c.compression;
        if (c.from == GS_CS_INDEXED)
            image.setPalette(palette, 256);
        image.setCSConvOpt(c.from, c.to);
        int result = 0;
        // The lambda stores the result code by reference, because seconds() returns only the time.
        // The rate is printed before the check, so a failed conversion shows its rate and then the
        // failure line.
        report(c.name, seconds([&] { result = image.gl_ConvertImage(); }));
        if (result != 0 || image.getClSpace() != c.to)
            std::printf("  failed: %d\n", result);
    }

    // The magick text goes into the command directly before the target size, so it has to end with
    // the option that takes that size.
    struct Sampler {
        const char* name;
        GSMP_SAMPLINGTYPE type;
        const char* magick;
    };
    const Sampler samplers[] = {
        { "point sampling to half", GSMP_POINT_SAMPLING, "-sample" },
        { "area averaging to half", GSMP_AREA_AVERAGING, "-filter box -resize" },
        { "B-spline to half", GSMP_BSPLINE, "-filter spline -resize" },
    };
    const std::string raw = "/tmp/raster-convert-bench.rgb";
    {
        // The block closes the stream, so all 72,000,000 bytes are flushed before ImageMagick
        // opens the file.
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    for (const auto& s : samplers) {
        SampleImage image;
        image.setSamples(kWidth, kHeight, GS_CS_RGB, 8, rgb);
        // Half of each side, 3000 x 2000, leaves a quarter of the pixels.
        image.gl_setDownsample(kWidth / 2, kHeight / 2, s.type);
        report(s.name, seconds([&] { image.gl_ConvertImage(); }));
        // /usr/bin/time measures ImageMagick alone: a child's peak memory
        // taken here would include this process's, copied before exec.
        const std::string timing = "/tmp/raster-convert-bench.time";
        // Raw RGB has no header, so -size and -depth must describe it. The "!" forces the exact
        // size, and writing to /dev/null keeps disk output out of the timing.
        const std::string command = "/usr/bin/time -f '%M %U %S' -o " + timing + " convert -size "
            + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -depth 8 rgb:" + raw
            + " " + s.magick + " " + std::to_string(kWidth / 2) + "x"
            + std::to_string(kHeight / 2) + "! -depth 8 rgb:/dev/null";
        // This wall time also covers starting the shell and reading the raw file, whereas our own
        // run starts with the samples in memory.
        const double wall = seconds([&] {
            if (!runCommand(command))
                std::printf("  ImageMagick failed\n");
        });
        long peakKb = 0;
        double user = 0, system = 0;
        std::ifstream times(timing);
        // The order must match the '%M %U %S' format above: peak kilobytes, user seconds, system
        // seconds. If the file is missing, the zeros remain.
        times >> peakKb >> user >> system;
        std::printf("  ImageMagick %-26s %8.1f MP/s %8.3f s wall, %.3f s CPU, peak %ld MB\n",
                    s.magick, kMegapixels / wall, wall, user + system, peakKb / 1024);
        // Removed on each pass so that the next sampler cannot read these figures.
        std::remove(timing.c_str());
    }
    std::remove(raw.c_str());
    // The peak covers the whole process, including the four source buffers, which alone take 336
    // million bytes.
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    std::printf("peak memory of this run: %ld MB\n", self.ru_maxrss / 1024);
    return 0;
}
