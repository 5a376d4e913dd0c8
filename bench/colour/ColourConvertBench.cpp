// The pixels of a 12-megapixel photograph-like RGB image (smooth gradients
// with sensor noise) converted to CMYK four ways in one run: the converter's
// cached colour at a time with and without colour management, the
// converter's Little CMS engine over the whole buffer, and Little CMS's own
// cmsDoTransform on the same buffer. Prints time per megapixel and the peak
// resident memory after each step.
//
//   ColourConvertBench [output CMYK profile]

#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/CSLittleCms.h>

#include <lcms2.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
// 4000 x 3000 pixels make 12.0, the divisor for the times per megapixel.
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that never falls, so a step shows a
// rise only if it needs more than everything before it.
long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the step once and takes wall-clock time, not CPU time.
template <class F> void measure(const char* what, F&& step, const std::vector<uint8_t>& out)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Summing a sample of the output, after the clock has stopped, gives a figure to compare
    // between steps. The stride leaves remainder 3 when divided by 4, so the samples go round all
    // four CMYK channels. Equal sums do not prove equal buffers.
    uint64_t sum = 0;
    for (size_t i = 0; i < out.size(); i += 4099)
        sum += out[i];
    std::printf("%-44s %8.2f ms/MP %8.3f s  peak %6.1f MB  (check %llu)\n", what,
        seconds * 1000 / kMegapixels, seconds, peakKb() / 1024.0,
        static_cast<unsigned long long>(sum));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string profile
        = argc > 1 ? argv[1] : "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    // The fixed seed gives the same image in every run with the same library.
    std::mt19937 random(12345);
    // Sensor noise: mostly in brightness, a little in each channel.
    std::normal_distribution<double> luminance(0, 2), chroma(0, 0.7);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            const double base[3] = { 120 + 90 * std::sin(x / 410.0) * std::cos(y / 530.0),
                110 + 80 * std::sin((x + y) / 700.0), 100 + 70 * std::cos(x / 260.0 - y / 390.0) };
            // Drawn once per pixel and added to all three channels, so this part changes
            // brightness; chroma is drawn anew for each channel. The clamp below is needed because
            // converting a double outside the range of a byte is undefined.
            const double l = luminance(random);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(base[c] + l + chroma(random), 0.0, 255.0));
        }
    }
    // One bit for each possible 24-bit colour, 2 MiB in all. The count of distinct colours shows
    // how often a cache of colours can help.
    std::vector<bool> seen(size_t(1) << 24);
    size_t distinct = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Red is the lowest byte: the colour (1, 2, 3) gives 1 + 512 + 196608 = 197121.
        const size_t key = rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16;
        distinct += !seen[key];
        seen[key] = true;
    }
    std::printf("%d x %d pixels, %zu distinct colours, output profile %s\n", kWidth, kHeight,
        distinct, profile.c_str());
    std::printf("peak before converting: %.1f MB\n", peakKb() / 1024.0);
    // The vector is filled with zeros here, so its memory is already in place before the first
    // timed step. All steps write to this same buffer.
    std::vector<uint8_t> cmyk(size_t(kWidth) * kHeight * 4);
    const size_t pixels = size_t(kWidth) * kHeight;

    {
        CSConvertNS::CSCMYConvert plain(CSConvertNS::kCmyNoColorManagement);
        measure(
            "rgbToCmyk, formula, cached",
            [&] {
                for (size_t i = 0; i < pixels; ++i)
                    plain.rgbToCmyk(&rgb[i * 3], &cmyk[i * 4]);
            },
            cmyk);
    }
    {
        CSConvertNS::CSCMYConvert managed(CSConvertNS::kCmyColorManaged);
        // The profiles are opened before the clock starts, so their loading is not in the times
        // below.
        if (!managed.littleCms()->openInRGB("") || !managed.littleCms()->openOutCMYK(profile)) {
            std::fprintf(stderr, "cannot open the profiles\n");
            return 1;
        }
        measure(
            "rgbToCmyk, Little CMS, cached",
            [&] {
                for (size_t i = 0; i < pixels; ++i)
                    managed.rgbToCmyk(&rgb[i * 3], &cmyk[i * 4]);
            },
            cmyk);
        // Must follow the step above with the same converter and pixels, because it measures what
        // is gained from the colours kept by that first pass.
        measure(
            "rgbToCmyk again (every colour cached)",
            [&] {
                for (size_t i = 0; i < pixels; ++i)
                    managed.rgbToCmyk(&rgb[i * 3], &cmyk[i * 4]);
            },
            cmyk);
    }
    {
        CSConvertNS::CSLittleCms cms;
        cms.openInRGB("");
        cms.openOutCMYK(profile);
        measure(
            "CSLittleCms::transform (incl. making it)",
            [&] {
                cms.transform(CSConvertNS::kPixelRgb8, rgb.data(), CSConvertNS::kOutputCmyk,
                    cmyk.data(), pixels);
            },
            cmyk);
    }
    {
        cmsHPROFILE in = cmsCreate_sRGBProfile();
        cmsHPROFILE out = cmsOpenProfileFromFile(profile.c_str(), "r");
        measure(
            "cmsDoTransform (incl. making it)",
            [&] {
                // The transform is made inside the timed step, as the label says, while the
                // profiles are opened outside it.
                cmsHTRANSFORM t
                    = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
                // The size is counted in pixels, 12,000,000 here, not in bytes.
                cmsDoTransform(t, rgb.data(), cmyk.data(), static_cast<cmsUInt32Number>(pixels));
                cmsDeleteTransform(t);
            },
            cmyk);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
    }
    return 0;
}
