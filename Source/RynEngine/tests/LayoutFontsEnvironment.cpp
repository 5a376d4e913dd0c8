// The font service builds its catalog once a process, from the font
// configuration named when the first font is looked up. A test that calls
// LayoutFonts::use() got the machine's fonts when a test run before it in
// the same program had looked up a font without it: its golden then held
// only in the order of a whole run, not in a shard or another subset. The
// layout fonts are named before any test runs, so every test sees the same
// fonts whichever tests ran before it.
#include <LayoutFonts.h>

#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_LogFont.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class LayoutFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { LayoutFonts::use(); }
};

[[maybe_unused]] const ::testing::Environment* const kLayoutFontsEnvironment
    = ::testing::AddGlobalTestEnvironment(new LayoutFontsEnvironment);

} // namespace

// Run first, alone or in any shard, this test finds the fonts the font
// service offers to be the layout fonts' alone, without naming them itself.
TEST(LayoutFontsEnvironment, TheFontServiceOffersOnlyTheLayoutFontsWhicheverTestRanFirst)
{
    using namespace KwFontService_NS;
    std::set<std::string> families;
    auto collect = [](FS_FontResourceType, const FS_EnumLogFontEx* face, const FS_NewTextMetricEx*,
                      void* out) {
        std::string name;
        face->getFaceName().toUTF8String(name);
        static_cast<std::set<std::string>*>(out)->insert(name);
        return 0;
    };
    ASSERT_EQ(FS_EnumFontFamilies(UnicodeString(), collect, &families, nullptr), 0);
    EXPECT_EQ(families, (std::set<std::string> { "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif" }));
}
