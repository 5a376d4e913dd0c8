#pragma once

// A font control over a folder of chosen installed faces, for tests that
// measure MathML text; a test skips, naming the package, when a face is
// missing.

#include "ScratchDir.h"
#include "TestFonts.h"
#include "ToolRun.h"

#include <RynFont/RyFontManager.h>

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace MathMLTest {

struct Face {
    const TestFonts::Package* package;
    const char* file;
    const char16_t* family;
};

inline const Face kLiberationSerif { &TestFonts::kLiberation, "LiberationSerif-Regular.ttf", u"Liberation Serif" };
inline const Face kLiberationSerifItalic { &TestFonts::kLiberation, "LiberationSerif-Italic.ttf",
    u"Liberation Serif" };
inline const Face kStixGeneral { &TestFonts::kStix, "STIXGeneral-Regular.otf", u"STIXGeneral" };

// Font units per em that HarfBuzz's utilities are asked to report in, so
// that their integer results resolve a ten-thousandth of an em.
constexpr int kToolUnits = 10000;

// The advance of a text per em as hb-shape shapes it, with its default
// features or without pair kerning.
inline bool harfBuzzWidth(const std::string& fontFile, const std::string& text, bool kern, double& width)
{
    const ToolRun run = runTool("hb-shape",
        std::string(kern ? "" : "--features=-kern ") + "-O json --font-size=" + std::to_string(kToolUnits) + " "
            + shellQuoted(fontFile) + " " + shellQuoted(text));
    if (!run.available || run.exitCode != 0)
        return false;
    double units = 0;
    const std::regex advance("\"ax\":(-?[0-9]+)");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), advance); it != std::sregex_iterator();
         ++it)
        units += std::stod((*it)[1]);
    width = units / kToolUnits;
    return true;
}

class FontsTest : public ::testing::Test {
protected:
    // Links the faces into a font folder and starts the font control over
    // it alone; skips the test when a face (or, when asked, HarfBuzz's
    // utilities) is missing.
    void startFonts(const std::vector<Face>& faces, bool needHarfBuzz)
    {
        std::filesystem::create_directories(dir / "fonts");
        for (const Face& face : faces) {
            const auto file = TestFonts::fontFile(*face.package, face.file);
            if (!std::filesystem::is_regular_file(file))
                GTEST_SKIP() << face.file << " is needed (Debian: " << face.package->debianPackages
                             << ", tools/install-deps)";
            std::filesystem::create_symlink(file, std::filesystem::path(dir / "fonts") / face.file);
        }
        if (needHarfBuzz && (!haveTool("hb-shape") || !haveTool("hb-view")))
            GTEST_SKIP() << "the HarfBuzz utilities are needed (Debian: libharfbuzz-bin)";
        std::ofstream(dir / "font-config.xml")
            << "<font-config><font-folder path=\"" << (dir / "fonts") << "\"/></font-config>\n";
        KwFontService_NS::FontServiceClose();
        ::setenv("KWFS10_FONT_CONFIGFILE", (dir / "font-config.xml").c_str(), 1);
        RynFont::RyFontManager::initFont();
        manager = KwCommonNS::makeKw<RynFont::RyFontManager>(nullptr);
        started = true;
    }
    void TearDown() override
    {
        manager = nullptr;
        if (started) {
            KwFontService_NS::FontServiceClose();
            ::unsetenv("KWFS10_FONT_CONFIGFILE");
        }
    }

    RynFont::RyFont* font(const Face& face, KwFontService_NS::FS_FontStyle style = KwFontService_NS::FS_STYLE_NORMAL)
    {
        return manager->createFont(KwCommonNS::KwName(face.family), 400, style, KwCommonNS::KwWritingMode(),
            KwCommonNS::KwValue());
    }

    ScratchDir dir;
    bool started = false;
    KwCommonNS::KwPtr<RynFont::RyFontManager> manager;
};

} // namespace MathMLTest
