#include "MathML/MathMLFontManager.h"
#include "ScratchDir.h"
#include "TestFonts.h"
#include "ToolRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

using namespace RynGraphicMathML;
using KwCommonNS::KwName;
using KwCommonNS::KwValue;

namespace {

// Font units per em that the outside tools are asked to report in, so that
// their integer results resolve a ten-thousandth of an em.
constexpr int kToolUnits = 10000;

// Ascent and descent per em as HarfBuzz's viewer lays a line out: the SVG
// of one glyph at kToolUnits to the em, without margins, is as high as
// ascent plus descent, and the glyph stands on the ascent.
bool harfBuzzExtents(const std::string& fontFile, double& ascent, double& descent)
{
    const ToolRun run = runTool("hb-view",
        "-O svg --margin=0 --font-size=" + std::to_string(kToolUnits) + " " + shellQuoted(fontFile) + " x");
    std::smatch box, use;
    if (!run.available || run.exitCode != 0
        || !std::regex_search(run.output, box, std::regex("viewBox=\"0 0 [0-9.]+ ([0-9.]+)\""))
        || !std::regex_search(run.output, use, std::regex("<use [^>]* y=\"([0-9.]+)\"")))
        return false;
    ascent = std::stod(use[1]) / kToolUnits;
    descent = (std::stod(box[1]) - std::stod(use[1])) / kToolUnits;
    return true;
}

// The advance of a text per em as hb-shape shapes it, with its default
// features or without pair kerning.
bool harfBuzzWidth(const std::string& fontFile, const std::string& text, bool kern, double& width)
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

struct Face {
    const TestFonts::Package* package;
    const char* file;
    const char16_t* family;
};

// Liberation Serif, and STIXGeneral: the face of the "STIX" font-family
// mode.
const Face kFaces[] = {
    { &TestFonts::kLiberation, "LiberationSerif-Regular.ttf", u"Liberation Serif" },
    { &TestFonts::kStix, "STIXGeneral-Regular.otf", u"STIXGeneral" },
};

// A font catalog of the two faces, and a font manager over it.
class MathMLFontManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "fonts");
        for (const Face& face : kFaces) {
            const auto file = TestFonts::fontFile(*face.package, face.file);
            if (!std::filesystem::is_regular_file(file))
                GTEST_SKIP() << face.file << " is needed (Debian: " << face.package->debianPackages
                             << ", tools/install-deps)";
            std::filesystem::create_symlink(file, std::filesystem::path(dir / "fonts") / face.file);
        }
        if (!haveTool("hb-shape") || !haveTool("hb-view"))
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
        metrics.setFontManager(nullptr);
        manager = nullptr;
        if (started) {
            KwFontService_NS::FontServiceClose();
            ::unsetenv("KWFS10_FONT_CONFIGFILE");
        }
    }

    RynFont::RyFont* font(const Face& face)
    {
        return manager->createFont(KwName(face.family), 400, KwFontService_NS::FS_STYLE_NORMAL,
            KwCommonNS::KwWritingMode(), KwValue());
    }

    ScratchDir dir;
    bool started = false;
    KwCommonNS::KwPtr<RynFont::RyFontManager> manager;
    MathMLFontManager metrics;
};

} // namespace

TEST_F(MathMLFontManagerTest, RatiosEqualHarfBuzzs)
{
    metrics.setFontManager(manager.get());
    EXPECT_EQ(metrics.getFontManager(), manager.get());
    // The font control measures advances without pair kerning: texts with
    // kerning pairs are compared with HarfBuzz's widths without it.
    const struct {
        const char* text;
        bool kerned;
    } texts[] = { { "x", false }, { "sin", false }, { "f(x)=2", false }, { "0123456789", false },
        { "AVATAR", true }, { "W.Ty", true } };
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.file);
        RynFont::RyFont* f = font(face);
        ASSERT_NE(f, nullptr);
        const std::string file = TestFonts::fontFile(*face.package, face.file).string();
        double ascent = 0, descent = 0;
        ASSERT_TRUE(harfBuzzExtents(file, ascent, descent));
        EXPECT_NEAR(metrics.getAscentRatio(f), ascent, 0.001);
        EXPECT_NEAR(metrics.getDescentRatio(f), descent, 0.001);
        // Depth is the descent less its share of the leading, altitude
        // what is left of the em.
        EXPECT_LE(metrics.getDepthRatio(f), metrics.getDescentRatio(f));
        EXPECT_DOUBLE_EQ(metrics.getAltitudeRatio(f), 1 - metrics.getDepthRatio(f));
        for (const auto& t : texts) {
            double width = 0;
            ASSERT_TRUE(harfBuzzWidth(file, t.text, !t.kerned, width)) << t.text;
            EXPECT_NEAR(metrics.getEmTextLen(icu::UnicodeString::fromUTF8(t.text), f), width, 0.001) << t.text;
        }
    }
}

TEST_F(MathMLFontManagerTest, NoFontAndWeights)
{
    EXPECT_EQ(metrics.getAscentRatio(nullptr), 0);
    EXPECT_EQ(metrics.getDescentRatio(nullptr), 0);
    EXPECT_EQ(metrics.getAltitudeRatio(nullptr), 1);
    EXPECT_EQ(metrics.getEmTextLen(u"x", nullptr), 0);
    EXPECT_EQ(MathMLFontManager::getFontWeightValue(KwValue(KwName(KwCommonNS::KN_bold))), 400);
    EXPECT_EQ(MathMLFontManager::getFontWeightValue(KwValue(700)), 400);

    // The same manager again keeps the reference; another replaces it.
    metrics.setFontManager(manager.get());
    const int32_t held = manager->getRefCount();
    metrics.setFontManager(manager.get());
    EXPECT_EQ(manager->getRefCount(), held);
    auto other = KwCommonNS::makeKw<RynFont::RyFontManager>(nullptr);
    metrics.setFontManager(other.get());
    EXPECT_EQ(manager->getRefCount(), held - 1);
    EXPECT_EQ(metrics.getFontManager(), other.get());
}
