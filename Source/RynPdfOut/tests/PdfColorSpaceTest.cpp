// Colour spaces of the PDF writer: checks and sharing of definitions, their
// selection in content streams, resource entries, the objects written at
// close (checked with qpdf) and what pdftoppm paints with them.

#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

namespace {

const std::string kCsSrgb = "/usr/share/color/icc/sRGB.icc";

// The zero initialization leaves the black point at 0, and a black point of 0 is not written to
// the file. Tests take this valid definition and change single fields.
PL_ColorSpaceTD csCalRgb()
{
    PL_ColorSpaceTD s {};
    s.kind = PL_CS_CalRGB;
    s.rgbWhitePoint[0] = 0.9505f;
    s.rgbWhitePoint[1] = 1;
    s.rgbWhitePoint[2] = 1.089f;
    s.rgbGamma[0] = s.rgbGamma[1] = s.rgbGamma[2] = 2.2f;
    // The values are grouped by component: X, Y, Z for red, then green, then blue. They add up to
    // the white point above: X is 0.4124 + 0.3576 + 0.1805 = 0.9505, Y is 1 and Z is 1.089. A
    // changed entry should keep these sums if white is to stay white.
    const float m[9] = {0.4124f, 0.2126f, 0.0193f, 0.3576f, 0.7152f, 0.1192f, 0.1805f, 0.0722f,
        0.9505f};
    std::copy(m, m + 9, s.rgbMatrix);
    return s;
}

// Gamma is a parameter because the tests use it in three ways: 0 must be refused, 1 must be left
// out of the file, and other values such as 1.8 tell two spaces apart.
PL_ColorSpaceTD csCalGray(float gamma)
{
    PL_ColorSpaceTD s {};
    s.kind = PL_CS_CalGray;
    s.grayWhitePoint[0] = 0.9505f;
    s.grayWhitePoint[1] = 1;
    s.grayWhitePoint[2] = 1.089f;
    s.grayGamma = gamma;
    return s;
}

PL_ColorSpaceTD csLab()
{
    PL_ColorSpaceTD s {};
    s.kind = PL_CS_Lab;
    s.labWhitePoint[0] = 0.9642f;
    s.labWhitePoint[1] = 1;
    s.labWhitePoint[2] = 0.8249f;
    // The order is minimum and maximum of the first axis, then of the second. These limits equal
    // the PDF default for Lab, so the written dictionary has no /Range.
    s.labRange[0] = s.labRange[2] = -100;
    s.labRange[1] = s.labRange[3] = 100;
    return s;
}

// Everything but the kind stays zero. Besides device families it gives the starting point for
// Pattern and ICCBased spaces, and for a kind that does not exist.
PL_ColorSpaceTD csDevice(int32_t kind)
{
    PL_ColorSpaceTD s {};
    s.kind = kind;
    return s;
}

// A Separation over a device family with the colour at full tint.
PL_ColorSpaceTD csSeparation(const char16_t* name, int32_t alternate, const float* full)
{
    PL_ColorSpaceTD s {};
    s.kind = PL_CS_Separation;
    s.colorant = name;
    s.alternateKind = alternate;
    // Only the pointer is stored, so the caller's array has to live until the space is loaded. A
    // null pointer is valid only when a tint function is set afterwards.
    s.alternateColor = full;
    return s;
}

// Failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The test goes on with handle 0, which names no space.
int csLoad(C_Pdf* doc, PL_ColorSpaceTD space)
{
    int handle = 0;
    EXPECT_EQ(pl_LoadColorSpace(doc, &space, handle), 0) << std::u16string(pl_GetErrorMessage(doc)).size();
    return handle;
}

// A file that cannot be opened gives an empty string and no error.
std::string csFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// qpdf's view of one object of a checked file; empty without qpdf.
std::string csShowObject(const QpdfCheckResult& q, int32_t number, bool data = false)
{
    // Without data the output is the object as text; with it, the stream contents after their
    // filters are undone. The quotes keep a path with blanks in one argument.
    const ToolRun run = runTool("qpdf",
        "--show-object=" + std::to_string(number) + (data ? " --filtered-stream-data '" : " '")
            + q.path + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// Blanks squeezed, so that comparisons do not depend on line breaks.
std::string csSqueezed(const std::string& text)
{
    // A leading blank stays as one space and a trailing one is cut, so "/CS1 cs\n0.5 SC\n" becomes
    // "/CS1 cs 0.5 SC". Text of blanks only becomes empty.
    const std::string s = std::regex_replace(text, std::regex("\\s+"), " ");
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Loading looks for an equal definition before it adds one, so a repeated load returns the old
// handle and leaves the table as it was.
TEST(PdfColorSpaceTest, EqualDefinitionsShareOneEntryComparedExactly)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    const int a = csLoad(d.doc, csCalRgb());
    EXPECT_EQ(csLoad(d.doc, csCalRgb()), a);
    EXPECT_EQ(d->colors().colorSpaces.size(), 1u);
    PL_ColorSpaceTD changed = csCalRgb();
    // Both values would be printed as 0.72 with two decimals, 0.7152 and 0.7153 alike. They still
    // have to be separate entries, because the definitions are compared and not their written
    // form.
    changed.rgbMatrix[4] += 0.0001f;
    EXPECT_NE(csLoad(d.doc, changed), a);

    // Equal definitions on another page find the table's entry.
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // The table belongs to the document and not to the page, so closing a page does not end the
    // sharing.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    EXPECT_EQ(csLoad(d.doc, csCalRgb()), a);

    // Separations share by colorant, alternate and their full-tint colour.
    const float red[4] = {0, 1, 1, 0};
    const float blue[4] = {1, 1, 0, 0};
    const int s1 = csLoad(d.doc, csSeparation(u"Brand", PL_CS_DeviceCMYK, red));
    EXPECT_EQ(csLoad(d.doc, csSeparation(u"Brand", PL_CS_DeviceCMYK, red)), s1);
    // The same colorant with another full-tint colour is a different space; the name alone does
    // not decide.
    EXPECT_NE(csLoad(d.doc, csSeparation(u"Brand", PL_CS_DeviceCMYK, blue)), s1);
    EXPECT_NE(csLoad(d.doc, csSeparation(u"Other", PL_CS_DeviceCMYK, red)), s1);

    // Device families have no object; the others reserve one each.
    const int rgb = csLoad(d.doc, csDevice(PL_CS_DeviceRGB));
    EXPECT_EQ(csLoad(d.doc, csDevice(PL_CS_DeviceRGB)), rgb);
    // Handles count from 1, hence the index handle - 1. An object number of 0 marks a space that
    // is written inline.
    EXPECT_EQ(d->colors().colorSpaces[static_cast<size_t>(rgb) - 1].objectNumber, 0);
    EXPECT_GT(d->colors().colorSpaces[static_cast<size_t>(a) - 1].objectNumber, 0);
    d.close();
}

// A refused definition must leave no trace: the handle argument, the document's table and the
// page's resources all stay as they were.
TEST(PdfColorSpaceTest, InvalidDefinitionsFailAndAddNothing)
{
    struct Case {
        const char* what;
        // The space is built when the row is run, so a row can start from a valid definition and
        // break one field.
        std::function<PL_ColorSpaceTD()> space;
        PL_ERROR code;
        const char16_t* message;
    };
    // Some rows capture this array by reference and read it only in the loop below, so it has to
    // stay in the scope of the test.
    const float red[4] = {0, 1, 1, 0};
    const Case cases[] = {
        {"white point Y 0.9",
            [] {
                PL_ColorSpaceTD s = csCalGray(1);
                s.grayWhitePoint[1] = 0.9f;
                return s;
            },
            3340, u"Invalid White Point Value Error"},
        {"white point X 0",
            [] {
                PL_ColorSpaceTD s = csLab();
                s.labWhitePoint[0] = 0;
                return s;
            },
            3340, u"Invalid White Point Value Error"},
        {"negative black point",
            [] {
                PL_ColorSpaceTD s = csCalRgb();
                s.rgbBlackPoint[2] = -0.5f;
                return s;
            },
            3341, u"Invalid Black Point Value Error"},
        {"gamma 0", [] { return csCalGray(0); }, 3342, u"Invalid Gamma Value Error"},
        {"one CalRGB gamma negative",
            [] {
                PL_ColorSpaceTD s = csCalRgb();
                // One bad value among the three is enough, even though the other two stay at 2.2.
                s.rgbGamma[1] = -1;
                return s;
            },
            3342, u"Invalid Gamma Value Error"},
        {"Lab range with a maximum below its minimum",
            [] {
                PL_ColorSpaceTD s = csLab();
                // The second axis now runs from -100 to -120.
                s.labRange[3] = -120;
                return s;
            },
            3343, u"Invalid Range Value Error"},
        {"a Pattern over a Pattern",
            [] {
                PL_ColorSpaceTD s = csDevice(PL_CS_Pattern);
                // A Pattern may have a base space, given by kind or by handle. This row tests the
                // kind and the next one a handle that does not exist.
                s.patternBaseKind = PL_CS_Pattern;
                return s;
            },
            3349, u"The Color Space is not allowed here"},
        {"a Pattern over a missing handle",
            [] {
                PL_ColorSpaceTD s = csDevice(PL_CS_Pattern);
                s.patternBaseHandle = 7;
                return s;
            },
            3344, u"Empty Color Space Error"},
        {"an unknown kind", [] { return csDevice(-50); }, 3353, u"Unsupported Color Space Error"},
        {"a Separation without colorant",
            [&] { return csSeparation(nullptr, PL_CS_DeviceCMYK, red); }, 3324,
            u"Empty Pointer Error"},
        {"a Separation without tint function or colour",
            [] { return csSeparation(u"Spot", PL_CS_DeviceCMYK, nullptr); }, 3324,
            u"Empty Pointer Error"},
        {"a Separation whose tint function is missing",
            [&] {
                PL_ColorSpaceTD s = csSeparation(u"Spot", PL_CS_DeviceCMYK, red);
                // The full-tint colour is present too, but a function handle that is set has to
                // exist; the colour is no fallback for it.
                s.tintFunction = 5;
                return s;
            },
            3354, u"Empty Function Error"},
        {"a Separation over a Pattern",
            [&] { return csSeparation(u"Spot", PL_CS_Pattern, red); }, 3349,
            u"The Color Space is not allowed here"},
        {"an ICCBased space over no profile",
            [] {
                PL_ColorSpaceTD s = csDevice(PL_CS_ICCBased);
                s.iccProfile = 3;
                return s;
            },
            3357, u"Empty Color Profile Error"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        PL_ColorSpaceTD space = c.space();
        // A start value of -1 shows that a failed load does not write to the argument at all, not
        // even a 0.
        int handle = -1;
        EXPECT_EQ(pl_LoadColorSpace(d.doc, &space, handle), c.code) << c.what;
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
        EXPECT_EQ(handle, -1) << c.what;
        EXPECT_TRUE(d->colors().colorSpaces.empty()) << c.what;
        // The page's resources are checked apart from the document's table, since a space is
        // recorded in both places.
        EXPECT_TRUE(d->page.content.resources.colorSpaces.empty()) << c.what;
    }
    PdfPageDoc d;
    int handle = 0;
    EXPECT_EQ(pl_LoadColorSpace(d.doc, nullptr, handle), 3324);
}

// A tint function turns one tint into the components of the alternate space, so its output count
// must match: three outputs fail over DeviceCMYK, which needs four, and fit DeviceRGB.
TEST(PdfColorSpaceTest, SeparationTintFunctionMustFitTheAlternate)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    PL_FunctionTD* f = nullptr;
    ASSERT_EQ(pl_InitFunction(d.doc, PL_FunExponential, 1, 3, &f), 0);
    f->domain[1] = 1;
    f->n = 1;
    int function = 0;
    ASSERT_EQ(pl_CreateFunction(d.doc, f, function), 0);
    // The structure is released before the function is used. From here on only the handle counts,
    // and the load at the end still succeeds with it.
    pl_FreeFunction(d.doc, &f);
    // No full-tint colour is given. This is allowed because the next line sets a tint function;
    // with neither, the load fails with 3324.
    PL_ColorSpaceTD s = csSeparation(u"Spot", PL_CS_DeviceCMYK, nullptr);
    s.tintFunction = function;
    int handle = 0;
    EXPECT_EQ(pl_LoadColorSpace(d.doc, &s, handle), 3366);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Invalid Spot Value");
    s.alternateKind = PL_CS_DeviceRGB;
    EXPECT_EQ(pl_LoadColorSpace(d.doc, &s, handle), 0);
    d.close();
}

// The writer remembers which space is in force for fill and for stroke, and leaves out a selection
// that would change nothing. Each row gives the calls and the exact content stream they must
// produce.
TEST(PdfColorSpaceTest, SelectionWritesOperatorsOnce)
{
    struct Case {
        const char* what;
        std::function<void(C_Pdf*)> calls;
        const char* content;
    };
    const float red[4] = {0, 1, 1, 0};
    const Case cases[] = {
        {"cs once for the same space; sc with its component count",
            [](C_Pdf* doc) {
                const int h = csLoad(doc, csCalRgb());
                pl_SetColorSpace(doc, h, PL_Op_cs);
                // The space is already in force, so this call writes nothing.
                pl_SetColorSpace(doc, h, PL_Op_cs);
                // Four values are passed and three are written, the component count of CalRGB. The
                // repeated call below is written again: only the selection of a space is left out
                // when unchanged, not a colour.
                pl_SetColor(doc, PL_Op_sc, 0.1f, 0.2f, 0.3f, 0.4f);
                pl_SetColor(doc, PL_Op_sc, 0.1f, 0.2f, 0.3f, 0.4f);
            },
            "/CS1 cs 0.1 0.2 0.3 sc 0.1 0.2 0.3 sc"},
        {"fill and stroke spaces apart",
            [](C_Pdf* doc) {
                const int h = csLoad(doc, csCalGray(2.2f));
                pl_SetColorSpace(doc, h, PL_Op_CS);
                // The stroke selection before it does not count for fill, so cs is written too.
                // Both operators use the same resource name.
                pl_SetColorSpace(doc, h, PL_Op_cs);
                pl_SetColor(doc, PL_Op_SC, 0.5f, 0, 0, 0);
            },
            "/CS1 CS /CS1 cs 0.5 SC"},
        {"a device colour after cs is written, and cs again after it",
            [](C_Pdf* doc) {
                const int h = csLoad(doc, csCalGray(2.2f));
                pl_SetColorSpace(doc, h, PL_Op_cs);
                // The g operator also switches the fill space to DeviceGray. The remembered space
                // is therefore no longer valid, and the next cs must be written.
                pl_SetColor(doc, PL_Op_g, 0, 0, 0, 0);
                pl_SetColorSpace(doc, h, PL_Op_cs);
            },
            "/CS1 cs 0 g /CS1 cs"},
        {"a Separation takes its tint with scn",
            [&](C_Pdf* doc) {
                const int h = csLoad(doc, csSeparation(u"Brand Red", PL_CS_DeviceCMYK, red));
                pl_SetColorSpace(doc, h, PL_Op_cs);
                // The caller asks for sc, but the writer puts out scn for a Separation, with the
                // single tint value and none of the other three arguments.
                pl_SetColor(doc, PL_Op_sc, 0.75f, 0, 0, 0);
            },
            "/CS1 cs 0.75 scn"},
        {"q and Q restore the space in force",
            [](C_Pdf* doc) {
                const int h = csLoad(doc, csCalGray(2.2f));
                pl_PushState(doc);
                pl_SetColorSpace(doc, h, PL_Op_cs);
                pl_PopState(doc);
                // Q brings back the state from before q, when this space was not selected. If the
                // writer still took it as in force, the operator would be missing and later
                // colours would be read in the wrong space.
                pl_SetColorSpace(doc, h, PL_Op_cs);
            },
            "q /CS1 cs Q /CS1 cs"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        c.calls(d.doc);
        // The stream is read before the page is closed. With a new document for each row, the
        // first space is /CS1 every time.
        EXPECT_EQ(csSqueezed(d.content()), c.content) << c.what;
        d.close();
    }
}

TEST(PdfColorSpaceTest, SelectionAndDefaultErrors)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    const int rgb = csLoad(d.doc, csDevice(PL_CS_DeviceRGB));
    const int labSpace = csLoad(d.doc, csLab());
    EXPECT_EQ(pl_SetColorSpace(d.doc, 9, PL_Op_cs), 3344);
    // The handle is valid here; the operator is refused because sc sets a colour and does not
    // select a space.
    EXPECT_EQ(pl_SetColorSpace(d.doc, rgb, PL_Op_sc), 3307);
    EXPECT_EQ(pl_SetDefaultColorSpace(d.doc, PL_DefaultGray, rgb), 3349);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"The Color Space is not allowed here");
    // Lab has three components like DeviceRGB and is still refused as its default, so a matching
    // count is not sufficient.
    EXPECT_EQ(pl_SetDefaultColorSpace(d.doc, PL_DefaultRGB, labSpace), 3349);
    EXPECT_EQ(pl_SetDefaultColorSpace(d.doc, PL_DefaultRGB, 0), 3344);
    // Refused defaults are not stored.
    const int32_t* defaults = d->page.content.resources.defaultColorSpaces;
    EXPECT_EQ(defaults[0] + defaults[1] + defaults[2], 0);
    // None of the refused calls may leave an operator in the content stream.
    EXPECT_EQ(d.content(), "");
    d.close();
}

// Follows loaded spaces into the finished file: used ones appear in the page resources and as
// objects, and the one that is loaded but never selected appears in neither.
TEST(PdfColorSpaceTest, ObjectsAndResourcesAtClose)
{
    PdfPageDoc d(PL_CoordBottomUp, 200, 200);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    const int gray = csLoad(d.doc, csCalGray(1));
    PL_ColorSpaceTD labDefaults = csLab();
    // With this flag set, the limits of -100 and 100 from csLab are not used; the written range is
    // -128 to 127.
    labDefaults.labUseDefaults = 1;
    const int labD = csLoad(d.doc, labDefaults);
    const int labPlain = csLoad(d.doc, csLab());
    const int rgbCal = csLoad(d.doc, csCalRgb());
    const int rgb = csLoad(d.doc, csDevice(PL_CS_DeviceRGB));
    const int unused = csLoad(d.doc, csCalGray(1.8f));
    // Selecting a space is what brings it into the page resources. The last loaded one is left out
    // of this list on purpose, for the checks on unused spaces below.
    for (int h : {gray, labD, labPlain, rgbCal, rgb})
        ASSERT_EQ(pl_SetColorSpace(d.doc, h, PL_Op_cs), 0);
    ASSERT_EQ(pl_SetDefaultColorSpace(d.doc, PL_DefaultRGB, rgbCal), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // The number is read from the table at each call. This also works after close, as the document
    // object is still there.
    auto number = [&](int h) { return d->colors().colorSpaces[static_cast<size_t>(h) - 1].objectNumber; };
    // Read before close so that the comparison further down can show that closing does not
    // renumber the entry.
    const int32_t unusedNumber = number(unused);
    const std::string pdf = d.close();
    const QpdfCheckResult q = qpdfCheck(pdf, "colour-space-objects");
    if (!q.available)
        GTEST_SKIP() << "qpdf is not installed";
    ASSERT_EQ(q.exitCode, 0) << q.output;

    // Resources: spaces by reference, DeviceRGB inline, the default as the
    // space itself.
    const std::string resources = csSqueezed(pdf);
    // The resource name carries the handle and the reference carries the object number, so a space
    // with handle 1 and object 7 appears as "/CS1 7 0 R".
    EXPECT_NE(resources.find("/CS" + std::to_string(gray) + " " + std::to_string(number(gray)) + " 0 R"),
        std::string::npos);
    EXPECT_NE(resources.find("/CS" + std::to_string(rgb) + " [ /DeviceRGB ]"), std::string::npos);
    EXPECT_NE(resources.find("/DefaultRGB " + std::to_string(number(rgbCal)) + " 0 R"),
        std::string::npos);
    EXPECT_EQ(resources.find("/CS" + std::to_string(unused)), std::string::npos);
    EXPECT_EQ(resources.find("/Gamma 1.8"), std::string::npos);
    EXPECT_EQ(unusedNumber, number(unused));
    // The number was reserved at load and is never filled, so a reader sees a null object there.
    EXPECT_NE(csShowObject(q, unusedNumber).find("null"), std::string::npos)
        << "an unused space has no object";

    // The dictionaries behind the arrays.
    auto dictOf = [&](int h) {
        // A calibrated or Lab space is an array of the family name and a reference to its
        // dictionary. The first reference in the text is followed. The string needs a name of its
        // own because the match only points into it.
        const std::string array = csShowObject(q, number(h));
        std::smatch m;
        EXPECT_TRUE(std::regex_search(array, m, std::regex("(\\d+) 0 R"))) << array;
        return csSqueezed(csShowObject(q, std::stoi(m[1])));
    };
    // Numbers come out with two decimals, 0.9505 as 0.95 and 1.089 as 1.09. A gamma of 1 and a
    // black point of 0 are the PDF defaults and are left out.
    EXPECT_EQ(dictOf(gray), "<< /WhitePoint [ 0.95 1 1.09 ] >>");
    EXPECT_EQ(dictOf(labD), "<< /Range [ -128 127 -128 127 ] /WhitePoint [ 0.96 1 0.82 ] >>");
    // The only difference from the case above is the flag: -100 to 100 is the default range and is
    // therefore not written.
    EXPECT_EQ(dictOf(labPlain), "<< /WhitePoint [ 0.96 1 0.82 ] >>");
    const std::string cal = dictOf(rgbCal);
    EXPECT_NE(cal.find("/Gamma [ 2.2 2.2 2.2 ]"), std::string::npos) << cal;
    EXPECT_NE(cal.find("/Matrix [ 0.41 0.21 0.02 0.36 0.72 0.12 0.18 0.07 0.95 ]"), std::string::npos)
        << cal;
    EXPECT_EQ(cal.find("/BlackPoint"), std::string::npos) << cal;
}

TEST(PdfColorSpaceTest, SeparationWithoutTintFunctionGetsWhiteAtTintZero)
{
    // The stand-in tint transform runs from no ink at tint 0 to the full
    // colour at tint 1, whatever the alternate.
    struct Case {
        int32_t alternate;
        // The row owns the colour values, so the pointer handed to csSeparation stays valid during
        // the load. Entries beyond the alternate's component count are ignored: the gray row
        // writes only 0.2 as its end colour.
        std::array<float, 4> full;
        const char* c0;
        const char* c1;
    };
    // No ink means white, which is 0 in every component of DeviceCMYK but 1 in DeviceRGB and
    // DeviceGray. Using zeros for all three would make tint 0 black in the last two.
    const Case cases[] = {
        {PL_CS_DeviceCMYK, {0, 1, 1, 0}, "/C0 [ 0 0 0 0 ]", "/C1 [ 0 1 1 0 ]"},
        {PL_CS_DeviceRGB, {1, 0, 0, 0}, "/C0 [ 1 1 1 ]", "/C1 [ 1 0 0 ]"},
        {PL_CS_DeviceGray, {0.2f, 0, 0, 0}, "/C0 [ 1 ]", "/C1 [ 0.2 ]"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        // The name holds a number sign and a blank, neither of which can stand as itself in a PDF
        // name. They must be written as #23 and #20, which turns "Brand#1 Red" into
        // "Brand#231#20Red".
        const int h = csLoad(d.doc, csSeparation(u"Brand#1 Red", c.alternate, c.full.data()));
        ASSERT_EQ(pl_SetColorSpace(d.doc, h, PL_Op_cs), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const int32_t number = d->colors().colorSpaces[0].objectNumber;
        const std::string pdf = d.close();
        // The kind is part of the file name, so the cases do not write over each other's output.
        const QpdfCheckResult q = qpdfCheck(pdf, "separation-" + std::to_string(-c.alternate));
        if (!q.available)
            GTEST_SKIP() << "qpdf is not installed";
        ASSERT_EQ(q.exitCode, 0) << q.output;
        // The colorant as an escaped name.
        EXPECT_NE(csSqueezed(pdf).find(
                      std::to_string(number) + " 0 obj [ /Separation /Brand#231#20Red"),
            std::string::npos);
        // The caller made no function, so the one entry here is the transform the writer added for
        // the Separation.
        ASSERT_EQ(d->colors().functions.size(), 1u);
        const std::string f = csSqueezed(csShowObject(q, d->colors().functions[0].objectNumber));
        EXPECT_NE(f.find(c.c0), std::string::npos) << f;
        EXPECT_NE(f.find(c.c1), std::string::npos) << f;
        EXPECT_NE(f.find("/FunctionType 2"), std::string::npos) << f;
        // An exponent of 1 makes the transform a straight line between the two end colours.
        EXPECT_NE(f.find("/N 1"), std::string::npos) << f;
    }
}

using CsRgb = std::array<int, 3>;

::testing::AssertionResult csPixelNear(const PpmImage& image, int x, int y, const CsRgb& want)
{
    // The tests count y upwards from the bottom of the page, the image counts rows from the top.
    // On a page 200 high, y = 20 is therefore row 179.
    const CsRgb got = image.rgb(x, 199 - y);
    for (int i = 0; i < 3; ++i) {
        // The tolerance of 3 levels per channel leaves room for rounding in the renderer and in
        // colour conversion.
        if (std::abs(got[i] - want[i]) > 3)
            return ::testing::AssertionFailure()
                << "pixel at (" << x << ", " << y << ") is " << got[0] << " " << got[1] << " "
                << got[2] << ", want " << want[0] << " " << want[1] << " " << want[2];
    }
    return ::testing::AssertionSuccess();
}

// Each square is 20 units wide and is sampled at its centre, away from the edges: the one at (10,
// 10) is read at (20, 20). The checks near the end therefore depend on the positions given to
// square.
TEST(PdfColorSpaceTest, PaintedColours)
{
    PdfPageDoc d(PL_CoordBottomUp, 200, 200);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The fill uses whatever colour is current, so the colour has to be set before each call.
    auto square = [&](int x, int y) {
        pl_Rect(d.doc, static_cast<float>(x), static_cast<float>(y), 20, 20);
        pl_Paint(d.doc, PL_Op_f, 0);
    };
    const float rgbRed[4] = {1, 0, 0, 0};
    const int spot = csLoad(d.doc, csSeparation(u"Brand", PL_CS_DeviceRGB, rgbRed));
    ASSERT_EQ(pl_SetColorSpace(d.doc, spot, PL_Op_cs), 0);
    ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 1, 0, 0, 0), 0);
    square(10, 10);
    ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 0, 0, 0, 0), 0);
    square(40, 10);
    // Half tint over red lies midway between white (1, 1, 1) and (1, 0, 0), which is (1, 0.5,
    // 0.5). As bytes this is 255, 128, 128, the value expected for the third square.
    ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 0.5f, 0, 0, 0), 0);
    square(70, 10);
    const float cmykCyan[4] = {1, 0, 0, 0};
    const int cyan = csLoad(d.doc, csSeparation(u"Cyan Spot", PL_CS_DeviceCMYK, cmykCyan));
    ASSERT_EQ(pl_SetColorSpace(d.doc, cyan, PL_Op_cs), 0);
    ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 0, 0, 0, 0), 0);
    square(100, 10); // no ink: white, not four-colour black

    // The file is read here for the last check, which compares it with the stream stored in the
    // PDF.
    const std::string profile = csFileBytes(kCsSrgb);
    PL_ColorSpaceTD icc = csDevice(PL_CS_ICCBased);
    icc.iccProfile = pl_LoadColorProfile(d.doc, kCsSrgb.c_str());
    // Handle 0 means the load failed. Stopping here also protects the access to colorProfiles[0]
    // below.
    ASSERT_NE(icc.iccProfile, 0u);
    const int iccSpace = csLoad(d.doc, icc);
    ASSERT_EQ(pl_SetColorSpace(d.doc, iccSpace, PL_Op_cs), 0);
    ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 0, 0, 1, 0), 0);
    square(10, 50);
    // The number is kept for the qpdf query after close.
    const int32_t profileObject = d->colors().colorProfiles[0].objectNumber;
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();

    PpmImage image;
    // This skip leaves the test, so the check of the profile stream below does not run either when
    // a tool is missing.
    if (!renderFirstPage(pdf, "colour-space-pixels", image))
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    EXPECT_TRUE(csPixelNear(image, 20, 20, {255, 0, 0}));
    EXPECT_TRUE(csPixelNear(image, 50, 20, {255, 255, 255}));
    EXPECT_TRUE(csPixelNear(image, 80, 20, {255, 128, 128}));
    EXPECT_TRUE(csPixelNear(image, 110, 20, {255, 255, 255}));
    EXPECT_TRUE(csPixelNear(image, 20, 60, {0, 0, 255}));

    const QpdfCheckResult q = qpdfCheck(pdf, "colour-space-pixels");
    // The stream is compared after its filters are undone, so the result does not depend on
    // whether it was compressed. As the comparison is done outside the macro, a failure prints no
    // binary data.
    EXPECT_TRUE(csShowObject(q, profileObject, true) == profile)
        << "the ICCBased stream is the profile file";
}

} // namespace
