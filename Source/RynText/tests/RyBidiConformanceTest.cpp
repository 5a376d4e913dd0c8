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
#include <vector>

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
