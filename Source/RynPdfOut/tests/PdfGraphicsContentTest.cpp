/*
 * Checks the operators that drawing calls put into a page's content stream, comparing the text
 * literally. The table tests open a new document and page for each case, run the calls and read
 * the content while the page is still open, so one case's graphics state cannot leak into the
 * next. Further tests cover error codes, top-down coordinates, calls made without a page, and the
 * objects and resource names of extended graphics states. The last ones call the writer's inner
 * functions directly for named operators, matrices and colour values.
 */
#include "PdfErrors.h"
#include "PdfPageDoc.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(PdfGraphicsContentTest, OperatorsWrittenOnlyWhenTheyChange)
{
    struct Case {
        const char* what;
        std::function<void(C_Pdf*)> calls;
        const char* content;
    };
    // The dash lambdas capture this array by reference, so it has to outlive the table.
    const float dashLengths[] = {3, 2};
    const Case cases[] = {
        {"a repeated gray, and one within the tolerance, write g once",
            [](C_Pdf* doc) {
                pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
                pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
                // 0.504 is 0.004 away from the current 0.5, which counts as no change.
                pl_SetColor(doc, PL_Op_g, 0.504f, 0, 0, 0);
            },
            "0.5 g"},
        {"gray after RGB is always written",
            [](C_Pdf* doc) {
                pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
                pl_SetColor(doc, PL_Op_rg, 1, 0, 0, 0);
                // The value equals the last gray, but RGB has been set since, so the comparison
                // must be with the current colour and not with the last one of the same operator.
                pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
            },
            "0.5 g 1 0 0 rg 0.5 g"},
        {"fill and stroke are kept apart; black is the start",
            [](C_Pdf* doc) {
                pl_SetColor(doc, PL_Op_g, 0, 0, 0, 0);
                pl_SetColor(doc, PL_Op_G, 0, 0, 0, 0);
                // Also black, yet it is written, because the colour kind differs from the initial
                // gray. The identical call after it writes nothing.
                pl_SetColor(doc, PL_Op_K, 0, 0, 0, 1);
                pl_SetColor(doc, PL_Op_K, 0, 0, 0, 1);
                pl_SetColor(doc, PL_Op_RG, 0, 0.25f, 1, 0);
            },
            "0 0 0 1 K 0 0.25 1 RG"},
        {"width",
            [](C_Pdf* doc) {
                pl_SetLineWidth(doc, 2);
                pl_SetLineWidth(doc, 2.004f);
                // This call and the next together write a single 0 w: a negative width does not
                // reach the content, and 0 is not written twice.
                pl_SetLineWidth(doc, -3);
                pl_SetLineWidth(doc, 0);
            },
            "2 w 0 w"},
        {"dash",
            [&](C_Pdf* doc) {
                PL_LinePatternTD dash {2, dashLengths, 0};
                pl_SetLineType(doc, &dash);
                pl_SetLineType(doc, &dash);
                PL_LinePatternTD solid {0, nullptr, 4};
                pl_SetLineType(doc, &solid);
                // Only the phase differs from the solid line before it (0 against 4), and nothing
                // is written: without dashes the phase does not count as a change.
                PL_LinePatternTD solidAgain {0, nullptr, 0};
                pl_SetLineType(doc, &solidAgain);
            },
            "[ 3 2 ] 0 d [ ] 4 d"},
        {"cap, join, miter limit and intent have no change check",
            [](C_Pdf* doc) {
                pl_SetLineCap(doc, PL_CapRound);
                pl_SetLineCap(doc, PL_CapRound);
                pl_SetLineJoin(doc, PL_JoinBevel);
                // 1 is the smallest limit the tests accept; 0.99 is an error in the table of the
                // Errors test.
                pl_SetMiterLimit(doc, 1);
                pl_SetIntent(doc, PL_IntentPerceptual);
            },
            "1 J 1 J 2 j 1 M /Perceptual ri"},
        {"b fills, then strokes the path again",
            [](C_Pdf* doc) {
                // One recorded rectangle comes out twice, since f ends the path in the content and
                // S needs it again. The recorded path must therefore survive until the second
                // operator is written.
                pl_Rect(doc, 0, 0, 10, 10);
                pl_Paint(doc, PL_Op_b, 0);
            },
            "0 0 10 10 re h f 0 0 10 10 re h S"},
        {"painting an empty path writes only the painting operators",
            [](C_Pdf* doc) {
                // The operators do not depend on a path being there: f gives f, and b gives its
                // two halves, h f and h S.
                pl_Paint(doc, PL_Op_f, 0);
                pl_Paint(doc, PL_Op_b, 0);
            },
            "f h f h S"},
        {"F is written as f",
            [](C_Pdf* doc) {
                pl_Rect(doc, 1, 2, 3, 4);
                pl_Paint(doc, PL_Op_F, 0);
            },
            "1 2 3 4 re f"},
        {"a fill is solid, and the dash comes back after it",
            [&](C_Pdf* doc) {
                // The fill switches to a solid line first and restores the dash afterwards. Both
                // changes stand outside the path, since a d operator is not allowed between re and
                // f.
                PL_LinePatternTD dash {2, dashLengths, 0};
                pl_SetLineType(doc, &dash);
                pl_Rect(doc, 0, 0, 10, 10);
                pl_Paint(doc, PL_Op_f, 0);
            },
            "[ 3 2 ] 0 d [ ] 0 d 0 0 10 10 re f [ 3 2 ] 0 d"},
        {"clip by three points",
            [](C_Pdf* doc) {
                PL_PointTD points[] = {{0, 0}, {10, 0}, {5, 8}};
                pl_PathClip(doc, points, 3, PL_Op_W);
            },
            "0 0 m 10 0 l 5 8 l h W n"},
        {"clip by an empty recorded path writes nothing",
            [](C_Pdf* doc) { pl_PathClip(doc, nullptr, 0, PL_Op_WStar); }, ""},
        {"every path segment",
            [](C_Pdf* doc) {
                pl_GraphicTo(doc, 1, 2);
                pl_LineTo(doc, 3, 4);
                pl_CurveTo(doc, 1, 2, 3, 4, 5, 6);
                pl_CurveTo_v(doc, 7, 8, 9, 10);
                pl_CurveTo_y(doc, 11, 12, 13, 14);
                pl_ClosePath(doc);
                // Unlike b, this goes out as the single operator B*, with the path written once.
                pl_Paint(doc, PL_Op_BStar, 0);
            },
            "1 2 m 3 4 l 1 2 3 4 5 6 c 7 8 9 10 v 11 12 13 14 y h B*"},
        {"a circle: a move and four curves",
            [](C_Pdf* doc) {
                // Starts at the right, (110, 100), and goes round counter-clockwise. The control
                // points lie about 0.552 of the radius from the axis points: 100 + 5.52 = 105.52
                // and 100 - 5.52 = 94.48. The line break in the expected text belongs to the
                // content, which wraps there.
                pl_Circle(doc, 100, 100, 10);
                pl_Paint(doc, PL_Op_n, 0);
            },
            "110 100 m 110 105.52 105.52 110 100 110 c 94.48 110 90 105.52 90 100 c 90 94.48 "
            "94.48\n"
            "90 100 90 c 105.52 90 110 94.48 110 100 c n"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        c.calls(d.doc);
        // Compared before the page is closed, so the text holds what the calls wrote and nothing
        // that closing might add.
        EXPECT_EQ(d.content(), c.content) << c.what;
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        EXPECT_QPDF_ACCEPTS(d.close(), "graphics-content");
    }
}

// A y becomes 842 - y: 42 turns into 800, and the circle's centre at 842 into 0. Width, height and
// radius are lengths and stay as given, so the rectangle keeps 100 50. The 32 characters compared
// end at the circle's starting point, before its curves.
TEST(PdfGraphicsContentTest, TopDownConvertsPointsOnly)
{
    PdfPageDoc d(PL_CoordTopDown, 595, 842);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    pl_Rect(d.doc, 10, 42, 100, 50);
    pl_LineTo(d.doc, 100, 42);
    pl_Circle(d.doc, 0, 842, 1);
    pl_Paint(d.doc, PL_Op_n, 0);
    EXPECT_EQ(d.content().substr(0, 32), "10 800 100 50 re 100 800 l 1 0 m");
}

TEST(PdfGraphicsContentTest, Errors)
{
    struct Case {
        const char* what;
        std::function<PL_ERROR(C_Pdf*)> call;
        PL_ERROR code;
        const char16_t* message;
        const char* content;
    };
    // Null points are an error just with a count above 0; with count 0 the clip uses the recorded
    // path, as the operator table shows. The expected content is empty except where a path had
    // been recorded before the failing call.
    const Case cases[] = {
        {"miter limit below 1", [](C_Pdf* doc) { return pl_SetMiterLimit(doc, 0.99f); }, 3315,
            u"Invalid Miter Limit Error", ""},
        {"scn is no colour operator of pl_SetColor",
            [](C_Pdf* doc) { return pl_SetColor(doc, PL_Op_scn, 1, 0, 0, 0); }, 3307,
            u"Invalid Color Mode Error", ""},
        {"cs neither", [](C_Pdf* doc) { return pl_SetColor(doc, PL_Op_cs, 1, 0, 0, 0); }, 3307,
            u"Invalid Color Mode Error", ""},
        {"sc in a device colour space",
            [](C_Pdf* doc) { return pl_SetColor(doc, PL_Op_sc, 1, 0, 0, 0); }, 3344,
            u"Empty Color Space Error", ""},
        {"a painting code outside the range: the path is written, the list emptied",
            [](C_Pdf* doc) {
                // The operator is checked after the path has been written, so the content keeps a
                // path that nothing paints while the recorded list is already empty.
                pl_Rect(doc, 0, 0, 10, 10);
                const PL_ERROR e = pl_Paint(doc, PL_Op_W, 0);
                EXPECT_TRUE(doc->currentContext()->path.empty());
                return e;
            },
            3308, u"Invalid Paint Mode Operator Error", "0 0 10 10 re"},
        {"a colour inside the open path",
            [](C_Pdf* doc) {
                pl_Rect(doc, 0, 0, 10, 10);
                // Fails on purpose and its result is dropped: it leaves the path open in the
                // content, the state in which a colour operator must be refused. The message
                // checked afterwards is that of pl_SetColor.
                pl_Paint(doc, PL_Op_W, 0);
                return pl_SetColor(doc, PL_Op_g, 0.5f, 0, 0, 0);
            },
            3305, u"Path Operator State Error\nParameter type is : (InsState)", "0 0 10 10 re"},
        {"clip points missing", [](C_Pdf* doc) { return pl_PathClip(doc, nullptr, 2, PL_Op_W); },
            3324, u"Empty Pointer Error", ""},
        {"no dash record", [](C_Pdf* doc) { return pl_SetLineType(doc, nullptr); }, 3324,
            u"Empty Pointer Error", ""},
        {"an unknown rendering intent",
            [](C_Pdf* doc) { return pl_SetIntent(doc, static_cast<PL_RenderingIntentE>(7)); }, 3369,
            u"Invalid Rendering Intent Error", ""},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        EXPECT_EQ(c.call(d.doc), c.code) << c.what;
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
        EXPECT_EQ(d.content(), c.content) << c.what;
    }
}

// No page is created, so there is no content stream to write to. The calls still report success,
// and neither operators nor a graphics state object may turn up in the file.
TEST(PdfGraphicsContentTest, WithoutContentNothingIsWritten)
{
    PdfPageDoc d;
    PL_GraStateTD state {};
    state.flags = 0x2;
    state.strokeAlpha = 0.5f;
    EXPECT_EQ(pl_SetGraphState(d.doc, state), 0);
    EXPECT_EQ(pl_SetColor(d.doc, PL_Op_g, 0.5f, 0, 0, 0), 0);
    EXPECT_EQ(pl_SetLineWidth(d.doc, 3), 0);
    EXPECT_EQ(pl_Rect(d.doc, 0, 0, 1, 1), 0);
    EXPECT_EQ(pl_Paint(d.doc, PL_Op_f, 0), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(pdf.find(" g"), std::string::npos);
    EXPECT_EQ(pdf.find("ExtGState"), std::string::npos);
}

TEST(PdfGraphicsContentTest, ExtGStatesPerContentStream)
{
    PdfPageDoc d;
    PL_GraStateTD half {};
    // The flags choose which fields count: 0x4 takes the fill opacity and 0x1 the blend mode,
    // where 1 is written as Multiply. Fields without their flag are left out of the object.
    half.flags = 0x4 | 0x1;
    half.fillAlpha = 0.5f;
    half.blendMode = 1;
    PL_GraStateTD stroke {};
    // 0x2 takes the stroke opacity; the other two bits bring in the rendering intent and the
    // stroke adjustment.
    stroke.flags = 0x2 | 0x100 | 0x800;
    stroke.strokeAlpha = 0.25f;
    stroke.renderingIntent = 2;
    stroke.strokeAdjustment = true;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_SetGraphState(d.doc, half), 0);
    ASSERT_EQ(pl_SetGraphState(d.doc, half), 0); // still current: nothing
    half.fillAlpha = 0.504f; // equal within the tolerance: the same record
    ASSERT_EQ(pl_SetGraphState(d.doc, half), 0);
    ASSERT_EQ(pl_SetGraphState(d.doc, stroke), 0);
    // half still holds 0.504 here and is found again as GS1. The object keeps the 0.5 of the first
    // call, as the search for /ca 0.5 confirms.
    ASSERT_EQ(pl_SetGraphState(d.doc, half), 0);
    PL_GraStateTD none {};
    ASSERT_EQ(pl_SetGraphState(d.doc, none), 0); // flags 0: nothing
    EXPECT_EQ(d.content(), "/GS1 gs /GS2 gs /GS1 gs");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // The next page makes its own object and counts its names from 1.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_SetGraphState(d.doc, stroke), 0);
    EXPECT_EQ(d.content(), "/GS1 gs");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // Two objects from the first page and one from the second. The stroke state is written twice,
    // because states are shared within a page's content and not across pages.
    EXPECT_EQ(occurrences(pdf, "<</Type /ExtGState\n"), 3u);
    EXPECT_EQ(occurrences(pdf, "/ExtGState << /GS1 "), 2u);
    EXPECT_NE(pdf.find("<</Type /ExtGState\n/BM /Multiply\n/ca 0.5\n>>\n"), std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find("<</Type /ExtGState\n/CA 0.25\n/RI /AbsoluteColorimetric\n/SA true\n>>\n"),
        std::string::npos)
        << pdf;
    EXPECT_QPDF_ACCEPTS(pdf, "extgstates");
}

TEST(PdfGraphicsContentTest, NoExtGStateBeforePdf14)
{
    // Set up by hand because the version has to be set between pl_Initial and opening the
    // document.
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF13), 0);
    // The document writes into this stream until it is closed, so the stream is declared outside
    // it and read after pl_Finish.
    std::ostringstream out;
    ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 100, 100), 0);
    ASSERT_EQ(pl_CreatePage(doc), 0);
    PL_GraStateTD half {};
    half.flags = 0x4;
    half.fillAlpha = 0.5f;
    // Reports success although nothing is written: a version without transparency drops the state
    // silently, and no resource name is taken either.
    EXPECT_EQ(pl_SetGraphState(doc, half), 0);
    EXPECT_TRUE(doc->page.content.resources.extGStates.empty());
    ASSERT_EQ(pl_ClosePage(doc, false, false), 0);
    ASSERT_EQ(pl_ClosePdf(doc), 0);
    pl_Finish(&doc);
    EXPECT_EQ(out.str().find("gs"), std::string::npos);
}

} // namespace

namespace {

TEST(PdfGraphicsContentTest, NamedOperators)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(d->writeShadingOperator(3), 0);
    ASSERT_EQ(d->writeDoXObject("Fm1"), 0);
    // Writes just the operand /Span; the BMC comes from beginMarkedContent, so the name has to go
    // first.
    ASSERT_EQ(d->writeName("Span"), 0);
    ASSERT_EQ(d->beginMarkedContent(), 0);
    ASSERT_EQ(d->endMarkedContent(), 0);
    EXPECT_EQ(d.content(), "/SH3 sh /Fm1 Do /Span BMC EMC");
}

TEST(PdfGraphicsContentTest, MatricesAndColourKinds)
{
    // A scale requested after a translation: points are scaled, then moved.
    CmTD out;
    // The second matrix acts on a point first. Point (1, 1) is scaled to (2, 3), then moved to
    // (12, 23). The leading 5 in each record is not a coefficient.
    PdfMatrixConcat(CmTD {5, 1, 0, 0, 1, 10, 20}, CmTD {5, 2, 0, 0, 3, 0, 0}, out);
    EXPECT_EQ((std::vector<float> {out.a, out.b, out.c, out.d, out.e, out.f}),
        (std::vector<float> {2, 0, 0, 3, 10, 20}));
    // Here the move comes first and the quarter turn second, so the offset (5, 7) is itself turned
    // into (-7, 5).
    PdfMatrixConcat(CmTD {5, 0, 1, -1, 0, 0, 0}, CmTD {5, 1, 0, 0, 1, 5, 7}, out);
    EXPECT_EQ((std::vector<float> {out.a, out.b, out.c, out.d, out.e, out.f}),
        (std::vector<float> {0, 1, -1, 0, -7, 5}));

    float p[4] = {1, 2, 3, 4};
    const float q[4] = {0, 1, 1, 0};
    // Replaces p by p times q, which swaps the columns: row 1 2 becomes 2 1. The other order would
    // swap the rows and give 3 4 1 2.
    PdfMatrixMultiplyInPlace(p, q, 2);
    EXPECT_EQ((std::vector<float>(p, p + 4)), (std::vector<float> {2, 1, 4, 3}));

    // Values up to 0.01 either way count as zero, while 0.02 does not. The last field is not
    // looked at: with 50 in it the matrix is still unset.
    EXPECT_TRUE(PdfMatrixIsUnset(CmTD {2, 0, 0.004f, 0, 0, -0.01f, 50}));
    EXPECT_FALSE(PdfMatrixIsUnset(CmTD {2, 0, 0, 0, 0, 0.02f, 0}));

    // Every call passes 2 as the second argument, and -92 is the one kind here that gives 2. Kinds
    // outside the known colour spaces, such as 5, have no components.
    const std::pair<int32_t, int> kinds[] = {{-100, 3}, {-99, 1}, {-98, 4}, {-97, 0}, {-96, 1},
        {-95, 1}, {-94, 3}, {-93, 3}, {-92, 2}, {5, 0}};
    for (const auto& [kind, components] : kinds)
        EXPECT_EQ(PdfColorKindComponents(kind, 2), components) << kind;
    EXPECT_TRUE(PdfIsStrictPdfXMode(4));
    EXPECT_FALSE(PdfIsStrictPdfXMode(3));
    const std::pair<int32_t, int> classes[]
        = {{0, 0}, {1, 0}, {2, 3}, {5, 2}, {11, 2}, {7, 5}, {8, 7}, {3, 1}};
    for (const auto& [type, colorClass] : classes)
        EXPECT_EQ(PdfImageColorClass(type), colorClass) << type;
}

TEST(PdfGraphicsContentTest, ColourValuesAndArrays)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // Lab and other kinds are written as gray from their first component.
    ASSERT_EQ(d->setColorFromValue(PF_ColorTD {2, -93, 0.25f, 1, 1, 1}, true), 0);
    // The flag chooses between fill and stroke: false gives the upper-case RG, true the lower-case
    // operators.
    ASSERT_EQ(d->setColorFromValue(PF_ColorTD {2, kPdfColorRGB, 1, 0.5f, 0, 0}, false), 0);
    ASSERT_EQ(d->setColorFromValue(PF_ColorTD {2, kPdfColorCMYK, 0, 0, 0, 1}, true), 0);
    EXPECT_EQ(d.content(), "0.25 g 1 0.5 0 RG 0 0 0 1 k");
    // The record has room for four values, but the kind decides how many are written: -95 has one
    // component, so its second value 1 is left out.
    for (const auto& [value, text] : {std::pair {PF_ColorTD {2, kPdfColorGray, 0.5f}, " [ 0.5 ]"},
             {PF_ColorTD {2, -95, 0.5f, 1}, " [ 0.5 ]"},
             {PF_ColorTD {2, kPdfColorRGB, 1, 0, 0.5f}, " [ 1 0 0.5 ]"},
             {PF_ColorTD {2, kPdfColorCMYK, 0, 0, 0, 1}, " [ 0 0 0 1 ]"}}) {
        // All arrays go into the same page content, so each is compared from the length before its
        // call. The leading space is part of what writeColorArray writes.
        const size_t before = d.content().size();
        ASSERT_EQ(d->writeColorArray(value), 0);
        EXPECT_EQ(d.content().substr(before), text);
    }
}

} // namespace
