// Measures graphic type detection over the files of some folders (by
// default the packaged image collections): detections per second with the
// data in memory, and how many bytes each detection buffered, which shows
// that no check reads far into a file. Run by hand on a release build:
//   GraphicDetectBench [rounds=20] [folder...]

#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwError.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace RynGraphic;
using namespace KwCommonNS;

int main(int argc, char** argv)
{
    // Folders are read from the second argument on, so naming one requires giving the number of
    // rounds first.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    std::vector<std::string> roots;
    for (int i = 2; i < argc; ++i)
        roots.emplace_back(argv[i]);
    if (roots.empty())
        roots = { "/usr/share/doc/libsixel-examples", "/usr/share/gocode/src/golang.org/x/image",
            "/usr/share/doc/afl++-doc", "/usr/lib/python3/dist-packages/glymur" };

    // Whole files are read into memory before the clock starts, which keeps disk speed out of the
    // result.
    std::vector<std::string> files;
    for (const std::string& root : roots) {
        std::error_code ec;
        // With the error code passed in, a folder that is missing or cannot be opened ends this
        // loop without an exception, and the next root is tried.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream data;
            data << in.rdbuf();
            files.push_back(data.str());
        }
    }

    std::map<int32_t, int> byType;
    int64_t maxRead = 0, totalRead = 0, totalSize = 0;
    long detections = 0;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const std::string& data : files) {
            // Stream, file info and buffer are new for each detection, so getCount() covers one
            // detection only. The string stream copies the file's bytes, and that copy is inside
            // the measured time.
            std::istringstream in(data);
            auto info = makeKw<RyGraphicFileInfo>();
            info->setLocalStream(&in, false);
            RyGraphicCheckBuff buff(*info);
            // Stays 0 when the check throws, so such a file is listed under type 0 and still
            // counts as a detection.
            int32_t type = 0;
            try {
                type = RyGraphicLoader::checkFormatByContent(0, buff);
            } catch (const KwError&) {
            }
            ++detections;
            // Later rounds repeat the same files, so sizes and types are gathered in the first
            // round only. With 50 files and 20 rounds there are 1,000 detections, but the mean
            // below is taken over 50.
            if (r == 0) {
                ++byType[type];
                maxRead = std::max(maxRead, buff.getCount());
                totalRead += buff.getCount();
                totalSize += static_cast<int64_t>(data.size());
            }
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files, %lld bytes; %ld detections in %.3f s: %.0f per second\n", files.size(),
        static_cast<long long>(totalSize), detections, seconds, detections / seconds);
    std::printf("bytes buffered per detection: mean %.0f, max %lld\n",
        files.empty() ? 0.0 : double(totalRead) / double(files.size()), static_cast<long long>(maxRead));
    // The map is ordered by key, so types print in ascending order.
    for (auto [type, count] : byType)
        std::printf("  type %d: %d files\n", type, count);
    return 0;
}
