// The vector formats' checks and sizes: SVG from its root element, EMF
// from the header's frame, WMF from the placeable header or the first
// sizing record, CGM from the first picture's descriptor; the files of the
// shared data measured as their writers made them.
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicVectorFormats.h>

#include <KwCommon/KwError.h>

#include "SharedData.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// Feeds SVG, EMF, WMF and CGM data, mostly built in memory as byte strings, to the graphic loader
// and compares the measured size, bounds, type and error code with expected values. The tests go
// through one load helper that turns a thrown KwError into a result with a code and message, so a
// refusal is checked like any other outcome. Small byte writers, little-endian for the metafiles
// and big-endian for CGM, assemble the records, and each table of cases runs in a loop under a
// scoped trace naming the case. The last test does the same with files from a shared data folder
// and skips itself when that folder is absent.
struct VectorLoad {
    int32_t code = 0; // of the error that refused the data
    std::string message;
    // Assigned only when the load returns, so a test has to check code before it dereferences
    // this.
    KwPtr<RyGraphicImage> graphic;
};

// Loads with fixed parameters so that the expected sizes can be worked out by hand. A KwError ends
// up in code and message, while any other exception leaves the helper and fails the test.
VectorLoad loadVector(const std::string& data)
{
    RYNParameters params;
    // 0.75 pt is 1/96 inch, so 200 pixels come out as 150 pt. The pixel-based SVG and WMF
    // expectations rest on this value.
    params.pixelWidth = params.pixelHeight = KwLength(0.75f);
    // The reference size is what percentages resolve against: an SVG without width or height is
    // expected to be 400 × 300 pt.
    params.referenceWidth = KwLength(400.0f);
    params.referenceHeight = KwLength(300.0f);
    params.fontSize = KwLength(10.0f);
    VectorLoad l;
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    try {
        // The size is passed explicitly because metafile data contain NUL bytes, which would cut
        // short anything read as a C string.
        l.graphic = loader->loadFromMemory(data.data(), data.size(), u"", &params);
    } catch (const KwError& e) {
        l.code = e.getErrorCode();
        e.getMessage().toUTF8String(l.message);
    }
    return l;
}

// Low byte first, as EMF and WMF store numbers. The masks keep the two's complement bits of
// negative values: -1000 is 0xFC18 and becomes the bytes 18 FC.
std::string vle16(int v) { return std::string { char(v & 0xFF), char((v >> 8) & 0xFF) }; }
// The low 16-bit word goes first. The 64-bit parameter lets constants above the signed 32-bit
// range pass unchanged.
std::string vle32(int64_t v) { return vle16(int(v & 0xFFFF)) + vle16(int((v >> 16) & 0xFFFF)); }
// High byte first, the order of the binary CGM encoding.
std::string vbe16(int v) { return std::string { char((v >> 8) & 0xFF), char(v & 0xFF) }; }

// The default rest closes an empty root. A caller that passes its own rest must begin it with the
// '>' that ends the start tag.
std::string svgRoot(const std::string& attributes, const std::string& rest = "/>")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + rest;
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, matching the order of rect in the SVG
// cases. The graphic must be a vector graphic, since the cast result is used unchecked.
float vectorBounds(const RyGraphicImage* g, int side)
{
    const auto* v = kw_cast<RyGraphicVector>(g);
    switch (side) {
    case 0:
        return v->getBoundingLeft().getValue();
    case 1:
        return v->getBoundingTop().getValue();
    case 2:
        return v->getBoundingRight().getValue();
    default:
        return v->getBoundingBottom().getValue();
    }
}

} // namespace

TEST(RyGraphicVectorFormatsTest, SvgSizeFromTheRootElement)
{
    const struct {
        const char* what;
        std::string data;
        float size[2]; // points, percentages of 400 × 300
        // Edges, not extents: with x='8' and width='100px' the left edge is 6 pt and the right
        // edge 6 + 75 = 81 pt.
        float rect[4];
        KwUnitType viewUnit;
    } cases[] = {
        { "absolute width and height", svgRoot("width='10cm' height='5cm'"), { 283.46f, 141.73f },
            { 0, 0, 283.46f, 141.73f }, KW_UNIT_CM },
        { "a view box alone gives the size", svgRoot("viewBox='0 0 200 100'"), { 150, 75 }, { 0, 0, 150, 75 },
            KW_UNIT_PT },
        { "a width alone: 100 % of the height", svgRoot("width='20mm' viewBox='0 0 200 100'"), { 56.69f, 300 },
            { 0, 0, 150, 75 }, KW_UNIT_PT },
        { "neither size nor view box: 100 % each way", svgRoot(""), { 400, 300 }, { 0, 0, 75, 75 }, KW_UNIT_PERCENT },
        { "width 0 takes the view box's", svgRoot("width='0' viewBox='0 0 200 100'"), { 150, 300 }, { 0, 0, 150, 75 },
            KW_UNIT_PT },
        { "two numbers move the left and top edges only", svgRoot("width='40' height='20' viewBox='4, 8'"),
            { 30, 15 }, { 3, 6, 30, 15 }, KW_UNIT_PT },
        { "pixels and x, y", svgRoot("x='8' y='4pt' width='100px' height='50px'"), { 75, 37.5f }, { 6, 4, 81, 41.5f },
            KW_UNIT_PX },
        { "attributes in the SVG namespace",
            "<s:svg xmlns:s='http://www.w3.org/2000/svg' s:width='2in' s:height='1in'/>", { 144, 72 },
            { 0, 0, 144, 72 }, KW_UNIT_IN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VectorLoad l = loadVector(c.data);
        // ASSERT rather than EXPECT, because a refused load leaves no graphic for the lines below
        // to dereference.
        ASSERT_EQ(l.code, 0) << l.message;
        ASSERT_EQ(l.graphic->getGraphicType(), RYGRAPHIC_SVG);
        // The arguments repeat the font size and reference width given at load time, so a
        // percentage width yields the same value here, such as 100 % of 400 pt.
        EXPECT_NEAR(l.graphic->getWidth(0, KwLength(10.0f), KwLength(400.0f)).getValue(), c.size[0], 0.01f);
        EXPECT_NEAR(l.graphic->getHeight(0, KwLength(10.0f), KwLength(300.0f)).getValue(), c.size[1], 0.01f);
        for (int side = 0; side < 4; ++side)
            EXPECT_NEAR(vectorBounds(l.graphic.get(), side), c.rect[side], 0.01f) << side;
        const auto* s = kw_cast<RyGraphicSVG>(l.graphic.get());
        EXPECT_EQ(s->getViewUnit(), c.viewUnit);
        EXPECT_TRUE(s->isMissingViewbox());
        EXPECT_FALSE(l.graphic->hasError());
    }
}

TEST(RyGraphicVectorFormatsTest, SvgRefusalsAndParseErrors)
{
    // A view box of negative extent refuses the graphic; an svg root
    // outside the SVG namespace is no SVG.
    EXPECT_EQ(loadVector(svgRoot("viewBox='0 0 -10 10'")).code, 0x4A06);
    EXPECT_EQ(loadVector("<svg width='10' height='10'/>").code, 0x4A06);
    // A fault after the root's start tag marks the graphic, which loads.
    const VectorLoad broken = loadVector(svgRoot("width='10' height='10'", "><rect></svg>"));
    ASSERT_EQ(broken.code, 0) << broken.message;
    // Must hold before the next two lines index the first error.
    ASSERT_EQ(broken.graphic->getErrors().size(), 1u);
    EXPECT_EQ(broken.graphic->getErrors()[0].getErrorCode(), 0x4B85);
    EXPECT_NE(utf8(broken.graphic->getErrors()[0].getMessage()).find("SVG parse error: "), std::string::npos);
    // Entities that multiply stop the parse; no DTD named by URL is
    // fetched.
    std::string bomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
    // Each of the ten entities b to k refers to the one before it eight times, and a holds ten
    // characters. Expanding k in full would give 8^10 × 10, over ten thousand million characters,
    // so the parser has to stop early.
    for (char n = 'b'; n <= 'k'; ++n)
        bomb += std::string("<!ENTITY ") + n + " '&" + char(n - 1) + ";&" + char(n - 1) + ";&" + char(n - 1) + ";&"
            + char(n - 1) + ";&" + char(n - 1) + ";&" + char(n - 1) + ";&" + char(n - 1) + ";&" + char(n - 1) + ";'>";
    bomb += "]>" + svgRoot("width='10' height='10'", "><text>&k;</text></svg>");
    const VectorLoad exploded = loadVector(bomb);
    // Either outcome will do: a refusal, or a graphic marked with an error. The order matters, as
    // a refused load has no graphic to ask.
    EXPECT_TRUE(exploded.code != 0 || exploded.graphic->hasError());
    const VectorLoad dtd = loadVector("<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                            "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>"
        + svgRoot("width='10' height='10'"));
    ASSERT_EQ(dtd.code, 0) << dtd.message;
    // 10 pixels at 0.75 pt each; the document type declaration has no effect on the size.
    EXPECT_NEAR(dtd.graphic->getWidth(0, KwLength(10.0f), KwLength(400.0f)).getValue(), 7.5f, 0.01f);
}

TEST(RyGraphicVectorFormatsTest, MetafileHeaders)
{
    // Header record: type 1, record size, 16 zero bytes for the bounds, then the frame, which puts
    // the signature at byte 40. Zeros fill it up to 88 bytes, so a recordSize of 4000 claims more
    // than the data hold. A frame width of 21000 hundredths is 210 mm, or 595.28 pt.
    const auto emf = [](int32_t left, int32_t top, int32_t right, int32_t bottom, int64_t recordSize) {
        std::string d = vle32(1) + vle32(recordSize) + std::string(16, '\0') + vle32(left) + vle32(top) + vle32(right)
            + vle32(bottom) + vle32(0x464D4520);
        d.resize(std::max<size_t>(d.size(), 88), '\0');
        return d;
    };
    // The 22-byte placeable header: key, handle, box, units per inch, a reserved field and a
    // checksum. With 1440 units per inch a box 1440 wide is one inch, 72 pt. The checksum stays 0
    // whatever the box, and these cases still expect a successful load.
    const auto placeable = [](int left, int top, int right, int bottom, int units) {
        return std::string("\xD7\xCD\xC6\x9A", 4) + vle16(0) + vle16(left) + vle16(top) + vle16(right) + vle16(bottom)
            + vle16(units) + vle32(0) + vle16(0);
    };
    // The 18-byte WMF header, which states its own length as 9 words of 16 bits.
    const std::string standard = vle16(1) + vle16(9) + vle16(0x0300) + std::string(12, '\0');
    // A record's size counts 16-bit words and includes its own three-word header, so two 16-bit
    // parameters give 3 + 2 = 5. The parameters must have an even number of bytes. They are stored
    // last to first, which is why the window extent cases write height before width: -1000, 2000
    // measures 2000 × 1000 pixels, the sign dropped.
    const auto record = [](int function, const std::string& params) {
        return vle32(3 + int64_t(params.size()) / 2) + vle16(function) + params;
    };
    const std::string end = record(0, "");
    const struct {
        const char* what;
        std::string data;
        int32_t type;
        float size[2]; // points
    } cases[] = {
        { "EMF frame in hundredths of a millimetre", emf(0, 0, 21000, 29700, 88), RYGRAPHIC_EMF,
            { 595.28f, 841.89f } },
        { "EMF whose header record is longer than the data", emf(0, 0, 100, 100, 4000), RYGRAPHIC_NONE, {} },
        { "placeable WMF", placeable(0, 0, 1440, 720, 1440) + standard + end, RYGRAPHIC_WMF, { 72, 36 } },
        { "placeable WMF, box reversed", placeable(1440, 720, 0, 0, 1440) + standard + end, RYGRAPHIC_WMF,
            { 72, 36 } },
        { "placeable WMF without units: records from 40",
            placeable(0, 0, 1440, 720, 0) + standard + record(0x020C, vle16(-1000) + vle16(2000)) + end, RYGRAPHIC_WMF,
            { 2000 * 0.75f, 1000 * 0.75f } },
        { "window extent", standard + record(0x0107, vle16(1)) + record(0x020C, vle16(-1000) + vle16(2000)) + end,
            RYGRAPHIC_WMF, { 1500, 750 } },
        { "DIB to device", standard + record(0x0D33, std::string(10, '\0') + vle16(150) + vle16(300)) + end,
            RYGRAPHIC_WMF, { 225, 112.5f } },
        { "no sizing record before the end", standard + record(0x0107, vle16(1)) + end + std::string(8, '\0'),
            RYGRAPHIC_WMF, { 0, 0 } },
        { "a record shorter than its header ends the walk", standard + vle32(0) + vle16(0x0107) + std::string(8, '\0'),
            RYGRAPHIC_WMF, { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VectorLoad l = loadVector(c.data);
        // RYGRAPHIC_NONE marks a case that must be refused. It has no graphic, so the measuring
        // below is skipped.
        if (c.type == RYGRAPHIC_NONE) {
            EXPECT_EQ(l.code, 0x4A06);
            continue;
        }
        ASSERT_EQ(l.code, 0) << l.message;
        EXPECT_EQ(l.graphic->getGraphicType(), c.type);
        EXPECT_NEAR(l.graphic->getLengthX(0, KW_UNIT_PT), c.size[0], 0.02f);
        EXPECT_NEAR(l.graphic->getLengthY(0, KW_UNIT_PT), c.size[1], 0.02f);
        // Holds for the reversed box too: the right edge may not lie left of the left one.
        EXPECT_GE(vectorBounds(l.graphic.get(), 2), vectorBounds(l.graphic.get(), 0));
    }
}

namespace {

// A binary CGM element: class, id and parameters (short or long form).
std::string cgmElement(int cls, int id, const std::string& params)
{
    std::string out;
    // The header word holds the class in the top 4 bits, the id in the next 7 and the length in
    // the low 5. Class 2, id 6 with 8 bytes of parameters gives 0x20C8. A length field of 31
    // announces the long form, with the real length in a second word, so the short form ends at
    // 30.
    if (params.size() < 31) {
        out = vbe16(cls << 12 | id << 5 | int(params.size()));
    } else {
        out = vbe16(cls << 12 | id << 5 | 31) + vbe16(int(params.size()));
    }
    out += params;
    // Elements start on 16-bit boundaries. The padding byte is not counted in the length written
    // above.
    if (params.size() % 2)
        out += '\0';
    return out;
}

// Wraps the elements under test in a minimal metafile with one empty picture. The descriptor goes
// before the picture begins and applies to the metafile; the picture argument goes between the
// picture's start and its body. Names carry a leading length byte.
std::string cgmFile(const std::string& descriptor, const std::string& picture = std::string())
{
    return cgmElement(0, 1, std::string("\x02OK", 3)) + cgmElement(1, 1, vbe16(1)) + descriptor + cgmElement(0, 3, std::string("\x01P", 2))
        + picture + cgmElement(0, 4, "") + cgmElement(0, 5, "") + cgmElement(0, 2, "");
}

// High word first; serves both 32-bit coordinates and the bits of a single-precision real.
std::string vbe32(int64_t v) { return vbe16(int((v >> 16) & 0xFFFF)) + vbe16(int(v & 0xFFFF)); }

} // namespace

TEST(RyGraphicVectorFormatsTest, CgmDescriptor)
{
    const std::string extent = cgmElement(2, 6, vbe16(0) + vbe16(0) + vbe16(2000) + vbe16(1000));
    // Mode 1 is metric: with this factor the 2000 × 1000 extent measures 200 × 100 mm, whereas
    // without the element each unit counts as a millimetre.
    const std::string metric = cgmElement(2, 1, vbe16(1) + vbe32(0x3DCCCCCD)); // 0.1 as IEEE single
    const struct {
        const char* what;
        std::string data;
        int32_t code;
        float size[2]; // millimetres
        int32_t mode;
    } cases[] = {
        { "no scaling, no extent: the longer side 190 mm", cgmFile(""), 0, { 190, 190 }, 1 },
        { "abstract extent: a millimetre a unit", cgmFile("", extent), 0, { 2000, 1000 }, 0 },
        { "metric with factor 0.1", cgmFile("", metric + extent), 0, { 200, 100 }, 1 },
        { "x2 left of x1", cgmFile("", cgmElement(2, 6, vbe16(2000) + vbe16(0) + vbe16(0) + vbe16(1000))), 0, { 2000, 1000 }, 0 },
        { "descriptor elements inside the defaults replacement",
            cgmFile(vbe16(1 << 12 | 12 << 5 | 31) + vbe16(8) + cgmElement(3, 1, vbe16(32)),
                cgmElement(2, 6, vbe32(0) + vbe32(0) + vbe32(3000) + vbe32(1500))),
            0, { 3000, 1500 }, 0 },
        { "real precision of 10 and 20 bits", cgmFile(cgmElement(1, 5, vbe16(0) + vbe16(10) + vbe16(20))), 0x4A06, {}, 0 },
        { "VDC type 2", cgmFile(cgmElement(1, 3, vbe16(2))), 0x4A06, {}, 0 },
        { "truncated", cgmFile("").substr(0, 14), 0x4A06, {}, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VectorLoad l = loadVector(c.data);
        // Compares refusals as well as successes; the expected sizes of a refused case are unused.
        ASSERT_EQ(l.code, c.code) << l.message;
        if (c.code)
            continue;
        ASSERT_EQ(l.graphic->getGraphicType(), RYGRAPHIC_CGM);
        EXPECT_NEAR(l.graphic->getLengthX(0, KW_UNIT_MM), c.size[0], 0.01f);
        EXPECT_NEAR(l.graphic->getLengthY(0, KW_UNIT_MM), c.size[1], 0.01f);
        EXPECT_EQ(kw_cast<RyGraphicCGM>(l.graphic.get())->getScalingMode(), c.mode);
    }
    // Clear text and the character encoding are refused naming their
    // encoding.
    const VectorLoad clear = loadVector("BEGMF 'x';\nEND;\n");
    EXPECT_EQ(clear.code, 0x4A06);
    EXPECT_NE(clear.message.find("clear-text"), std::string::npos) << clear.message;
    // The explicit length of 8 counts the bytes after the escapes are resolved.
    EXPECT_NE(loadVector(std::string("0 \x7e\x31 abc", 8)).message.find("character encoding"), std::string::npos);
}

// The shared files, sized as the writers made them.
TEST(RyGraphicVectorFormatsTest, SharedFilesMeasureAsTheirWritersMadeThem)
{
    const std::filesystem::path data = OylTest::sharedDataDir() / "vector";
    // Only the cgm folder is probed, so once it exists the files listed below have to be there as
    // well. GTEST_SKIP also leaves the test.
    if (!std::filesystem::exists(data / "cgm"))
        GTEST_SKIP() << "the shared vector data are not beside the tree";
    const struct {
        const char* file;
        int32_t type;
        // Compressed .emz, .wmz and .svgz files are expected to measure the same as their plain
        // partners. The SVG pair is 16 pt wide, converted to millimetres.
        float mm[2];
    } cases[] = {
        { "emf/fop-img.emf", RYGRAPHIC_EMF, { 19.99f, 19.99f } },
        { "emf/inkscape-circles.emf", RYGRAPHIC_EMF, { 120.99f, 120.99f } },
        { "emf/inkscape-circles.emz", RYGRAPHIC_EMF, { 120.99f, 120.99f } },
        { "wmf/fop-testChart.wmf", RYGRAPHIC_WMF, { 279.4f, 215.9f } },
        { "wmf/fop-testChart.wmz", RYGRAPHIC_WMF, { 279.4f, 215.9f } },
        { "cgm/plotutils-graph.cgm", RYGRAPHIC_CGM, { 203.2f, 203.2f } },
        { "cgm/pic2plot-shapes.cgm", RYGRAPHIC_CGM, { 203.2f, 203.2f } },
        { "cgm/gnuplot-lines.cgm", RYGRAPHIC_CGM, { 32767, 23660 } },
        { "cgm/gnuplot-boxes.cgm", RYGRAPHIC_CGM, { 32767, 23660 } },
        { "cgm/727PLANE.CGM", RYGRAPHIC_CGM, { 32767, 32767 } },
        { "cgm/AIRPORT.CGM", RYGRAPHIC_CGM, { 5904, 7755 } },
        { "cgm/BACGND07.CGM", RYGRAPHIC_CGM, { 7734, 7738 } },
        { "cgm/techdraw.cgm", RYGRAPHIC_CGM, { 7650, 10050 } },
        { "fop/test/resources/images/img-w-size.svg", RYGRAPHIC_SVG, { 16 * 25.4f / 72, 16 * 25.4f / 72 } },
        { "fop/test/resources/images/img-w-size.svgz", RYGRAPHIC_SVG, { 16 * 25.4f / 72, 16 * 25.4f / 72 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Binary mode keeps the platform from translating line ends inside the metafile bytes.
        std::ifstream in(data / c.file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const VectorLoad l = loadVector(bytes.str());
        ASSERT_EQ(l.code, 0) << l.message;
        EXPECT_EQ(l.graphic->getGraphicType(), c.type);
        // The tolerance is 0.01 % of the expected length plus 0.01 mm: about 3.29 mm at 32767 mm,
        // but only 0.012 mm at 19.99 mm.
        EXPECT_NEAR(l.graphic->getLengthX(0, KW_UNIT_MM), c.mm[0], 0.01f * c.mm[0] / 100 + 0.01f);
        EXPECT_NEAR(l.graphic->getLengthY(0, KW_UNIT_MM), c.mm[1], 0.01f * c.mm[1] / 100 + 0.01f);
    }
    // A real clear-text file must be refused with the same code as the short string in the
    // descriptor test.
    std::ifstream in(data / "cgm/plotutils-cleartext.cgm", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(loadVector(bytes.str()).code, 0x4A06);
}
