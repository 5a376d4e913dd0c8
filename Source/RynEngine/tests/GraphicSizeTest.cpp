// Graphics in layout: the sizing rules of content-width, content-height,
// scaling and the allowed scales; image-resolution; where a graphic comes
// from (src, base64 data, missing files) and how its viewport fits it
// (alignment offsets, growth to a maximum, the overflow message).
#include "FOTestSupport.h"
#include "LayoutFonts.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Graphics/GraphicSize.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Settings/RySettings.h>

#include "Graphics/GraphicArea.h"

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwParser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Lengths are compared within a hundredth of a point (files state their
// resolution in pixels per metre).
constexpr float kGraphicNear = 0.05f;

KwValue valueOf(const char* text)
{
    return KwParser::parse(UnicodeString::fromUTF8(text));
}

RyLengthRange rangeOf(float minimum, float optimum, float maximum)
{
    const auto l = [](float v) { return std::isnan(v) ? KwLength::getAuto() : KwLength::fromPoints(v); };
    return RyLengthRange(l(minimum), l(optimum), l(maximum));
}

constexpr float kOpenSide = std::numeric_limits<float>::quiet_NaN();

const std::string kGraphicsDir = OYL_TEST_DATA_DIR "/graphics/";

} // namespace

TEST(GraphicSizeTest, ContentSizeAndScaleFactors)
{
    struct Case {
        const char* name;
        const char* contentWidth;
        const char* contentHeight;
        bool uniform;
        const char* allowedWidth;
        float areaWidth; // the viewport's width for the scale-to-fit keywords
        float areaHeight;
        float intrinsic[2];
        float expected[4]; // width, height, scaleX, scaleY
    } cases[] = {
        {"own size", "auto", "auto", true, "any", kOpenSide, kOpenSide, {200, 100}, {200, 100, 1, 1}},
        {"width given, height follows", "100pt", "auto", true, "any", kOpenSide, kOpenSide, {200, 100},
            {100, 50, 0.5f, 0.5f}},
        {"both given, uniform: the smaller factor wins", "100pt", "100pt", true, "any", kOpenSide, kOpenSide,
            {200, 100}, {100, 50, 0.5f, 0.5f}},
        {"both given, non-uniform", "100pt", "100pt", false, "any", kOpenSide, kOpenSide, {200, 100},
            {100, 100, 0.5f, 1}},
        {"scale-down-to-fit in a wider viewport", "scale-down-to-fit", "auto", true, "any", 300, kOpenSide,
            {200, 100}, {200, 100, 1, 1}},
        {"scale-down-to-fit in a narrower viewport", "scale-down-to-fit", "auto", true, "any", 100, kOpenSide,
            {200, 100}, {100, 50, 0.5f, 0.5f}},
        {"scale-up-to-fit in a narrower viewport overflows", "scale-up-to-fit", "auto", true, "any", 100,
            kOpenSide, {200, 100}, {200, 100, 1, 1}},
        {"scale-to-fit both ways keeps the proportions", "scale-to-fit", "scale-to-fit", true, "any", 300,
            300, {200, 100}, {300, 150, 1.5f, 1.5f}},
        {"scale-to-fit both ways, non-uniform", "scale-to-fit", "scale-to-fit", false, "any", 300, 300,
            {200, 100}, {300, 300, 1.5f, 3}},
        {"allowed scale below the factor", "scale-to-fit", "auto", true, "0.5 0.75", 140, kOpenSide,
            {200, 100}, {100, 50, 0.5f, 0.5f}},
        {"no allowed scale fits and any is not listed", "scale-to-fit", "auto", true, "0.5 0.75", 80,
            kOpenSide, {200, 100}, {200, 100, 1, 1}},
        {"a percentage of the intrinsic size", "50%", "auto", true, "any", kOpenSide, kOpenSide, {200, 100},
            {100, 50, 0.5f, 0.5f}},
        {"no intrinsic size: no factor, no reconciling", "100pt", "auto", true, "any", kOpenSide, kOpenSide,
            {0, 0}, {100, 0, 1, 1}},
        {"a document's huge width is bounded", "1000000pt", "auto", false, "any", kOpenSide, kOpenSide, {200, 100},
            {283464.57f, 100, 1417.323f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicSizingRules rules;
        rules.contentWidth = valueOf(c.contentWidth);
        rules.contentHeight = valueOf(c.contentHeight);
        rules.uniform = c.uniform;
        rules.allowedWidthScale = valueOf(c.allowedWidth);
        rules.allowedHeightScale = valueOf("any");
        GraphicSize size;
        size.beginSizing(rules, KwLength::fromPoints(c.areaWidth), KwLength::fromPoints(c.areaHeight));
        size.intrinsicWidth = KwLength::fromPoints(c.intrinsic[0]);
        size.intrinsicHeight = KwLength::fromPoints(c.intrinsic[1]);
        size.finishSizing(rules);
        EXPECT_NEAR(size.width.getValue(), c.expected[0], 0.01f);
        EXPECT_NEAR(size.height.getValue(), c.expected[1], 0.01f);
        EXPECT_NEAR(size.scaleX, c.expected[2], 1e-3f);
        EXPECT_NEAR(size.scaleY, c.expected[3], 1e-3f);
        EXPECT_TRUE(std::isfinite(size.width.getValue()) && std::isfinite(size.height.getValue()));
    }
}

TEST(GraphicSizeTest, RangeLimitsApplyToSidesThatFollowTheGraphic)
{
    struct Case {
        const char* name;
        const char* contentWidth;
        RyLengthRange widthRange;
        float expectedWidth;
        float expectedScale;
    } cases[] = {
        {"maximum below the graphic", "auto", rangeOf(kOpenSide, kOpenSide, 150), 150, 0.75f},
        {"minimum above the graphic", "auto", rangeOf(250, kOpenSide, kOpenSide), 250, 1.25f},
        {"an optimum leaves the graphic alone", "auto", rangeOf(kOpenSide, 120, 150), 200, 1},
        {"a percentage is not limited", "50%", rangeOf(kOpenSide, kOpenSide, 80), 100, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicSizingRules rules;
        rules.contentWidth = valueOf(c.contentWidth);
        rules.contentHeight = valueOf("auto");
        rules.uniform = false;
        rules.widthRange = c.widthRange;
        GraphicSize size;
        size.beginSizing(rules, KwLength::getAuto(), KwLength::getAuto());
        size.intrinsicWidth = KwLength(200);
        size.intrinsicHeight = KwLength(100);
        size.finishSizing(rules);
        EXPECT_NEAR(size.width.getValue(), c.expectedWidth, 0.01f);
        EXPECT_NEAR(size.scaleX, c.expectedScale, 1e-3f);
    }
}

TEST(GraphicSizeTest, AllowedScalesAndImageResolution)
{
    struct ScaleCase {
        float scale;
        const char* allowed;
        float expected;
    } scales[] = {
        {0.7f, "any", 0.7f},
        {0.7f, "0.5 0.75", 0.5f},
        {0.4f, "0.5 0.75", 1.0f},
        {0.4f, "0.5 any", 0.4f},
        {0.8f, "50% 75%", 0.75f},
    };
    for (const ScaleCase& c : scales) {
        SCOPED_TRACE(c.allowed);
        EXPECT_FLOAT_EQ(chooseAllowedScale(c.scale, valueOf(c.allowed)), c.expected);
    }
    struct ResolutionCase {
        const char* value;
        float expected;
        bool fromImage;
    } resolutions[] = {
        {"normal", 0, false},
        {"300dpi", 300, false},
        {"from-image 150dpi", 150, true},
        {"150dpi from-image", 150, true},
        {"-5dpi", 0, false},
        {"1e30dpi", 1000000, false},
    };
    for (const ResolutionCase& c : resolutions) {
        SCOPED_TRACE(c.value);
        float x = -1, y = -1;
        EXPECT_EQ(parseImageResolution(nullptr, UnicodeString::fromUTF8(c.value), x, y), c.fromImage);
        EXPECT_FLOAT_EQ(x, c.expected);
        EXPECT_FLOAT_EQ(y, c.expected);
    }
}

namespace {

// A document formatted to its end, its messages and its graphic areas.
struct GraphicDoc : FOLoaded {
    explicit GraphicDoc(const std::string& flow)
        : FOLoaded((LayoutFonts::use(),
              foDocument("<fo:layout-master-set><fo:simple-page-master master-name='p' "
                         "page-width='400pt' page-height='400pt'><fo:region-body/>"
                         "</fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
                  + flow + "</fo:flow></fo:page-sequence>",
                  "xml:base='" + kGraphicsDir + "'")))
    {
        formatter->startFormatting();
        for (int pages = 0; pages < 20; ++pages) {
            drain();
            if (!formatter->nextPage() && !formatter->hasError())
                break;
        }
        drain();
    }
    std::vector<GraphicArea*> graphics() const
    {
        std::vector<GraphicArea*> out;
        Area* root = formatter->getAreaTree()->getAreaRoot();
        for (KwNode* n = root; n; n = n->getNextInSubtree(root))
            if (auto* g = kw_cast<GraphicArea>(n))
                out.push_back(g);
        return out;
    }
    // Every message, for failure output.
    std::string allMessages() const
    {
        std::string out;
        for (const KwError& e : errors) {
            std::string text;
            e.getRawMessage().toUTF8String(text);
            out += std::to_string(e.getErrorCode()) + " " + text + "\n";
        }
        return out;
    }
    std::vector<std::string> messages(int32_t code) const
    {
        std::vector<std::string> out;
        for (const KwError& e : errors)
            if (e.getErrorCode() == code) {
                std::string text;
                e.getRawMessage().toUTF8String(text);
                out.push_back(text);
            }
        return out;
    }
};

} // namespace

TEST(GraphicSizeTest, SourcesOfAGraphic)
{
    {
        // An empty attribute is no attribute: src is reported missing.
        SCOPED_TRACE("src none and empty: no graphic");
        GraphicDoc doc("<fo:block><fo:external-graphic src='none'/><fo:external-graphic src=''/></fo:block>");
        for (GraphicArea* g : doc.graphics())
            EXPECT_EQ(g->getGraphicImage(), nullptr);
        EXPECT_EQ(doc.graphics().size(), 2u);
        EXPECT_EQ(doc.errors.size(), 1u) << doc.allMessages();
        EXPECT_EQ(doc.messages(10764).size(), 1u);
    }
    {
        SCOPED_TRACE("a missing file: reported once, the substitute, not a valid image");
        GraphicDoc doc("<fo:block><fo:external-graphic src='missing.png'/> "
                       "<fo:external-graphic src='missing.png'/></fo:block>");
        ASSERT_EQ(doc.graphics().size(), 2u);
        for (GraphicArea* g : doc.graphics()) {
            EXPECT_NE(g->getGraphicImage(), nullptr);
            EXPECT_FALSE(hasValidImage(g));
        }
        EXPECT_EQ(doc.messages(18948).size(), 1u);
    }
    {
        SCOPED_TRACE("a base64 data URI loads and leaves the src trait empty");
        GraphicDoc doc("<fo:block><fo:external-graphic src='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAo"
                       "CAIAAAADnC86AAAALklEQVR42u3NMQ0AAAgDsCmZdqRigoSnSf+m0xcRi8VisVgsFovFYrFYLBaL7ywYr19M"
                       "2/nHZQAAAABJRU5ErkJggg=='/></fo:block>");
        ASSERT_EQ(doc.graphics().size(), 1u);
        GraphicArea* g = doc.graphics()[0];
        ASSERT_NE(g->getGraphicImage(), nullptr);
        EXPECT_TRUE(hasValidImage(g));
        EXPECT_EQ(g->getGraphicImage()->getPixelX(), 40);
        EXPECT_EQ(g->getTrait(FPName(KN_src)).getStringValue(), UnicodeString());
        EXPECT_TRUE(doc.errors.empty()) << doc.allMessages();
    }
}

TEST(GraphicSizeTest, ResolutionOfARaster)
{
    struct Case {
        const char* attributes;
        float width; // points
    } cases[] = {
        {"src='red-200x100-72dpi.png'", 200},
        {"src='red-200x100-72dpi.png' kwr:image-resolution='300dpi'", 48},
        {"src='blue-100x50-300dpi.png'", 24},
        {"src='blue-100x50-300dpi.png' kwr:image-resolution='from-image 150dpi'", 24},
        {"src='green-40x40.png' kwr:image-resolution='from-image 120dpi'", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        GraphicDoc doc(std::string("<fo:block><fo:external-graphic ") + c.attributes + "/></fo:block>");
        ASSERT_EQ(doc.graphics().size(), 1u);
        const auto* raster = kw_cast<const RynGraphic::RyGraphicRaster>(doc.graphics()[0]->getGraphicImage());
        ASSERT_NE(raster, nullptr);
        EXPECT_NEAR(doc.graphics()[0]->getIPDim().getValue(), c.width, kGraphicNear)
            << raster->getResolutionX() << " dpi, " << raster->getPixelX() << " px";
        EXPECT_TRUE(doc.errors.empty()) << doc.allMessages();
    }
}

TEST(GraphicSizeTest, ViewportFitsTheGraphic)
{
    struct Case {
        const char* attributes;
        float viewport[2];
        float offsets[4]; // before, after, start, end
    } cases[] = {
        {"", {200, 100}, {0, 0, 0, 0}},
        // The viewport grows to its maximum; the graphic sticks out.
        {"width='300pt' text-align='center'", {300, 100}, {0, 0, 50, 50}},
        {"width='300pt' text-align='end'", {300, 100}, {0, 0, 100, 0}},
        {"width='300pt'", {300, 100}, {0, 0, 0, 100}},
        {"height='150pt' display-align='after'", {200, 150}, {50, 0, 0, 0}},
        {"height='150pt' display-align='center'", {200, 150}, {25, 25, 0, 0}},
        {"inline-progression-dimension.maximum='150pt'", {150, 100}, {0, 0, 0, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        GraphicDoc doc(std::string("<fo:block><fo:external-graphic src='red-200x100-72dpi.png' ")
            + c.attributes + "/></fo:block>");
        ASSERT_EQ(doc.graphics().size(), 1u);
        GraphicArea* g = doc.graphics()[0];
        Area* viewport = g->getParentArea();
        EXPECT_NEAR(viewport->getIPDim().getValue(), c.viewport[0], kGraphicNear);
        EXPECT_NEAR(viewport->getBPDim().getValue(), c.viewport[1], kGraphicNear);
        const RySideEnum sides[4] = {RY_SIDE_BEFORE, RY_SIDE_AFTER, RY_SIDE_START, RY_SIDE_END};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(g->getGraphicOffset(RySide(sides[i])).getValue(), c.offsets[i], kGraphicNear) << i;
        EXPECT_TRUE(doc.errors.empty()) << doc.allMessages();
    }
}

TEST(GraphicSizeTest, OverflowOfAViewportIsReportedWithTheSource)
{
    std::string longName;
    for (int i = 0; i < 20; ++i)
        longName += "./";
    longName += "red-200x100-72dpi.png";
    struct Case {
        std::string src;
        std::string message;
    } cases[] = {
        {"red-200x100-72dpi.png", "Area overflow: fo:external-graphic (Page 1, \"red-200x100-72dpi.png\")."},
        {longName, "Area overflow: fo:external-graphic (Page 1, \"" + longName.substr(0, 50) + "...\")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        GraphicDoc doc("<fo:block><fo:external-graphic src='" + c.src
            + "' width='150pt' overflow='error-if-overflow'/></fo:block>");
        EXPECT_EQ(doc.messages(0x3A02), std::vector<std::string>{c.message});
        ASSERT_EQ(doc.graphics().size(), 1u);
        EXPECT_EQ(doc.graphics()[0]->getParentArea()->getOverflow(), KwName(KN_hidden));
    }
    // Without error-if-overflow the graphic sticks out without a word.
    GraphicDoc quiet("<fo:block><fo:external-graphic src='red-200x100-72dpi.png' width='150pt'/></fo:block>");
    EXPECT_TRUE(quiet.messages(0x3A02).empty());
}

namespace {

std::string formattedAreaTree(Formatter& formatter)
{
    formatter.startFormatting();
    for (int pages = 0; pages < 20; ++pages) {
        while (formatter.hasError())
            formatter.popError();
        if (!formatter.nextPage() && !formatter.hasError())
            break;
    }
    while (formatter.hasError())
        formatter.popError();
    std::ostringstream out;
    formatter.getAreaTree()->save(out);
    return out.str();
}

// The graphics of graphic areas and the background images, in tree order.
std::vector<const RynGraphic::RyGraphicImage*> graphicsOf(Formatter& formatter)
{
    std::vector<const RynGraphic::RyGraphicImage*> out;
    Area* root = formatter.getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (auto* g = kw_cast<GraphicArea>(n))
            out.push_back(g->getGraphicImage());
        if (auto* a = kw_cast<Area>(n))
            if (const RyBackground* b = a->getBackground(); b && b->getGraphicImage())
                out.push_back(b->getGraphicImage());
    }
    return out;
}

} // namespace

// The graphic cases of the layout goldens (formulas in instream markup,
// which the file keeps, and from a file among them), and a graphic from
// base64 data, read back from their area-tree files: the same file again, and every
// graphic area and background holds its graphic (loaded from the src, or from the data the
// file kept) at the same pixel size.
TEST(GraphicSizeTest, GraphicAreasRoundTripThroughTheAreaTreeFile)
{
    LayoutFonts::use();
    const std::string layoutDir = OYL_TEST_DATA_DIR "/layout/";
    const std::string cases[] = {"graphic-icon-inline.fo", "graphic-centred-figure.fo", "graphic-scale-to-fit.fo",
        "graphic-overflow-error.fo", "graphic-background.fo", "mathml-inline-tokens.fo", "mathml-display-rows.fo",
        ""};
    for (const std::string& name : cases) {
        SCOPED_TRACE(name.empty() ? "base64 data" : name);
        KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        if (name.empty())
            formatter->getFOTree()->loadXml(foDocument(
                "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
                "page-height='200pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'><fo:block>"
                "<fo:external-graphic src='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAoCAIAAAADnC86"
                "AAAALklEQVR42u3NMQ0AAAgDsCmZdqRigoSnSf+m0xcRi8VisVgsFovFYrFYLBaL7ywYr19M2/nHZQAAAABJRU5E"
                "rkJggg=='/></fo:block></fo:flow></fo:page-sequence>"));
        else
            formatter->getFOTree()->load(UnicodeString::fromUTF8(layoutDir + name));
        const std::string first = formattedAreaTree(*formatter);
        const auto before = graphicsOf(*formatter);
        ASSERT_FALSE(before.empty());

        KwPtr<Formatter> reader = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
        std::istringstream in(first);
        reader->getAreaTree()->load(&in, UnicodeString::fromUTF8(layoutDir + "read-back.xml"));
        std::ostringstream second;
        reader->getAreaTree()->save(second);
        EXPECT_EQ(second.str(), first);
        const auto after = graphicsOf(*reader);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            ASSERT_NE(after[i], nullptr);
            EXPECT_EQ(after[i]->getPixelX(), before[i]->getPixelX());
            EXPECT_EQ(after[i]->getPixelY(), before[i]->getPixelY());
        }
    }
}

// A graphic file given as the document: its size (limited to 100000 mm on
// each side) and the one-page document that shows it, which parses back
// with the graphic's URI as its src.
TEST(GraphicSizeTest, GraphicShownAsADocument)
{
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    RySettings* settings = formatter->getSettings();
    struct SizeCase {
        const char* file;
        float size[2];
    } sizes[] = {
        {"red-200x100-72dpi.png", {200, 100}},
        // 200 pixels at one pixel per metre: 200000 mm wide, 1000 mm high.
        {"grey-200x1-1ppm.png", {283464.57f, 2834.6457f}},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.file);
        KwSizeT<KwLength> size;
        const int32_t kind = settings->getGraphicInfo(UnicodeString::fromUTF8(kGraphicsDir + c.file), size, UnicodeString());
        EXPECT_EQ(kind, RynGraphic::RYGRAPHIC_PNG);
        EXPECT_NEAR(size.width.getValue(), c.size[0], 0.5f);
        EXPECT_NEAR(size.height.getValue(), c.size[1], 0.05f);
    }
    KwSizeT<KwLength> size;
    EXPECT_THROW(settings->getGraphicInfo(UnicodeString::fromUTF8(kGraphicsDir + "none.png"), size, UnicodeString()),
        KwError);

    const RyUri uri(UnicodeString::fromUTF8(kGraphicsDir + "a&b.png"), KwUri::URISTR_FILEPATH);
    for (bool fontSize : {false, true}) {
        SCOPED_TRACE(fontSize ? "with the font size" : "without the font size");
        std::string text;
        settings->makeGraphicFO(uri, KwSizeT<KwLength>(KwLength(120), KwLength(80)), fontSize).toUTF8String(text);
        EXPECT_NE(text.find("a&amp;b.png"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
        FOLoaded doc(text);
        EXPECT_TRUE(doc.errors.empty());
        // The graphic's attributes in order, src last.
        const size_t open = text.find("<fo:external-graphic ");
        const size_t close = text.find("/>", open);
        ASSERT_NE(open, std::string::npos);
        const std::string tag = text.substr(open, close - open);
        EXPECT_EQ(std::count(tag.begin(), tag.end(), '='), fontSize ? 6 : 5) << tag;
        EXPECT_LT(tag.find("content-height="), tag.find(fontSize ? "font-size=" : "src=")) << tag;
        EXPECT_EQ(tag.rfind(" src=\""), tag.find(" src=\"")) << tag;
        FObject* graphic = findFO(doc.root(), "external-graphic");
        ASSERT_NE(graphic, nullptr);
        std::string src;
        graphic->getComputedProperty(FPName(KN_src)).getStringValue().toUTF8String(src);
        std::string expected;
        uri.toString().toUTF8String(expected);
        EXPECT_NE(src.find(expected), std::string::npos) << src;
        FObject* master = findFO(doc.root(), "simple-page-master");
        ASSERT_NE(master, nullptr);
        EXPECT_FLOAT_EQ(master->getComputedProperty(FPName(KN_page_width)).getLengthValue().getValue(), 120);
    }
}

namespace {

// The first area that shows a background image.
Area* backgroundImageArea(const GraphicDoc& doc)
{
    Area* root = doc.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* a = kw_cast<Area>(n))
            if (const RyBackground* b = a->getBackground(); b && b->getGraphicImage())
                return a;
    return nullptr;
}

// The text laid out for the first fo:scaling-value-citation.
std::string citationText(const GraphicDoc& doc)
{
    Area* root = doc.formatter->getAreaTree()->getAreaRoot();
    std::string out;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* t = kw_cast<TextArea>(n))
            if (t->getGeneratedBy() && t->getGeneratedBy()->getFOName() == KwName(KN_scaling_value_citation))
                t->getText().toUTF8String(out);
    return out;
}

} // namespace

// The size one copy of a background image is drawn at and where the first
// copy stands, in a 300 x 100pt box (its padding box is the origin box)
// with a 200 x 100pt image.
TEST(GraphicSizeTest, BackgroundImageSizeAndPosition)
{
    struct Case {
        const char* attributes;
        float expected[4]; // image width, height, horizontal and vertical position
    } cases[] = {
        {"", {200, 100, 0, 0}},
        {"background-position-horizontal='50%' background-position-vertical='50%'", {200, 100, 50, 0}},
        {"background-position-horizontal='100%'", {200, 100, 100, 0}},
        {"background-position-horizontal='right'", {200, 100, 100, 0}},
        {"background-position-horizontal='20pt' background-position-vertical='-5pt'", {200, 100, 20, -5}},
        // The content size scales the image; centred in the room left.
        {"kwr:background-content-width='100pt' background-position-vertical='50%'", {100, 50, 0, 25}},
        {"kwr:background-image-resolution='144dpi'", {100, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        GraphicDoc doc(std::string("<fo:block-container width='300pt' height='100pt' "
                                   "background-image='url(red-200x100-72dpi.png)' ")
            + c.attributes + "><fo:block>Box</fo:block></fo:block-container>");
        EXPECT_TRUE(doc.errors.empty()) << doc.allMessages();
        Area* area = backgroundImageArea(doc);
        ASSERT_NE(area, nullptr);
        const RyBackground* b = area->getBackground();
        EXPECT_NEAR(b->getImageWidth().getValue(), c.expected[0], kGraphicNear);
        EXPECT_NEAR(b->getImageHeight().getValue(), c.expected[1], kGraphicNear);
        EXPECT_NEAR(b->getPositionHorizontal().getValue(), c.expected[2], kGraphicNear);
        EXPECT_NEAR(b->getPositionVertical().getValue(), c.expected[3], kGraphicNear);
    }
    {
        SCOPED_TRACE("none, a missing file: no image; the missing file is reported");
        GraphicDoc none("<fo:block background-image='none' background-color='red'>Box</fo:block>");
        EXPECT_EQ(backgroundImageArea(none), nullptr);
        EXPECT_TRUE(none.errors.empty()) << none.allMessages();
        GraphicDoc missing("<fo:block background-image='url(missing.png)'>Box</fo:block>");
        EXPECT_EQ(backgroundImageArea(missing), nullptr);
        EXPECT_FALSE(missing.messages(18948).empty()) << missing.allMessages();
    }
}

// fo:scaling-value-citation shows the scale of the cited graphic, from
// before or after it.
TEST(GraphicSizeTest, ScalingValueCitationShowsTheGraphicsScale)
{
    struct Case {
        const char* name;
        const char* graphic; // attributes of the 200 x 100pt graphic
        const char* citation; // attributes of the citation
        bool citationFirst;
        const char* expected;
    } cases[] = {
        {"half width", "content-width='100pt'", "", false, "50"},
        {"half width, cited before the graphic", "content-width='100pt'", "", true, "50"},
        {"against an intrinsic scale of 200%", "content-width='100pt'", "intrinsic-scale-value='200%'", false, "25"},
        {"the height of a non-uniform scaling", "content-width='100pt' content-height='150pt' scaling='non-uniform'",
            "scale-option='height'", false, "150"},
        {"in the format given", "content-width='100pt'", "format='i'", false, "l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string graphic
            = std::string("<fo:external-graphic id='g' src='red-200x100-72dpi.png' ") + c.graphic + "/>";
        const std::string citation = std::string("<fo:scaling-value-citation ref-id='g' ") + c.citation + "/>";
        GraphicDoc doc(std::string("<fo:block>") + (c.citationFirst ? citation + " " + graphic : graphic + " " + citation)
            + "</fo:block>");
        EXPECT_TRUE(doc.errors.empty()) << doc.allMessages();
        EXPECT_EQ(citationText(doc), c.expected);
    }
}
