/*
 * Checks how a parameter record turns its option text into Ghostscript options and what each way
 * of making a record carries over. Both tests build their records through one helper that fills in
 * fixed values, and read the options back as narrow strings. The second test makes one full record
 * and derives others from it by pointer, by copy and by assignment. Deriving by pointer leaves out
 * two fields that the other two ways keep, so the constructors are not interchangeable.
 */
#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>

#include <RynFont/RyFontManager.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// Converted to std::string so that a whole list can be compared at once and a failure prints
// readable text.
std::vector<std::string> options(const RYNParameters& p)
{
    std::vector<std::string> out;
    for (const UnicodeString& o : p.getGsAddOptions())
        out.push_back(utf8(o));
    return out;
}

// The fixed values differ from the defaults that the null record is tested for, such as weight 700
// against 400 and red against white, so a field that is not carried over shows. The eight lengths
// differ from one another too, which exposes two that were swapped.
RYNParameters full(const UnicodeString& gsOptions, const MathMLSettingMap* mathML = nullptr,
    RynFont::RyFontManager* fonts = nullptr, const GS1AITable* gs1 = nullptr)
{
    return RYNParameters(nullptr, u"content-type:image/png", KwLength(100.0f), KwLength(50.0f),
        KwLength(12.0f), KwLength(6.0f), KwLength(0.75f), KwLength(0.5f), KwLength(400.0f),
        KwLength(300.0f), KwColor(KwName(u"red")), u"Serif", 700, KwName(u"italic"), KwName(u"de"),
        KwName(u"Latn"), mathML, EPSPROCESSOR_GHOSTSCRIPT, u"/usr/bin/gs", gsOptions,
        u"/tmp/print.joboptions", fonts, u"Sans", gs1);
}

} // namespace

TEST(RYNParametersTest, GhostscriptOptionsAreTheTrimmedLines)
{
    struct Case {
        const char16_t* text;
        std::vector<std::string> expected;
    };
    // Used only when no line is left after trimming. A single option replaces the whole list:
    // "-dOnly" comes back alone, without these two.
    const std::vector<std::string> defaults = { "-dCompatibilityLevel=1.3", "-dAutoRotatePages=/None" };
    // A carriage return, a line feed or the pair of them ends a line, and the last line needs no
    // ending. Empty lines between are dropped and do not become empty options.
    const Case cases[] = {
        { u"", defaults },
        { u"   \t ", defaults },
        { u"\r\n\r\n", defaults },
        { u"  -dA=1 \r\n\r\n\t-dB=2\r\n", { "-dA=1", "-dB=2" } },
        { u"-dA=1\r-dB=2\n-dC", { "-dA=1", "-dB=2", "-dC" } },
        { u"-dOnly", { "-dOnly" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(options(full(c.text)), c.expected);
    }
}

TEST(RYNParametersTest, Constructors)
{
    // The map, the table and the font manager serve only as addresses to compare. They are
    // declared before the records, so they are destroyed after them.
    MathMLSettingMap map;
    const GS1AITable gs1;
    KwPtr<RynFont::RyFontManager> fontManager(new RynFont::RyFontManager(nullptr));
    RynFont::RyFontManager* fonts = fontManager.get();
    const RYNParameters given = full(u"-dX", &map, fonts, &gs1);

    // From null: the defaults.
    const RYNParameters none(nullptr);
    EXPECT_TRUE(none.contentType.isEmpty());
    // A viewport size that is not set is NaN, unlike the lengths below, which are 0. NaN is not
    // equal to itself, so EXPECT_EQ could not test it.
    EXPECT_TRUE(std::isnan(none.viewportWidth.getRealValue(KW_UNIT_PT)));
    EXPECT_TRUE(std::isnan(none.viewportHeight.getRealValue(KW_UNIT_PT)));
    for (const KwLength* l : { &none.fontSize, &none.xHeight, &none.pixelWidth, &none.pixelHeight,
             &none.referenceWidth, &none.referenceHeight })
        EXPECT_EQ(l->getRealValue(KW_UNIT_PT), 0.0f);
    EXPECT_EQ(none.background, KwColor(KwName(u"white")));
    EXPECT_EQ(none.fontWeight, 400);
    EXPECT_EQ(utf8(none.fontStyle.toString()), "normal");
    EXPECT_TRUE(none.language.isEmpty());
    EXPECT_TRUE(none.script.isEmpty());
    EXPECT_EQ(none.mathML, nullptr);
    EXPECT_EQ(none.epsProcessor, EPSPROCESSOR_NONE);
    // An empty string and not a null pointer: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(none.getGhostscript(), "");
    EXPECT_STREQ(none.getJoboptions(), "");
    // No record means no options at all, whereas a blank option text gives the two defaults of the
    // test above.
    EXPECT_TRUE(none.getGsAddOptions().empty());
    EXPECT_EQ(none.fontManager, nullptr);
    EXPECT_TRUE(none.barcodeTextFont.isEmpty());
    EXPECT_EQ(none.gs1Table, nullptr);
    EXPECT_TRUE(RYNParameters().getGsAddOptions().empty());

    // From a record: all but the barcode font and the GS1-128 table.
    const RYNParameters fromRecord(&given);
    EXPECT_EQ(utf8(fromRecord.contentType), "content-type:image/png");
    EXPECT_EQ(fromRecord.viewportWidth.getRealValue(KW_UNIT_PT), 100.0f);
    EXPECT_EQ(fromRecord.referenceHeight.getRealValue(KW_UNIT_PT), 300.0f);
    EXPECT_EQ(fromRecord.background, KwColor(KwName(u"red")));
    EXPECT_EQ(utf8(fromRecord.fontFamily), "Serif");
    EXPECT_EQ(fromRecord.fontWeight, 700);
    EXPECT_EQ(utf8(fromRecord.language.toString()), "de");
    EXPECT_EQ(fromRecord.mathML, &map);
    EXPECT_EQ(fromRecord.fontManager, fonts);
    EXPECT_EQ(fromRecord.epsProcessor, EPSPROCESSOR_GHOSTSCRIPT);
    EXPECT_STREQ(fromRecord.getGhostscript(), "/usr/bin/gs");
    EXPECT_STREQ(fromRecord.getJoboptions(), "/tmp/print.joboptions");
    EXPECT_EQ(options(fromRecord), std::vector<std::string> { "-dX" });
    EXPECT_TRUE(fromRecord.barcodeTextFont.isEmpty());
    EXPECT_EQ(fromRecord.gs1Table, nullptr);

    // Copy and assignment: everything.
    const RYNParameters copy(given);
    RYNParameters assigned;
    assigned = given;
    // The cast is needed because the braced list must have one element type, and &assigned alone
    // would be a pointer to non-const.
    for (const RYNParameters* p : { &copy, static_cast<const RYNParameters*>(&assigned) }) {
        EXPECT_EQ(utf8(p->barcodeTextFont), "Sans");
        EXPECT_EQ(p->gs1Table, &gs1);
        EXPECT_EQ(p->mathML, &map);
        EXPECT_EQ(utf8(p->fontStyle.toString()), "italic");
        EXPECT_EQ(options(*p), std::vector<std::string> { "-dX" });
        // The narrow texts belong to the copy.
        EXPECT_NE(p->getGhostscript(), given.getGhostscript());
        EXPECT_STREQ(p->getGhostscript(), "/usr/bin/gs");
    }
}
