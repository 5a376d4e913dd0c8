// Times the Type 1 metrics fonts of a folder (by default the URW base
// fonts): reading every .afm file as a font (with its program's clear
// text), opening them, and measuring 100,000 characters of Latin text
// through the AFM font of NimbusSans-Regular against the TrueType face of
// DejaVu Sans.
// Usage: type1_metrics_bench [folder] [repetitions]
#include "type1/FS_Type1AFM.h"
#include "sfnt/FS_TrueType.h"

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

namespace {

double metricsBenchMs(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Takes its own copy to sort, so the caller's samples keep their order. For an even count it
// returns the upper of the two middle values. The list must not be empty, which the minimum of one
// repetition guarantees.
double metricsBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

KwCommonNS::KwUri metricsBenchUri(const std::string& path)
{
    return KwCommonNS::KwUri(UnicodeString::fromUTF8(std::filesystem::absolute(path).string()),
        KwCommonNS::KwUri::URISTR_FILEPATH);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/fonts/type1/urw-base35";
    // A value of 0 or one that is not a number becomes 1, so there is a sample to take the median
    // of.
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<std::string> afms;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".afm")
            afms.push_back(e.path().string());
    // Directory order is unspecified; sorting makes all runs read the fonts in the same sequence.
    std::sort(afms.begin(), afms.end());
    if (afms.empty()) {
        std::fprintf(stderr, "no .afm files in %s (install fonts-urw-base35)\n", folder.c_str());
        return 1;
    }
    FontServiceOpen(nullptr);
    std::vector<double> readMs, openMs;
    for (int r = 0; r < reps; ++r) {
        // New font objects for every repetition, so that reading and opening start from nothing.
        // The list keeps them alive from the first loop to the second, and they are released after
        // both times have been taken.
        std::vector<KwCommonNS::KwPtr<FS_Type1AFM>> fonts;
        auto t0 = Clock::now();
        for (const std::string& p : afms) {
            auto font = KwCommonNS::makeKw<FS_Type1AFM>(metricsBenchUri(p), nullptr);
            // The file is opened within the timed span, so the reading time includes file access.
            std::ifstream in(p, std::ios::binary);
            KwCommonNS::KwError error;
            font->parseFont(&error, &in);
            fonts.push_back(font);
        }
        readMs.push_back(metricsBenchMs(t0));
        t0 = Clock::now();
        for (auto& f : fonts) {
            KwCommonNS::KwError error;
            f->openFont(&error, 0, nullptr);
        }
        openMs.push_back(metricsBenchMs(t0));
    }
    // Both figures are for the whole folder, not for one font.
    std::printf("read %zu AFM fonts: %.1f ms; open them: %.1f ms (median of %d)\n", afms.size(),
        metricsBenchMedian(readMs), metricsBenchMedian(openMs), reps);

    UnicodeString text;
    const char16_t sample[] = u"The quick brown fox jumps over the lazy dog, caf\u00E9 \u201Cna\u00EFve\u201D. ";
    // The sample has 59 code units, so 1,695 copies make 100,005 and the cut below drops the last
    // five. Its accented letters and curly quotes take the measurement beyond ASCII.
    while (text.length() < 100000)
        text.append(sample);
    text.truncate(100000);
    const std::string afm = folder + "/NimbusSans-Regular.afm";
    auto type1 = KwCommonNS::makeKw<FS_Type1AFM>(metricsBenchUri(afm), nullptr);
    {
        // The block closes the stream before the measuring starts, so only text width is timed
        // below.
        std::ifstream in(afm, std::ios::binary);
        KwCommonNS::KwError error;
        type1->parseFont(&error, &in);
        type1->openFont(&error, 0, nullptr);
    }
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    auto trueType = KwCommonNS::makeKw<FS_TrueType>(metricsBenchUri(ttf), nullptr);
    {
        std::ifstream in(ttf, std::ios::binary);
        KwCommonNS::KwError error;
        trueType->parseFont(&error, &in);
        trueType->openFont(&error, 0, nullptr);
    }
    // The casts give both fonts one common type for the list. These are plain pointers; type1 and
    // trueType still own the fonts.
    for (FS_BaseFont* font : { static_cast<FS_BaseFont*>(type1.get()), static_cast<FS_BaseFont*>(trueType.get()) }) {
        std::vector<double> ms;
        float width = 0;
        // The same font object measures the same text each time, so anything it keeps from the
        // first pass would help the later ones. The width printed is that of the last pass.
        for (int r = 0; r < reps; ++r) {
            const auto t0 = Clock::now();
            width = font->getTextWidth(text, -12, false, nullptr, 0);
            ms.push_back(metricsBenchMs(t0));
        }
        std::printf("%s: width of 100,000 characters %.2f ms (%.1f pt at 12 pt)\n",
            font->getTypeName(), metricsBenchMedian(ms), width);
    }
    return 0;
}
