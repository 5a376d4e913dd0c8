// Layout cases set in installed fonts (not the copies kept with the layout
// cases): each .fo file of tests/data/installed-font-layout names its font
// file through a font-face element under a family of its own, and its area
// tree is compared with the expected file beside it. The font service is
// shared by the whole test program: once a test has read the installed
// catalog, a face appended again from the same file reports the name the
// catalog gives it, so the catalog's names are written back as the
// document's before comparing.
#include <AreaTreeGolden.h>
#include <LayoutFonts.h>
#include <TestFonts.h>

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

const std::filesystem::path kInstalledCaseDir = OYL_TEST_DATA_DIR "/installed-font-layout";

struct InstalledCase {
    const char* name;
    const char* catalogFamily; // the installed catalog's name of the face
    const char* documentFamily; // the family the document gives it
};

void replaceAllInstalled(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

TEST(InstalledFontLayout, JapanesePassageMatchesItsExpectedAreaTree)
{
    // A quarter em between ideographs and Latin letters or digits, a closing
    // bracket trimmed at the line end, an opening bracket hanging at the
    // line start and sesame marks over two characters, in IPAGothic.
    ASSERT_TRUE(std::filesystem::exists(TestFonts::fontFile(TestFonts::kIpaGothic, "ipag.ttf")))
        << "IPAGothic is not installed (Debian: fonts-ipafont-gothic)";
    const InstalledCase c { "japanese-spacing-and-emphasis", "IPAGothic", "Japanese Face" };
    LayoutFonts::use();
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->load(UnicodeString::fromUTF8((kInstalledCaseDir / (std::string(c.name) + ".fo")).string()));
    std::string messages;
    formatter->startFormatting();
    for (int pages = 0; pages < 20 && formatter->nextPage(); ++pages) {
    }
    while (formatter->hasError()) {
        std::string text;
        formatter->popError().getRawMessage().toUTF8String(text);
        messages += text + "\n";
    }
    EXPECT_EQ(messages, "");
    std::ostringstream out;
    formatter->getAreaTree()->save(out);
    std::string actual = out.str();
    replaceAllInstalled(actual, std::string("font-family=\"") + c.catalogFamily + "\"",
                        std::string("font-family=\"") + c.documentFamily + "\"");
    EXPECT_TRUE(AreaTreeGolden::matches(kInstalledCaseDir / (std::string(c.name) + ".xml"), actual));
}
