// Times opening faces through the font handle over one font folder (by
// default DejaVu's), named by a generated font configuration file: for
// every face the service enumerates, a first handle (which reads the font
// file) and a second handle of the same face (which must not), with what
// the process read meanwhile.
// Usage: font_facade_bench [folder] [repetitions]
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>

#include <KwCommon/KwError.h>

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

namespace {

struct Face {
    UnicodeString name;
    int weight;
    bool italic;
};

int collect(FS_FontResourceType, const FS_EnumLogFontEx* face, const FS_NewTextMetricEx*,
            void* userData)
{
    static_cast<std::vector<Face>*>(userData)->push_back(
        { face->getFaceName(), face->getWeight(), face->isItalic() });
    return 0;
}

// What the process has read so far: bytes and read calls. Reading the
// counters costs a fixed number of read calls of its own and some bytes
// (their text, whose length changes with the numbers).
struct ReadCount {
    long long bytes = 0;
    long long calls = 0;
};

ReadCount readSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    ReadCount count;
    while (io >> key >> value) {
        if (key == "rchar:")
            count.bytes = value;
        else if (key == "syscr:")
            count.calls = value;
    }
    return count;
}

struct Pass {
    double ms = 0;
    ReadCount reads;
    int opened = 0;
};

// Opens every face once with a new handle, asking each for one glyph.
Pass openAll(const std::vector<Face>& faces, const ReadCount& probeCost)
{
    Pass pass;
    const ReadCount before = readSoFar();
    const auto t0 = Clock::now();
    for (const Face& f : faces) {
        FS_FontInfo info;
        if (info.createFont(f.name, f.weight, f.italic, nullptr)
            && info.getGlyphID('A', false) != 0xFFFF)
            ++pass.opened;
    }
    pass.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const ReadCount after = readSoFar();
    pass.reads.bytes = after.bytes - before.bytes - probeCost.bytes;
    pass.reads.calls = after.calls - before.calls - probeCost.calls;
    return pass;
}

void report(const char* what, std::vector<double>& ms, const ReadCount& reads, size_t faces)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%s median %.2f ms (%.2f us per face); %lld read calls, about %lld bytes\n", what,
                median, faces ? 1000.0 * median / double(faces) : 0.0, reads.calls, reads.bytes);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu";
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "no folder %s\n", folder.c_str());
        return 1;
    }
    const auto config = std::filesystem::temp_directory_path()
        / ("font-facade-bench-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(config) << "<font-config windows-registry=\"disable\"><font-folder path=\""
                          << folder << "\"/></font-config>\n";
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);

    const ReadCount a = readSoFar();
    const ReadCount b = readSoFar();
    const ReadCount probeCost { b.bytes - a.bytes, b.calls - a.calls };

    std::vector<double> first, second;
    Pass lastFirst, lastSecond;
    size_t faces = 0;
    for (int r = 0; r < reps; ++r) {
        KwCommonNS::KwError error;
        if (FontServiceOpen(&error) != FS_NO_ERROR) {
            std::string text;
            std::fprintf(stderr, "open: %s\n", error.getRawMessage().toUTF8String(text).c_str());
            return 1;
        }
        std::vector<Face> list;
        FS_EnumFontFamilies(UnicodeString(), &collect, &list, nullptr);
        faces = list.size();
        lastFirst = openAll(list, probeCost);
        lastSecond = openAll(list, probeCost);
        first.push_back(lastFirst.ms);
        second.push_back(lastSecond.ms);
        FontServiceClose();
    }
    std::filesystem::remove(config);
    std::printf("folder %s: %zu faces, %d opened with a glyph for 'A'\n", folder.c_str(), faces,
                lastSecond.opened);
    report("first handles: ", first, lastFirst.reads, faces);
    report("second handles:", second, lastSecond.reads, faces);
    return 0;
}
