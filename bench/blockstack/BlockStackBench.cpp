// Formats a generated document of fixed-height block containers, one page
// sequence (so one page) each, through the page pull, and reports pages per
// second and the peak resident memory. Each size runs in a fresh process,
// so that the peaks compare; the peak of the larger size should stay within
// 10% of the smaller one's (pages are freed once output; the resident
// memory after loading and at the end is printed too). The same is measured
// for one block of preserved lines that runs over every page. When the system's
// fop is installed the same file is run to its area-tree output beside ours.
// Run by hand on a release build:
//   BlockStackBench                       sizes 1000 and 10000
//   BlockStackBench write <pages> <file>  only writes the document
//   BlockStackBench write-long <pages> <file>  only writes the long block
//   BlockStackBench run <file>            formats one file in this process
//   BlockStackBench run-whole <file>      the same with the file loaded whole first

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/FOTree/FOTree.h>

#include <KwCommon/KwError.h>

#include <ResidentMemory.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

using Clock = std::chrono::steady_clock;

// The XML declaration, the root and an A4 page master named "p".
void writeHead(std::ofstream& out)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
           "<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"210mm\" page-height=\"297mm\" margin=\"20mm\">"
           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>\n";
}

void writeDocument(long pages, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    writeHead(out);
    for (long i = 0; i < pages; ++i) {
        out << "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
               "<fo:block-container height=\""
            << 40 + i % 5 * 10
            << "pt\" space-before=\"6pt\" space-after=\"6pt\"><fo:block/></fo:block-container>"
               "<fo:block-container height=\"30pt\" space-before=\"12pt\" border-before-width=\"1pt\""
               " border-before-style=\"solid\" padding=\"2pt\"><fo:block/></fo:block-container>"
               "<fo:block space-before=\"4pt\" padding=\"3pt\"/>"
               "</fo:flow></fo:page-sequence>\n";
    }
    out << "</fo:root>\n";
}

// One block of preserved lines (a program listing) that fills about the
// number of pages given: its text is one text node, so this shows whether
// the pages it fills are let go before the block ends. Answers the number
// of characters of the block's text.
long writeLongBlock(long pages, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    writeHead(out);
    out << "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
           "font-family=\"monospace\" font-size=\"9pt\" line-height=\"12pt\">"
           "<fo:block linefeed-treatment=\"preserve\" white-space-treatment=\"preserve\" "
           "white-space-collapse=\"false\">";
    // 60 lines of 12pt fill the 257mm of the page body.
    long characters = 0;
    for (long i = 0; i < pages * 60; ++i) {
        std::ostringstream line;
        line << "    entry[" << i << "] = lookup(table, key + " << i % 97 << ");  // step " << i % 13
             << "\n";
        characters += static_cast<long>(line.str().size());
        out << line.str();
    }
    out << "</fo:block></fo:flow></fo:page-sequence></fo:root>\n";
    return characters;
}

// Formats the file page by page, each page dropped once handed out.
int runFile(const char* path, bool progressive)
{
    const auto t0 = Clock::now();
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    // As the front ends load: the tree grows while formatting reads it, and
    // the page sequences already output are dropped.
    formatter->getFOTree()->setProgressiveLoad(progressive);
    formatter->getFOTree()->load(UnicodeString::fromUTF8(path));
    const long loadedKiB = residentKiB();
    long pages = 0;
    long messages = 0;
    try {
        formatter->startFormatting();
        for (;;) {
            while (formatter->hasError()) {
                formatter->popError();
                ++messages;
            }
            Area* page = formatter->nextPage();
            if (page) {
                ++pages;
                formatter->setDoneOutput(page);
            } else if (!formatter->hasError()) {
                break;
            }
        }
    } catch (const KwError&) {
        std::fprintf(stderr, "formatting stopped with an error\n");
        return 1;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%ld pages %.3f s %ld messages, resident %ld KiB after loading, %ld KiB at the end\n",
                pages, s, messages, loadedKiB, residentKiB());
    return 0;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs a program in a child process (no shell), its output to the file
// given (or kept), and measures its time and peak resident memory.
Run runChild(const std::vector<std::string>& args, const char* outputFile)
{
    Run r;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // What is buffered would otherwise be written again by the child.
    std::fflush(stdout);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        if (outputFile && !std::freopen(outputFile, "w", stdout))
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.peakKiB = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::string selfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "BlockStackBench";
    buf[n] = 0;
    return buf;
}

bool haveFop()
{
    return access("/usr/bin/fop", X_OK) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        writeDocument(std::atol(argv[2]), argv[3]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "write-long") == 0) {
        writeLongBlock(std::atol(argv[2]), argv[3]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "run") == 0)
        return runFile(argv[2], true);
    if (argc == 3 && std::strcmp(argv[1], "run-whole") == 0)
        return runFile(argv[2], false);

    char dir[] = "/tmp/blockstack-XXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string self = selfPath();
    const bool fop = haveFop();
    long peaks[2] = {0, 0};
    const long sizes[2] = {1000, 10000};
    for (int i = 0; i < 2; ++i) {
        const std::string file = std::string(dir) + "/pages-" + std::to_string(sizes[i]) + ".fo";
        writeDocument(sizes[i], file);
        const Run ours = runChild({self, "run", file}, nullptr);
        if (!ours.ok) {
            std::fprintf(stderr, "the run of %ld pages failed\n", sizes[i]);
            return 1;
        }
        peaks[i] = ours.peakKiB;
        std::printf("ours %6ld pages: %8.3f s %10.0f pages/s  peak %ld KiB\n", sizes[i],
                    ours.seconds, double(sizes[i]) / ours.seconds, ours.peakKiB);
        if (fop) {
            const std::string out = std::string(dir) + "/fop-" + std::to_string(sizes[i]) + ".xml";
            const Run theirs
                = runChild({"/usr/bin/fop", "-q", "-fo", file, "-at", out}, "/dev/null");
            std::printf("fop  %6ld pages: %8.3f s %10.0f pages/s  peak %ld KiB%s\n", sizes[i],
                        theirs.seconds, double(sizes[i]) / theirs.seconds, theirs.peakKiB,
                        theirs.ok ? "" : " (failed)");
            std::remove(out.c_str());
        }
        std::remove(file.c_str());
    }
    // The same check for one block that runs over every page. The block's
    // text node holds its text (two bytes a character) until the block
    // ends, and while the node is made the text as read (a byte a character
    // here) is held beside it: that part of the growth is the document's
    // text, not the pages'.
    long longPeaks[2] = {0, 0};
    long longCharacters[2] = {0, 0};
    const long longSizes[2] = {144, 1440};
    for (int i = 0; i < 2; ++i) {
        const std::string file = std::string(dir) + "/long-" + std::to_string(longSizes[i]) + ".fo";
        longCharacters[i] = writeLongBlock(longSizes[i], file);
        const Run ours = runChild({self, "run", file}, nullptr);
        std::remove(file.c_str());
        if (!ours.ok) {
            std::fprintf(stderr, "the run of one block over %ld pages failed\n", longSizes[i]);
            return 1;
        }
        longPeaks[i] = ours.peakKiB;
        std::printf("ours one block over %5ld pages: %8.3f s  peak %ld KiB\n", longSizes[i],
                    ours.seconds, ours.peakKiB);
    }
    rmdir(dir);
    const double longGrowth
        = longPeaks[0] ? double(longPeaks[1] - longPeaks[0]) / double(longPeaks[0]) : 0;
    const long textKiB = (longCharacters[1] - longCharacters[0]) * 3 / 1024;
    const double pageGrowth
        = longPeaks[0] ? double(longPeaks[1] - longPeaks[0] - textKiB) / double(longPeaks[0]) : 0;
    std::printf("peak growth of one block from %ld to %ld pages: %.1f%%, %.1f%% beyond the %ld KiB "
                "its longer text takes (%s)\n",
                longSizes[0], longSizes[1], longGrowth * 100, pageGrowth * 100, textKiB,
                pageGrowth <= 0.10 ? "flat" : "not flat");
    const double growth = peaks[0] ? double(peaks[1] - peaks[0]) / double(peaks[0]) : 0;
    std::printf("peak growth from %ld to %ld pages: %.1f%% (%s)\n", sizes[0], sizes[1],
                growth * 100, growth <= 0.10 ? "flat" : "not flat");
    if (!fop)
        std::printf("fop is not installed: no comparison\n");
    return 0;
}
