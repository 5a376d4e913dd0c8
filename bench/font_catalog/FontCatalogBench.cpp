// Times the build of the font catalog over one font folder (by default the
// folder of Debian's fonts-noto-core), named by a generated font
// configuration file, and reports the files, fonts and faces found.
// Usage: font_catalog_bench [folder] [repetitions]
#include "FS_FontCatalog.h"

#include <KwCommon/KwError.h>

#include <OylPlatform/FontFolders.h>

#include <unistd.h>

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

// Each repetition times one catalog build, from instance() to the clock reading after it, then
// reads the totals and releases the catalog, so that the next repetition starts over.
int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/noto";
    // Text that is no number gives 0 and is raised to 1, so at least one time exists for front()
    // and the median below.
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "no folder %s (install fonts-noto-core)\n", folder.c_str());
        return 1;
    }
    // The process id in the name keeps benches that run at the same time from overwriting each
    // other's configuration.
    const auto config = std::filesystem::temp_directory_path()
        / ("font-catalog-bench-" + std::to_string(::getpid()) + ".xml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the catalog is built.
    std::ofstream(config) << "<font-config><font-folder path=\"" << folder
                          << "\"/></font-config>\n";
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);

    const size_t files = OylPlatform::listFolderFiles(folder, false).size();

    std::vector<double> ms;
    size_t fonts = 0, faces = 0, names = 0, errors = 0;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        FS_FontCatalog* catalog = nullptr;
        try {
            catalog = FS_FontCatalog::instance();
        } catch (const KwCommonNS::KwError& e) {
            std::string text;
            std::fprintf(stderr, "configuration: %s\n", e.getRawMessage().toUTF8String(text).c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        fonts = catalog->scannedFaces().fonts().size();
        // Starts again in each repetition; otherwise the count would add up over the runs.
        faces = 0;
        for (const auto& font : catalog->scannedFaces().fonts())
            faces += static_cast<size_t>(font->getFaceCount());
        names = catalog->scannedFaces().faceNameMap().size();
        errors = catalog->errors().size();
        // Comes after the last use of the catalog pointer, which must not be followed past this
        // call.
        FS_FontCatalog::release();
    }
    std::filesystem::remove(config);
    // Sorts a copy because ms has to keep the run order: its front is the first build, reported
    // apart from the rest. With 5 runs the median is sorted[2]; with 4 it is also sorted[2], the
    // upper of the middle two.
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("folder %s: %zu files, %zu fonts, %zu faces, %zu face names, %zu errors\n",
                folder.c_str(), files, fonts, faces, names, errors);
    std::printf("catalog build: first %.1f ms, median %.1f ms, best %.1f ms (%d runs)\n",
                ms.front(), sorted[sorted.size() / 2], sorted.front(), reps);
    return 0;
}
