// JBIG2 decoding: pages per second and peak memory of the codec's decoder
// beside jbig2dec on the same embedded streams, in the same run. Pages:
// the first page of each text-region file of a folder of standalone JBIG2
// files, one of those pages coded again as a single generic region, and a
// halftone page. Every page is decoded in a fresh process (this program
// run again, or jbig2dec), so that peak memory is the process's own. Run
// by hand on a release build:
//   Jbig2Bench <folder of .jb2 files> [repetitions]

#include "Jbig2Decoder.h"
#include "Jbig2Segment.h"
#include "Jbig2TestEncoder.h"

#include <Codec/Jbig2.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The segments of a standalone file of sequential organisation up to the
// end of its first page, as an embedded stream; empty for other files.
Bytes firstPageSegments(const Bytes& file)
{
    static const uint8_t kId[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
    if (file.size() < 9 || !std::equal(kId, kId + 8, file.begin()) || (file[8] & 1) == 0)
        return {};
    const size_t start = (file[8] & 2) != 0 ? 9 : 13;
    size_t pos = start;
    while (pos < file.size()) {
        jbig2::Reader reader(file.data() + pos, file.size() - pos);
        jbig2::SegmentHeader header;
        if (!jbig2::readSegmentHeader(reader, header) || header.dataLength < 0)
            return {};
        pos += reader.position() + static_cast<size_t>(header.dataLength);
        if (header.type == jbig2::kEndOfPage)
            return Bytes(file.begin() + static_cast<ptrdiff_t>(start), file.begin() + static_cast<ptrdiff_t>(pos));
    }
    return {};
}

// A page bitmap coded again as one generic region (template 0 with typical
// prediction, the usual choice of encoders for scanned pages).
Bytes asGenericPage(const jbig2::Bitmap& page)
{
    jbig2::GenericParams params;
    params.typicalPrediction = true;
    Jbig2Test::StreamWriter w;
    w.page(1, static_cast<uint32_t>(page.width()), static_cast<uint32_t>(page.height()));
    w.generic(2, page, 0, 0, params);
    w.endOfPage(3);
    return w.bytes;
}

// A 2480 × 3508 page (A4 at 300 dpi) of one halftone region: 4 × 4 dot
// patterns of 17 gray levels on an unrotated grid, the gray a smooth
// picture with noise over it.
Bytes halftonePage()
{
    constexpr int32_t kWidth = 2480;
    constexpr int32_t kHeight = 3508;
    constexpr int kLevels = 17;
    std::vector<jbig2::Bitmap> patterns;
    // Pixels of a 4 × 4 ordered-dither matrix in the order they turn black.
    static const int kOrder[16] = {0, 10, 2, 8, 5, 15, 7, 13, 1, 11, 3, 9, 4, 14, 6, 12};
    for (int level = 0; level < kLevels; ++level) {
        jbig2::Bitmap pattern(4, 4);
        for (int i = 0; i < 16; ++i)
            if (kOrder[i] < level)
                pattern.setPixel(i % 4, i / 4, 1);
        patterns.push_back(pattern);
    }
    Jbig2Test::HalftoneSpec grid;
    grid.columns = kWidth / 4;
    grid.rows = kHeight / 4;
    grid.rx = 4 * 256;
    std::vector<uint32_t> gray;
    uint32_t seed = 99;
    for (uint32_t mg = 0; mg < grid.rows; ++mg)
        for (uint32_t ng = 0; ng < grid.columns; ++ng) {
            seed = seed * 1103515245u + 12345u;
            const double dx = double(ng) / grid.columns - 0.5;
            const double dy = double(mg) / grid.rows - 0.4;
            const double shade = 0.5 + 0.45 * (dx * dx + dy * dy < 0.09 ? 1 : -1) * (0.3 + dx * dy * 4);
            const int noise = static_cast<int>((seed >> 16) % 3) - 1;
            gray.push_back(static_cast<uint32_t>(std::clamp(static_cast<int>(shade * (kLevels - 1)) + noise, 0,
                                                            kLevels - 1)));
        }
    Jbig2Test::StreamWriter w;
    w.segment(1, 16, {}, Jbig2Test::encodePatternDictionary(patterns, 0));
    w.page(2, kWidth, kHeight);
    w.halftone(3, 1, kWidth, kHeight, 0, 0, Jbig2Test::encodeHalftone(grid, gray, 5, kWidth, kHeight, 4, 4));
    w.endOfPage(4);
    return w.bytes;
}

struct Usage {
    double cpu = 0;   // seconds, user and system
    long peakKb = 0;  // the largest resident set of one process
    bool ok = true;
};

// Runs argv in a child, quietly, and adds its CPU time and peak memory.
void runChild(const std::vector<std::string>& args, Usage& usage)
{
    std::fflush(stdout); // else the child flushes the same buffer again
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) {
        usage.ok = false;
        return;
    }
    usage.ok = usage.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usage.cpu += double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    usage.peakKb = std::max(usage.peakKb, ru.ru_maxrss);
}

// The child side: decodes the stream in the file count times.
int decodeFile(const char* path, int count)
{
    const Bytes stream = readBytes(path);
    for (int i = 0; i < count; ++i) {
        uint8_t* out = nullptr;
        int32_t length = 0;
        if (jbig2::decodeStream(stream.data(), static_cast<int32_t>(stream.size()), &out, &length) != 0)
            return 1;
        std::free(out);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--decode") == 0)
        return decodeFile(argv[2], std::atoi(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: Jbig2Bench <folder of .jb2 files> [repetitions]\n");
        return 2;
    }
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("jbig2bench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);

    struct Page {
        std::string kind;
        std::string name;
        std::string path;
    };
    std::vector<Page> pages;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".jb2")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    Bytes firstText;
    for (const auto& file : files) {
        const Bytes stream = firstPageSegments(readBytes(file.string()));
        if (stream.empty())
            continue;
        const std::string path = (work / file.filename()).string();
        writeBytes(path, stream);
        pages.push_back({"text", file.filename().string(), path});
        if (firstText.empty())
            firstText = stream;
    }
    if (!firstText.empty()) {
        jbig2::Decoder decoder(firstText.data(), firstText.size());
        if (decoder.run() == jbig2::kOk) {
            const std::string path = (work / "generic.jb2").string();
            writeBytes(path, asGenericPage(*decoder.firstPage()));
            pages.push_back({"generic", "first text page as one region", path});
        }
    }
    {
        const std::string path = (work / "halftone.jb2").string();
        writeBytes(path, halftonePage());
        pages.push_back({"halftone", "A4 300 dpi, 17 levels", path});
    }

    std::printf("%d decodes of each page; CPU time per page, peak resident memory of one process\n", repetitions);
    std::printf("%-9s %-32s %9s %9s %10s %10s %8s\n", "kind", "page", "ours p/s", "ref p/s", "ours MB", "ref MB",
                "time x");
    for (const Page& page : pages) {
        Usage ours;
        runChild({self, "--decode", page.path, std::to_string(repetitions)}, ours);
        Usage reference;
        for (int i = 0; i < repetitions; ++i)
            runChild({"jbig2dec", "-e", "-t", "pbm", "-o", "/dev/null", page.path}, reference);
        std::printf("%-9s %-32s %9.1f %9.1f %10.1f %10.1f %8.2f%s\n", page.kind.c_str(), page.name.c_str(),
                    repetitions / ours.cpu, repetitions / reference.cpu, ours.peakKb / 1024.0,
                    reference.peakKb / 1024.0, ours.cpu / reference.cpu,
                    ours.ok && reference.ok ? "" : "  (a decoder failed)");
    }
    std::filesystem::remove_all(work);
    return 0;
}
