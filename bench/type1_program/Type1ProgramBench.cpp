// Times a Type 1 program (by default the base font NimbusSans-Regular in
// its .t1 form): reading its clear text, opening it (glyph tables from its
// FreeType face), writing it for embedding whole and cut down to 200 codes,
// and the eexec cipher alone in MB/s.
// Usage: type1_program_bench [program file] [repetitions]
#include "type1/FS_Type1PFA.h"
#include "type1/FS_Type1PFB.h"
#include "type1/T1_Cipher.h"

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Sorts a copy and returns the upper middle value, the 11th smallest of the default 20. At least
// one sample is needed, which the lower limit on repetitions ensures.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path
        = argc > 1 ? argv[1] : "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "no file %s (install fonts-urw-base35)\n", path.c_str());
        return 1;
    }
    // The whole file is held in memory, so the timed reading below does not touch the disk.
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string bytes = whole.str();
    // A segmented (PFB) file starts with the byte 0x80. The cast matters where char is signed:
    // there the byte would compare as -128 and never match. An empty file counts as not segmented.
    const bool segmented = !bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0x80;
    FontServiceOpen(nullptr);
    const KwCommonNS::KwUri uri(UnicodeString::fromUTF8(std::filesystem::absolute(path).string()),
                                KwCommonNS::KwUri::URISTR_FILEPATH);

    std::vector<double> readMs, openMs, wholeMs, subsetMs;
    std::vector<uint8_t> codes;
    // Takes the codes 32 to 231. Going back to 32 after 255 would matter only for more than 224
    // codes, which would then repeat.
    for (int c = 32; codes.size() < 200; c = c == 255 ? 32 : c + 1)
        codes.push_back(static_cast<uint8_t>(c));
    size_t wholeSize = 0, subsetSize = 0;
    for (int r = 0; r < reps; ++r) {
        // A new object each time, so one repetition cannot profit from glyph tables the last one
        // built. It goes out of scope at the end of the repetition, before the font service is
        // closed.
        KwCommonNS::KwPtr<FS_Type1Printer> program;
        if (segmented)
            program = KwCommonNS::makeKw<FS_Type1PFB>(nullptr, uri, nullptr);
        else
            program = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, uri, nullptr);
        KwCommonNS::KwError error;
        // The copy into the stream is made before the clock starts.
        std::istringstream in(bytes);
        auto t0 = Clock::now();
        // A program that cannot be read or opened ends the run, since writing it for embedding
        // depends on both steps.
        if (!program->parseFont(&error, &in)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        readMs.push_back(msSince(t0));
        t0 = Clock::now();
        if (!program->openFont(&error, 0, nullptr)) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        openMs.push_back(msSince(t0));
        int32_t l1 = 0, l2 = 0, l3 = 0;
        KwCommonNS::KwMemStream all;
        t0 = Clock::now();
        // No codes and a count of 0 ask for the whole program; the second call passes the 200
        // codes. They write to separate streams, so the two sizes can be compared.
        program->getEmbedProgram(nullptr, 0, all, &l1, &l2, &l3, nullptr);
        wholeMs.push_back(msSince(t0));
        wholeSize = static_cast<size_t>(all.length());
        KwCommonNS::KwMemStream subset;
        t0 = Clock::now();
        program->getEmbedProgram(codes.data(), static_cast<int32_t>(codes.size()), subset, &l1, &l2,
                                 &l3, nullptr);
        subsetMs.push_back(msSince(t0));
        subsetSize = static_cast<size_t>(subset.length());
    }

    // The buffer is filled before the clock starts, so the time covers the cipher and not the
    // first touch of its memory. One pass over 64 MB is timed, without a median.
    std::vector<uint8_t> block(64u * 1024u * 1024u, 0x5A);
    auto t0 = Clock::now();
    t1Decrypt(block, kT1EexecKey);
    const double cipherMs = msSince(t0);

    std::printf("program %s (%zu bytes), median of %d\n", path.c_str(), bytes.size(), reps);
    std::printf("read clear text   %8.3f ms\n", median(readMs));
    std::printf("open (FreeType)   %8.3f ms\n", median(openMs));
    std::printf("embed whole       %8.3f ms (%zu bytes)\n", median(wholeMs), wholeSize);
    std::printf("embed 200 codes   %8.3f ms (%zu bytes)\n", median(subsetMs), subsetSize);
    // The 64 is the buffer size in units of 1,048,576 bytes, so 320 ms would print 200.0 MB/s.
    std::printf("eexec decrypt     %8.1f MB/s\n", 64.0 / (cipherMs / 1000.0));
    FontServiceClose();
    return 0;
}
