// Times CIDFontType 0 resources made from Noto Sans CJK JP Regular (the
// first face of the collection) for 100, 1,000 and 10,000 glyphs spread
// over the font: the whole resource, and the gathering alone (charstrings
// read, decoded and converted to Type 1), with the resource size and the
// process's peak memory after each size.
// Usage: cid_font_type0_bench [repetitions] [font.ttc]
#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CidFontData.h"
#include "sfnt/FS_CidFontType0.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_StreamRead.h"
#include "sfnt/FS_TableDirectory.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

namespace {

double cidBenchMs(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Sorts its own copy and needs at least one value, which the lower limit on reps ensures. Five
// runs give v[2], the true middle.
double cidBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This is the highest value since the process started, so it can never fall between calls. Linux
// counts it in KiB.
long cidBenchPeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* path
        = argc > 2 ? argv[2] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> h;
    // Sixteen bytes reach just past the first face offset of a collection, which lies at bytes 12
    // to 15.
    if (!fsReadAt(in, 0, 16, h)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    // A plain font file has its table directory at the very start, hence 0.
    uint32_t faceOffset = readBE32(h.data()) == fsTag("ttcf") ? readBE32(h.data() + 12) : 0;
    in.clear();
    in.seekg(faceOffset);
    FS_TableDirectory dir;
    FS_TableError err;
    FS_CffData cff;
    // A null e stands for both an unreadable directory and a font without the table, so one test
    // below covers the two.
    const FS_TableEntry* e = dir.read(in, false, err) ? dir.find(fsTag("CFF ")) : nullptr;
    if (!e || !cff.read(in, e->offset, e->length)) {
        std::fprintf(stderr, "no CFF table in %s\n", path);
        return 1;
    }
    std::printf("%s: %u glyphs, CFF table %u bytes; median of %d runs\n", path, cff.glyphCount(),
        e->length, reps);
    std::printf("%8s %12s %12s %14s %12s %12s\n", "glyphs", "resource ms", "gather ms", "glyphs/s",
        "bytes", "peak KiB");
    // The sizes must rise: the peak covers all the work so far, so a small size after a large one
    // would show the large one's memory.
    for (size_t n : { size_t(100), size_t(1000), size_t(10000) }) {
        std::vector<unsigned short> glyphs;
        // Spreads n indices evenly from 1, leaving out glyph 0 and staying below the glyph count.
        // With 20,001 glyphs and n = 100 the step is 200: 1, 201, 401, up to 19,801. A font with
        // fewer than n glyphs after glyph 0 yields repeats.
        for (size_t i = 0; i < n; ++i)
            glyphs.push_back(uint16_t(1 + i * (cff.glyphCount() - 1) / n));
        std::vector<double> whole, gather;
        size_t bytes = 0;
        for (int r = 0; r < reps; ++r) {
            auto t0 = Clock::now();
            // Starts empty in each repetition, so every run gathers all the glyphs anew.
            FS_CidFontData data;
            if (!fsCollectCIDFontData(in, e->offset, e->length, cff, glyphs, data)) {
                std::fprintf(stderr, "gathering failed\n");
                return 1;
            }
            gather.push_back(cidBenchMs(t0));
            // The clock restarts, and the call below is not handed the gathered data, so its time
            // is for a whole resource and not for what remains after gathering.
            t0 = Clock::now();
            std::string text, name;
            FS_CIDSystemInfo info;
            if (!fsWriteCIDFontType0(in, e->offset, e->length, cff, "NotoSansCJKjp-Regular", glyphs,
                    text, name, info)) {
                std::fprintf(stderr, "resource failed\n");
                return 1;
            }
            whole.push_back(cidBenchMs(t0));
            bytes = text.size();
        }
        double g = cidBenchMedian(gather);
        // The rate comes from the gathering median alone: 1,000 glyphs in 20 ms print as 50,000
        // glyphs/s.
        std::printf("%8zu %12.2f %12.2f %14.0f %12zu %12ld\n", n, cidBenchMedian(whole), g,
            double(n) / (g / 1000.0), bytes, cidBenchPeakKiB());
    }
    return 0;
}
