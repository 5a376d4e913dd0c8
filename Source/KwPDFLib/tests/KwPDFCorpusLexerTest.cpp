// The lexer against qpdf's tokenizer over the decoded page content of the
// corpus and the fixtures.

#include "object/KwPDFContentSource.h"
#include "object/KwPDFLexer.h"

#include "PdfLexerScan.h"
#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include <gtest/gtest.h>

#include <sstream>

using KwPDFNS::KwPDFLexer;

namespace {

// What the oracle script reports for one page: the content streams, and the tokens qpdf finds in
// them in order.
struct OraclePage {
    std::vector<std::string> streams; // decoded bytes
    std::vector<std::string> tokens;
    // Byte counts of the inline image data, in token order, which the scans of the lexer are
    // given.
    std::deque<size_t> inlineLengths;
    bool readable = true;
};

// qpdf calls every run of digits an integer; the lexer makes a real of one
// outside the signed and unsigned 32-bit ranges.
std::string normalised(const std::string& line)
{
    if (line.rfind("I ", 0) != 0)
        return line;
    std::string digits = line.substr(2);
    // A double holds both limits exactly, so the comparison is precise at the edges: 4294967295
    // stays an integer and 4294967296 becomes "R 4294967296".
    double value = std::strtod(digits.c_str(), nullptr);
    return value < -2147483648.0 || value > 4294967295.0 ? "R " + digits : line;
}

// Reads a line protocol: P starts a page, X marks it unreadable, C carries a stream in hex and T a
// token. Lines before the first P are skipped, since there is no page to add them to.
std::vector<OraclePage> readOracle(const std::string& output)
{
    std::vector<OraclePage> pages;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("P ", 0) == 0)
            pages.emplace_back();
        else if (pages.empty())
            continue;
        else if (line == "X")
            pages.back().readable = false;
        else if (line.rfind("C ", 0) == 0)
            pages.back().streams.push_back(KwPDFTest::fromHex(line.substr(2)));
        else if (line.rfind("T ", 0) == 0) {
            pages.back().tokens.push_back(normalised(line.substr(2)));
            // The data follows the four characters of the prefix as two hex digits a byte, so "T M
            // 00FF" has (8 - 4) / 2 = 2 bytes.
            if (line.rfind("T M ", 0) == 0)
                pages.back().inlineLengths.push_back((line.size() - 4) / 2);
        }
    }
    return pages;
}

// Feeds the lexer from several strings, one buffer each. It holds views only, so the strings must
// outlive it.
class Buffers : public KwPDFNS::KwPDFContentSource {
public:
    explicit Buffers(std::vector<std::string_view> parts)
        : parts_(std::move(parts))
    {
    }
    Buffer currentBuffer() override { return at(0); }
    // The index is advanced first, so the first call gives the second part; past the last part an
    // empty Buffer is returned.
    Buffer nextBuffer() override { return at(++index_); }

private:
    Buffer at(size_t i)
    {
        if (i >= parts_.size())
            return {};
        // An empty part still is a buffer: point at something.
        static const unsigned char nothing = 0;
        return { parts_[i].empty() ? &nothing : reinterpret_cast<const unsigned char*>(parts_[i].data()),
            static_cast<int32_t>(parts_[i].size()) };
    }
    std::vector<std::string_view> parts_;
    size_t index_ = 0;
};

// The first difference of two token lists, or empty.
std::string firstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    // The common length is compared first, so a differing token is named before a mere difference
    // in count.
    size_t n = std::min(expected.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (expected[i] != got[i])
            return "token " + std::to_string(i) + ": qpdf " + expected[i].substr(0, 60) + ", lexer " + got[i].substr(0, 60);
    if (expected.size() != got.size())
        return "qpdf has " + std::to_string(expected.size()) + " tokens, the lexer " + std::to_string(got.size());
    return "";
}

} // namespace

TEST(KwPDFCorpusLexer, PageContentScansToQpdfTokens)
{
    std::string reason;
    KwPDFTest::fixtureFiles(&reason);
    if (!reason.empty())
        GTEST_SKIP() << reason;
    std::vector<std::string> differences;
    size_t pagesCompared = 0, splitsCompared = 0;
    for (const KwPDFTest::CorpusFile& file : KwPDFTest::corpusAndFixtures()) {
        // Diagnostics are discarded so that the output holds just the protocol lines.
        KwPDFTest::CommandRun run = KwPDFTest::runOracle("content_tokens.py", file, " 2>/dev/null");
        if (run.exitCode != 0)
            continue; // a file qpdf cannot open
        std::vector<OraclePage> pages = readOracle(run.output);
        for (size_t p = 0; p < pages.size(); ++p) {
            const OraclePage& page = pages[p];
            if (!page.readable)
                continue;
            ++pagesCompared;
            std::string where = file.name + " page " + std::to_string(p + 1) + ": ";
            // Records a difference and answers whether the lists agree; the split loop uses the
            // answer to stop.
            auto check = [&](const char* how, const std::vector<std::string>& got) {
                std::string d = firstDifference(page.tokens, got);
                if (!d.empty())
                    differences.push_back(where + how + ": " + d);
                return d.empty();
            };
            // Memory and stream lexers, stream by stream (qpdf joins the
            // streams with a line feed, so no token spans two).
            std::vector<std::string> memoryTokens, streamTokens;
            // The lists are copied because they are used up: each M token removes one length, so
            // the scan of the next stream begins with the lengths of its own images.
            std::deque<size_t> lengths = page.inlineLengths, streamLengths = page.inlineLengths;
            for (const std::string& data : page.streams) {
                KwPDFLexer memory(data);
                for (const auto& t : KwPDFTest::scanTokens(memory, lengths)) {
                    memoryTokens.push_back(t.line);
                    if (t.line.rfind("M ", 0) == 0)
                        lengths.pop_front();
                }
                std::istringstream input(data);
                KwPDFLexer stream(&input);
                for (const auto& t : KwPDFTest::scanTokens(stream, streamLengths)) {
                    streamTokens.push_back(t.line);
                    if (t.line.rfind("M ", 0) == 0)
                        streamLengths.pop_front();
                }
            }
            check("memory lexer", memoryTokens);
            check("stream lexer", streamTokens);
            std::vector<std::string_view> parts(page.streams.begin(), page.streams.end());
            // One buffer per stream, in contrast to the joined string below, and both must give
            // the same tokens.
            Buffers source(parts);
            KwPDFLexer content(&source);
            check("content lexer", KwPDFTest::tokenLines(KwPDFTest::scanTokens(content, page.inlineLengths)));

            // The page's bytes in two buffers, split at token boundaries
            // outside inline images.
            std::string joined;
            // The line feed between streams matches the way qpdf joins them, which keeps the last
            // token of one from running into the next.
            for (size_t i = 0; i < page.streams.size(); ++i)
                joined += (i ? "\n" : "") + page.streams[i];
            KwPDFLexer whole(joined);
            std::vector<KwPDFTest::ScannedToken> tokens = KwPDFTest::scanTokens(whole, page.inlineLengths);
            std::vector<int64_t> boundaries;
            bool inImage = false;
            for (const auto& t : tokens) {
                if (t.line == "W BI")
                    inImage = true;
                // The flag is set before this test and cleared after it, so neither the end of BI
                // nor that of EI is a split point. In "q BI ... EI Q" the ends of q and Q are
                // recorded.
                if (!inImage)
                    boundaries.push_back(t.end);
                if (t.line == "W EI")
                    inImage = false;
            }
            // Every boundary of a small page, some 50 spread over a large
            // one (a page of the corpus may hold a hundred thousand tokens).
            size_t stride = std::max<size_t>(1, boundaries.size() / 50);
            for (size_t b = 0; b < boundaries.size(); b += stride) {
                std::string_view all(joined);
                size_t at = static_cast<size_t>(boundaries[b]);
                // A boundary at the very end leaves the second part empty, which Buffers still
                // presents as a buffer of length 0.
                Buffers split({ all.substr(0, at), all.substr(at) });
                KwPDFLexer lexer(&split);
                ++splitsCompared;
                // One failing split is enough for a page; further ones would mostly repeat the
                // same difference.
                if (!check(("split at " + std::to_string(at)).c_str(),
                        KwPDFTest::tokenLines(KwPDFTest::scanTokens(lexer, page.inlineLengths))))
                    break;
            }
        }
    }
    // Differences are reported after the loop, so one bad page does not hide those of later files.
    for (const std::string& d : differences)
        ADD_FAILURE() << d;
    // Without this the test would pass when the oracle fails on every file.
    EXPECT_GT(pagesCompared, 0u);
    std::cout << "compared " << pagesCompared << " pages, " << splitsCompared << " split points\n";
}
