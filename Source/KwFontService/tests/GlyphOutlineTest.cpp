// Glyph outlines for drawing against the outline fontTools' pens draw
// from the same font (data/outline/outline_oracle.py): for every glyph of
// one face of each font kind, the contours' signed areas and point bounds
// and the horizontal advance, all in font units.

#include "FontFolderFixture.h"
#include "SfntTestSupport.h"
#include "Type1TestSupport.h"

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_GlyphDrawInfo.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

// Advance, then per contour signed area, xMin, yMin, xMax, yMax.
using OutlineSummary = std::vector<double>;

std::map<std::string, OutlineSummary> outlineOracle(const std::string& font)
{
    int status = -1;
    const std::string out = Type1Test::run("/usr/bin/python3 "
            + shellQuoted(std::string(OYL_TEST_DATA_DIR) + "/outline/outline_oracle.py")
            + " " + shellQuoted(font),
        &status);
    EXPECT_EQ(status, 0) << "fontTools (python3-fonttools) on " << font;
    std::map<std::string, OutlineSummary> glyphs;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("font ", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string key;
        double advance = 0;
        int count = 0;
        fields >> key >> advance >> count;
        OutlineSummary& s = glyphs[key];
        s.push_back(advance);
        for (double v; fields >> v;)
            s.push_back(v);
        EXPECT_EQ(s.size(), 1u + 5u * unsigned(count)) << line;
    }
    return glyphs;
}

double outlineCross(const FS_GlyphPoint& a, const FS_GlyphPoint& b)
{
    return double(a.x) * b.y - double(b.x) * a.y;
}

// The same summary of a drawn record: each segment's exact area term, the
// closing line when the contour does not end on its start point.
OutlineSummary summaryOf(const FS_GlyphDrawInfo& info)
{
    OutlineSummary s { double(info.metrics[4]) };
    for (const FS_GlyphContour& c : info.contours) {
        if (c.points.empty())
            continue;
        double area = 0;
        size_t at = 0;
        for (int type : c.segmentTypes) {
            const FS_GlyphPoint* p = &c.points[at];
            if (type == FS_GlyphContour::LINE) {
                area += outlineCross(p[0], p[1]) / 2;
                at += 1;
            } else if (type == FS_GlyphContour::QUADRATIC) {
                area += (2 * outlineCross(p[0], p[1]) + 2 * outlineCross(p[1], p[2])
                            + outlineCross(p[0], p[2]))
                    / 6;
                at += 2;
            } else {
                area += (6 * outlineCross(p[0], p[1]) + 3 * outlineCross(p[1], p[2])
                            + 6 * outlineCross(p[2], p[3]) + 3 * outlineCross(p[0], p[2])
                            + 3 * outlineCross(p[1], p[3]) + outlineCross(p[0], p[3]))
                    / 20;
                at += 3;
            }
        }
        EXPECT_EQ(at + 1, c.points.size()) << "points do not match the segment types";
        area += outlineCross(c.points.back(), c.points.front()) / 2;
        if (c.segmentTypes.empty())
            continue;
        float x0 = c.points[0].x, y0 = c.points[0].y, x1 = x0, y1 = y0;
        for (const FS_GlyphPoint& p : c.points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // A contour of one point (an anchor some fonts keep) draws nothing.
        if (x0 == x1 && y0 == y1)
            continue;
        s.insert(s.end(), { area, x0, y0, x1, y1 });
    }
    return s;
}

// Equal within the rounding of FreeType's 26.6 coordinates (a quarter of
// a unit in faces of 1000 units, a whole unit in faces of more than 2048)
// and of the oracle's printed digits.
::testing::AssertionResult sameOutline(const OutlineSummary& mine, const OutlineSummary& oracle)
{
    if (mine.size() != oracle.size() || mine[0] != oracle[0])
        return ::testing::AssertionFailure()
            << "advance " << mine[0] << " against " << oracle[0] << ", "
            << (mine.size() - 1) / 5 << " contours against " << (oracle.size() - 1) / 5;
    for (size_t i = 1; i < mine.size(); i += 5) {
        const double extent = oracle[i + 3] - oracle[i + 1] + oracle[i + 4] - oracle[i + 2];
        if (std::fabs(mine[i] - oracle[i]) > 1.0 + extent)
            return ::testing::AssertionFailure() << "contour " << i / 5 << " area " << mine[i]
                                                 << " against " << oracle[i];
        for (size_t k = 1; k < 5; ++k)
            if (std::fabs(mine[i + k] - oracle[i + k]) > 1.0)
                return ::testing::AssertionFailure()
                    << "contour " << i / 5 << " bound " << k << ": " << mine[i + k]
                    << " against " << oracle[i + k];
    }
    return ::testing::AssertionSuccess();
}

struct OutlineCase {
    const char* label;
    std::string file; // the file appended to the extra fonts
    std::string oracleFont; // what the oracle draws (collection faces as path#index)
    const char* family;
    bool byName; // the oracle keys Type 1 glyphs by name
    bool inDfont = false; // file is put into a data-fork font with two others
};

class GlyphOutlineTest : public FontTest::FontFolderFixture,
                         public ::testing::WithParamInterface<OutlineCase> {
protected:
    void SetUp() override
    {
        FontFolderFixture::SetUp();
        write("");
        ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR);
    }
    void TearDown() override
    {
        FontServiceClose();
        FontFolderFixture::TearDown();
    }
    FS_FontInfo open(const OutlineCase& c)
    {
        KwError error;
        std::string file = c.file;
        if (c.inDfont) {
            file = (dir_ / "Trio.dfont").string();
            std::ofstream(file, std::ios::binary) << SfntTest::buildDfont(
                { SfntTest::readFile(SfntTest::kDejaVuSansPath.c_str()),
                    SfntTest::readFile(c.file.c_str()),
                    SfntTest::readFile(SfntTest::kDejaVuSansPath.c_str()) });
        }
        EXPECT_GE(extra_.appendFont(SfntTest::fileUri(file), u"", FS_FILETYPE_NONE, &error), 0)
            << file;
        FS_FontInfo info;
        EXPECT_TRUE(info.createFont(UnicodeString::fromUTF8(c.family), 400, false,
            extra_.getExtraFonts()))
            << c.family;
        return info;
    }
    FS_ExtraFontManager extra_;
};

std::vector<OutlineCase> outlineCases()
{
    using TestFonts::fontFile;
    const std::string noto = fontFile(TestFonts::kNotoCjk, "NotoSansCJK-Regular.ttc").string();
    const std::string urw = Type1Test::urwPath("NimbusSans-Regular");
    std::string afm = urw.substr(0, urw.rfind('.')) + ".afm";
    return {
        { "DejaVuSans", SfntTest::kDejaVuSansPath, SfntTest::kDejaVuSansPath, "DejaVu Sans",
            false },
        { "NotoSansCjk", noto, noto + "#0", "Noto Sans CJK JP", false },
        { "Cantarell",
            fontFile(TestFonts::kCantarell, "Cantarell-Regular.otf").string(),
            fontFile(TestFonts::kCantarell, "Cantarell-Regular.otf").string(), "Cantarell",
            false },
        { "UrwType1", afm, urw, "Nimbus Sans", true },
        { "DataForkFace", SfntTest::kLiberationSerifPath, SfntTest::kLiberationSerifPath,
            "Liberation Serif", false, true },
    };
}

TEST_P(GlyphOutlineTest, EveryGlyphDrawsAsTheOracleDoes)
{
    const OutlineCase& c = GetParam();
    FS_FontInfo info = open(c);
    ASSERT_TRUE(info.isCreatedFont());
    const std::map<std::string, OutlineSummary> oracle = outlineOracle(c.oracleFont);
    ASSERT_FALSE(oracle.empty());

    // Type 1 glyph ids are FreeType's; their names tie them to the oracle.
    std::string programBytes;
    std::unique_ptr<SfntTest::FreeTypeFace> program;
    if (c.byName) {
        programBytes = SfntTest::readFile(c.oracleFont.c_str());
        program = std::make_unique<SfntTest::FreeTypeFace>(programBytes);
        ASSERT_TRUE(*program);
        ASSERT_EQ(size_t(program->get()->num_glyphs), oracle.size());
    }

    // One record for every glyph: each fill holds only its own glyph.
    FS_GlyphDrawInfo record;
    int drawn = 0;
    for (unsigned gid = 0; gid < oracle.size(); ++gid) {
        std::string key = std::to_string(gid);
        if (program) {
            char name[128] = {};
            ASSERT_EQ(FT_Get_Glyph_Name(program->get(), gid, name, sizeof name), 0);
            key = name;
        }
        auto expected = oracle.find(key);
        ASSERT_NE(expected, oracle.end()) << key;
        ASSERT_TRUE(info.getGlyphDrawInfo(uint16_t(gid), record, false)) << key;
        ASSERT_TRUE(sameOutline(summaryOf(record), expected->second)) << c.label << " " << key;
        drawn += record.contours.empty() ? 0 : 1;
    }
    EXPECT_GT(drawn, 0);

    // Past the last glyph: false, and the record keeps the last glyph.
    const FS_GlyphDrawInfo before = record;
    EXPECT_FALSE(info.getGlyphDrawInfo(uint16_t(oracle.size()), record, false));
    EXPECT_EQ(record.contours.size(), before.contours.size());
    EXPECT_TRUE(std::equal(before.metrics, before.metrics + 8, record.metrics));
}

INSTANTIATE_TEST_SUITE_P(FontKinds, GlyphOutlineTest, ::testing::ValuesIn(outlineCases()),
    [](const auto& info) { return std::string(info.param.label); });

class GlyphOutlineDetailTest : public GlyphOutlineTest { };

TEST_F(GlyphOutlineDetailTest, SpaceBoxScaleAndVerticalLayout)
{
    // Cantarell has 1000 units to the em: FreeType works at 4 of its units
    // per font unit, which every value is divided back by.
    FS_FontInfo info = open(outlineCases()[2]);
    ASSERT_EQ(info.getUnitsPerEm(), 1000);
    const unsigned short space = info.getGlyphID(' ', false);
    FS_GlyphDrawInfo record;
    record.contours.resize(3);
    ASSERT_TRUE(info.getGlyphDrawInfo(space, record, false));
    EXPECT_TRUE(record.contours.empty());
    uint16_t advance = 0;
    ASSERT_TRUE(info.getCharAdvance(' ', false, advance));
    EXPECT_EQ(record.metrics[4], advance);
    EXPECT_EQ(record.metrics[0], 0);

    const unsigned short h = info.getGlyphID('H', false);
    ASSERT_TRUE(info.getGlyphDrawInfo(h, record, false));
    ASSERT_FALSE(record.contours.empty());
    // The face's box is FreeType's, in font units, and holds the glyph.
    EXPECT_LT(record.bbox[0], record.bbox[2]);
    EXPECT_LT(record.bbox[1], 0);
    EXPECT_GT(record.bbox[3], 600);
    ASSERT_TRUE(info.getCharAdvance('H', false, advance));
    EXPECT_EQ(record.metrics[4], advance);
    EXPECT_GT(record.metrics[1], 600); // height of a capital
    EXPECT_LT(record.metrics[1], 800);

    // The vertical layout gives the same contours and a vertical advance.
    FS_GlyphDrawInfo vertical;
    ASSERT_TRUE(info.getGlyphDrawInfo(h, vertical, true));
    EXPECT_EQ(summaryOf(vertical).size(), summaryOf(record).size());
    EXPECT_GT(vertical.metrics[7], 0);
}

TEST(GlyphOutlineNoFont, AnswersFalseAndLeavesTheRecord)
{
    FS_FontInfo info;
    FS_GlyphDrawInfo record;
    record.metrics[4] = 7;
    record.contours.resize(1);
    EXPECT_FALSE(info.getGlyphDrawInfo(1, record, false));
    EXPECT_EQ(record.metrics[4], 7);
    EXPECT_EQ(record.contours.size(), 1u);
}

} // namespace
