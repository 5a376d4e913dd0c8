// Measures the PDF reader library's reading: the lexer, over the decoded
// page content of a PDF file (a memory lexer per stream) and over the
// whole file through the stream lexer's 4096-byte window; the allocations
// the memory lexer makes per number, name and keyword token; and the
// parser reading every object of each file given in order, with every
// stream decoded, in objects per second and peak memory, beside
// `qpdf --json=2` over the same files in the same run; and the opening of
// every file of the shared corpus (or of the files given) with every page
// found, in CPU time and peak memory, beside `qpdf --check` and
// `mutool info` over the same files, with the bytes the library reads of
// the linearized guide with and without linearized access. Run by hand:
//   PdfReaderBench [file.pdf=the shared corpus's gnucash-guide.pdf] [rounds=5] [more.pdf...]
// The decoded content comes from tests/oracle/content_tokens.py (python3
// with pikepdf). Without the file, or without pikepdf, it measures made-up
// content of every kind of token.

#include "document/KwPDFImpl.h"
#include "document/KwPDFPageTree.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include "ChildFigures.h"

#include <algorithm>
#include <filesystem>
#include <streambuf>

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

// Counted only outside the address sanitizer, whose own operators the
// libraries' allocations would meet on the way back.
#if !defined(__SANITIZE_ADDRESS__)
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
#endif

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

bool ignoreDiagnostics(const KwPDFNS::KwPDFError&, void*)
{
    return false;
}

struct ObjectFigures {
    size_t objects = 0;
    size_t streams = 0;
    size_t decodedBytes = 0;
    size_t errors = 0;
};

// Every object of the file in order, read by a parser over the whole file
// (through the stream lexer's window), and every stream decoded.
ObjectFigures readEveryObject(const std::string& data)
{
    using namespace KwPDFNS;
    ObjectFigures figures;
    KwPDFImpl document(ignoreDiagnostics, nullptr);
    std::istringstream input(data);
    KwPDFLexer lexer(&input);
    KwPDFParser parser(&document, lexer);
    int64_t last = -1;
    for (;;) {
        int64_t position = 0;
        KwPDFObjectPtr object;
        try {
            object = parser.readObject(position);
        } catch (const KwPDFError&) {
            ++figures.errors;
        }
        const int64_t at = lexer.tell();
        if (!object && (lexer.getTokenKind() == KwPDFLexer::KindEnd || at == last))
            break;
        last = at;
        if (!object)
            continue;
        if (object->getObjectType() != KwPDFObjectTypeObj) {
            // Cross-reference tables and trailers leave their numbers and
            // keywords; keep the stack short.
            if (object->isKeyword() || parser.operandCount() > 64)
                parser.clearOperands();
            else
                parser.pushOperand(object);
            continue;
        }
        parser.clearOperands();
        ++figures.objects;
        auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(KwCommonNS::kw_cast<KwPDFObjectObj>(object.get())->getObject().get());
        if (stream) {
            ++figures.streams;
            figures.decodedBytes += static_cast<size_t>(stream->decode(document, nullptr)->size());
        }
    }
    return figures;
}

// The parser and decoder over every file, `rounds` times: prints the
// figures. Run as a program of its own (--objects), so that its peak
// memory is its own.
int readFiles(const std::vector<std::string>& files, int rounds)
{
    ObjectFigures total;
    size_t bytes = 0;
    double seconds = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string data = whole.str();
        if (data.empty())
            continue;
        bytes += data.size();
        const auto start = Clock::now();
        for (int r = 0; r < rounds; ++r) {
            const ObjectFigures f = readEveryObject(data);
            if (r == 0) {
                total.objects += f.objects;
                total.streams += f.streams;
                total.decodedBytes += f.decodedBytes;
                total.errors += f.errors;
            }
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (total.objects == 0) {
        std::printf("objects: none read\n");
        return 1;
    }
    std::printf("parser and decoder over %zu files, %.1f MB: %zu objects, %zu streams decoded to %.1f MB, %zu errors "
                "per round: %.0f objects/s, %.1f MB/s\n",
        files.size(), bytes / 1e6, total.objects, total.streams, total.decodedBytes / 1e6, total.errors,
        total.objects * double(rounds) / seconds, bytes * double(rounds) / seconds / 1e6);
    std::printf("objects %zu\n", total.objects);
    return 0;
}

// Peak memory in KiB of a program as /usr/bin/time reports it (a child
// forked from this process would count the pages it shares with it until
// its exec), with its standard output in log; -1 when it fails.
long peakOf(std::vector<std::string> args, const std::string& log, double& wall)
{
    const std::string peakFile = "/tmp/pdf-reader-bench-peak-" + std::to_string(getpid());
    args.insert(args.begin(), { "/usr/bin/time", "-f", "%M", "-o", peakFile });
    const ChildFigures f = measureChild(args, log);
    wall += f.wall;
    std::ifstream peak(peakFile);
    long kib = -1;
    if (!(peak >> kib) || (f.exitCode != 0 && f.exitCode != 3))
        kib = -1;
    std::remove(peakFile.c_str());
    return kib;
}

// The parser over every file, as a program of its own, against qpdf's
// JSON of the same files.
void compareWithQpdf(const char* self, const std::vector<std::string>& files, int rounds)
{
    const std::string log = "/tmp/pdf-reader-bench-objects-" + std::to_string(getpid());
    std::vector<std::string> args { self, "--objects", std::to_string(rounds) };
    args.insert(args.end(), files.begin(), files.end());
    double wall = 0;
    const long ours = peakOf(args, log, wall);
    std::ifstream out(log);
    std::string line;
    size_t objects = 0;
    while (std::getline(out, line)) {
        if (line.rfind("objects ", 0) == 0)
            objects = std::stoul(line.substr(8));
        else
            std::printf("%s\n", line.c_str());
    }
    std::remove(log.c_str());
    if (ours < 0 || objects == 0) {
        std::printf("parser and decoder: failed\n");
        return;
    }
    std::printf("parser and decoder: peak %ld MiB\n", ours / 1024);
    double qpdfSeconds = 0;
    long qpdfPeak = 0;
    for (const std::string& file : files)
        for (int r = 0; r < rounds; ++r) {
            const long kib = peakOf({ "qpdf", "--json=2", file }, "/dev/null", qpdfSeconds);
            if (kib < 0) {
                std::printf("qpdf --json=2: failed on %s\n", file.c_str());
                return;
            }
            qpdfPeak = std::max(qpdfPeak, kib);
        }
    std::printf("qpdf --json=2 over the same files: %.0f objects/s (by the parser's count, with its start-up), peak %ld MiB\n",
        objects * double(rounds) / qpdfSeconds, qpdfPeak / 1024);
}

// A stream over bytes in memory that counts the bytes it hands out.
class CountingBuffer : public std::streambuf {
public:
    explicit CountingBuffer(const std::string& bytes)
        : bytes_(bytes)
    {
        char* begin = const_cast<char*>(bytes_.data());
        setg(begin, begin, begin);
    }
    uint64_t delivered() const { return delivered_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const size_t at = static_cast<size_t>(gptr() - eback());
        if (at >= bytes_.size())
            return traits_type::eof();
        // Hands out at most 4096 bytes at a time, as a file would be read.
        const size_t n = std::min<size_t>(4096, bytes_.size() - at);
        char* begin = const_cast<char*>(bytes_.data());
        setg(begin, begin + at, begin + at + n);
        delivered_ += n;
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        const off_type base = dir == std::ios_base::beg ? 0
            : dir == std::ios_base::cur                 ? static_cast<off_type>(gptr() - eback())
                                                        : static_cast<off_type>(bytes_.size());
        return seekpos(base + off, std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        const off_type at = static_cast<off_type>(pos);
        if (at < 0 || at > static_cast<off_type>(bytes_.size()))
            return pos_type(off_type(-1));
        char* begin = const_cast<char*>(bytes_.data());
        setg(begin, begin + at, begin + at);
        return pos;
    }

private:
    const std::string& bytes_;
    uint64_t delivered_ = 0;
};

struct Opening {
    bool opened = false;
    int32_t pages = 0;
    uint64_t bytesRead = 0;
};

// Opens one file and finds every page (by getNextPage with linearized
// access, by number otherwise).
Opening openAndFindPages(const std::string& data, bool linearized)
{
    Opening result;
    CountingBuffer buffer(data);
    std::istream input(&buffer);
    KwPDFNS::KwPDFImpl document(ignoreDiagnostics, nullptr);
    if (linearized)
        document.setFlags(document.flags() | KwPDFNS::KwPDFImpl::FlagLinearizedAccess);
    try {
        if (document.openStream(input, true, static_cast<int64_t>(data.size()), icu::UnicodeString()) == 0) {
            result.opened = true;
            KwPDFNS::KwPDFPageImpl page;
            const int32_t count = document.getPageCount();
            for (int32_t n = 1; n <= count; ++n) {
                KwPDFNS::KwPDFPageImpl next;
                if (!(linearized ? document.getNextPage(next, n == 1 ? nullptr : &page) : document.getPage(next, n)))
                    break;
                page = next;
                ++result.pages;
            }
        }
    } catch (const KwPDFNS::KwPDFError&) {
    }
    result.bytesRead = buffer.delivered();
    return result;
}

std::string contentsOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

// The opening over every file (a program of its own, for its peak).
int openFiles(const std::vector<std::string>& files)
{
    size_t opened = 0;
    int64_t pages = 0;
    for (const std::string& file : files) {
        const Opening o = openAndFindPages(contentsOf(file), false);
        opened += o.opened;
        pages += o.pages;
    }
    std::printf("library: %zu of %zu files opened, %lld pages found\n", opened, files.size(),
        static_cast<long long>(pages));
    return 0;
}

// The files of the shared corpus, else the ones given.
std::vector<std::string> corpusOr(const std::vector<std::string>& given)
{
    std::vector<std::string> files;
    const std::filesystem::path dir = std::filesystem::path(OYL_PDF_READER_DEFAULT).parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files.empty() ? given : files;
}

void compareOpenings(const char* self, const std::vector<std::string>& given)
{
    const std::vector<std::string> files = corpusOr(given);
    const std::string log = "/tmp/pdf-reader-bench-open-" + std::to_string(getpid());
    std::vector<std::string> args { self, "--open" };
    args.insert(args.end(), files.begin(), files.end());
    const ChildFigures ours = measureChild(args, log);
    std::string line;
    for (std::ifstream out(log); std::getline(out, line);)
        std::printf("%s\n", line.c_str());
    std::remove(log.c_str());
    std::printf("library: open and find every page of %zu files: CPU %.2f s, peak %ld MiB\n", files.size(), ours.cpu,
        ours.maxRssKb / 1024);
    for (const std::vector<std::string>& tool : { std::vector<std::string> { "qpdf", "--check" },
             std::vector<std::string> { "mutool", "info" } }) {
        double cpu = 0;
        long peak = 0;
        for (const std::string& file : files) {
            std::vector<std::string> run = tool;
            run.push_back(file);
            const ChildFigures f = measureChild(run, "/dev/null");
            cpu += f.cpu;
            peak = std::max(peak, f.maxRssKb);
        }
        std::printf("%s %s over the same files: CPU %.2f s, peak %ld MiB\n", tool[0].c_str(), tool[1].c_str(), cpu,
            peak / 1024);
    }
    // In the shared corpus, else beside the first file given.
    std::string linearized = (std::filesystem::path(OYL_PDF_READER_DEFAULT).parent_path()
        / "gnucash-guide-linearized.pdf").string();
    if (!std::filesystem::exists(linearized) && !given.empty())
        linearized = (std::filesystem::path(given.front()).parent_path() / "gnucash-guide-linearized.pdf").string();
    const std::string data = contentsOf(linearized);
    if (data.empty()) {
        std::printf("linearized access: %s is missing\n", linearized.c_str());
        return;
    }
    const Opening plain = openAndFindPages(data, false);
    const Opening walked = openAndFindPages(data, true);
    std::printf("gnucash-guide-linearized.pdf, %zu bytes: every page found reading %llu bytes without linearized "
                "access, %llu with it (%d and %d pages)\n",
        data.size(), static_cast<unsigned long long>(plain.bytesRead),
        static_cast<unsigned long long>(walked.bytesRead), plain.pages, walked.pages);
    // The first page alone, as a viewer would show it.
    for (bool access : { false, true }) {
        CountingBuffer buffer(data);
        std::istream input(&buffer);
        KwPDFNS::KwPDFImpl document(ignoreDiagnostics, nullptr);
        if (access)
            document.setFlags(document.flags() | KwPDFNS::KwPDFImpl::FlagLinearizedAccess);
        try {
            KwPDFNS::KwPDFPageImpl first;
            if (document.openStream(input, true, static_cast<int64_t>(data.size()), icu::UnicodeString()) == 0)
                document.getNextPage(first, nullptr);
        } catch (const KwPDFNS::KwPDFError&) {
        }
        std::printf("  the first page %s linearized access: %llu bytes read\n", access ? "with" : "without",
            static_cast<unsigned long long>(buffer.delivered()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--objects")
        return readFiles(std::vector<std::string>(argv + 3, argv + argc), std::max(1, std::atoi(argv[2])));
    if (argc > 1 && std::string(argv[1]) == "--open")
        return openFiles(std::vector<std::string>(argv + 2, argv + argc));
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
#if defined(__SANITIZE_ADDRESS__)
    std::printf("memory lexer: allocations not counted under the address sanitizer (%zu tokens)\n", plainTokens);
    (void)made;
#else
    std::printf("memory lexer: %llu allocations for %zu number, name and keyword tokens\n",
        static_cast<unsigned long long>(made), plainTokens);
#endif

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

    std::vector<std::string> files { file };
    for (int i = 3; i < argc; ++i)
        files.push_back(argv[i]);
    compareWithQpdf(argv[0], files, rounds);
    compareOpenings(argv[0], files);
    return 0;
}
