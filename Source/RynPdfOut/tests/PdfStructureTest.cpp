/*
 * Draws small tagged documents into memory and checks the structure tree, the marked content and
 * the attribute sets by reading the written objects back as text. StructTaggedDoc holds one
 * document: pages are drawn first, close() then stores the finished bytes, and its lookups search
 * those bytes by object number, so they are of use only after close(). Page content is instead
 * taken from the document's pending objects while the page is still open. Elements are begun and
 * ended through handles, and the tests tie these to MCIDs, element objects and parent tree
 * entries.
 */
#include "C_Pdf.h"
#include "PdfFileStructure.h"
#include "PdfFontDoc.h"
#include "PdfStructure.h"

#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>

#include <QpdfCheck.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text with blanks and line ends squeezed to one blank and none inside
// the brackets of arrays.
std::string structSqueezed(const std::string& text)
{
    // Blanks are squeezed first so that at most one is left beside a bracket for the next two
    // steps to remove: "[ 0" and "1 ]" on two lines become "[0 1]".
    std::string out = std::regex_replace(text, std::regex("[ \\r\\n]+"), " ");
    out = std::regex_replace(out, std::regex("\\[ "), "[");
    return std::regex_replace(out, std::regex(" \\]"), "]");
}

// A tagged document written to memory, with the text of its objects.
struct StructTaggedDoc {
    // Set by pl_Initial and released by pl_Finish in the destructor; the lookups also need it for
    // the number of objects.
    C_Pdf* doc = nullptr;
    std::ostringstream out;
    std::string pdf;

    explicit StructTaggedDoc(bool tagged = true, PL_Version version = PL_PDF15)
    {
        pl_Initial(&doc, 2);
        // Version and tagging mode are chosen before the document is opened.
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
        pl_SetTaggedPdfMode(doc, tagged);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 600, 800), 0);
    }
    // The body runs before the members are destroyed, so the stream still exists while pl_Finish
    // works on the document.
    ~StructTaggedDoc() { pl_Finish(&doc); }

    void page() { EXPECT_EQ(pl_CreatePage(doc), 0); }
    void closePage() { EXPECT_EQ(pl_ClosePage(doc, false, false), 0); }
    // Returns the member itself, so the reference is good only as long as this object lives.
    const std::string& close()
    {
        EXPECT_EQ(pl_ClosePdf(doc), 0);
        pdf = out.str();
        return pdf;
    }
    // The body of object n, blanks and line ends squeezed to one blank.
    std::string object(int32_t n) const
    {
        // The line break in front keeps object 1 from being found inside "11 0 obj".
        const std::string head = "\n" + std::to_string(n) + " 0 obj";
        size_t at = pdf.find(head);
        // A readable text instead of a failure: the caller's search then fails and prints it.
        if (at == std::string::npos)
            return "(no object " + std::to_string(n) + ")";
        at += head.size();
        std::string body = pdf.substr(at, pdf.find("endobj", at) - at);
        body = structSqueezed(body);
        while (!body.empty() && body.front() == ' ')
            body.erase(0, 1);
        while (!body.empty() && body.back() == ' ')
            body.pop_back();
        return body;
    }
    // The first object whose body contains what; empty when none does.
    std::string objectWith(const std::string& what) const
    {
        // xrefCount() is one past the last number, and the search starts at 1 because object 0 of
        // a PDF is never in use.
        for (int32_t n = 1; n < doc->xrefCount(); ++n) {
            const std::string body = object(n);
            if (body.find(what) != std::string::npos)
                return body;
        }
        return {};
    }
    // The object a key of a body refers to ("/K 7 0 R" -> object 7).
    std::string follow(const std::string& body, const std::string& key) const
    {
        std::smatch m;
        // Matches only a direct reference right after the key: "/K 7 0 R" is followed, "/K [7 0
        // R]" is not. The key goes into the pattern as it is, so it must hold no characters
        // special to a regular expression.
        if (!std::regex_search(body, m, std::regex(key + " (\\d+) 0 R")))
            return "(no " + key + ")";
        return object(std::stoi(m[1]));
    }
    // The number of the structure element whose /S is role (the first).
    int32_t elementNumber(const std::string& role) const
    {
        for (int32_t n = 1; n < doc->xrefCount(); ++n) {
            const std::string body = object(n);
            // The blank after the role keeps "P" from matching "Part". The match also relies on
            // /Type and /S being written side by side in this order.
            if (body.find("/Type /StructElem /S /" + role + " ") != std::string::npos)
                return n;
        }
        // 0 stands for no such element, as object numbers start at 1.
        return 0;
    }
};

// A parent of 0 names no element: the new one then goes under the element open at the time, or to
// the top level when there is none. Grouping elements pass false for content, as they hold other
// elements and no marks of their own on the page.
PL_MK_StdElemTD structElement(int32_t type, bool content = true, unsigned parent = 0)
{
    PL_MK_StdElemTD e {};
    e.type = type;
    e.parent = parent;
    e.content = content;
    return e;
}

const PL_MK_SAHandleArrayTD kStructNoAttributes {nullptr, 0};

unsigned structBegin(C_Pdf* doc, const PL_MK_StdElemTD& e, const PL_MK_SAHandleArrayTD& a = kStructNoAttributes)
{
    unsigned handle = 0;
    // Only records a failure, so after a failed begin the test goes on with whatever the handle
    // holds.
    EXPECT_EQ(pl_BgnMKContent(doc, e, a, handle), 0);
    return handle;
}

std::string structMessage(C_Pdf* doc)
{
    // Stays empty when the library reports no message; otherwise the UTF-16 text is converted so
    // that gtest can print it.
    std::string text;
    if (const char16_t* m = pl_GetErrorMessage(doc))
        icu::UnicodeString(m).toUTF8String(text);
    return text;
}

size_t structOccurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void structExpectQpdfClean(const std::string& pdf, const std::string& name)
{
    const QpdfCheckResult q = qpdfCheck(pdf, name);
    // Without qpdf the check passes silently, unlike the pixel tests, which are skipped.
    if (q.available) {
        EXPECT_EQ(q.exitCode, 0) << q.output;
    }
}

std::string structRef(int32_t n)
{
    return std::to_string(n) + " 0 R";
}

// The root's kid is the Document element when the structure starts with
// one; otherwise a Document wrapper holds the top-level elements.
TEST(PdfStructureTest, DocumentElementOrWrapper)
{
    const struct {
        int32_t first;
        const char* rootKid; // /S of the root's kid
        bool wrapper;
    } cases[] = {
        {PL_MK_Document, "Document", false},
        {PL_MK_Part, "Document", true},
        {PL_MK_P, "Document", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        StructTaggedDoc d;
        d.page();
        // The outer element has no content of its own; the paragraph inside it carries the marked
        // content.
        const unsigned top = structBegin(d.doc, structElement(c.first, false));
        const unsigned p = structBegin(d.doc, structElement(PL_MK_P, true, top));
        EXPECT_EQ(pl_EndMKContent(d.doc, p), 0);
        EXPECT_EQ(pl_EndMKContent(d.doc, top), 0);
        d.closePage();
        d.close();
        const std::string root = d.objectWith("/Type /StructTreeRoot");
        const std::string kid = d.follow(root, "/K");
        EXPECT_NE(kid.find("/S /Document"), std::string::npos) << kid;
        // In the third case both the outer and the inner element are paragraphs. The first match
        // is wanted, which relies on the outer one having the lower object number.
        const int32_t firstNumber = c.first == PL_MK_Document ? d.elementNumber("Document")
            : c.first == PL_MK_Part                          ? d.elementNumber("Part")
                                                              : d.elementNumber("P");
        if (c.wrapper) {
            // The wrapper is no StructElem of the caller's and lists the
            // top-level element; the element names it as parent.
            EXPECT_EQ(kid.find("/Type /StructElem"), std::string::npos) << kid;
            // The wrapper puts even a single kid in brackets, unlike an element's own /K.
            EXPECT_NE(kid.find("/K [" + structRef(firstNumber) + "]"), std::string::npos) << kid;
            std::smatch m;
            // objectWith() returns a body without its number, so the number of the root is taken
            // from the catalog's reference to it.
            const std::string catalog = d.objectWith("/Type /Catalog");
            ASSERT_TRUE(std::regex_search(catalog, m, std::regex("/StructTreeRoot (\\d+) 0 R")));
            EXPECT_NE(kid.find("/P " + structRef(std::stoi(m[1])) + " /S /Document"), std::string::npos) << kid;
        } else {
            EXPECT_NE(kid.find("/Type /StructElem"), std::string::npos) << kid;
        }
        const std::string first = d.object(firstNumber);
        // Going up from the first element must lead to the wrapper, or straight to the root when
        // the element is the Document itself.
        EXPECT_EQ(d.follow(first, "/P").find(c.wrapper ? "/S /Document" : "/Type /StructTreeRoot") != std::string::npos,
            true)
            << first;
        structExpectQpdfClean(d.pdf, "structure-root-" + std::to_string(c.first));
    }
}

// The element dictionary: a single kid without brackets, the role map for
// a custom type, the default language and the texts.
TEST(PdfStructureTest, ElementEntriesAndRoleMap)
{
    StructTaggedDoc d;
    d.page();
    const unsigned doc = structBegin(d.doc, structElement(PL_MK_Document, false));
    PL_MK_StdElemTD para = structElement(PL_MK_P);
    // The custom name is written as the element's /S, and the role map ties it back to the
    // standard type P.
    para.customType = "Para";
    para.title = u"T1";
    para.alt = u"Zwei W\u00F6rter";
    // These characters do not fit the one-byte text encoding, so the string must come out as
    // UTF-16 starting with the bytes FE FF.
    para.actualText = u"\u65E5\u672C";
    para.expansion = u"E";
    const unsigned p = structBegin(d.doc, para, kStructNoAttributes);
    EXPECT_EQ(pl_EndMKContent(d.doc, p), 0);
    PL_MK_StdElemTD german = structElement(PL_MK_P);
    german.customType = "Para"; // the first mapping stays
    // Overrides the default language, which the first paragraph shows as EN.
    german.lang = "de-DE";
    EXPECT_EQ(pl_EndMKContent(d.doc, structBegin(d.doc, german)), 0);
    EXPECT_EQ(pl_EndMKContent(d.doc, doc), 0);
    d.closePage();
    d.close();

    const int32_t n = d.elementNumber("Para");
    const std::string para1 = d.object(n);
    // The paragraph's only kid is its MCID 0. No parent was given, so its parent is the Document
    // that was open when it began.
    EXPECT_NE(para1.find("/K 0 /P " + structRef(d.elementNumber("Document"))), std::string::npos) << para1;
    EXPECT_NE(para1.find("/Lang (EN)"), std::string::npos) << para1;
    EXPECT_NE(para1.find("/T (T1)"), std::string::npos) << para1;
    // Stops before the umlaut, so the check does not depend on how that character is written.
    EXPECT_NE(para1.find("/Alt (Zwei W"), std::string::npos) << para1;
    EXPECT_NE(para1.find("/ActualText (\xFE\xFF"), std::string::npos) << para1;
    EXPECT_NE(para1.find("/E (E)"), std::string::npos) << para1;
    // MCIDs run on within the page, so the second paragraph has number 1.
    EXPECT_NE(d.objectWith("/Lang (de-DE)").find("/K 1"), std::string::npos);
    const std::string root = d.objectWith("/Type /StructTreeRoot");
    // Two elements use the name, but it is mapped once.
    EXPECT_EQ(d.follow(root, "/RoleMap"), "<< /Para /P >>");
    // The single page took key 0 of the parent tree, so 1 is the next free key.
    EXPECT_NE(root.find("/ParentTreeNextKey 1"), std::string::npos) << root;
    // The document's K lists both paragraphs.
    const std::string document = d.object(d.elementNumber("Document"));
    // The blank after the reference shows that another kid follows.
    EXPECT_NE(document.find("/K [" + structRef(n) + " "), std::string::npos) << document;
    // The catalog: marked, with the root and the (empty) language.
    const std::string catalog = d.objectWith("/Type /Catalog");
    EXPECT_EQ(d.follow(catalog, "/MarkInfo"), "<< /Marked true >>");
    EXPECT_NE(catalog.find("/Lang ()"), std::string::npos) << catalog;
}

// MCIDs count per page from 0; the parent tree maps each page's MCIDs to
// their elements in order (one element: the reference itself), and an
// element continued on the next page lists that content as a marked-content
// reference naming the page.
TEST(PdfStructureTest, ParentTreeAndMcidsAcrossPages)
{
    StructTaggedDoc d;
    d.page();
    const unsigned doc = structBegin(d.doc, structElement(PL_MK_Document, false));
    unsigned ps[3];
    for (unsigned& p : ps) {
        p = structBegin(d.doc, structElement(PL_MK_P, true, doc));
        EXPECT_EQ(pl_EndMKContent(d.doc, p), 0);
    }
    const unsigned continued = structBegin(d.doc, structElement(PL_MK_P, true, doc));
    // Ends the marked content on this page but leaves the element open, so that it can go on after
    // the page break.
    EXPECT_EQ(pl_EndMKContentLeaf(d.doc, continued), 0);
    // Has to be read before the page is closed: until then the content sits among the pending
    // objects under the page's contents number.
    const std::string page1 = [&] {
        std::string text;
        for (const PdfPendingObject& pending : d.doc->fileStructure().pendingObjects)
            if (pending.number == d.doc->page.contentsNumber)
                text = pending.text;
        return text;
    }();
    d.closePage();
    d.page();
    // Opens new marked content for the same element on the new page; pl_EndMKContent then ends the
    // element for good.
    EXPECT_EQ(pl_BgnMKContentLeaf(d.doc, continued), 0);
    EXPECT_EQ(pl_EndMKContent(d.doc, continued), 0);
    EXPECT_EQ(pl_EndMKContent(d.doc, doc), 0);
    d.closePage();
    d.close();

    for (int m = 0; m < 4; ++m)
        EXPECT_NE(page1.find("/P << /MCID " + std::to_string(m) + " >> BDC"), std::string::npos) << page1;
    EXPECT_EQ(structOccurrences(page1, "BDC"), 4u);
    EXPECT_EQ(structOccurrences(page1, "EMC"), 4u);
    // Page 2 starts at MCID 0 again.
    const std::string continuedObject = d.objectWith("/K [3 << /Type /MCR");
    ASSERT_FALSE(continuedObject.empty());
    EXPECT_NE(continuedObject.find("/MCID 0 >>"), std::string::npos) << continuedObject;

    const std::string root = d.objectWith("/Type /StructTreeRoot");
    const std::string tree = d.follow(root, "/ParentTree");
    std::smatch m;
    // Keys 0 and 1 belong to the two pages. What they point to differs and is checked next.
    ASSERT_TRUE(std::regex_search(tree, m, std::regex("/Nums \\[ ?0 (\\d+) 0 R 1 (\\d+) 0 R ?\\]"))) << tree;
    // Page 1: an array object of the four elements in MCID order; page 2:
    // the continued element's own reference.
    const int32_t p1 = d.elementNumber("P");
    const std::string first = d.object(std::stoi(m[1]));
    // Relies on the four paragraphs having been given consecutive object numbers in the order they
    // were begun.
    EXPECT_EQ(first, "[" + structRef(p1) + " " + structRef(p1 + 1) + " " + structRef(p1 + 2) + " " + structRef(p1 + 3) + "]");
    EXPECT_EQ(std::stoi(m[2]), p1 + 3);
    // Two pages used keys 0 and 1, so the next free key is 2.
    EXPECT_NE(root.find("/ParentTreeNextKey 2"), std::string::npos);
    EXPECT_NE(d.objectWith("/StructParents 0").find("/Tabs /S"), std::string::npos);
    EXPECT_FALSE(d.objectWith("/StructParents 1").empty());
    structExpectQpdfClean(d.pdf, "structure-two-pages");
}

// Failures: the code, its message, and a structure left as it was.
// Glyphs whose text their codes cannot carry get a span with the text
// inside the marked content of their element, and none inside a
// replacement-text span, whose text stands for them already.
TEST(PdfStructureTest, GlyphSpansNestInTheStructureOrGiveWayToItsReplacementText)
{
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "in a replacement-text span" : "in a paragraph");
        StructTaggedDoc d;
        d.page();
        PL_FontTD font = fontRequest(u"DejaVu Sans");
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        const unsigned paragraph = structBegin(d.doc, structElement(PL_MK_P));
        // Stays 0 and unused in the plain paragraph case.
        unsigned span = 0;
        if (replaced) {
            PL_MK_StdElemTD e = structElement(PL_MK_Aspan);
            // An e followed by a combining accent, so the span's own text differs from the single
            // character drawn and the two can be told apart.
            e.actualText = u"e\u0301";
            span = structBegin(d.doc, e);
        }
        // One character drawn by two glyphs.
        const PL_GlyphTD glyphs[2] = { { 72, 615 }, { 100, 0 } };
        const PL_StrPairTD pair { 0, 0 };
        pl_TextTo(d.doc, 10, 700);
        ASSERT_EQ(pl_ShowTextGI(d.doc, u"\u00e9", PL_GStrTD { 2, glyphs }, PL_StrMapTD { 1, &pair }), 0);
        if (replaced) {
            EXPECT_EQ(pl_EndMKContent(d.doc, span), 0);
        }
        EXPECT_EQ(pl_EndMKContent(d.doc, paragraph), 0);
        std::string content;
        for (const PdfPendingObject& pending : d.doc->fileStructure().pendingObjects)
            if (pending.number == d.doc->page.contentsNumber)
                content = structSqueezed(pending.text);
        // The glyph numbers 72 and 100 are 0048 and 0064 in hexadecimal, and \351 is the octal
        // form of the e with acute accent.
        const std::string own = "/Span << /ActualText (\\351) >> BDC 10 700 Td<00480064> Tj EMC";
        EXPECT_EQ(content.find(own) != std::string::npos, !replaced) << content;
        // First and last hit being the same means one replacement text in either case: the glyphs'
        // own or that of the enclosing span. Two would make a reader give the text twice.
        EXPECT_EQ(content.find("/ActualText") == content.rfind("/ActualText"), true) << content;
        if (!replaced) {
            // The paragraph's marked content must open first, so that the glyph span lies inside
            // it.
            EXPECT_LT(content.find("/P << /MCID 0 >> BDC"), content.find(own)) << content;
        }
        d.closePage();
        EXPECT_QPDF_ACCEPTS(d.close(), "struct-glyph-spans");
    }
}

// Runs each call on a fresh document and compares the code and the message. Afterwards the page
// and the document are still closed, and an untagged file must show no trace of structure.
TEST(PdfStructureTest, StructureCallFailures)
{
    const struct {
        const char* what;
        bool tagged;
        int32_t option;
        PL_ERROR (*call)(C_Pdf*);
        PL_ERROR code;
        const char* message;
    } cases[] = {
        {"untagged begin", false, 0,
            [](C_Pdf* d) {
                unsigned h = 0;
                return pl_BgnMKContent(d, structElement(PL_MK_P), kStructNoAttributes, h);
            },
            3102, "TaggedPDF fails because of unnecessary tagged information"},
        {"untagged let pass", false, 2,
            [](C_Pdf* d) {
                unsigned h = 0;
                // With option 2 the same calls succeed in an untagged document but register
                // nothing, which the checks on elements and attributes confirm.
                PL_ERROR e = pl_BgnMKContent(d, structElement(PL_MK_P), kStructNoAttributes, h);
                PL_ListAttrTD list {4};
                return e ? e : pl_LoadListAttr(d, list, h);
            },
            0, ""},
        {"untagged attribute", false, 0,
            [](C_Pdf* d) {
                unsigned h = 0;
                return pl_LoadTblAttr(d, PL_TblAttrTD {0, 0, -1, nullptr}, h);
            },
            3102, "TaggedPDF fails because of unnecessary tagged information"},
        {"ended twice", true, 0,
            [](C_Pdf* d) {
                const unsigned h = structBegin(d, structElement(PL_MK_P));
                PL_ERROR e = pl_EndMKContent(d, h);
                // The first end has to succeed; should it fail, its own code is returned and the
                // comparison shows it.
                return e ? e : pl_EndMKContent(d, h);
            },
            3101, "TaggedPDF fails because of crossed mark content"},
        {"parent missing", true, 0,
            [](C_Pdf* d) {
                unsigned h = 0;
                // Nothing has been begun, so no element 7 exists to serve as parent.
                return pl_BgnMKContent(d, structElement(PL_MK_P, true, 7), kStructNoAttributes, h);
            },
            3103, "TaggedPDF fails because of struct element not exist"},
        {"end missing", true, 0, [](C_Pdf* d) { return pl_EndMKContent(d, 1); }, 3103,
            "TaggedPDF fails because of struct element not exist"},
        {"leaf missing", true, 0, [](C_Pdf* d) { return pl_BgnMKContentLeaf(d, 9); }, 3103,
            "TaggedPDF fails because of struct element not exist"},
        {"end leaf missing", true, 0, [](C_Pdf* d) { return pl_EndMKContentLeaf(d, 0); }, 3103,
            "TaggedPDF fails because of struct element not exist"},
        {"activate ended", true, 0,
            [](C_Pdf* d) {
                // Once an element has been ended it cannot be made the current one again, even
                // though its handle is still known.
                const unsigned h = structBegin(d, structElement(PL_MK_Sect, false));
                PL_ERROR e = pl_EndMKContent(d, h);
                return e ? e : pl_ActivateMKElement(d, h);
            },
            3104, "TaggedPDF fails because of struct element has been ended"},
        {"activate artifact", true, 0,
            [](C_Pdf* d) { return pl_ActivateMKElement(d, structBegin(d, structElement(PL_MK_Artifact))); }, 3105,
            "TaggedPDF fails because of structelement whose type is Pseudo can not be activate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StructTaggedDoc d(c.tagged);
        pl_SetTaggedPdfOpt(d.doc, PL_InvalidTaggedPDFActionE(c.option));
        d.page();
        // Compared with the count afterwards rather than with 0, so the check does not depend on
        // what a new document starts with.
        const size_t before = d.doc->structure().structTree.elements.size();
        EXPECT_EQ(c.call(d.doc), c.code);
        if (c.code != 0) {
            EXPECT_EQ(structMessage(d.doc), c.message);
        } else {
            EXPECT_EQ(d.doc->structure().structTree.elements.size(), before);
            EXPECT_TRUE(d.doc->structure().structTree.attributes.empty());
        }
        d.closePage();
        d.close();
        if (!c.tagged) {
            // Holds for both untagged outcomes, the refused call and the one let pass.
            EXPECT_EQ(d.pdf.find("StructTreeRoot"), std::string::npos);
            EXPECT_EQ(d.pdf.find("StructParents"), std::string::npos);
            EXPECT_EQ(d.pdf.find("BDC"), std::string::npos);
        }
    }
}

// The operators of artifacts and replacement-text spans.
TEST(PdfStructureTest, PseudoElementOperators)
{
    const struct {
        PL_MK_StdElemTD record;
        const char* content;
    } cases[] = {
        {[] {
             // With no mask bit set there is nothing to describe, so the operator is BMC without a
             // dictionary.
             PL_MK_StdElemTD e = structElement(PL_MK_Artifact);
             return e;
         }(),
            "/Artifact BMC"},
        {[] {
             PL_MK_StdElemTD e = structElement(PL_MK_Artifact);
             // The mask says which of the three entries are written; with 7 all of them are. Bits
             // 1 and 4 of artifactAttached come out as /Top and /Left.
             e.artifactMask = 7;
             e.artifactType = 0;
             e.artifactAttached = 1 | 4;
             e.artifactBBox[0] = 10;
             e.artifactBBox[1] = 20;
             e.artifactBBox[2] = 300;
             e.artifactBBox[3] = 40;
             return e;
         }(),
            "/Artifact << /Attached [/Top /Left] /Type /Pagination /BBox [10 20 300 40] >> BDC"},
        {[] {
             PL_MK_StdElemTD e = structElement(PL_MK_Artifact);
             // Only the type is asked for; type 1 is written as /Layout, where type 0 above gives
             // /Pagination.
             e.artifactMask = 1;
             e.artifactType = 1;
             e.artifactAttached = 2; // not written without its bit
             return e;
         }(),
            "/Artifact << /Type /Layout >> BDC"},
        {[] {
             PL_MK_StdElemTD e = structElement(PL_MK_Aspan);
             // No language is set, so the default EN is written along with the text.
             e.actualText = u"fi";
             return e;
         }(),
            "/Span << /ActualText (fi) /Lang (EN) >> BDC"},
        {structElement(PL_MK_ReversedChars), "/ReversedChars BMC"},
        // Without its content flag a pseudo element writes nothing.
        {structElement(PL_MK_Artifact, false), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        StructTaggedDoc d;
        d.page();
        const unsigned h = structBegin(d.doc, c.record);
        EXPECT_EQ(pl_EndMKContent(d.doc, h), 0);
        std::string content;
        // The page is still open here, so its content is found among the pending objects.
        for (const PdfPendingObject& pending : d.doc->fileStructure().pendingObjects)
            if (pending.number == d.doc->page.contentsNumber)
                content = structSqueezed(pending.text);
        // An empty expected text stands for no marked content at all, so there must be no closing
        // operator either.
        if (*c.content) {
            EXPECT_NE(content.find(c.content), std::string::npos) << content;
            EXPECT_NE(content.find("EMC"), std::string::npos) << content;
        } else {
            EXPECT_EQ(content.find("EMC"), std::string::npos) << content;
        }
        d.closePage();
        d.close();
        // No element object and no parent-tree reference.
        EXPECT_EQ(d.elementNumber("Artifact"), 0);
        // The object number in the expected text is read from the tree itself, so the check fixes
        // only the shape: a single entry, the page's, with key 0.
        EXPECT_EQ(d.follow(d.objectWith("/Type /StructTreeRoot"), "/ParentTree"), "<< /Nums [0 " + [&] {
            std::smatch m;
            const std::string tree = d.objectWith("/Nums");
            std::regex_search(tree, m, std::regex("/Nums \\[0 (\\d+) 0 R"));
            return structRef(m.empty() ? 0 : std::stoi(m[1]));
        }() + "] >>");
    }
}

// A link annotation becomes an object kid of its element; its parent-tree
// entry names the element, and an annotation given no element hangs under
// the current one with an empty entry.
TEST(PdfStructureTest, AnnotationsAreObjectKids)
{
    StructTaggedDoc d;
    d.page();
    const unsigned doc = structBegin(d.doc, structElement(PL_MK_Document, false));
    const unsigned link = structBegin(d.doc, structElement(PL_MK_Link, true, doc));
    PL_CommDataTD data {};
    data.flags = 2;
    data.x2 = 50;
    data.y2 = 20;
    // The first annotation names the link element. The second names none while the link is still
    // open, so it must go under the link too.
    for (unsigned named : {link, 0u}) {
        ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Link, 0, named), 0);
        ASSERT_EQ(pl_Annot_SetCommData(d.doc, &data), 0);
        ASSERT_EQ(pl_Annot_SetLinkOther(d.doc, u"https://example.com/", PL_Link_Uri, PL_NewWindowE(0)), 0);
        pl_Annot_End(d.doc);
    }
    EXPECT_EQ(pl_EndMKContent(d.doc, link), 0);
    EXPECT_EQ(pl_EndMKContent(d.doc, doc), 0);
    d.closePage();
    d.close();

    const int32_t linkNumber = d.elementNumber("Link");
    const std::string linkObject = d.object(linkNumber);
    std::smatch m;
    // The leading 0 is the link's own MCID, followed by one object reference for each annotation.
    // The \1 demands that both name the same page.
    ASSERT_TRUE(std::regex_search(linkObject, m,
        std::regex("/K \\[0 << /Type /OBJR /Pg (\\d+) 0 R /Obj (\\d+) 0 R >> << /Type /OBJR /Pg \\1 0 R /Obj (\\d+) 0 R >> ?\\]")))
        << linkObject;
    // Both annotations are fetched before m is used again for the parent tree.
    const std::string annot1 = d.object(std::stoi(m[2]));
    const std::string annot2 = d.object(std::stoi(m[3]));
    // The page took key 0 of the parent tree for its MCIDs, so the annotations get 1 and 2.
    EXPECT_NE(annot1.find("/StructParent 1"), std::string::npos) << annot1;
    EXPECT_NE(annot2.find("/StructParent 2"), std::string::npos) << annot2;
    EXPECT_NE(d.object(std::stoi(m[1])).find("/StructParents 0"), std::string::npos);
    const std::string tree = d.follow(d.objectWith("/Type /StructTreeRoot"), "/ParentTree");
    ASSERT_TRUE(std::regex_search(tree, m, std::regex("/Nums \\[0 (\\d+) 0 R 1 (\\d+) 0 R 2 (\\d+) 0 R ?\\]"))) << tree;
    EXPECT_EQ(std::stoi(m[1]), linkNumber); // MCID 0 of the page
    EXPECT_EQ(std::stoi(m[2]), linkNumber);
    // The annotation that named no element is in the tree under its key, but with an empty array.
    EXPECT_EQ(d.object(std::stoi(m[3])), "[]");
    structExpectQpdfClean(d.pdf, "structure-link-objr");
}

// The tokens of a content stream, blanks and line ends dropped.
std::vector<std::string> structTokens(const std::string& content)
{
    // Splits at blanks only, so "/MCID 0" gives two tokens and an operator written directly
    // against its operand stays one.
    std::vector<std::string> tokens;
    std::istringstream in(content);
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}

// The tokens without the marked-content operators and their operands.
std::vector<std::string> structWithoutMarkedContent(const std::vector<std::string>& tokens)
{
    std::vector<std::string> out;
    for (const std::string& token : tokens) {
        if (token == "EMC")
            continue;
        if (token == "BMC") {
            // BMC has a single operand, the tag, which is the last token kept.
            out.pop_back();
        } else if (token == "BDC") {
            // For "/P << /MCID 0 >> BDC" this removes ">>", "0" and "/MCID"; the resize then drops
            // "<<" and "/P". It stops at the nearest "<<", so the property list may not hold a
            // dictionary of its own.
            while (!out.empty() && out.back() != "<<")
                out.pop_back();
            out.resize(out.size() >= 2 ? out.size() - 2 : 0);
        } else {
            out.push_back(token);
        }
    }
    return out;
}

// Whether marked-content sequences and text objects nest: no sequence
// begins inside a text object and ends outside it, or the other way round.
std::string structNestingFault(const std::vector<std::string>& tokens)
{
    // Used as a stack, with T for a text object and M for marked content. An empty result means
    // that all nests: BT, BDC, ET gives "ET closes 'TM'", because the marked content is still
    // open.
    std::string open;
    for (const std::string& token : tokens) {
        if (token == "BDC" || token == "BMC" || token == "BT") {
            open += token == "BT" ? 'T' : 'M';
        } else if (token == "EMC" || token == "ET") {
            const char wanted = token == "ET" ? 'T' : 'M';
            if (open.empty() || open.back() != wanted)
                return token + " closes '" + open + "'";
            open.pop_back();
        }
    }
    return open.empty() ? std::string() : "left open: " + open;
}

// Two pages of text with a filled rule inside a paragraph, a link line
// inside it, a page number and a paragraph continued on the next page, drawn
// with structure calls when tagged: the page contents.
std::vector<std::string> structDrawPages(C_Pdf* doc, bool tagged)
{
    std::vector<std::string> pages;
    // The page's content as closing the page completes it.
    const auto pageContent = [doc, tagged] {
        // Does the end-of-page work ahead of pl_ClosePage, so that the content is complete while
        // it can still be read. The structure goes first, because its closing operators belong in
        // the content.
        EXPECT_EQ(tagged ? doc->endPageStructure() : 0, 0);
        EXPECT_EQ(doc->endPageContent(), 0);
        for (const PdfPendingObject& pending : doc->fileStructure().pendingObjects)
            if (pending.number == doc->page.contentsNumber)
                return pending.text;
        return std::string();
    };
    const auto begin = [&](int32_t type, unsigned parent) {
        // Untagged drawing gets handle 0, which end() ignores, so both runs make the same drawing
        // calls in the same order.
        return tagged ? structBegin(doc, structElement(type, true, parent)) : 0u;
    };
    const auto end = [&](unsigned handle) {
        if (tagged) {
            EXPECT_EQ(pl_EndMKContent(doc, handle), 0);
        }
    };
    const auto show = [doc](float x, float y, const char16_t* text) {
        pl_TextTo(doc, x, y);
        EXPECT_EQ(pl_ShowTextU(doc, text), 0);
    };
    PL_FontTD font = fontRequest(u"DejaVu Sans", 0, 400, 11);
    EXPECT_EQ(pl_CreatePage(doc), 0);
    EXPECT_EQ(pl_SetFont(doc, &font), 0);
    const unsigned root = tagged ? structBegin(doc, structElement(PL_MK_Document, false)) : 0u;
    const unsigned p1 = begin(PL_MK_P, root);
    show(72.3f, 700.17f, u"First paragraph,");
    show(72.3f, 686.83f, u"its second line.");
    end(p1);
    const unsigned p2 = begin(PL_MK_P, root);
    show(72.3f, 660.5f, u"Second with a");
    // Begun while the second paragraph is open, so the paragraph's marked content is interrupted
    // and has to go on after the link.
    const unsigned link = begin(PL_MK_Link, p2);
    show(72.3f, 647.2f, u"a link");
    end(link);
    // A path cannot be drawn inside a text object, so the rule ends the one in progress and the
    // paragraph's marked content has to be cut there too.
    EXPECT_EQ(pl_Rect(doc, 72, 640, 200, 0.5f), 0);
    EXPECT_EQ(pl_Paint(doc, PL_Op_f, 0), 0);
    show(72.3f, 627.9f, u"and text after the rule.");
    end(p2);
    // The page number is text in both runs; the tagged one only wraps it as an artifact, which
    // gets no MCID.
    if (tagged) {
        PL_MK_StdElemTD artifact = structElement(PL_MK_Artifact);
        artifact.artifactMask = 1;
        const unsigned number = structBegin(doc, artifact);
        show(297.5f, 40.25f, u"1");
        end(number);
    } else {
        show(297.5f, 40.25f, u"1");
    }
    const unsigned p3 = begin(PL_MK_P, root);
    show(72.3f, 100.4f, u"A paragraph that goes on");
    // The paragraph and the Document stay open across the page break; only the marked content on
    // this page ends.
    if (tagged) {
        EXPECT_EQ(pl_EndMKContentLeaf(doc, p3), 0);
    }
    pages.push_back(pageContent());
    EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
    EXPECT_EQ(pl_CreatePage(doc), 0);
    EXPECT_EQ(pl_SetFont(doc, &font), 0);
    // The same handle is used again, so the text on this page belongs to the paragraph begun on
    // the first.
    if (tagged) {
        EXPECT_EQ(pl_BgnMKContentLeaf(doc, p3), 0);
    }
    show(72.3f, 760.1f, u"on the next page.");
    end(p3);
    end(root);
    pages.push_back(pageContent());
    EXPECT_EQ(pl_ClosePage(doc, false, false), 0);
    return pages;
}

// Marked content stays inside the text objects of an untagged file: the
// same document drawn tagged writes the same operators once its
// marked-content operators are taken out, so viewers place every glyph at
// the same position. Sequences nest with the text objects, the one cut by
// the rule continues under a new MCID, and each page's MCIDs run from 0,
// each once, in the parent tree.
TEST(PdfStructureTest, MarkedContentKeepsTheTextObjectsOfAnUntaggedFile)
{
    // The untagged run is the reference for both pages.
    StructTaggedDoc plain(false);
    const std::vector<std::string> untagged = structDrawPages(plain.doc, false);
    plain.close();
    StructTaggedDoc d;
    const std::vector<std::string> tagged = structDrawPages(d.doc, true);
    d.close();
    ASSERT_EQ(tagged.size(), 2u);
    ASSERT_EQ(untagged.size(), 2u);
    // The second page has only the continued paragraph, numbered from 0 again.
    const std::vector<std::vector<int>> pageMcids {{0, 1, 2, 3, 4, 5}, {0}};
    for (size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page + 1);
        const std::vector<std::string> tokens = structTokens(tagged[page]);
        EXPECT_EQ(structWithoutMarkedContent(tokens), structTokens(untagged[page])) << tagged[page];
        EXPECT_EQ(structNestingFault(tokens), "") << tagged[page];
        std::vector<int> mcids;
        // Starts at 1 because each step looks at the token before; the number of a marked-content
        // sequence follows its /MCID key.
        for (size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i - 1] == "/MCID")
                mcids.push_back(std::stoi(tokens[i]));
        }
        EXPECT_EQ(mcids, pageMcids[page]) << tagged[page];
        // The two pages hold keys 0 and 1 of the parent tree, so the page index serves as key.
        EXPECT_EQ(d.doc->structure().structTree.parentTree.at(page).size(), mcids.size());
    }
    // Page 1's MCIDs in order: the first paragraph, the second, its link,
    // the second again after the rule, the third; the artifact has none.
    const auto number = [&d](unsigned handle) { return d.doc->findStructElem(handle)->objectNumber; };
    // Handles in the order begun: the document, three paragraphs with the
    // link (4) and the artifact (5) before the third (6).
    const std::vector<int32_t> owners {number(2), number(3), number(4), number(3), number(3), number(6)};
    EXPECT_EQ(d.doc->structure().structTree.parentTree.at(0), owners);
    EXPECT_NE(tagged[0].find("/Artifact << /Type /Pagination >> BDC"), std::string::npos) << tagged[0];
    structExpectQpdfClean(d.pdf, "structure-text-objects");
}

// A replacement-text span cut by the end of a text object continues with
// an empty replacement, so that its text is read once; an artifact cut
// the same way opens again as it was.
TEST(PdfStructureTest, PseudoElementsCutByATextObjectContinue)
{
    const struct {
        PL_MK_StdElemTD record;
        const char* first;
        const char* continued;
    } cases[] = {
        {[] {
             PL_MK_StdElemTD e = structElement(PL_MK_Aspan);
             e.actualText = u"fi";
             return e;
         }(),
            "/Span << /ActualText (fi) /Lang (EN) >> BDC", "/Span << /ActualText () /Lang (EN) >> BDC"},
        {[] {
             PL_MK_StdElemTD e = structElement(PL_MK_Artifact);
             e.artifactMask = 1;
             return e;
         }(),
            "/Artifact << /Type /Pagination >> BDC", "/Artifact << /Type /Pagination >> BDC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        StructTaggedDoc d;
        d.page();
        PL_FontTD font = fontRequest(u"DejaVu Sans");
        ASSERT_EQ(pl_SetFont(d.doc, &font), 0);
        const unsigned h = structBegin(d.doc, c.record);
        pl_TextTo(d.doc, 72, 700);
        // One ligature glyph, whose replacement text in the first case is the two letters f and i.
        EXPECT_EQ(pl_ShowTextU(d.doc, u"\uFB01"), 0);
        // The path forces the text object to end while the sequence is still open, which is the
        // cut under test.
        EXPECT_EQ(pl_Rect(d.doc, 72, 690, 20, 1), 0);
        EXPECT_EQ(pl_Paint(d.doc, PL_Op_f, 0), 0);
        EXPECT_EQ(pl_EndMKContent(d.doc, h), 0);
        // Completes the page's content so that it can be read before the page is closed.
        EXPECT_EQ(d.doc->endPageContent(), 0);
        std::string content;
        for (const PdfPendingObject& pending : d.doc->fileStructure().pendingObjects)
            if (pending.number == d.doc->page.contentsNumber)
                content = structSqueezed(pending.text);
        const size_t first = content.find(c.first);
        ASSERT_NE(first, std::string::npos) << content;
        // The order matters: the sequence has to close before the text object it was opened in.
        const size_t end = content.find("EMC ET", first);
        ASSERT_NE(end, std::string::npos) << content;
        // It opens again straight after ET, outside any text object, so the rule lies inside
        // marked content as well.
        EXPECT_NE(content.find(std::string("ET ") + c.continued, end), std::string::npos) << content;
        EXPECT_EQ(structNestingFault(structTokens(content)), "") << content;
        d.closePage();
        structExpectQpdfClean(d.close(), "structure-pseudo-cut");
    }
}

// A block-level set to start from. As the expected dictionaries show, placement 1 is written as
// /Block, border style 4 as /Solid and text alignment 3 as /Justify. The four sides are equal, so
// each border entry collapses to one value.
PL_LayoutAttrBLSETD structBlockSet()
{
    PL_LayoutAttrBLSETD b {};
    b.common.flags = 16 | 8 | 1;
    b.common.placement = 1;
    for (int i = 0; i < 4; ++i) {
        b.common.borderThickness[i] = 1;
        b.common.borderStyle[i] = 4;
    }
    b.spaceBefore = 6;
    b.textAlign = 3;
    return b;
}

// Attribute sets: equal sets share a handle, class names count all kinds
// together, four-sided values collapse when equal, the PDF 1.4 subset, and
// sets no element uses are not written.
TEST(PdfStructureTest, AttributeSets)
{
    const struct {
        const char* what;
        PL_Version version;
        void (*change)(PL_LayoutAttrBLSETD&);
        const char* dict;
    } cases[] = {
        {"equal sides", PL_PDF15, [](PL_LayoutAttrBLSETD&) {},
            "<< /O /Layout /Placement /Block /BorderStyle /Solid /BorderThickness 1 /SpaceBefore 6 /TextAlign /Justify >>"},
        {"one side thicker", PL_PDF15, [](PL_LayoutAttrBLSETD& b) { b.common.borderThickness[2] = 2; },
            "<< /O /Layout /Placement /Block /BorderStyle /Solid /BorderThickness [1 1 2 1] /SpaceBefore 6 /TextAlign /Justify >>"},
        {"one side dashed", PL_PDF15, [](PL_LayoutAttrBLSETD& b) { b.common.borderStyle[2] = 3; },
            "<< /O /Layout /Placement /Block /BorderStyle [/Solid /Solid /Dashed /Solid] /BorderThickness 1 /SpaceBefore 6 /TextAlign /Justify >>"},
        {"PDF 1.4", PL_PDF14,
            [](PL_LayoutAttrBLSETD& b) {
                // Under PDF 1.4 the writing mode is written, but the border entries, including
                // those of the base set, are left out.
                b.common.writingMode = 2;
                b.tBorderStyle = 4;
                b.tPadding = 2;
            },
            "<< /O /Layout /Placement /Block /WritingMode /TbRl /SpaceBefore 6 /TextAlign /Justify >>"},
        {"inline placement", PL_PDF15, [](PL_LayoutAttrBLSETD& b) { b.common.placement = 0; },
            "<< /O /Layout /BorderStyle /Solid /BorderThickness 1 /SpaceBefore 6 /TextAlign /Justify >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StructTaggedDoc d(true, c.version);
        // Each case changes its own copy, so no change carries over to the next one.
        PL_LayoutAttrBLSETD b = structBlockSet();
        c.change(b);
        unsigned first = 0, again = 0, list = 0, unused = 0;
        ASSERT_EQ(pl_LoadLayoutAttr_BLSE(d.doc, b, first), 0);
        // 6.001 and 6 are the same at two decimal places, so the set counts as equal and gets the
        // first handle again.
        b.spaceBefore += 0.001f; // within the two decimal places
        ASSERT_EQ(pl_LoadLayoutAttr_BLSE(d.doc, b, again), 0);
        ASSERT_EQ(pl_LoadListAttr(d.doc, PL_ListAttrTD {0}, list), 0);
        // Loaded but given to no element, so it takes number 3 and must still be missing from the
        // file.
        ASSERT_EQ(pl_LoadTblAttr(d.doc, PL_TblAttrTD {0, 0, -1, u""}, unused), 0);
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(again, 1u);
        EXPECT_EQ(list, 2u);
        EXPECT_EQ(unused, 3u);
        d.page();
        // 99 is no loaded set. It must be left out of /A without making the begin fail.
        const unsigned handles[] = {first, list, 99};
        const unsigned h = structBegin(d.doc, structElement(PL_MK_L), PL_MK_SAHandleArrayTD {handles, 3});
        EXPECT_EQ(pl_EndMKContent(d.doc, h), 0);
        d.closePage();
        d.close();
        const std::string classMap = d.follow(d.objectWith("/Type /StructTreeRoot"), "/ClassMap");
        std::smatch m;
        // Anchored at both ends, so the map may hold these two classes and nothing else. The
        // number in a name is the set's handle, counted over all kinds.
        ASSERT_TRUE(std::regex_search(classMap, m, std::regex("^<< /ListProp2 (\\d+) 0 R /LayoutProp1 (\\d+) 0 R >>$")))
            << classMap;
        EXPECT_EQ(d.object(std::stoi(m[1])), "<< /O /List /ListNumbering /None >>");
        EXPECT_EQ(d.object(std::stoi(m[2])), c.dict);
        // The element lists its sets in the order of the handles given, layout before list,
        // although the class map has them the other way round.
        EXPECT_NE(d.object(d.elementNumber("L")).find("/A [" + std::string(m[2]) + " 0 R " + std::string(m[1]) + " 0 R]"),
            std::string::npos);
        EXPECT_EQ(d.pdf.find("TableProp"), std::string::npos);
    }
}

// Table, inline-level and illustration sets as their dictionaries.
TEST(PdfStructureTest, AttributeDictionaries)
{
    PL_LayoutAttrILSETD inlineSet {};
    inlineSet.flags = 1 | 4 | 8;
    inlineSet.lineHeightKind = 0;
    inlineSet.textDecorationType = 1;
    inlineSet.textDecorationColor = PL_ColorTD {-100, 1, 0, 0, 0};
    inlineSet.textDecorationThickness = 2;
    inlineSet.glyphOrientationAuto = true;
    // An illustration set holds both an inline and a block-level part, and its placement decides
    // which of the two is written.
    PL_LayoutAttrILLUETD blockFigure {inlineSet, structBlockSet()};
    PL_LayoutAttrILLUETD inlineFigure {inlineSet, structBlockSet()};
    // Placement 2 is not block, so the inline part is written and the block part, borders and
    // spacing included, is dropped.
    inlineFigure.blockLevel.common.placement = 2;
    const struct {
        const char* what;
        // The record is passed without its type so that one table can hold different kinds of set;
        // each lambda must cast it back to the type its own case points to.
        PL_ERROR (*load)(C_Pdf*, unsigned&, const void*);
        const void* record;
        const char* name;
        const char* dict;
    } cases[] = {
        {"table, nothing set",
            [](C_Pdf* d, unsigned& h, const void*) { return pl_LoadTblAttr(d, PL_TblAttrTD {0, 0, -1, nullptr}, h); },
            nullptr, "TableProp1", "<< /O /Table >>"},
        {"table, all set",
            [](C_Pdf* d, unsigned& h, const void*) { return pl_LoadTblAttr(d, PL_TblAttrTD {2, 3, 1, u"Sums"}, h); },
            nullptr, "TableProp1", "<< /O /Table /RowSpan 2 /ColSpan 3 /Scope /Column /Summary (Sums) >>"},
        {"inline",
            [](C_Pdf* d, unsigned& h, const void* r) {
                return pl_LoadLayoutAttr_ILSE(d, *static_cast<const PL_LayoutAttrILSETD*>(r), h);
            },
            &inlineSet, "LayoutProp1",
            "<< /O /Layout /LineHeight /Normal /TextDecorationType /Underline /TextDecorationThickness 2 "
            "/TextDecorationColor [1 0 0] /GlyphOrientationVertical /Auto >>"},
        {"illustration, block",
            [](C_Pdf* d, unsigned& h, const void* r) {
                return pl_LoadLayoutAttr_ILLUE(d, *static_cast<const PL_LayoutAttrILLUETD*>(r), h);
            },
            &blockFigure, "IllustrationProp1",
            "<< /O /Layout /Placement /Block /BorderStyle /Solid /BorderThickness 1 /SpaceBefore 6 /TextAlign /Justify >>"},
        {"illustration, before",
            [](C_Pdf* d, unsigned& h, const void* r) {
                return pl_LoadLayoutAttr_ILLUE(d, *static_cast<const PL_LayoutAttrILLUETD*>(r), h);
            },
            &inlineFigure, "IllustrationProp1",
            "<< /O /Layout /LineHeight /Normal /TextDecorationType /Underline /TextDecorationThickness 2 "
            "/TextDecorationColor [1 0 0] /GlyphOrientationVertical /Auto >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StructTaggedDoc d;
        unsigned h = 0;
        ASSERT_EQ(c.load(d.doc, h, c.record), 0);
        d.page();
        // The set has to be used by an element, or it would not be written. The array points at h,
        // which outlives the call.
        EXPECT_EQ(pl_EndMKContent(d.doc, structBegin(d.doc, structElement(PL_MK_TD), PL_MK_SAHandleArrayTD {&h, 1})), 0);
        d.closePage();
        d.close();
        const std::string classMap = d.follow(d.objectWith("/Type /StructTreeRoot"), "/ClassMap");
        // The class name ends in 1 because the set is the only one loaded in its document.
        EXPECT_EQ(d.follow(classMap, "/" + std::string(c.name)), c.dict);
    }
}

} // namespace
