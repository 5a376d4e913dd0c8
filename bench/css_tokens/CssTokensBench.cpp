// Cutting style sheets into tokens: the style texts of the shared CSS
// samples (each .css file, and the style elements of the documents) and a
// generated sheet of 50 MB, through the engine's scanner and through
// tinycss2 (Debian python3-tinycss2, the tokenizer of WeasyPrint) in the
// same run. Each tokenizer runs in a child process of its own; it reports
// its token count and the CPU time of the tokenizing alone (reading and
// decoding the file left out), and the parent adds the child's peak memory.
//
//   CssTokensBench [folder]   (default: a new folder under /tmp)

#include "Css/CSSParser.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace RynEngine;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The style texts of the samples, each written to a file of the folder.
std::vector<fs::path> sampleSheets(const fs::path& folder)
{
    std::vector<fs::path> sheets;
    const fs::path root(OYL_SHARED_CSS);
    const std::regex style("<style[^>]*>([\\s\\S]*?)</style>");
    std::vector<fs::path> files;
    for (const char* sub : { "docs", "selectors" }) {
        if (fs::is_directory(root / sub)) {
            for (const auto& e : fs::recursive_directory_iterator(root / sub))
                files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        const std::string ext = p.extension().string();
        if (ext == ".css") {
            sheets.push_back(p);
        } else if (ext == ".xml" || ext == ".html") {
            const std::string text = readFile(p);
            int i = 0;
            for (std::sregex_iterator m(text.begin(), text.end(), style), end; m != end; ++m, ++i) {
                const fs::path out = folder / (p.stem().string() + "-style" + std::to_string(i) + ".css");
                std::ofstream(out, std::ios::binary) << (*m)[1].str();
                sheets.push_back(out);
            }
        }
    }
    return sheets;
}

// A sheet of about the size, of rules with selectors, numbers, strings,
// addresses, comments, escapes and non-ASCII text.
fs::path generatedSheet(const fs::path& folder, size_t bytes)
{
    const fs::path path = folder / "generated-50MB.css";
    std::ofstream out(path, std::ios::binary);
    size_t written = 0;
    for (int i = 0; written < bytes; ++i) {
        std::string rule = "/* rule " + std::to_string(i) + " */\n"
            "div.c" + std::to_string(i % 97) + " > p:nth-child(2n+1), #id" + std::to_string(i)
            + " a[href^=\"http\"]::before {\n"
              "  margin: " + std::to_string(i % 13) + ".5em -3px 10% 0; color: #a0b0c0;\n"
              "  font-family: \"DejaVu Sans\", serif; content: '\\201C caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC';\n"
              "  background: url(img/p" + std::to_string(i % 31) + ".png) no-repeat; unicode-range: U+0-7F;\n"
              "}\n";
        out << rule;
        written += rule.size();
    }
    return path;
}

struct Child {
    double cpu = 0;
    long peakMB = 0;
    bool ok = false;
};

Child waitFor(pid_t child)
{
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    Child c;
    c.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    c.peakMB = usage.ru_maxrss / 1024;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

// Our scanner in a child: prints tokens and tokenizing seconds.
Child ours(const fs::path& path)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::string bytes = readFile(path);
        const UnicodeString text = UnicodeString::fromUTF8(bytes);
        const size_t size = bytes.size();
        std::string().swap(bytes);
        const double start = cpuSeconds();
        auto parser = makeKw<CSSParser>(text, nullptr, UnicodeString());
        long tokens = 0;
        while (parser->nextToken(CSSParser::READ_ALL) != CSS_END)
            ++tokens;
        const double seconds = cpuSeconds() - start;
        std::printf("%10ld tokens %8.3f s %8.1f MB/s", tokens, seconds, size / 1e6 / std::max(seconds, 1e-9));
        std::fflush(stdout);
        _exit(0);
    }
    return waitFor(child);
}

// tinycss2 in a child, the same way.
Child tinycss2(const fs::path& path)
{
    static const char* script =
        "import sys, time, tinycss2\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "text = raw.decode('utf-8')\n"
        "start = time.process_time()\n"
        "count = 0\n"
        "todo = [tinycss2.parse_component_value_list(text)]\n"
        "while todo:\n"
        "    items = todo.pop()\n"
        "    count += len(items)\n"
        "    todo.extend(t.content for t in items if getattr(t, 'content', None) is not None\n"
        "                and not isinstance(t.content, str))\n"
        "    todo.extend(t.arguments for t in items if getattr(t, 'arguments', None) is not None)\n"
        "seconds = time.process_time() - start\n"
        "sys.stdout.write('%10d tokens %8.3f s %8.1f MB/s' % (count, seconds, len(raw) / 1e6 / max(seconds, 1e-9)))\n";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/python3", "python3", "-c", script, path.c_str(), nullptr);
        _exit(127);
    }
    return waitFor(child);
}

void row(const char* who, const fs::path& path, Child (*run)(const fs::path&))
{
    std::printf("  %-9s ", who);
    const Child c = run(path);
    std::printf("  peak %5ld MB%s\n", c.peakMB, c.ok ? "" : "  (failed)");
}

} // namespace

int main(int argc, char** argv)
{
    fs::path folder;
    if (argc > 1) {
        folder = argv[1];
        fs::create_directories(folder);
    } else {
        char name[] = "/tmp/csstokensXXXXXX";
        folder = mkdtemp(name);
    }
    std::vector<fs::path> sheets = sampleSheets(folder);
    // The samples together, as one text, so that their rate is measurable.
    const fs::path all = folder / "samples-together.css";
    {
        std::ofstream out(all, std::ios::binary);
        for (const fs::path& p : sheets)
            out << readFile(p) << "\n";
    }
    sheets.push_back(all);
    sheets.push_back(generatedSheet(folder, size_t(50) << 20));
    std::printf("tokens and the CPU time of tokenizing alone; peak memory of the whole child\n");
    for (const fs::path& p : sheets) {
        const double mb = fs::file_size(p) / 1e6;
        std::printf("%s (%.3f MB)\n", p.filename().c_str(), mb);
        row("ours", p, ours);
        row("tinycss2", p, tinycss2);
    }
    if (argc <= 1)
        fs::remove_all(folder);
    return 0;
}
