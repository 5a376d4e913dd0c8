// Formats a generated book (the one the long-document test formats, with
// more chapters: about 1,000 pages by default) to PDF with OylCmd, prints
// wall time, CPU time and peak memory of the run, and checks that every
// marked word of the book is in the PDF's text in order and that the PDF
// has as many pages as the area tree of a second run.
//
//   LongBookBench [chapters] [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <GeneratedBook.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Figures {
    double wall = 0;
    double cpu = 0;
    long maxRssKb = 0;
    int exitCode = -1;
};

// Runs the program (standard output and error to a log) and measures the
// child alone.
Figures measure(const std::vector<std::string>& args, const std::string& log)
{
    Figures f;
    std::fflush(stdout);
    std::fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr))
            _exit(126);
        std::vector<char*> argv;
        std::vector<std::string> copies(args);
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    f.maxRssKb = usage.ru_maxrss;
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return f;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The standard output of a shell command (paths are the program's own).
std::string capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const int chapters = argc > 1 ? std::atoi(argv[1]) : 72;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "long-book";
    const std::string oylcmd = argc > 3 ? argv[3] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);

    const GeneratedBook::Book book = GeneratedBook::makeBook(chapters);
    const fs::path fo = work / "book.fo";
    std::ofstream(fo, std::ios::binary) << book.fo;
    const fs::path pdf = work / "book.pdf";
    const fs::path xml = work / "book.xml";

    const Figures run = measure({ oylcmd, "-d", fo.string(), "-o", pdf.string() }, (work / "pdf.log").string());
    const Figures tree = measure({ oylcmd, "-d", fo.string(), "-o", xml.string(), "-p", "@AreaTree" },
        (work / "xml.log").string());
    const std::string info = capture("pdfinfo '" + pdf.string() + "'");
    const size_t at = info.find("Pages:");
    const int pdfPages = at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    const int treePages = count(readAll(xml), "<PageViewportArea");
    const std::string missing
        = GeneratedBook::firstMissing(capture("pdftotext -raw '" + pdf.string() + "' -"), book.words);

    std::printf("chapters %d, marked words %zu (listing lines %d), FO %zu bytes\n", chapters,
        book.words.size(), book.listingLines, book.fo.size());
    std::printf("PDF: exit %d, %d pages, wall %.2f s, CPU %.2f s, peak RSS %ld MB\n", run.exitCode, pdfPages,
        run.wall, run.cpu, run.maxRssKb / 1024);
    std::printf("area tree: exit %d, %d pages, wall %.2f s, CPU %.2f s, peak RSS %ld MB\n", tree.exitCode,
        treePages, tree.wall, tree.cpu, tree.maxRssKb / 1024);
    std::printf("%s\n", missing.empty() ? "every marked word is in the PDF, in order"
                                        : ("first word lost: " + missing).c_str());
    const bool whole = run.exitCode == 0 && tree.exitCode == 0 && missing.empty() && pdfPages == treePages;
    return whole ? 0 : 1;
}
