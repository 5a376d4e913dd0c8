// Times the CFF reader on every face of the Noto CJK collections, and a
// 1,000-glyph subset of Noto Sans CJK JP Regular, beside hb-subset
// (libharfbuzz-bin) cutting the same glyphs from the same face; prints time
// and size of both.
// Usage: cff_subset_bench [repetitions]
#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubset.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_StreamRead.h"
#include "sfnt/FS_TableDirectory.h"

#include <KwCommon/KwMemStream.h>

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

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone. It must not be empty. An
// even count yields the upper of the two middle values: with 10 runs, v[5], the sixth smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns the CFF table entry of each face in a collection, in face order. A file that is too
// short or does not start with the collection tag gives an empty list. Faces without such a table
// are left out, so a position in the result need not be the face's index.
std::vector<FS_TableEntry> cffTablesOf(std::ifstream& in)
{
    std::vector<FS_TableEntry> tables;
    std::vector<uint8_t> h;
    if (!fsReadAt(in, 0, 12, h) || readBE32(h.data()) != fsTag("ttcf"))
        return tables;
    // The face count follows the tag and version, at byte 8; the face offsets start at byte 12,
    // four bytes each, so the third face's is at byte 20.
    uint32_t n = readBE32(h.data() + 8);
    std::vector<uint8_t> offsets;
    fsReadAt(in, 12, uint64_t(n) * 4, offsets);
    for (uint32_t i = 0; i < n; ++i) {
        // A failed read of an earlier face would leave the stream in a state where seeking does
        // nothing.
        in.clear();
        in.seekg(readBE32(offsets.data() + i * 4));
        FS_TableDirectory dir;
        FS_TableError err;
        // The entry is copied because dir ends with this round of the loop.
        if (dir.read(in, false, err) && dir.find(fsTag("CFF ")))
            tables.push_back(*dir.find(fsTag("CFF ")));
    }
    return tables;
}

} // namespace

int main(int argc, char** argv)
{
    // At least one repetition, even for an argument that is no number, because median needs an
    // element.
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const char* folder = "/usr/share/fonts/opentype/noto";
    std::vector<double> parse;
    int faces = 0;
    for (int r = 0; r < reps; ++r) {
        // Reset in each repetition, so the printed count is that of a single pass.
        faces = 0;
        // The time covers walking the folder, opening the files and reading the table directories
        // as well as the CFF data.
        auto t0 = Clock::now();
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (e.path().extension() != ".ttc")
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            for (const FS_TableEntry& t : cffTablesOf(in)) {
                FS_CffData cff;
                if (!cff.read(in, t.offset, t.length)) {
                    std::fprintf(stderr, "%s: CFF not read\n", e.path().c_str());
                    return 1;
                }
                ++faces;
            }
        }
        parse.push_back(msSince(t0));
    }
    std::printf("read the CFF of %d Noto CJK faces: %.2f ms (median of %d)\n", faces,
        median(parse), reps);

    const std::string font = std::string(folder) + "/NotoSansCJK-Regular.ttc";
    std::ifstream in(font, std::ios::binary);
    std::vector<FS_TableEntry> tables = cffTablesOf(in);
    if (tables.empty())
        return 1;
    // The first entry is used here while hb-subset is told face index 0; the two agree as long as
    // the first face has a CFF table.
    FS_CffData cff;
    cff.read(in, tables[0].offset, tables[0].length);
    std::vector<unsigned short> cids;
    std::string gids;
    // Takes every 37th CID: 1, 38, 75 and so on up to 1 + 999 * 37 = 36964, which still fits in 16
    // bits.
    for (unsigned c = 1; cids.size() < 1000; c += 37) {
        cids.push_back(static_cast<unsigned short>(c));
        // hb-subset selects by glyph index and our writer by CID, so each CID is translated to
        // name the same glyph.
        gids += (gids.empty() ? "" : ",") + std::to_string(cff.findGlyphID(uint16_t(c)));
    }
    std::vector<double> subset;
    int64_t size = 0;
    for (int r = 0; r < reps; ++r) {
        auto t0 = Clock::now();
        // A new stream each time, so the length is that of one subset.
        KwCommonNS::KwMemStream out;
        if (!fsWriteCffCidSubset(in, tables[0].offset, tables[0].length, cff, cids, out))
            return 1;
        size = out.length();
        subset.push_back(msSince(t0));
    }
    std::printf("1000-glyph CID subset of Noto Sans CJK JP: %.2f ms, %lld bytes\n",
        median(subset), static_cast<long long>(size));

    const std::string hbOut = "/tmp/cff_subset_bench_hb.otf";
    const std::string command = "hb-subset --face-index=0 --gids=" + gids
        + " --output-file=" + hbOut + " " + font + " 2>/dev/null";
    std::vector<double> hb;
    // Capped at five runs, as each one starts a shell and a process.
    for (int r = 0; r < std::min(reps, 5); ++r) {
        auto t0 = Clock::now();
        // The comparison is optional: a command that fails ends the program with success, our own
        // figures being printed already.
        if (std::system(command.c_str()) != 0) {
            std::printf("hb-subset: not run (install libharfbuzz-bin)\n");
            return 0;
        }
        hb.push_back(msSince(t0));
    }
    std::error_code ec;
    // The size has to be read before the file is removed; the error code form reports a failure
    // without throwing.
    std::printf("hb-subset of the same glyphs (whole OpenType font, process start included): "
                "%.2f ms, %lld bytes\n",
        median(hb), static_cast<long long>(std::filesystem::file_size(hbOut, ec)));
    std::filesystem::remove(hbOut, ec);
    return 0;
}
