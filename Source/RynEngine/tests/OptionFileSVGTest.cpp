// The SVG section of option setting files: each case is read from file
// text, checked through the accessors, and written back through
// saveSettings.

#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>

#include "OptionFileSupport.h"
#include "SectionCases.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace RynEngine;
using namespace RynEngine::OptionFileSupport;

namespace {

// Gives the section itself and not a copy: what AccessorsKeepTheirRanges sets through it is seen
// by the save that follows.
SVGSettings& svg(RySettings& s)
{
    return *s.getSVGSettings();
}

// The attributes of a fresh section, in the order they are written.
const std::vector<std::pair<std::string, std::string>> kFresh = {
    { "svg-version", "1.1" }, { "gzip-compression", "false" }, { "image-processing", "embed-all" },
    { "base-uri", "" }, { "copy-image-path", "" }, { "embed-all-fonts", "false" }, { "format", "" },
    { "error-on-embed-fault", "true" }, { "image-conversion", "auto" }, { "jpeg-quality", "80" },
    { "singlefile", "false" }, { "rename-copy-image", "false" }, { "copy-image-prefix", "" },
    { "image-downsampling-dpi", "" }, { "image-downsampling-method", "1" },
    { "single-page-number", "false" }, { "single-file-max-height", "" },
    { "single-file-max-pages", "0" }, { "rasterize-resolution", "108" }, { "encoding", "" },
};

// The written element: the fresh attributes with some changed (a null
// value leaves the attribute out), then the children.
std::string written(const std::map<std::string, const char*>& changed, const std::string& children = "")
{
    std::string out = "<svg";
    // Walks kFresh and not the map, so the attributes keep the writer's order although std::map
    // sorts its keys. A key in changed that kFresh lacks is passed over without notice, so a
    // misspelt key gives the fresh text.
    for (const auto& [key, value] : kFresh) {
        const auto c = changed.find(key);
        if (c != changed.end() && !c->second)
            continue;
        // A changed value takes the place of the fresh one: svg-version with Basic gives Basic
        // where a fresh section has 1.1. Values go in without escaping, so a case must give them
        // in their written form.
        out += " " + key + "=\"" + (c != changed.end() ? c->second : value) + "\"";
    }
    // Children bring their own leading line break, and the closing tag follows the last child
    // directly.
    return children.empty() ? out + "/>" : out + ">" + children + "</svg>";
}

} // namespace

// The expected text is stated as the difference from a fresh section, so a case also checks that
// the keys it does not name come out unchanged. An empty difference is a result too: 1.1 after
// Tiny leads back to the fresh text.
TEST(OptionFileSVGTest, KeysAreReadAndWrittenBack)
{
    // The keys differ in how they match words. svg-version takes any case and ignores an unknown
    // word, so 1.2 after Tiny keeps Tiny. image-processing and image-conversion match in exact
    // case and fall back on an unknown word, to embed-all and auto: COPY and JPEG end there.
    // jpeg-all is held as CONVERT_JPEG_ALL but written as auto, so saving does not carry it. The
    // embed-font list skips an empty name and outlasts a later section that names no font.
    runSectionCases("svg", {
        { "a fresh section: getters supply the path and the format, the file has them empty", "",
            written({}),
            [](RySettings& s) {
                // The fallback exists in the getter only, and the same holds for the format below;
                // the written attributes stay empty.
                EXPECT_EQ(utf8(svg(s).getImageCopyPath()), "./");
                EXPECT_EQ(utf8(svg(s).getFormat()), "1");
                EXPECT_TRUE(svg(s).getDmxParams().isBogus());
            } },
        { "svg-version Basic in any case", R"(<svg svg-version="basic"/>)",
            written({ { "svg-version", "Basic" } }),
            [](RySettings& s) { EXPECT_EQ(svg(s).getSVGVersion(), SVGSettings::SVGBASIC); } },
        { "svg-version Tiny in any case", R"(<svg svg-version="TINY"/>)",
            written({ { "svg-version", "Tiny" } }), nullptr },
        { "svg-version 1.2 leaves the version", R"(<svg svg-version="Tiny"/><svg svg-version="1.2"/>)",
            written({ { "svg-version", "Tiny" } }), nullptr },
        { "svg-version 1.1 exactly", R"(<svg svg-version="Tiny"/><svg svg-version="1.1"/>)", written({}),
            nullptr },
        { "image-processing words", R"(<svg image-processing="copy-all"/>)",
            written({ { "image-processing", "copy-all" } }),
            [](RySettings& s) { EXPECT_EQ(svg(s).getImageProcessingType(), SVGSettings::IMAGE_COPY_ALL); } },
        { "image-processing link", R"(<svg image-processing="link"/>)",
            written({ { "image-processing", "link" } }), nullptr },
        { "image-processing embed or any other word embeds all",
            R"(<svg image-processing="copy"/><svg image-processing="embed"/>)", written({}), nullptr },
        { "image-processing in capitals is another word", R"(<svg image-processing="COPY"/>)",
            written({}), nullptr },
        { "image-conversion jpeg-all is read and written as auto", R"(<svg image-conversion="jpeg-all"/>)",
            written({}),
            [](RySettings& s) { EXPECT_EQ(svg(s).getImageConversion(), SVGSettings::CONVERT_JPEG_ALL); } },
        { "image-conversion png", R"(<svg image-conversion="png"/>)",
            written({ { "image-conversion", "png" } }), nullptr },
        { "image-conversion JPEG in capitals is automatic", R"(<svg image-conversion="JPEG"/>)",
            written({}),
            [](RySettings& s) { EXPECT_EQ(svg(s).getImageConversion(), SVGSettings::CONVERT_AUTO); } },
        { "numbers clamped low",
            R"(<svg jpeg-quality="0" rasterize-resolution="50" image-downsampling-dpi="-5" image-downsampling-method="7"/>)",
            written({ { "jpeg-quality", "1" }, { "rasterize-resolution", "70" } }),
            [](RySettings& s) {
                // -5 ends at 0, and 0 is written as an empty attribute, which is why the expected
                // text names no change for this key. In the same case jpeg-quality goes from 0 up
                // to 1 and rasterize-resolution from 50 up to 70.
                EXPECT_EQ(svg(s).getImageDownsamplingDPI(), 0);
                // 7 reads back as the fresh value 1, while the method 3 is kept in a later case.
                // single-file-max-pages has no lower bound at zero: -2 is written back there.
                EXPECT_EQ(svg(s).getImageDownsamplingMethod(), 1);
            } },
        { "numbers clamped high", R"(<svg jpeg-quality="150" rasterize-resolution="600"/>)",
            written({ { "jpeg-quality", "100" }, { "rasterize-resolution", "500" } }), nullptr },
        { "numbers kept",
            R"(<svg image-downsampling-dpi="150" image-downsampling-method="3" single-file-max-pages="-2"/>)",
            written({ { "image-downsampling-dpi", "150" }, { "image-downsampling-method", "3" },
                { "single-file-max-pages", "-2" } }),
            nullptr },
        { "texts and flags",
            R"(<svg base-uri="http://a/" copy-image-path="img/" format="001" copy-image-prefix="p-")"
            R"( encoding="UTF-16" gzip-compression="true" embed-all-fonts="true" error-on-embed-fault="false")"
            R"( singlefile="true" rename-copy-image="true" single-page-number="true" single-file-max-height="30cm"/>)",
            written({ { "gzip-compression", "true" }, { "base-uri", "http://a/" }, { "copy-image-path", "img/" },
                { "embed-all-fonts", "true" }, { "format", "001" }, { "error-on-embed-fault", "false" },
                { "singlefile", "true" }, { "rename-copy-image", "true" }, { "copy-image-prefix", "p-" },
                { "single-page-number", "true" }, { "single-file-max-height", "30cm" },
                { "encoding", "UTF-16" } }),
            [](RySettings& s) { EXPECT_EQ(utf8(svg(s).getImageCopyPath()), "img/"); } },
        { "embed-font children in order", R"(<svg><embed-font font="A"/><embed-font font=""/><embed-font font="B"/></svg>)",
            written({}, "\n<embed-font font=\"A\"/>\n<embed-font font=\"B\"/>"),
            [](RySettings& s) { EXPECT_EQ(utf8(svg(s).getEmbedFonts()), "A,B"); } },
        { "a section without embed-font keeps the list", R"(<svg><embed-font font="A"/></svg><svg/>)",
            written({}, "\n<embed-font font=\"A\"/>"), nullptr },
    });
}

TEST(OptionFileSVGTest, AccessorsKeepTheirRanges)
{
    auto s = makeKw<RySettings>(nullptr);
    SVGSettings& v = svg(*s);
    v.setImageConversion(SVGSettings::CONVERT_PNG);
    // PNG was set first because it is not the fresh value: a setter that fell back to auto on the
    // number 4 would be caught, and so would one that stored it.
    v.setImageConversion(static_cast<SVGSettings::IMAGECONVERSION>(4));
    EXPECT_EQ(v.getImageConversion(), SVGSettings::CONVERT_PNG);
    // A negative limit does not reach the getter: -1 reads back as 0.
    v.setImageDownsamplingMaxPixel(-1);
    EXPECT_EQ(v.getImageDownsamplingMaxPixel(), 0);
    // A version outside the three is kept but not written.
    v.setSVGVersion(static_cast<SVGSettings::SVGVERSION>(5));
    // The search covers the whole saved text, so the attribute must be absent and not merely have
    // another value.
    EXPECT_EQ(save(*s).find("svg-version"), std::string::npos);
    v.setDmX(true, u"");
    // On fresh settings the parameters are bogus, as the first case above checks. They must be set
    // here, or the search below would prove nothing.
    EXPECT_FALSE(v.getDmxParams().isBogus());
    // Not carried by files.
    EXPECT_EQ(save(*s).find("dmx"), std::string::npos);
}
