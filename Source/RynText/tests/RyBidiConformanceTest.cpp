// Bidi levels against Unicode's BidiCharacterTest.txt as an outside
// oracle. The resolver implements the embedding, weak, neutral and
// implicit rules without isolates and paired brackets, so only lines
// without isolate controls and without paired brackets, with a paragraph
// direction of 0 or 1, are compared; each line is one text node, rule L1
// is applied here, and levels marked x are not compared. Lines on which
// this resolver's rules differ from the current algorithm are listed, with
// the reason, in data/BidiCharacterTestDifferences.txt; the test fails on
// a difference not listed there and on a listed line that no longer
// differs.

#include "BidiTestSupport.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Differences from BidiTest.txt of Unicode 15.0 by kind (see the test).
constexpr int KNOWN_AN_ONLY = 5347;
constexpr int KNOWN_B = 32;
constexpr int KNOWN_X = 23;
constexpr int KNOWN_BN = 0;

using namespace RynText;

namespace {

std::vector<std::string> splitFields(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, sep))
        out.push_back(f);
    return out;
}

std::set<UChar32> pairedBrackets(const std::string& path)
{
    std::set<UChar32> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        auto fields = splitFields(line, ';');
        if (fields.size() >= 2) {
            out.insert(static_cast<UChar32>(std::stoul(fields[0], nullptr, 16)));
            out.insert(static_cast<UChar32>(std::stoul(fields[1], nullptr, 16)));
        }
    }
    return out;
}

// Line number -> reason.
std::map<int, std::string> listedDifferences()
{
    std::map<int, std::string> out;
    std::ifstream in(std::string(OYL_TEST_DATA_DIR) + "/BidiCharacterTestDifferences.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        auto fields = splitFields(line, ';');
        if (fields.size() >= 2)
            out[std::stoi(fields[0])] = fields[1];
    }
    return out;
}

// Rule L1: segment and paragraph separators, and white space (explicit
// codes and boundary neutrals, which X9 removes, included) before them and
// at the end of the line, go back to the paragraph level.
void applyL1(const std::vector<UChar32>& cps, std::vector<int>& levels, int paragraph)
{
    bool trailing = true;
    for (size_t i = cps.size(); i-- > 0;) {
        int cls = u_charDirection(cps[i]);
        if (cls == U_SEGMENT_SEPARATOR || cls == U_BLOCK_SEPARATOR) {
            levels[i] = paragraph;
            trailing = true;
        } else if (cls == U_WHITE_SPACE_NEUTRAL || cls == U_BOUNDARY_NEUTRAL || cls == U_LEFT_TO_RIGHT_EMBEDDING
            || cls == U_RIGHT_TO_LEFT_EMBEDDING || cls == U_LEFT_TO_RIGHT_OVERRIDE
            || cls == U_RIGHT_TO_LEFT_OVERRIDE || cls == U_POP_DIRECTIONAL_FORMAT) {
            if (trailing)
                levels[i] = paragraph;
        } else {
            trailing = false;
        }
    }
}

} // namespace

TEST(RyBidiConformanceTest, BidiCharacterTestWithoutIsolatesAndBrackets)
{
    const std::string dir = OYL_UNICODE_DATA_DIR;
    std::ifstream in(dir + "/BidiCharacterTest.txt");
    ASSERT_TRUE(in) << "install the unicode-data package (tools/install-deps)";
    const std::set<UChar32> brackets = pairedBrackets(dir + "/BidiBrackets.txt");
    ASSERT_FALSE(brackets.empty());
    const std::map<int, std::string> listed = listedDifferences();

    // With RYNTEXT_BIDI_REPORT set, every differing line is written there.
    std::ofstream report;
    if (const char* path = std::getenv("RYNTEXT_BIDI_REPORT"))
        report.open(path);

    std::string line;
    int lineNo = 0, compared = 0, differing = 0;
    std::set<int> differingLines;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        auto fields = splitFields(line, ';');
        ASSERT_GE(fields.size(), 4u) << "line " << lineNo;
        int direction = std::stoi(fields[1]);
        if (direction != 0 && direction != 1)
            continue;
        std::vector<UChar32> cps;
        bool skip = false;
        for (const std::string& hex : splitFields(fields[0], ' ')) {
            if (hex.empty())
                continue;
            UChar32 c = static_cast<UChar32>(std::stoul(hex, nullptr, 16));
            if ((c >= 0x2066 && c <= 0x2069) || brackets.count(c))
                skip = true;
            cps.push_back(c);
        }
        if (skip)
            continue;
        const int paragraph = std::stoi(fields[2]);
        icu::UnicodeString text;
        for (UChar32 c : cps)
            text.append(c);
        RyBidiManager manager(direction == 1);
        std::vector<int> unitLevels = BidiTestSupport::resolveNodes(manager, { text });
        std::vector<int> levels;
        for (int i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            levels.push_back(unitLevels[static_cast<size_t>(i)]);
        applyL1(cps, levels, paragraph);

        auto expected = splitFields(fields[3], ' ');
        bool same = true;
        std::string got;
        for (size_t i = 0; i < cps.size(); ++i) {
            got += (i ? " " : "") + std::to_string(levels[i]);
            if (expected[i] != "x" && std::stoi(expected[i]) != levels[i])
                same = false;
        }
        ++compared;
        if (!same) {
            ++differing;
            differingLines.insert(lineNo);
            if (report.is_open())
                report << lineNo << ";" << fields[0] << ";" << direction << ";" << fields[3] << ";" << got << "\n";
            EXPECT_TRUE(listed.count(lineNo)) << "line " << lineNo << " differs and is not listed: " << line
                                              << "\n  got " << got;
        }
    }
    for (const auto& [no, reason] : listed)
        EXPECT_TRUE(differingLines.count(no)) << "listed line " << no << " no longer differs (" << reason << ")";
    EXPECT_GT(compared, 30);
    RecordProperty("compared", compared);
    RecordProperty("differing", differing);
    std::printf("compared %d lines, %d differ (listed with reasons)\n", compared, differing);
}

// The same resolver against BidiTest.txt, which gives sequences of bidi
// classes (one character stands for each class here; isolate classes are
// left out) with the paragraph levels they are tested at. Every difference
// must fall in one of the known kinds below, each a rule where these
// classes keep the earlier design of the algorithm; the number of each
// kind is fixed, so that a new difference fails the test.
TEST(RyBidiConformanceTest, BidiTestClassSequences)
{
    const std::map<std::string, UChar32> sample = { { "L", 'a' }, { "R", 0x05D0 }, { "EN", '1' }, { "ES", '+' },
        { "ET", '#' }, { "AN", 0x0660 }, { "CS", ',' }, { "B", 0x2029 }, { "S", 0x0009 }, { "WS", ' ' },
        { "ON", '!' }, { "LRE", 0x202A }, { "LRO", 0x202D }, { "AL", 0x0627 }, { "RLE", 0x202B },
        { "RLO", 0x202E }, { "PDF", 0x202C }, { "NSM", 0x0300 }, { "BN", 0x00AD } };
    std::ifstream in(std::string(OYL_UNICODE_DATA_DIR) + "/BidiTest.txt");
    ASSERT_TRUE(in) << "install the unicode-data package (tools/install-deps)";

    std::map<std::string, int> kinds;
    std::string line;
    std::vector<std::string> expected;
    int lineNo = 0, compared = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("@Levels:", 0) == 0) {
            expected.clear();
            std::stringstream ss(line.substr(8));
            std::string level;
            while (ss >> level)
                expected.push_back(level);
            continue;
        }
        if (line[0] == '@')
            continue;
        const size_t semi = line.find(';');
        std::stringstream ss(line.substr(0, semi));
        std::string cls;
        std::vector<std::string> classes;
        icu::UnicodeString text;
        bool isolate = false, separator = false, boundary = false, explicitCode = false, rtl = false, arabicNumber = false;
        while (ss >> cls) {
            auto it = sample.find(cls);
            if (it == sample.end()) {
                isolate = true;
                break;
            }
            classes.push_back(cls);
            text.append(it->second);
            separator |= cls == "B";
            arabicNumber |= cls == "AN";
            boundary |= cls == "BN";
            bool code = cls == "LRE" || cls == "RLE" || cls == "LRO" || cls == "RLO" || cls == "PDF";
            explicitCode |= code;
            rtl |= code || cls == "R" || cls == "AL";
        }
        if (isolate)
            continue;
        ASSERT_EQ(expected.size(), classes.size()) << "line " << lineNo;
        const int paragraphs = std::stoi(line.substr(semi + 1));
        for (int direction = 0; direction < 2; ++direction) {
            if (!(paragraphs & (direction ? 4 : 2)))
                continue;
            ++compared;
            RyBidiManager manager(direction == 1);
            std::vector<int> levels = BidiTestSupport::resolveNodes(manager, { text });
            std::vector<UChar32> cps;
            for (int i = 0; i < text.length(); ++i)
                cps.push_back(text.charAt(i));
            applyL1(cps, levels, direction);
            bool same = true;
            for (size_t i = 0; i < classes.size(); ++i) {
                if (expected[i] != "x" && std::stoi(expected[i]) != levels[i])
                    same = false;
            }
            if (same)
                continue;
            // The kinds, tried in this order.
            std::string kind = !rtl && direction == 0 && arabicNumber ? "AN-only" : separator ? "B" : explicitCode ? "X" : boundary ? "BN" : "other";
            ++kinds[kind];
            EXPECT_NE("other", kind) << "line " << lineNo << " (" << line << ") at paragraph level " << direction;
        }
    }
    EXPECT_GT(compared, 200000);
    // AN-only: Arabic numbers in a left-to-right paragraph without R, AL or
    //   explicit codes: such a node needs no resolving and keeps level 0
    //   (the algorithm gives AN level 2).
    // B: an empty embedding before a paragraph separator, which is read
    //   as a segment separator: as X.
    // X: an embedding or override that encloses no character: its codes
    //   become boundary neutrals that give the neighbouring run the
    //   embedding's direction at the level change (the level-run design),
    //   where the algorithm removes them and takes the run's end from the
    //   text beyond.
    // BN: boundary neutrals are resolved in place in the same way instead
    //   of being removed.
    std::map<std::string, int> known;
    for (auto [kind, count] : { std::pair { "AN-only", KNOWN_AN_ONLY }, std::pair { "B", KNOWN_B },
             std::pair { "X", KNOWN_X }, std::pair { "BN", KNOWN_BN } }) {
        if (count)
            known[kind] = count;
    }
    EXPECT_EQ(known, kinds);
    std::printf("compared %d class sequences and levels;", compared);
    for (const auto& [kind, count] : kinds)
        std::printf(" %s %d", kind.c_str(), count);
    std::printf("\n");
}
