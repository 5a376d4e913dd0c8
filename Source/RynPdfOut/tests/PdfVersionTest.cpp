/*
 * Checks how a PL_Version code is split into a PDF version, a PDF/X part and a PDF/A part, how
 * setting a code on a document stores these parts, and how the code of an imported file is then
 * judged against them. The first two tests call free functions that need no document. The others
 * build a new C_Pdf for each case, so that options and errors of one case cannot reach the next.
 * The codes are plain integers cast to PL_Version, which lets the tables hold unknown and negative
 * values as well.
 */
#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

namespace {

// Owns one C_Pdf for a scope. The destructor also runs when a failed ASSERT leaves the test early,
// so the document is finished on each path.
struct DocHolder {
    C_Pdf* doc = nullptr;
    DocHolder() { pl_Initial(&doc, 2); }
    ~DocHolder() { pl_Finish(&doc); }
};

TEST(PdfVersionTest, EveryCodeSplitsIntoVersionAndParts)
{
    // The code reads as hex digits: 0x2504 has 4 in the low byte (version 4), 5 in the next digit
    // (pdfx 5) and 2 in the highest (pdfa 2). The full digits 0xF00 and 0xF000 name no single part
    // and give version 4 with part 1 of their kind. The negative code comes back unchanged as the
    // version.
    const struct {
        int32_t code;
        int32_t version, pdfx, pdfa;
    } cases[] = {
        {0, 0, 0, 0},
        {2, 2, 0, 0},
        {3, 3, 0, 0},
        {7, 7, 0, 0},
        {0x103, 3, 1, 0},
        {0x203, 3, 2, 0},
        {0x303, 3, 3, 0},
        {0x404, 4, 4, 0},
        {0x504, 4, 5, 0},
        {0x604, 4, 6, 0},
        {0xF00, 4, 1, 0},
        {0x1004, 4, 0, 1},
        {0x2004, 4, 0, 2},
        {0xF000, 4, 0, 1},
        {0x1404, 4, 4, 1},
        {0x2404, 4, 4, 2},
        {0x1504, 4, 5, 1},
        {0x2504, 4, 5, 2},
        {0x1604, 4, 6, 1},
        {0x2604, 4, 6, 2},
        // Unknown codes: 1.3 up to 0x303, else 1.4, without parts.
        {8, 3, 0, 0},
        {0x302, 3, 0, 0},
        {0x304, 4, 0, 0},
        {0x3004, 4, 0, 0},
        {-1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const PdfVersionParts p = PdfSplitVersion(static_cast<PL_Version>(c.code));
        EXPECT_EQ(p.version, c.version) << std::hex << "code 0x" << c.code;
        EXPECT_EQ(p.pdfx, c.pdfx) << std::hex << "code 0x" << c.code;
        EXPECT_EQ(p.pdfa, c.pdfa) << std::hex << "code 0x" << c.code;
    }
}

TEST(PdfVersionTest, PdfxAndPdfaQueriesTestTheirBits)
{
    // A code can answer true to both queries, as 0x2604 does; a bare version such as 7 answers
    // false to both.
    const struct {
        int32_t code;
        bool x, a;
    } cases[] = {
        {0x404, true, false},
        {0xF00, true, false},
        {0x1004, false, true},
        {0x2604, true, true},
        {0xF000, false, true},
        {0x604, true, false},
        {7, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pl_IsPDFX(static_cast<PL_Version>(c.code)), c.x) << std::hex << c.code;
        EXPECT_EQ(pl_IsPDFA(static_cast<PL_Version>(c.code)), c.a) << std::hex << c.code;
    }
    // Both start at 0, which neither result equals, so an output left unwritten fails the test.
    int32_t lowest = 0, highest = 0;
    PdfSupportedVersionRange(lowest, highest);
    EXPECT_EQ(lowest, 3);
    EXPECT_EQ(highest, 7);
    EXPECT_TRUE(PdfIsOneOrTwo(1));
    EXPECT_TRUE(PdfIsOneOrTwo(2));
    EXPECT_FALSE(PdfIsOneOrTwo(0));
    EXPECT_FALSE(PdfIsOneOrTwo(3));
}

TEST(PdfVersionTest, SetPdfVersionStoresPartsAndResetsDefaults)
{
    const struct {
        int32_t code;
        int32_t version, pdfx, pdfa, keyLength;
        uint32_t flags;
    } cases[] = {
        {3, 3, 0, 0, 40, 0x30},
        {5, 5, 0, 0, 128, 0x10}, // the flags of the default version stay
        {7, 7, 0, 0, 128, 0x10},
        {0x303, 3, 3, 0, 40, 0x30},
        {0x2404, 4, 4, 2, 128, 0x10},
    };
    for (const auto& c : cases) {
        // The document must be new for each row: the row for 5 expects flags that the call leaves
        // as they were, and a document reused after the row for 3 could still hold 0x30.
        DocHolder h;
        // Neither 256 nor 12 occurs among the expected values, so the checks below pass only if
        // the call overwrites both.
        h.doc->options.keyLength = 256;
        h.doc->options.permissions = 12;
        EXPECT_EQ(pl_SetPdfVersion(h.doc, static_cast<PL_Version>(c.code)), 0);
        EXPECT_EQ(h.doc->document.version, c.version) << "code " << c.code;
        EXPECT_EQ(h.doc->conformance().pdfxMode, c.pdfx) << "code " << c.code;
        EXPECT_EQ(h.doc->conformance().pdfaMode, c.pdfa) << "code " << c.code;
        EXPECT_EQ(h.doc->options.keyLength, c.keyLength) << "code " << c.code;
        EXPECT_EQ(h.doc->options.permissions, -4);
        EXPECT_EQ(h.doc->options.versionFlags, c.flags) << "code " << c.code;
    }
}

TEST(PdfVersionTest, VersionsBelowOnePointThreeAreRefusedWithoutChange)
{
    for (int32_t code : {0, 1, 2, -5}) {
        DocHolder h;
        // Gives the document a state that a refused call could damage: version 4 with pdfxMode 6.
        // The key length is set after this call because a successful call resets it.
        ASSERT_EQ(pl_SetPdfVersion(h.doc, PL_PDFX3_2003), 0);
        h.doc->options.keyLength = 256;
        EXPECT_EQ(pl_SetPdfVersion(h.doc, static_cast<PL_Version>(code)), 3326) << code;
        EXPECT_EQ(h.doc->lastError, 3326);
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(h.doc)), u"Invalid PDF Version Error");
        EXPECT_EQ(h.doc->document.version, 4);
        EXPECT_EQ(h.doc->conformance().pdfxMode, 6);
        EXPECT_EQ(h.doc->options.keyLength, 256);
    }
}

TEST(PdfVersionTest, ImportedFilesAreCheckedAgainstTheConformanceParts)
{
    // Bit 0x2 of an action lets a failure pass and 0x4 leaves the check out, separately for PDF/X
    // and PDF/A. Acceptance has a direction: 0x604 may go into 0x504, but 0x504 into 0x604 gives
    // 3016. PDF/X is judged first, so 0x2004 into 0x2604 reports 3016; once that failure is let
    // pass, the PDF/A check still runs and can give 3407.
    const struct {
        const char* what;
        int32_t document; // the document's version code
        int32_t imported;
        int32_t pdfxAction, pdfaAction;
        PL_ERROR expected;
    } cases[] = {
        {"plain document checks nothing", 4, 0x1004, 0, 0, 0},
        {"plain file into PDF/X-3:2003", 0x604, 4, 0, 0, 3016},
        {"failure let pass with 0x2", 0x604, 4, 0x2, 0, 0},
        {"no check with 0x4", 0x604, 4, 0x4, 0, 0},
        {"X-1:2001 into X-1:2001", 0x103, 0x103, 0, 0, 0},
        {"X-1:2001 into X-1a:2001", 0x203, 0x103, 0, 0, 0},
        {"X-1:2001 into X-3:2002", 0x303, 0x103, 0, 0, 3016},
        {"X-3:2002 into X-2:2003", 0x504, 0x303, 0, 0, 0},
        {"X-3:2002 into X-1a:2003", 0x404, 0x303, 0, 0, 3016},
        {"X-1a:2003 into X-3:2003", 0x604, 0x404, 0, 0, 0},
        {"X-2:2003 only into X-2:2003", 0x604, 0x504, 0, 0, 3016},
        {"X-2:2003 into X-2:2003", 0x504, 0x504, 0, 0, 0},
        {"X-3:2003 into X-2:2003", 0x504, 0x604, 0, 0, 0},
        {"X-3:2003 into X-1a:2003", 0x404, 0x604, 0, 0, 3016},
        {"X-1a:2001 files are not tested", 0x604, 0x203, 0, 0, 0},
        {"A-1a into A-1a", 0x1004, 0x1004, 0, 0, 3407},
        {"A-1a into A-1b", 0x2004, 0x1004, 0, 0, 0},
        {"A-1b into A-1b", 0x2004, 0x2004, 0, 0, 0},
        {"plain file into A-1b", 0x2004, 4, 0, 0, 3407},
        {"plain file into A-1b, let pass", 0x2004, 4, 0, 0x2, 0},
        {"plain file into A-1b, not checked", 0x2004, 4, 0, 0x4, 0},
        {"PDF/A document refuses a PDF/X file without PDF/A", 0x2004, 0x604, 0, 0, 3407},
        {"both parts accepted", 0x2604, 0x2604, 0, 0, 0},
        {"X fails first", 0x2604, 0x2004, 0, 0, 3016},
        {"X let pass, A fails", 0x2604, 0x604, 0x2, 0, 3407},
    };
    for (const auto& c : cases) {
        // The flag decides only whether lastError keeps the code. The return value and the error
        // message are expected to be the same with and without it.
        for (bool record : {false, true}) {
            DocHolder h;
            ASSERT_EQ(pl_SetPdfVersion(h.doc, static_cast<PL_Version>(c.document)), 0) << c.what;
            h.doc->options.pdfxAction = c.pdfxAction;
            h.doc->options.pdfaAction = c.pdfaAction;
            EXPECT_EQ(h.doc->checkImportedVersion(static_cast<PL_Version>(c.imported), record),
                c.expected)
                << c.what;
            EXPECT_EQ(h.doc->lastError, record ? c.expected : 0) << c.what;
            const std::u16string message = c.expected == 3016
                ? u"PDF/X fails because of incompliant pdfx of imported file."
                : c.expected == 3407 ? u"PDF/A fails because of incompliant pdfa of imported file."
                                     : u"";
            EXPECT_EQ(h.doc->errorMessage, message) << c.what;
        }
    }
}

} // namespace
