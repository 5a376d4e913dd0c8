// The shipped pattern dictionaries: each loads without a report and breaks
// every exception word at each of its break points as written.
#include "HyphenTestFolder.h"

#include <RynHyphen/RyHyphenatorBase.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace RynHyphen;
using RynHyphenTest::utf8;

namespace {

// Shared by the callback and the test, which clears it before each dictionary so that a report
// counts against the file that caused it.
std::vector<std::string> shippedReports;

bool collectShippedReport(const KwError& e, void*)
{
    shippedReports.push_back(utf8(e.getMessage()));
    return false;
}

// The exception words of a dictionary file, as written.
std::vector<std::string> exceptionWords(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const auto open = s.find("<exceptions>");
    const auto close = s.find("</exceptions>");
    std::vector<std::string> words;
    // Without this exact pair of tags the list is empty, and the test then checks only that the
    // file loads.
    if (open == std::string::npos || close == std::string::npos)
        return words;
    // 12 is the length of the opening tag, so the piece starts right after it and ends before the
    // closing one.
    std::istringstream list(s.substr(open + 12, close - open - 12));
    for (std::string w; list >> w;)
        words.push_back(w);
    return words;
}

} // namespace

TEST(ShippedDictionariesTest, EachLoadsAndBreaksItsExceptionsAsWritten)
{
    const std::filesystem::path folder(OYL_HYPHEN_DICTIONARIES);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml")
            continue;
        ++files;
        const std::string code = entry.path().stem().string();
        SCOPED_TRACE(code);
        shippedReports.clear();
        RyHyphenator h(UnicodeString::fromUTF8(folder.string()));
        HyphenationEngine* engine = h.getEngine(UnicodeString::fromUTF8(code), &collectShippedReport, nullptr);
        // The message is streamed only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(shippedReports.empty()) << shippedReports.front();
        for (const std::string& written : exceptionWords(entry.path())) {
            const UnicodeString w = UnicodeString::fromUTF8(written);
            UnicodeString word;
            std::vector<int> points;
            // Points are offsets in UTF-16 units into the word without its hyphens:
            // "hy-phen-ation" gives "hyphenation" with points 2 and 6.
            for (int32_t i = 0; i < w.length(); ++i) {
                if (w.charAt(i) == u'-')
                    points.push_back(word.length());
                else
                    word.append(w.charAt(i));
            }
            UnicodeString before, after;
            // A word written without a hyphen must stay whole even with the widest limit and
            // minimums of 1.
            if (points.empty()) {
                EXPECT_FALSE(h.breakWordByHyphenation(engine, word, word.length(), 1, 1, before, after, nullptr))
                    << written;
                continue;
            }
            for (int p : points) {
                // With the limit at p, later points no longer fit, so p must win: limit 2 gives
                // "hy" and "phenation". A failure here ends the whole test, leaving later
                // dictionaries unchecked.
                ASSERT_TRUE(h.breakWordByHyphenation(engine, word, p, 1, 1, before, after, nullptr)) << written;
                EXPECT_EQ(utf8(before), utf8(UnicodeString(word, 0, p))) << written;
                EXPECT_EQ(utf8(after), utf8(UnicodeString(word, p))) << written;
            }
        }
    }
    // An empty folder would otherwise pass, since the loop would check nothing.
    EXPECT_GE(files, 6);
}
