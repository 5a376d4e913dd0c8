// Layout cases: every .fo file of tests/data/layout is formatted page by
// page through the pull and its area tree compared with the expected file
// beside it (same name, .xml). A case whose run reports messages lists them
// in a .messages file, one "code text" line each.
#include <AreaTreeGolden.h>
#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

const std::filesystem::path kCaseDir = OYL_TEST_DATA_DIR "/layout";

// Pages and steps of one case end here, so that a fault cannot hang the run.
constexpr int kMaxPages = 500;

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCaseDir))
        if (entry.path().extension() == ".fo")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string messageLine(const KwError& e)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(e.getErrorCode()));
    std::string text;
    e.getRawMessage().toUTF8String(text);
    return std::string(code) + " " + text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LayoutCaseTest : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(LayoutCaseTest, MatchesItsExpectedAreaTree)
{
    LayoutFonts::use();
    const std::filesystem::path fo = kCaseDir / (GetParam() + ".fo");
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->load(UnicodeString::fromUTF8(fo.string()));

    std::string messages;
    auto drain = [&] {
        while (formatter->hasError())
            messages += messageLine(formatter->popError()) + "\n";
    };
    try {
        drain();
        // As the programming interface does before it formats, with the
        // shipped hyphenation dictionaries.
        formatter->getSettings()->setHyphenDicPath(
            UnicodeString::fromUTF8(OYL_TEST_DATA_DIR "/../../../RynHyphen/dictionaries"));
        formatter->getSettings()->loadHyphenation();
        formatter->startFormatting();
        for (int pages = 0; pages < kMaxPages;) {
            drain();
            if (formatter->nextPage())
                ++pages;
            else if (!formatter->hasError())
                break;
        }
    } catch (const KwError& e) {
        messages += messageLine(e) + "\n";
    }
    drain();

    const std::filesystem::path expectedMessages = kCaseDir / (GetParam() + ".messages");
    if (AreaTreeGolden::updating()) {
        if (!messages.empty())
            std::ofstream(expectedMessages, std::ios::binary) << messages;
    } else {
        const std::string expected =
            std::filesystem::exists(expectedMessages) ? readFile(expectedMessages) : std::string();
        EXPECT_EQ(messages, expected);
    }
    std::ostringstream out;
    formatter->getAreaTree()->save(out);
    EXPECT_TRUE(AreaTreeGolden::matches(kCaseDir / (GetParam() + ".xml"), out.str()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCaseTest, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
