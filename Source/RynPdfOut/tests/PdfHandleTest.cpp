/*
 * Tests the document handle from pl_Initial to pl_Finish or pl_Abort, looking straight into the
 * C_Pdf behind it. Most tests let a DocHolder own the document, so that it is freed even when an
 * ASSERT leaves the test early; the teardown tests free theirs by hand, because freeing is what
 * they check. In between come the starting values, the numbering of objects and the recording of
 * errors. The comparison of reals and the colour profile option are tested without a document.
 */
#include "C_Pdf.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Frees a document made by pl_Initial at the end of a test.
struct DocHolder {
    // Starts as null so that the destructor has a defined value to hand over even if pl_Initial
    // did not set it; pl_Finish accepts a null document.
    C_Pdf* doc = nullptr;
    ~DocHolder() { pl_Finish(&doc); }
};

TEST(PdfHandleTest, NewDocumentHasItsDefaults)
{
    DocHolder h;
    ASSERT_EQ(pl_Initial(&h.doc, 3), 0);
    ASSERT_NE(h.doc, nullptr);
    const C_Pdf& d = *h.doc;
    // The version is the digit after "1.", so a new document is PDF 1.4.
    EXPECT_EQ(d.document.version, 4);
    EXPECT_EQ(d.options.keyLength, 128);
    // As a two's complement number, -4 has all bits set but the lowest two.
    EXPECT_EQ(d.options.permissions, -4);
    EXPECT_EQ(d.options.versionFlags, 0x10u);
    EXPECT_FLOAT_EQ(d.fonts().boldRatio, 0.01f);
    EXPECT_FLOAT_EQ(d.fonts().obliqueSkew, 0.3249197f);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(h.doc)), u"");
    EXPECT_EQ(d.lastError, 0);
    EXPECT_EQ(d.state, 0);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.outputStream, nullptr);
    EXPECT_EQ(d.pagesNode, nullptr);
    EXPECT_TRUE(d.fileStructure().objects.xref.empty());
    EXPECT_TRUE(d.fonts().fontEntries.empty());
    // This has to be an ASSERT, because the next lines go through the pointer.
    ASSERT_NE(d.actionTree, nullptr);
    // The tree points back at its document, so the two have to stay paired.
    EXPECT_EQ(d.actionTree->owner, h.doc);
    EXPECT_TRUE(d.actionTree->actions.empty());
    // Options a new document starts with.
    EXPECT_TRUE(d.options.encode);
    EXPECT_EQ(d.options.imageCompression, 2);
    EXPECT_TRUE(d.options.cryptFlag);
    EXPECT_EQ(d.options.embed.errorOption, 1);
    EXPECT_EQ(d.options.embed.subsetThreshold, 100);
    EXPECT_EQ(d.options.compress.classes[0].quality, 80);
    EXPECT_EQ(d.options.compress.classes[1].quality, 80);
    // Records of the object table and the page.
    EXPECT_EQ(d.fileStructure().objects.info.trapped, "False");
    EXPECT_EQ(d.fileStructure().objects.encrypt.permissions, -4);
    EXPECT_EQ(d.fileStructure().objects.encrypt.cipherVersion, 1);
    EXPECT_TRUE(d.fileStructure().objects.flag1 && d.fileStructure().objects.flag2 && d.fileStructure().objects.flag3);
    EXPECT_EQ(d.document.viewer.openAction.type, 2);
    EXPECT_FLOAT_EQ(d.page.userUnit, 1.0f);
    EXPECT_FLOAT_EQ(d.page.textStates[1].horizontalScaling, 100.0f);
    EXPECT_FLOAT_EQ(d.page.textStates[1].textMatrix.a, 1.0f);
    EXPECT_FLOAT_EQ(d.page.textStates[1].textMatrix.d, 1.0f);
    // The box keeps 5 even though the document was created with precision 3: the argument of
    // pl_Initial does not reach this slot.
    EXPECT_EQ(d.page.boxes.slots[12].precision, 5);
}

TEST(PdfHandleTest, PrecisionIsClampedToZeroToFive)
{
    const struct {
        int given;
        int kept;
    } cases[] = {{9, 5}, {5, 5}, {3, 3}, {0, 0}, {-3, 0}};
    // The precision is given at creation, so each case needs a document of its own. An
    // out-of-range value is no error: 9 becomes 5, -3 becomes 0, and pl_Initial still returns 0.
    for (const auto& c : cases) {
        DocHolder h;
        ASSERT_EQ(pl_Initial(&h.doc, c.given), 0);
        EXPECT_EQ(h.doc->precision, c.kept) << "precision " << c.given;
    }
}

TEST(PdfHandleTest, ToleranceFollowsThePrecisionIndex)
{
    // For indexes 1 to 5 the pairs lie on both sides of 10 to the power of minus the index: at
    // index 2, values 0.005 apart are equal and values 0.02 apart are not. Index 9 behaves as 5,
    // and -1 as the exact index 0.
    const struct {
        int index;
        float a, b;
        bool equal;
    } cases[] = {
        {0, 1.0f, 1.0f, true},
        {0, 1.0f, 1.0001f, false}, // index 0 is exact
        {1, 1.0f, 1.05f, true},
        {1, 1.0f, 1.2f, false},
        {2, 0.5f, 0.505f, true},
        {2, 0.5f, 0.52f, false},
        {3, 2.0f, 2.0009f, true},
        {3, 2.0f, 2.002f, false},
        {4, 2.0f, 2.00005f, true},
        {4, 2.0f, 2.0002f, false},
        {5, 1.0f, 1.000005f, true},
        {5, 1.0f, 1.00002f, false},
        {9, 1.0f, 1.000005f, true}, // indexes outside 0..5 are clamped
        {-1, 1.0f, 1.0001f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PdfNearlyEqual(c.a, c.b, c.index), c.equal)
            << "index " << c.index << ": " << c.a << " vs " << c.b;
        // The order of the operands must not matter, and PdfCompareReal has to return 0 in just
        // the cases that count as equal, or the two functions would disagree.
        EXPECT_EQ(PdfNearlyEqual(c.b, c.a, c.index), c.equal) << "reversed, index " << c.index;
        EXPECT_EQ(PdfCompareReal(c.a, c.b, c.index) == 0, c.equal) << "index " << c.index;
    }
    // 0.02 is more than index 2 tolerates, so the sign shows which value is larger.
    EXPECT_EQ(PdfCompareReal(0.5f, 0.52f, 2), -1);
    EXPECT_EQ(PdfCompareReal(0.52f, 0.5f, 2), 1);
}

TEST(PdfHandleTest, FinishAndAbortAcceptNullAndFreshDocuments)
{
    // Two kinds of null are covered: a handle that holds null, and no handle at all.
    C_Pdf* none = nullptr;
    EXPECT_EQ(pl_Finish(&none), 0);
    pl_Abort(&none);
    EXPECT_EQ(pl_Finish(nullptr), 0);
    pl_Abort(nullptr);

    C_Pdf* doc = nullptr;
    ASSERT_EQ(pl_Initial(&doc, 2), 0);
    C_Pdf* const kept = doc;
    EXPECT_EQ(pl_Finish(&doc), 0);
    // The value left in doc names a freed document. It is compared here but not followed, and the
    // next pl_Initial overwrites it.
    EXPECT_EQ(doc, kept); // the caller's pointer is left as it was

    ASSERT_EQ(pl_Initial(&doc, 2), 0);
    pl_Abort(&doc);
}

TEST(PdfHandleTest, TeardownFreesHalfBuiltState)
{
    // A failed document with open page-tree nodes and font entries is freed
    // whole by pl_Finish, and an abandoned one by pl_Abort (the sanitizers
    // report any leak).
    for (bool abort : {false, true}) {
        C_Pdf* doc = nullptr;
        ASSERT_EQ(pl_Initial(&doc, 2), 0);
        doc->pagesNode = std::make_unique<PdfPagesNode>();
        auto child = std::make_unique<PdfPagesNode>();
        // Ownership runs from child to parent, and the document holds the innermost node. The old
        // node must move into the child before the child takes its place; assigning the child
        // first would destroy the old node.
        child->parent = std::move(doc->pagesNode);
        doc->pagesNode = std::move(child);
        doc->fonts().fontEntries.resize(3);
        // Setting the error code by hand puts the document in the failed state without a real
        // failure.
        doc->lastError = 3304;
        if (abort)
            pl_Abort(&doc);
        else
            pl_Finish(&doc);
    }
}

TEST(PdfHandleTest, ObjectNumbersCountFromTheEntryList)
{
    DocHolder h;
    ASSERT_EQ(pl_Initial(&h.doc, 2), 0);
    // A number is the index of the entry just added to the table, so the first is 0 and two calls
    // leave two entries. The second entry still has offset 0.
    EXPECT_EQ(h.doc->newObjectNumber(), 0);
    EXPECT_EQ(h.doc->newObjectNumber(), 1);
    EXPECT_EQ(h.doc->fileStructure().objects.xref.size(), 2u);
    EXPECT_EQ(h.doc->fileStructure().objects.xref[1].offset, 0);
}

TEST(PdfHandleTest, ErrorMessagesAreCutAt1023Characters)
{
    DocHolder h;
    ASSERT_EQ(pl_Initial(&h.doc, 2), 0);
    const std::u16string longText(2000, u'x');
    // fail returns the code it was given, so a caller can record an error and return it in one
    // statement.
    EXPECT_EQ(h.doc->fail(3304, longText), 3304);
    EXPECT_EQ(h.doc->lastError, 3304);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(h.doc)).size(), 1023u);
}

TEST(PdfHandleTest, ImageColourProfileOptionKeepsTheHandleForActionsOneAndThree)
{
    // Actions 0 and 2 store 0 in place of profile 7. The flag depends on the last argument alone:
    // it is true for 0 and false for 1 and 2.
    const struct {
        int action, profile, invalid;
        int keptProfile;
        bool flag;
    } cases[] = {
        {1, 7, 0, 7, true},
        {3, 7, 1, 7, false},
        {2, 7, 0, 0, true},
        {0, 7, 2, 0, false},
    };
    for (const auto& c : cases) {
        PdfOutputOptions o;
        o.setImageColorProfile(c.action, c.profile, c.invalid);
        EXPECT_EQ(o.imageOptionA, c.action);
        EXPECT_EQ(o.imageOptionB, c.keptProfile) << "action " << c.action;
        EXPECT_EQ(o.imageOptionFlag, c.flag) << "action " << c.action;
    }
}

} // namespace
