/*
 * Writes small documents with link and pop-up annotations and compares the dictionaries in the
 * finished file with the expected text, character by character. An AnnotDoc holds the document:
 * pl_Annot_Bgn begins an entry and makes it the current one, the setters fill that entry, and
 * pl_Annot_End leaves it. The order of calls therefore decides which annotation a setter reaches,
 * and some mistakes only show when the page is closed. After the document is closed the tests read
 * the objects back, in the order of their numbers, and most of them also hand the file to qpdf.
 */
#include "PdfAnnotTestDoc.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// In the Protocol test this text belongs to error 3331, a call at the wrong moment, and the next
// one to error 3314, a bad parameter.
const char16_t* const kOutOfOrder = u"Annotation function call is out of order.";
const char16_t* const kLinkText = u"Invalid Annotation Parameter Error\nParameter type is : LinkStr";

const unsigned char* utf8(const char* text)
{
    // Only the pointer type changes, nothing is converted: the bytes must already be UTF-8, and
    // the result lives as long as the text passed in.
    return reinterpret_cast<const unsigned char*>(text);
}

// A rectangle with no visible border, as links are drawn.
PL_CommDataTD linkData(float x1, float y1, float x2, float y2)
{
    // Zeroing the structure leaves the border width at 0, which is written as /Border [0 0 0].
    PL_CommDataTD data {};
    data.flags = 2;
    data.x1 = x1;
    data.y1 = y1;
    data.x2 = x2;
    data.y2 = y2;
    return data;
}

// The numbers a page's /Annots array lists, as text ("5 0 R 6 0 R").
std::string annotsOf(const AnnotDoc& d, int page)
{
    // Counts page objects in the order of their numbers, starting at 1.
    int seen = 0;
    for (int32_t n = 1; n < d.doc->xrefCount(); ++n) {
        const std::string text = d.object(n);
        // The counter only moves for page objects, because the first condition ends the test for
        // others. For page 2 the first page object makes it 1 and is skipped, and the second makes
        // it 2 and is used. The blank after /Page keeps /Pages nodes out.
        if (text.rfind("<</Type /Page ", 0) != 0 || ++seen != page)
            continue;
        // Finds only an array written inside the page object. If /Annots refers to an array object
        // instead, the answer is an empty text.
        const size_t at = text.find("/Annots [");
        if (at == std::string::npos)
            return "";
        const size_t end = text.find(']', at);
        // The key with its bracket is nine characters long and one blank follows, hence 10. The
        // text ends just before the closing bracket.
        return text.substr(at + 10, end - at - 10);
    }
    // Contains no reference, so a caller that counts " R" gets 0, and the text shows up in its
    // failure message.
    return "(no page)";
}

// Link kinds 2 to 10: the dictionary after the common entries.
TEST(PdfLinkAnnotsTest, LinkKinds)
{
    struct Case {
        const char* what;
        // The second argument is the handle of an action made before the page; only the last case
        // uses it.
        std::function<PL_ERROR(C_Pdf*, unsigned int)> set;
        const char* action; // what follows "/Border [0 0 0]"
    };
    const Case cases[] = {
        {"2 no target", [](C_Pdf* d, unsigned int) { return pl_Annot_SetLocalLink(d, nullptr, nullptr); }, ">>"},
        {"3 named destination", [](C_Pdf* d, unsigned int) { return pl_Annot_SetLocalLink(d, utf8("sec 1"), nullptr); },
            "/A << /S /GoTo /D (sec 1) >> >>"},
        {"4 explicit destination",
            [](C_Pdf* d, unsigned int) {
                // Kind 3 comes out as /FitH with the first number, 700, as its position. The page,
                // 2, becomes an object reference although that page is only created after the
                // links.
                PL_DestTD dest {3, {700, 0, 0, 0}, 2};
                return pl_Annot_SetLocalLink(d, utf8(""), &dest);
            },
            "/A << /S /GoTo /D [ @ 0 R /FitH 700 ] >> >>"},
        {"5 empty file with a destination",
            [](C_Pdf* d, unsigned int) {
                // The call answers 0, yet the link gets no action at all: the destination is
                // dropped without an error.
                PL_DestTD dest {2, {0, 0, 0, 0}, 4};
                return pl_Annot_SetRemoteLink(d, u"", nullptr, &dest, PL_NewWindow_Yes);
            },
            ">>"},
        {"6 remote name, new window 3",
            [](C_Pdf* d, unsigned int) {
                // The value 3 is written as /NewWindow true for a remote link, whereas the launch
                // case with the same value expects no such entry.
                return pl_Annot_SetRemoteLink(d, u"b.pdf", utf8("chap"), nullptr, PL_NewWindowE(3));
            },
            "/A << /S /GoToR /NewWindow true /F @ 0 R /D (chap) >> >>"},
        {"7 remote page 3",
            [](C_Pdf* d, unsigned int) {
                // Page 3 appears as 2 in the file. A destination in another document has no object
                // to refer to and numbers its pages from zero.
                PL_DestTD dest {2, {0, 0, 0, 0}, 3};
                return pl_Annot_SetRemoteLink(d, u"dir\\c.pdf", nullptr, &dest, PL_NewWindow_No);
            },
            "/A << /S /GoToR /NewWindow false /F @ 0 R /D [ 2 /Fit ] >> >>"},
        {"8 launch, new window 3",
            [](C_Pdf* d, unsigned int) { return pl_Annot_SetLinkOther(d, u"run.sh", PL_Link_Launch, PL_NewWindowE(3)); },
            "/A << /S /Launch /F @ 0 R >> >>"},
        {"8 launch in a new window",
            [](C_Pdf* d, unsigned int) { return pl_Annot_SetLinkOther(d, u"run.sh", PL_Link_Launch, PL_NewWindow_Yes); },
            "/A << /S /Launch /NewWindow true /F @ 0 R >> >>"},
        {"9 URI",
            [](C_Pdf* d, unsigned int) {
                // The last character, U+00E4, is C3 A4 in UTF-8, which the string writes as the
                // octal escapes 303 and 244. The new-window value leaves no trace in a URI action.
                return pl_Annot_SetLinkOther(d, u"http://x.example/\u00E4", PL_Link_Uri, PL_NewWindow_Yes);
            },
            "/A << /S /URI /URI (http://x.example/\\303\\244) >> >>"},
        {"10 action by handle", [](C_Pdf* d, unsigned int h) { return pl_Annot_SetLinkByActHandle(d, h); },
            "/A @ 0 R >>"},
    };
    AnnotDoc d;
    unsigned int action = 0;
    ASSERT_EQ(pl_Action_CreateNamed(d.doc, PL_ActionNamedTD {u"LastPage"}, action), 0);
    d.page();
    for (const Case& c : cases) {
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0) << c.what;
        PL_CommDataTD data = linkData(10, 20, 110, 40.5f);
        EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0) << c.what;
        EXPECT_EQ(c.set(d.doc, action), 0) << c.what << " " << annotMessage(d.doc);
        pl_Annot_End(d.doc);
    }
    d.closePage();
    // A second page has to exist because the explicit destination on the first one points to it.
    d.page();
    d.closePage();
    d.close();
    const std::vector<std::string> found = d.annotations();
    // The comparison pairs the annotations with the cases by index, so a differing count must end
    // the test here.
    ASSERT_EQ(found.size(), std::size(cases));
    const std::string head = "<< /Type /Annot /Subtype /Link /Rect [ 10 20 110 40.5 ] /M (D) /Border [0 0 0] ";
    for (size_t i = 0; i < found.size(); ++i) {
        // "@" stands for an object number the case does not fix.
        std::string expected = head + cases[i].action;
        std::string actual = found[i];
        // The placeholder stands where the number begins in the actual text, provided everything
        // before it agrees. With 12 0 R in the file, the characters up to the blank become the
        // placeholder, and both texts are aligned again for the next one. A difference further
        // left just leaves the texts unequal.
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + 1)) {
            const size_t end = actual.find(' ', at);
            ASSERT_NE(end, std::string::npos) << cases[i].what;
            actual.replace(at, end - at, "@");
        }
        EXPECT_EQ(actual, expected) << cases[i].what;
    }
    // The file specifications, with "/" for "\".
    EXPECT_NE(d.pdf.find("/Type /Filespec \n/F (dir/c.pdf)"), std::string::npos);
    // Four come from the two remote links that have an action and the two launch links. The URI
    // link and the dropped destination need none.
    EXPECT_EQ(occurrences(d.pdf, "/Type /Filespec"), 4u);
    EXPECT_NE(d.pdf.find("/S /Named /N /LastPage"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(d.pdf, "link-kinds");
}

// Named links meet in any order: sources before their target are written
// when it comes, two sources of one name each keep their rectangle, a
// name never defined goes to its own page, and a target may be an action.
TEST(PdfLinkAnnotsTest, NamedLinks)
{
    AnnotDoc d;
    unsigned int action = 0;
    ASSERT_EQ(pl_Action_CreateUri(d.doc, PL_ActionUriTD {u"http://x/", false}, action), 0);
    // A failed ASSERT in here leaves only the lambda, not the test, which then goes on with the
    // next call.
    const auto source = [&](const char16_t* name, float y) {
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
        PL_CommDataTD data = linkData(0, y, 50, y + 10);
        EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
        EXPECT_EQ(pl_Annot_SetLinkSrc(d.doc, name), 0);
        pl_Annot_End(d.doc);
    };
    d.page();
    source(u"t", 100);
    source(u"t", 200);
    // No target of this name follows, so the link can only be settled when the document is closed.
    source(u"never", 300);
    source(u"act", 400);
    d.closePage();
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
    // The page number 0 means the page on which the target is defined, here the second one.
    PL_AtLinkDestTD target {u"t", PL_DestTD {2, {0, 0, 0, 0}, 0}};
    EXPECT_EQ(pl_Annot_SetLinkDest(d.doc, &target), 0);
    pl_Annot_End(d.doc);
    source(u"t", 500);
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
    // Binds the name to an action instead of a place, so its sources refer to the action's object.
    EXPECT_EQ(pl_Annot_SetLinkDestByActHandle(d.doc, PL_AtLinkDestActionTD {u"act", action}), 0);
    pl_Annot_End(d.doc);
    source(u"act", 600);
    d.closePage();
    d.close();

    // objectNumberFor counts pages from zero. The numbers are looked up rather than written down,
    // so a change in object numbering does not break the test.
    const int32_t page1 = d.doc->objectNumberFor(0), page2 = d.doc->objectNumberFor(1);
    const int32_t act = d.doc->actionTree->root(action)->objectNumber;
    const auto expected = [&](float y, const std::string& action) {
        char rect[64];
        // %g drops trailing zeros, so y = 100 gives [ 0 100 50 110 ], the form in which the file
        // has it.
        std::snprintf(rect, sizeof rect, "[ 0 %g 50 %g ]", y, y + 10);
        return std::string("<< /Type /Annot /Subtype /Link /Rect ") + rect + " /M (D) /Border [0 0 0] " + action + " >>";
    };
    const std::string toPage2 = "/A << /S /GoTo /D [ " + std::to_string(page2) + " 0 R /Fit ] >>";
    const std::string toAction = "/A " + std::to_string(act) + " 0 R";
    // By object number, that is in the order the sources were met.
    const std::vector<std::string> found = d.annotations();
    // The sources at 100, 200 and 500 share one target and those at 400 and 600 share the action.
    // The one at 300 falls back to its own page, with three nulls that leave the reader's position
    // and zoom as they are.
    const std::vector<std::string> wanted {expected(100, toPage2), expected(200, toPage2),
        expected(300, "/A << /S /GoTo /D [ " + std::to_string(page1) + " 0 R /XYZ null null null ] >>"),
        expected(400, toAction), expected(500, toPage2), expected(600, toAction)};
    EXPECT_EQ(found, wanted);
    // Page 1 lists its four sources although two were written later; the
    // target definitions list nothing.
    EXPECT_EQ(occurrences(annotsOf(d, 1), " R"), 4u) << annotsOf(d, 1);
    EXPECT_EQ(occurrences(annotsOf(d, 2), " R"), 2u) << annotsOf(d, 2);
    EXPECT_QPDF_ACCEPTS(d.pdf, "named-links");
}

// The order of the calls: what a call needs, and the entry each setter
// fills.
TEST(PdfLinkAnnotsTest, Protocol)
{
    AnnotDoc d;
    struct Case {
        const char* what;
        std::function<PL_ERROR(C_Pdf*)> call;
        PL_ERROR code;
        const char16_t* message;
    };
    // These run with no page open. Page number 0 asks for the open page and is answered with 3314,
    // while page 3, which was not kept open, is answered with 3331.
    const Case closed[] = {
        {"no page open", [](C_Pdf* doc) { return pl_Annot_Bgn(doc, PL_Annot_Link, 0, 0); }, 3314, kLinkText},
        {"page not kept", [](C_Pdf* doc) { return pl_Annot_Bgn(doc, PL_Annot_Link, 3, 0); }, 3331, kOutOfOrder},
        {"setter without an entry", [](C_Pdf* doc) { return pl_Annot_SetLocalLink(doc, nullptr, nullptr); }, 3331,
            kOutOfOrder},
        {"type out of range", [](C_Pdf* doc) { return pl_Annot_Bgn(doc, PL_AnnotTypeE(19), 0, 0); }, 3314,
            u"Invalid Annotation Parameter Error\nParameter type is : AnnotType"},
    };
    for (const Case& c : closed) {
        EXPECT_EQ(c.call(d.doc), c.code) << c.what;
        // The message is read directly after the call it belongs to, before another call can
        // replace it.
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
    }
    d.page();
    // A page just opened has no entry yet, even after one on the page before.
    PL_CommDataTD data = linkData(1, 2, 3, 4);
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 3331);
    // Two entries are begun with no pl_Annot_End between them. The first stays on the page
    // unfinished, which is what makes the page close fail later on.
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Popup, 0, 0), 0);
    // The pop-up is the current entry: a link setter does not fit it.
    EXPECT_EQ(pl_Annot_SetLocalLink(d.doc, utf8("x"), nullptr), 3331);
    PL_AtPopUpTD popup {0, 0, 10, 10, true};
    PL_PopUpContentTD text {u"kept, not written"};
    EXPECT_EQ(pl_Annot_SetPopUp(d.doc, &popup, &text), 0);
    data = linkData(5, 6, 7, 8);
    // Unlike the link setter, the common data fits any kind of entry, so it is accepted for the
    // pop-up.
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
    pl_Annot_End(d.doc);
    // The first entry, a link without target, fails the page close.
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 3314);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
        u"Invalid Annotation Parameter Error\nParameter type is : LinkType");
}

// A page closed with its array kept open takes annotations later; they are
// written at close before the array that lists them. Setters after
// pl_Annot_End go back to the open page's entry.
TEST(PdfLinkAnnotsTest, KeptOpenPagesAndTheCurrentEntry)
{
    AnnotDoc d;
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
    PL_CommDataTD data = linkData(1, 1, 2, 2);
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
    EXPECT_EQ(pl_Annot_SetLocalLink(d.doc, utf8("first"), nullptr), 0);
    // Passing true keeps the page's annotation array open, which allows the later pl_Annot_Bgn
    // with page number 1.
    d.closePage(true);
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
    // Makes a late entry for page 1 the current one while the entry on page 2 still has no target.
    // The two setters that follow must reach only the late one.
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 1, 0), 0);
    data = linkData(10, 10, 20, 20);
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
    EXPECT_EQ(pl_Annot_SetLinkOther(d.doc, u"http://late/", PL_Link_Uri, PL_NewWindow_Default), 0);
    pl_Annot_End(d.doc);
    // Back on the open page's entry.
    EXPECT_EQ(pl_Annot_SetLocalLink(d.doc, utf8("second"), nullptr), 0);
    d.closePage();
    d.close();
    const std::vector<std::string> found = d.annotations();
    ASSERT_EQ(found.size(), 3u);
    // The late link comes last although it was filled before the second: it gets its object only
    // when the document is closed.
    EXPECT_NE(found[0].find("(first)"), std::string::npos);
    EXPECT_NE(found[1].find("(second)"), std::string::npos);
    EXPECT_NE(found[2].find("(http://late/)"), std::string::npos);
    // Page 1's /Annots is an array object listing both of its links.
    const size_t at = d.pdf.find("/Annots ");
    ASSERT_NE(at, std::string::npos);
    // stoi stops at the first blank, so a reference such as 12 0 R gives 12. It would throw if the
    // array were written in place.
    const int32_t array = std::stoi(d.pdf.substr(at + 8));
    EXPECT_EQ(occurrences(d.object(array), " R"), 2u) << d.object(array);
    // The leading line break keeps object 12 from being found inside 112.
    EXPECT_LT(d.pdf.find("(http://late/)"), d.pdf.find("\n" + std::to_string(array) + " 0 obj"));
    EXPECT_QPDF_ACCEPTS(d.pdf, "kept-open-annots");
}

// The entries every annotation starts with.
TEST(PdfLinkAnnotsTest, CommonEntries)
{
    const float dashes[] = {3, 2};
    struct Case {
        const char* what;
        PL_Version version;
        bool setData;
        PL_CommDataTD data;
        const char* expected;
    };
    PL_CommDataTD dashed = linkData(0, 0, 10, 10);
    dashed.borderStyle = 1;
    dashed.borderWidth = 1;
    dashed.dashCount = 2;
    // Only the pointer is stored, so the array must live until the last case has been written.
    dashed.dashes = dashes;
    PL_CommDataTD full = linkData(0, 0, 10, 10);
    full.flags = 3;
    full.color[0] = 1;
    // The middle component keeps its zero, which gives /C [ 1 0 0.5 ].
    full.color[2] = 0.5f;
    full.borderWidth = 2;
    full.borderStyle = 4;
    full.contents = u"note";
    full.annotFlags = 4;
    full.highlight = 2;
    PL_CommDataTD plain {};
    plain.x2 = 5;
    plain.y2 = 5;
    plain.contents = u"gone in 1.3";
    // The border tells two kinds of default apart: without any common data the width is 1, while
    // data that leaves the width at zero gives 0. The comparison is exact, so the different blanks
    // in the /Border entries matter too.
    const Case cases[] = {
        {"width 1 with dashes", PL_PDF14, true, dashed,
            "/Rect [ 0 0 10 10 ] /M (D) /BS << /Type /Border /S /D /W 1 /D [ 3 2 ] >> /Border[ 0 0 1 ]"},
        {"no common data", PL_PDF14, false, {}, "/Rect [ 0 0 0 0 ] /M () /Border[ 0 0 1 ]"},
        {"width 0", PL_PDF14, true, linkData(0, 0, 10, 10), "/Rect [ 0 0 10 10 ] /M (D) /Border [0 0 0]"},
        {"every entry", PL_PDF14, true, full,
            "/Rect [ 0 0 10 10 ] /C [ 1 0 0.5 ] /Contents (note) /M (D) /F 4 /H /O /BS << /Type /Border /S /U /W 2 >> "
            "/Border [0 0 2]"},
        {"no border given: width 0; PDF 1.3: no contents", PL_PDF13, true, plain,
            "/Rect [ 0 0 5 5 ] /M (D) /Border [0 0 0]"},
    };
    for (const Case& c : cases) {
        AnnotDoc d(c.version);
        d.page();
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, 0), 0);
        // The setter takes a pointer to data that is not const, so each case works on a copy.
        PL_CommDataTD data = c.data;
        if (c.setData) {
            EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0) << c.what;
        }
        // A link without a target adds nothing after the common entries, so the whole dictionary
        // can be compared.
        EXPECT_EQ(pl_Annot_SetLocalLink(d.doc, nullptr, nullptr), 0);
        pl_Annot_End(d.doc);
        d.closePage();
        d.close();
        const std::vector<std::string> found = d.annotations();
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0], std::string("<< /Type /Annot /Subtype /Link ") + c.expected + " >>") << c.what;
        EXPECT_QPDF_ACCEPTS(d.pdf, "annot-common");
    }
}

// Pop-ups: a Popup annotation; and the pop-up of a markup annotation,
// which an all-zero rectangle leaves out and which repeats its parent's
// flags and points back to it.
TEST(PdfLinkAnnotsTest, Popups)
{
    AnnotDoc d(PL_PDF15);
    d.page();
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Popup, 0, 0), 0);
    // This rectangle does not reach the file. The one expected below comes from the common data,
    // and only the open flag is taken from here.
    PL_AtPopUpTD popup {1, 2, 3, 4, true};
    EXPECT_EQ(pl_Annot_SetPopUp(d.doc, &popup, nullptr), 0);
    PL_CommDataTD data = linkData(100, 100, 200, 150);
    data.annotFlags = 4;
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
    pl_Annot_End(d.doc);
    // A caret needs PDF 1.5: here it is begun and written after the pop-up.
    EXPECT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Caret, 0, 0), 0);
    pl_Annot_End(d.doc);

    // Markup entries written straight into an object of their own.
    const auto markupObject = [&](float x2, uint32_t flags) {
        PdfAnnotEntry entry;
        entry.type = 1;
        entry.common.flags = flags;
        entry.common.date = "D:1";
        entry.markup.hasPopup = 1;
        // Only x2 varies. With 0 the rectangle is all zero and no pop-up is made; with 30 it
        // becomes [ 0 0 30 0 ], which counts although it has no height.
        entry.markup.popupRect = PF_RectangleTD {2, 0, 0, x2, 0};
        entry.markup.title = u"T";
        entry.markup.subject = u"S";
        entry.markup.flags = 1;
        entry.markup.opacity = 0.5f;
        const int32_t number = d.doc->newObjectNumber();
        PdfWriterState save;
        d.doc->beginObject(1211, number, save);
        EXPECT_EQ(d.doc->writeToken("<<"), 0);
        EXPECT_EQ(d.doc->writeMarkupEntries(entry), 0);
        EXPECT_EQ(d.doc->writeToken(">>", 'r'), 0);
        EXPECT_EQ(d.doc->endObject(save), 0);
        // The entry ends with the lambda, so its references are copied out; they name the pop-up
        // object that was created along the way.
        return std::make_pair(number, entry.refs);
    };
    const auto zero = markupObject(0, 4);
    const auto shown = markupObject(30, 6);
    d.closePage();
    d.close();
    EXPECT_EQ(d.object(zero.first), "<< /T (T) /Subj (S) /CA 0.5 /CreationDate (D) >>");
    EXPECT_TRUE(zero.second.empty());
    ASSERT_EQ(shown.second.size(), 1u);
    const int32_t pop = shown.second[0].number;
    EXPECT_EQ(d.object(shown.first), "<< /T (T) /Subj (S) /CA 0.5 /CreationDate (D) /Popup "
            + std::to_string(pop) + " 0 R >>");
    EXPECT_EQ(d.object(pop), "<< /Type /Annot /Subtype /Popup /Rect [ 0 0 30 0 ] /Parent "
            + std::to_string(shown.first) + " 0 R /F 6 >>");
    const std::vector<std::string> found = d.annotations();
    // Other annotations may follow the pop-up, so only a minimum is required and just the first is
    // compared.
    ASSERT_GE(found.size(), 1u);
    EXPECT_EQ(found[0], "<< /Type /Annot /Subtype /Popup /Rect [ 100 100 200 150 ] /M (D) /F 4 /Border [0 0 0] "
                        "/Open true >>");
    EXPECT_QPDF_ACCEPTS(d.pdf, "popups");
}

} // namespace
