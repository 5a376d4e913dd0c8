// Measures the PDF reader library's reading: so far the lexer, over the
// decoded page content of a PDF file (a memory lexer per stream) and over
// the whole file through the stream lexer's 4096-byte window, and counts
// the allocations the memory lexer makes per number, name and keyword
// token. Run by hand:
//   PdfReaderBench [file.pdf=the shared corpus's gnucash-guide.pdf] [rounds=5]
// The decoded content comes from tests/oracle/content_tokens.py (python3
// with pikepdf). Without the file, or without pikepdf, it measures made-up
// content of every kind of token.

#include "object/KwPDFLexer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using KwPDFNS::KwPDFLexer;

namespace {

std::atomic<uint64_t> allocations { 0 };

} // namespace

void* operator new(size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The decoded content streams of every page, through the oracle script.
std::vector<std::string> contentOf(const std::string& pdf)
{
    std::vector<std::string> streams;
    std::string command = std::string("'") + OYL_PYTHON3 + "' '" + OYL_PDF_TOKENS_ORACLE + "' '" + pdf + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return streams;
    std::string line;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        if (line.rfind("C ", 0) == 0)
            streams.push_back(fromHex(line.substr(2, line.size() - 3)));
        line.clear();
    }
    pclose(pipe);
    return streams;
}

std::vector<std::string> madeUpContent()
{
    std::string page;
    for (int i = 0; i < 2000; ++i)
        page += "BT /F" + std::to_string(i % 7) + " 9.5 Tf 1 0 0 1 " + std::to_string(72 + i % 400) + " "
            + std::to_string(700 - i % 600) + ".25 Tm [(Word) -250 (wor\\(d\\)) 120.5 <414243>] TJ ET\n"
            + "q 0.5 0 0 0.5 10 10 cm /Im#31 Do Q 0 0 1 rg 10 10 100 100 re f % note\n";
    return std::vector<std::string>(50, page);
}

// Scans every token, reading the bodies of names and strings.
size_t scanAll(KwPDFLexer& lexer)
{
    size_t tokens = 0;
    for (;;) {
        int kind = lexer.scanToken(KwPDFLexer::SkipComments);
        if (kind == KwPDFLexer::KindEnd)
            return tokens;
        ++tokens;
        if (kind == KwPDFLexer::KindSlash)
            lexer.scanName();
        else if (kind == KwPDFLexer::KindStringOpen)
            lexer.scanLiteralString();
        else if (kind == KwPDFLexer::KindHexOpen)
            lexer.scanHexString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string file = argc > 1 ? argv[1] : OYL_PDF_READER_DEFAULT;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<std::string> content = contentOf(file);
    bool madeUp = content.empty();
    if (madeUp)
        content = madeUpContent();
    size_t bytes = 0;
    for (const std::string& s : content)
        bytes += s.size();

    // The memory lexer over the decoded content.
    size_t tokens = 0;
    auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const std::string& s : content) {
            KwPDFLexer lexer(s);
            tokens += scanAll(lexer);
        }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("memory lexer over %s content: %zu streams, %.1f MB, %zu tokens per round: %.1f MB/s, %.1f M tokens/s\n",
        madeUp ? "made-up" : "decoded page", content.size(), bytes / 1e6, tokens / rounds,
        bytes * double(rounds) / seconds / 1e6, tokens / seconds / 1e6);

    // Allocations per number, name and keyword token: one lexer over
    // content of those tokens only, after its token text has grown once.
    std::string plain;
    for (int i = 0; i < 100000; ++i)
        plain += "12 -3.5 /Name#20x /F1 Tf 0.25 q Q cm 4294967295 /" + std::to_string(i) + " ";
    KwPDFLexer lexer(plain);
    uint64_t before = allocations.load();
    size_t plainTokens = scanAll(lexer);
    uint64_t made = allocations.load() - before;
    std::printf("memory lexer: %llu allocations for %zu number, name and keyword tokens\n",
        static_cast<unsigned long long>(made), plainTokens);

    // The stream lexer over the whole file through its window.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("stream lexer: %s is missing\n", file.c_str());
        return 0;
    }
    std::stringstream whole;
    whole << in.rdbuf();
    std::string data = whole.str();
    start = Clock::now();
    tokens = 0;
    for (int r = 0; r < rounds; ++r) {
        std::istringstream input(data);
        KwPDFLexer stream(&input);
        tokens += scanAll(stream);
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("stream lexer over the whole file: %.1f MB: %.1f MB/s\n", data.size() / 1e6,
        data.size() * double(rounds) / seconds / 1e6);
    return 0;
}
