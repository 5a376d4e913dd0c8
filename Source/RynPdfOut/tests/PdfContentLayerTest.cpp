/*
 * Drives the operator writer of a content stream and compares the exact text it leaves. The page
 * tests create a page, write operators by code, compare the content and then close the page, and
 * several hand the finished file to qpdf. The class of an operator decides what happens around it:
 * whether it is refused, whether a text object or inline image is begun or ended first, and which
 * procedure sets the page lists. Captured streams use a context of their own, so the page's state
 * must come through them unchanged. The resource dictionary is tested directly from hand-filled
 * tables, without a page.
 */
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfPageDoc.h"
#include "PdfTestDoc.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// getOperator returns the class and hands the operator's text back through its second argument.
// The writer picks its rules by class, so a wrong class would change the sequences tested below.
TEST(PdfContentLayerTest, OperatorTable)
{
    const std::pair<int32_t, const char*> codes[] = {{PL_Op_d, "d"}, {PL_Op_w, "w"},
        {PL_Op_DP, "DP"}, {PL_Op_Tf, "Tf"}, {PL_Op_DoubleQuote, "\""}, {PL_Op_TStar, "T*"},
        {PL_Op_Do, "Do"}, {PL_Op_PS, "PS"}, {PL_Op_re, "re"}, {PL_Op_y, "y"}, {PL_Op_BStar, "B*"},
        {PL_Op_WStar, "W*"}, {PL_Op_ID, "ID"}};
    // Runs parallel to codes by index: codes[3] is Tf with class 2 and codes[8] is re with class
    // 4. A new operator needs an entry in both arrays at the same place.
    const int classes[] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 6, 7};
    PdfTestDoc d;
    for (size_t i = 0; i < std::size(codes); ++i) {
        const char* text = nullptr;
        EXPECT_EQ(d->getOperator(codes[i].first, text), classes[i]) << codes[i].second;
        EXPECT_STREQ(text, codes[i].second);
    }
}

// The operators are written without operands, so the expected text shows just the separators and
// the BT, ET, BI and EI that the writer adds itself.
TEST(PdfContentLayerTest, OperatorSequences)
{
    struct Case {
        const char* what;
        // Each operator code is paired with the result expected from writing it; 3305 is the
        // refusal inside an open path.
        std::vector<std::pair<int32_t, PL_ERROR>> ops;
        const char* content;
    };
    // In the inline image row the first ID writes "BI\nID", the second adds " ID" without a new
    // BI, and m first writes " EI" and a line break, giving "BI\nID ID EI\nm".
    const Case cases[] = {
        {"a path at page level writes no state text", {{PL_Op_m, 0}, {PL_Op_l, 0}, {PL_Op_S, 0}},
            "m l S"},
        {"an open path refuses classes 1, 2, 3 and 7 and writes nothing for them",
            {{PL_Op_re, 0}, {PL_Op_g, 3305}, {PL_Op_Tj, 3305}, {PL_Op_cm, 3305}, {PL_Op_ID, 3305},
                {PL_Op_W, 0}, {PL_Op_n, 0}},
            "re W n"},
        {"a text operator after a fill begins a text object", {{PL_Op_f, 0}, {PL_Op_Tj, 0}},
            "f\nBT Tj"},
        {"general state stays inside a text object", {{PL_Op_Tj, 0}, {PL_Op_g, 0}, {PL_Op_Tj, 0}},
            "\nBT Tj g Tj"},
        {"cm inside a text object ends it first", {{PL_Op_Tj, 0}, {PL_Op_cm, 0}}, "\nBT Tj ET\ncm"},
        {"inline images: EI comes with the next other operator",
            {{PL_Op_ID, 0}, {PL_Op_ID, 0}, {PL_Op_m, 0}}, "BI\nID ID EI\nm"},
        {"painting and clipping at page level", {{PL_Op_W, 0}, {PL_Op_n, 0}, {PL_Op_f, 0}},
            "W n f"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        for (const auto& [code, result] : c.ops)
            EXPECT_EQ(d->writeOperator(code), result) << c.what << ", code " << code;
        // Compared before the page is closed, because closing may still add text, such as the ET
        // of an open text object.
        EXPECT_EQ(d.content(), c.content) << c.what;
        // Closing succeeds for the rows that end inside a text object or an open path too.
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        EXPECT_QPDF_ACCEPTS(d.close(), "content-sequence");
    }
}

TEST(PdfContentLayerTest, QueuedMatricesAndTheEndOfThePage)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The queue is filled by hand on the newest text run. The first of the seven numbers does not
    // appear in the output; the other six become the operands of cm.
    d->fonts().textRuns.back().wantedState.matrixQueue.push_back(CmTD {2, 1, 0, 0, 1, 10, 20});
    // Text operators leave the queue alone; the next other operator writes
    // it first, closing the text object.
    EXPECT_EQ(d->writeOperator(PL_Op_Tj), 0);
    // This one call writes " ET", then "1 0 0 1 10 20 cm", then m, because a matrix inside the
    // text object would not be allowed there.
    EXPECT_EQ(d->writeOperator(PL_Op_m), 0);
    EXPECT_EQ(d.content(), "\nBT Tj ET\n1 0 0 1 10 20 cm m");
    // The queue is emptied once written; otherwise the next operator outside text would apply the
    // matrix a second time.
    EXPECT_TRUE(d->fonts().textRuns.back().wantedState.matrixQueue.empty());
    // Ends the path that m began. With the path still open, the following Tj would be refused with
    // 3305.
    EXPECT_EQ(d->writeOperator(PL_Op_n), 0);
    // An open text object is ended when the page closes.
    EXPECT_EQ(d->writeOperator(PL_Op_Tj), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // The search runs over the raw file, so it also shows that the page stream is written
    // uncompressed with these options.
    EXPECT_NE(pdf.find("stream\n\nBT Tj ET\n1 0 0 1 10 20 cm m n\nBT Tj ET\n\nendstream"),
        std::string::npos)
        << pdf;
}

// The sets are gathered from the operators written. Tj gives /Text, re and f add /PDF, Do adds
// /ImageC, and q with Q gives /ImageC alone. The listing order is fixed: /PDF comes before /Text
// even though Tj was written first.
TEST(PdfContentLayerTest, ProcSetsByOperatorClass)
{
    struct Case {
        std::vector<int32_t> ops;
        const char* procSet;
    };
    const Case cases[] = {
        {{PL_Op_Tj}, "/ProcSet [/Text]\n"},
        {{PL_Op_Tj, PL_Op_re, PL_Op_f}, "/ProcSet [/PDF/Text]\n"},
        {{PL_Op_Tj, PL_Op_re, PL_Op_f, PL_Op_Do}, "/ProcSet [/PDF/Text/ImageC]\n"},
        {{PL_Op_q, PL_Op_Q}, "/ProcSet [/ImageC]\n"},
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        for (int32_t code : c.ops)
            ASSERT_EQ(d->writeOperator(code), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        // The closing brackets are part of the search text, so the page's resources must hold the
        // procedure sets and nothing else.
        EXPECT_NE(pdf.find(std::string("/Resources <<") + c.procSet + ">>\n"), std::string::npos)
            << c.procSet << "\n"
            << pdf;
        EXPECT_QPDF_ACCEPTS(pdf, "procsets");
    }
}

TEST(PdfContentLayerTest, CapturedStreamEndsWithSaveAndRestore)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(d->writeOperator(PL_Op_Tj), 0); // a text object open in the page

    // The form has its own states and resources, which is why its Tj begins a new text object
    // although the page already has one open.
    PdfContentContext form;
    std::string captured;
    d->ensureGraphicsState(form);
    // The capture begins while the page's context is current and ends while the form's is still on
    // top, so the closing ET and the q Q pair belong to the form.
    ASSERT_EQ(d->beginCapture(&captured), 0);
    d->pushContentContext(&form);
    // The test sets the flags itself around the capture and clears them below, after the context
    // is popped.
    d->flags |= kPdfFlagCapture | kPdfFlagForm;
    ASSERT_EQ(d->writeOperator(PL_Op_Tj), 0);
    ASSERT_EQ(d->endCapture(), 0);
    d->popContentContext();
    d->flags &= ~static_cast<uint32_t>(kPdfFlagCapture | kPdfFlagForm);

    // The form's text object ends before the closing pair; the pair gives
    // every captured stream /ImageC.
    EXPECT_EQ(captured, "\nBT Tj ET\nq Q");
    EXPECT_EQ(form.resources.procSets, uint32_t(kPdfProcText | kPdfProcImageC));
    // The q and Q added at the end balance each other, so the form is back at its single starting
    // level.
    EXPECT_EQ(form.states.size(), 1u);
    EXPECT_TRUE(d->captureStack.empty());
    // The page's text object is still open.
    ASSERT_EQ(d->writeOperator(PL_Op_Tj), 0);
    // No second BT appears: the page continues the text object it had open before the capture.
    EXPECT_EQ(d.content(), "\nBT Tj Tj");
    EXPECT_EQ(d->page.content.resources.procSets, uint32_t(kPdfProcText));
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    EXPECT_QPDF_ACCEPTS(d.close(), "captured-form");
}

// PdfTestDoc has no page, so there is no content context. The calls then return 0, push nothing on
// the capture stack and write no text.
TEST(PdfContentLayerTest, CaptureWithoutAContextDoesNothing)
{
    PdfTestDoc d;
    std::string captured;
    EXPECT_EQ(d->beginCapture(&captured), 0);
    EXPECT_TRUE(d->captureStack.empty());
    EXPECT_EQ(d->endCapture(), 0);
    EXPECT_EQ(d->writeOperator(PL_Op_m), 0);
    EXPECT_EQ(d.text(), "");
}

TEST(PdfContentLayerTest, GraphicsStateLevels)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    PdfGraphicsState* gs = d->currentGraphicsState();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->fillColor.kind, kPdfColorGray);
    EXPECT_EQ(gs->horizontalScaling, 100);
    gs->lineWidth = 3;
    ASSERT_EQ(d->saveGraphicsState(), 0);
    // The current state is asked for again, because saving added a level and gs was taken from the
    // level below. The 5 set here is dropped by the restore, which brings back the 3.
    d->currentGraphicsState()->lineWidth = 5;
    ASSERT_EQ(d->restoreGraphicsState(), 0);
    EXPECT_EQ(d->currentGraphicsState()->lineWidth, 3);
    EXPECT_EQ(d.content(), "q Q");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
}

// Unused or unknown resources must be left out of the dictionary even when the stream lists them.
// Most kinds here have an entry that is written and one that is skipped.
TEST(PdfContentLayerTest, ResourceDictionary)
{
    PdfTestDoc d;
    // Makes the hand-chosen numbers up to 26 valid object numbers before anything is written under
    // them.
    d->reserveObjectNumbers(30);
    d->fonts().fontEntries.resize(3);
    // Entry 1 stays unselected, so the stream's fonts 0, 1 and 2 come out as F0 and F2 only.
    d->fonts().fontEntries[0].selected = d->fonts().fontEntries[2].selected = true;
    d->fonts().fontRefs = {{5, 0}, {6, 0}, {7, 0}};
    d->colors().shadings.resize(2);
    d->colors().shadings[0].painted = true;
    d->colors().shadings[0].ref = {10, 0};
    d->colors().shadings[1].patternUsed = true; // used by a pattern only
    d->colors().shadings[1].ref = {11, 0};
    d->colors().patterns.resize(2);
    // Resource numbers of patterns, shadings and colour spaces start at 1 while the tables start
    // at 0, so this 1 means shadings[0], and patterns[0] is written as PAT1.
    d->colors().patterns[0].shading = 1;
    d->colors().patterns[0].used = true;
    d->colors().patterns[0].ref = {12, 0};
    PdfStreamResources r;
    r.procSets = kPdfProcPDF | kPdfProcImageI;
    r.fonts = {0, 1, 2};
    r.fontNames = {"", "", ""};
    r.images[PdfImageKey {}] = PdfXObjectUse {3, {8, 0}};
    r.forms[2] = PdfObjRef {9, 0};
    d->colors().colorSpaces.resize(4);
    d->colors().colorSpaces[3].kind = -94; // CalRGB
    d->colors().colorSpaces[3].objectNumber = 15;
    d->colors().colorSpaces[3].used = true;
    d->colors().colorSpaces[1].kind = -100; // DeviceRGB, inline
    d->colors().colorSpaces[1].used = true;
    r.colorSpaces = {2, 3, 4}; // 3: listed, never used
    // Points the default RGB space at number 4, which is colorSpaces[3], so /DefaultRGB refers to
    // the same object 15 as /CS4.
    r.defaultColorSpaces[1] = 4;
    r.extGStates.resize(1);
    r.extGStates[0].flags = 0x4; // ca
    r.extGStates[0].fillAlpha = 0.5f;
    r.extGStates[0].objectNumber = 20;
    r.patterns = {1, 2, 3, 4};
    // Numbers 3 and 4 lie beyond the two shared patterns and are found in the stream's own table.
    // Their last flag decides: 3 is written as PAT3 and 4 is skipped.
    r.ownPatterns[3] = PdfOwnPattern {{13, 0}, false, true};
    r.ownPatterns[4] = PdfOwnPattern {{14, 0}, false, false};
    // Number 1 is painted and is written. Number 2 serves a pattern only, and 9 is past the end of
    // the table, so both are left out.
    r.shadings = {1, 2, 9};

    PdfWriterState save;
    d->beginObject(1, 25, save);
    ASSERT_EQ(d->writeResourceDict(r), 0);
    ASSERT_EQ(d->endObject(save), 0);
    // Object 20, the graphics state, comes out before object 25 although 25 was begun first, so
    // the dictionary's own text is held back until its object ends.
    EXPECT_EQ(d.text(),
        "20 0 obj\n<</Type /ExtGState\n/ca 0.5\n>>\nendobj\n"
        "25 0 obj\n<</Font <<\n/F0 5 0 R/F2 7 0 R>>\n/ProcSet [/PDF/ImageI]\n"
        "/XObject <<\n/I3  8 0 R/Fm2  9 0 R>>\n/ColorSpace <<\n/CS2 [ /DeviceRGB ]\n/CS4 15 0 R\n/DefaultRGB 15 0 R\n>>\n"
        "/ExtGState << /GS1 20 0 R>>\n/Pattern <<\n/PAT1 12 0 R/PAT3 13 0 R>>\n"
        "/Shading <<\n/SH1 10 0 R>>\n>>\nendobj\n");

    // Empties the collected text, so the next comparison sees object 26 alone.
    d.take();
    d->beginObject(1, 26, save);
    ASSERT_EQ(d->writeResourceDict(PdfStreamResources {}), 0);
    ASSERT_EQ(d->endObject(save), 0);
    EXPECT_EQ(d.text(), "26 0 obj\n<<>>\nendobj\n");
}

} // namespace
