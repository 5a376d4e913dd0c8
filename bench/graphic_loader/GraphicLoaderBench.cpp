// Measures the graphic loader: 1,000 distinct image files (the packaged
// image collections' raster files copied under distinct names, repeated
// until there are 1,000) loaded and measured once each, then 10,000
// references to them answered from the loader's cache; beside it,
// ImageMagick's identify measuring the same files in the same run. Prints
// CPU and wall time, peak memory and the memory per cached graphic. Run by
// hand on a release build:
//   GraphicLoaderBench [distinct=1000] [references=10000]

#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwError.h>

#include "ResidentMemory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// Covers this process alone; the identify children are measured through getrusage further down.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The steady clock has an arbitrary starting point, so only differences between two calls are
// used.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The highest resident size since the process started, which Linux gives in KiB; it never goes
// down, so it covers the whole run and not one phase.
long peakKiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Judges by the extension alone, ignoring case, so "A.PNG" passes whatever it contains. The cast
// to unsigned char is needed because std::tolower is undefined for negative values.
bool isRasterName(const std::filesystem::path& p)
{
    std::string e = p.extension().string();
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".gif" || e == ".bmp" || e == ".tif"
        || e == ".tiff" || e == ".jp2";
}

} // namespace

int main(int argc, char** argv)
{
    const int distinct = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int references = argc > 2 ? std::atoi(argv[2]) : 10000;
    const char* roots[] = { "/usr/share/doc/libsixel-examples", "/usr/share/gocode/src/golang.org/x/image",
        "/usr/share/doc/afl++-doc", "/usr/lib/python3/dist-packages/glymur" };
    std::vector<std::filesystem::path> sources;
    for (const char* root : roots) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && isRasterName(it->path()))
                sources.push_back(it->path());
        }
    }
    // Without this exit, the remainder by sources.size() below would divide by zero.
    if (sources.empty()) {
        std::fprintf(stderr, "no image collection installed\n");
        return 1;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "graphic-loader-bench-XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer, so folder holds the real name
    // afterwards.
    if (!::mkdtemp(folder.data()))
        return 1;
    std::vector<std::string> files;
    for (int i = 0; i < distinct; ++i) {
        // Sources are reused in turn: with 300 of them, copy 650 is made from source 50 and named
        // "650" plus that source's extension.
        const auto& src = sources[size_t(i) % sources.size()];
        std::string name = folder + "/" + std::to_string(i) + src.extension().string();
        std::filesystem::copy_file(src, name);
        files.push_back(name);
    }

    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    // Read once the loader exists and the copies are made, so the growth up to the second reading
    // comes from the loads.
    const long before = residentKiB();
    double cpu = cpuSeconds(), wall = wallSeconds();
    int failed = 0;
    // Keeps every loaded image alive until the second memory reading. It is cleared before the
    // repeated references, which therefore do not lean on it.
    std::vector<KwPtr<RyGraphicImage>> held;
    for (const std::string& f : files) {
        try {
            held.push_back(loader->loadFromFile(UnicodeString::fromUTF8(f), nullptr));
        } catch (const KwError&) {
            // A file that fails to load is counted and skipped, and is left out of the divisor for
            // the memory per graphic.
            ++failed;
        }
    }
    const double loadCpu = cpuSeconds() - cpu, loadWall = wallSeconds() - wall;
    const long after = residentKiB();
    held.clear();

    cpu = cpuSeconds();
    wall = wallSeconds();
    long answered = 0;
    // Goes round the files in order, so 10,000 references to 1,000 files ask for each one ten
    // times. References that throw are missing from answered, but their time is included.
    for (int i = 0; i < references; ++i) {
        try {
            if (loader->loadFromFile(UnicodeString::fromUTF8(files[size_t(i) % files.size()]), nullptr))
                ++answered;
        } catch (const KwError&) {
        }
    }
    const double refCpu = cpuSeconds() - cpu, refWall = wallSeconds() - wall;

    // identify over the same files, in batches, as a child process.
    wall = wallSeconds();
    // The children's usage adds up over all children waited for, so CPU time is the difference of
    // two readings. Its ru_maxrss is the largest single child and not a sum, which is why that is
    // printed as it stands.
    rusage childBefore {};
    getrusage(RUSAGE_CHILDREN, &childBefore);
    // Batches of 100 keep each command line bounded; 250 files make runs of 100, 100 and 50.
    for (size_t start = 0; start < files.size(); start += 100) {
        std::string command = "identify -format '%w %h\\n'";
        // The suffix "[0]" asks ImageMagick for the first image only, so a file of many frames is
        // measured once. The quotes keep the shell from reading the brackets as a pattern.
        for (size_t i = start; i < std::min(files.size(), start + 100); ++i)
            command += " '" + files[i] + "[0]'";
        command += " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            break;
    }
    rusage childAfter {};
    getrusage(RUSAGE_CHILDREN, &childAfter);
    const double idWall = wallSeconds() - wall;
    // Seconds and microseconds are subtracted separately, and a negative microsecond part corrects
    // the seconds: from 1 s 900,000 us to 2 s 300,000 us gives 1 - 0.6 = 0.4 s.
    const double idCpu = (childAfter.ru_utime.tv_sec - childBefore.ru_utime.tv_sec)
        + (childAfter.ru_stime.tv_sec - childBefore.ru_stime.tv_sec)
        + (childAfter.ru_utime.tv_usec - childBefore.ru_utime.tv_usec) / 1e6
        + (childAfter.ru_stime.tv_usec - childBefore.ru_stime.tv_usec) / 1e6;

    std::printf("distinct files: %d (%d failed), loaded in %.3f s CPU, %.3f s wall (%.1f us each)\n", distinct,
        failed, loadCpu, loadWall, loadCpu * 1e6 / distinct);
    std::printf("repeated references: %ld in %.3f s CPU, %.3f s wall (%.2f us each)\n", answered, refCpu, refWall,
        refCpu * 1e6 / std::max(references, 1));
    std::printf("identify: %.3f s CPU (children), %.3f s wall; peak memory of identify %ld KiB\n", idCpu, idWall,
        childAfter.ru_maxrss);
    // The lower bound of 1 avoids a division by zero when every load failed; with 1,000 files and
    // 20 failures the growth is divided by 980.
    std::printf("peak memory %ld KiB; %.2f KiB per cached graphic\n", peakKiB(),
        double(after - before) / std::max<size_t>(files.size() - size_t(failed), 1));
    std::error_code ec;
    // With the error code passed in, a folder that cannot be removed does not throw after the
    // results are printed.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
