#include "MathML/MathMLFontManager.h"
#include "MathMLTestFonts.h"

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

using MathMLTest::kToolUnits;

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

// Liberation Serif, and STIXGeneral: the face of the "STIX" font-family
// mode.
const MathMLTest::Face kFaces[] = { MathMLTest::kLiberationSerif, MathMLTest::kStixGeneral };
using MathMLTest::Face;

class MathMLFontManagerTest : public MathMLTest::FontsTest {
protected:
    void SetUp() override { startFonts({ std::begin(kFaces), std::end(kFaces) }, true); }
    void TearDown() override
    {
        metrics.setFontManager(nullptr);
        FontsTest::TearDown();
    }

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
            ASSERT_TRUE(MathMLTest::harfBuzzWidth(file, t.text, !t.kerned, width)) << t.text;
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
