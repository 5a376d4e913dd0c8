// Measures PDF name lookups by text: the library's search of its constant
// table beside a std::unordered_map over the same table texts, both over
// the names and operators that a PDF file uses (as qpdf and pikepdf list
// them, through tests/oracle/pdf_names.py). Run by hand:
//   PdfNameBench [file.pdf=the shared corpus's tokens.pdf] [rounds=2000]
// Without the file (or without python3 and pikepdf) it measures the table's
// own texts and as many texts that miss.

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

using namespace KwPDFNS;

namespace {

using Clock = std::chrono::steady_clock;

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The names and operators of a PDF file, through the oracle script.
std::vector<std::string> namesOfFile(const std::string& pdf)
{
    std::vector<std::string> texts;
    std::string command = std::string("'") + OYL_PYTHON3 + "' '" + OYL_PDF_NAMES_ORACLE + "' '" + pdf + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return texts;
    char kind[4];
    char hex[1024];
    while (std::fscanf(pipe, "%3s %1023s", kind, hex) == 2)
        texts.push_back(fromHex(hex));
    pclose(pipe);
    return texts;
}

template <class Lookup>
double lookupsPerSecond(const std::vector<std::string>& texts, int rounds, Lookup lookup, uint64_t& sink)
{
    auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const std::string& t : texts)
            sink += lookup(t);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(texts.size()) * rounds / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    std::string pdf = argc > 1 ? argv[1] : OYL_PDF_NAMES_DEFAULT;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::vector<std::string> texts = namesOfFile(pdf);
    const char* source = pdf.c_str();
    if (texts.empty()) {
        source = "the table's texts and as many misses";
        for (uint32_t id = 1; id < kPDFNameCount; ++id) {
            std::string t = KwPDFName(static_cast<KwPDFNameEnum>(id)).toString();
            texts.push_back(t);
            texts.push_back(t + "x");
        }
    }
    std::unordered_map<std::string, uint32_t> map;
    for (uint32_t id = 1; id < kPDFNameCount; ++id)
        map.emplace(KwPDFName(static_cast<KwPDFNameEnum>(id)).toString(), id);

    size_t found = 0;
    for (const std::string& t : texts)
        found += !KwPDFName(t).isEmpty();
    uint64_t sink = 0;
    double table = lookupsPerSecond(texts, rounds, [](const std::string& t) {
        return static_cast<uint32_t>(KwPDFName(t));
    }, sink);
    double hashed = lookupsPerSecond(texts, rounds, [&map](const std::string& t) {
        auto it = map.find(t);
        return it == map.end() ? 0u : it->second;
    }, sink);
    std::printf("texts: %zu from %s (%zu in the table), %d rounds\n", texts.size(), source, found, rounds);
    std::printf("KwPDFName(text)           %8.1f M lookups/s\n", table / 1e6);
    std::printf("std::unordered_map::find  %8.1f M lookups/s\n", hashed / 1e6);
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
    return 0;
}
