// The PDF/X and PDF/A checks of the document options: each is idle without
// its level, fails with its code and message, and lets the call pass with
// the level's pass bit; what the call stores stays stored.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Value-initialising the structure leaves the entries a case does not set null or zero, so a null
// title reaches the library as a missing one. The error code goes back untouched for the table to
// compare.
PL_ERROR setInfo(C_Pdf* d, const char16_t* title, const char16_t* creator)
{
    PL_Info2TD info {};
    info.title = title;
    info.creator = creator;
    return pl_SetDocInfo2(d, &info);
}

// Only the sixth value varies and the others stay 0, so a refusal can come from the area alone.
PL_ERROR setView(C_Pdf* d, int32_t area)
{
    PL_ViewPrefTD view { 0, 0, 0, 0, 0, area, 0 };
    return pl_PutViewPreferences(d, &view);
}

// One alpha goes into both the stroke and the fill field, and flags tells which fields count. The
// cases pair 0x1 with a blend mode, and 0x2, 0x4 or both (0x6) with an alpha.
PL_ERROR setAlpha(C_Pdf* d, uint32_t flags, int32_t blend, float alpha)
{
    PL_GraStateTD state {};
    state.flags = flags;
    state.blendMode = blend;
    state.strokeAlpha = alpha;
    state.fillAlpha = alpha;
    return pl_SetGraphState(d, state);
}

// An empty string stands for no password. The permissions are a signed bit mask: -4 clears the two
// lowest bits only, while -8 also clears the bit of value 4, which is the restriction the PDF/X
// case relies on with both passwords empty.
PL_ERROR setProtection(C_Pdf* d, const char* user, const char* owner, int32_t permissions)
{
    PL_EncryptOptionTD r {};
    // strncpy fills the rest of the 32 bytes with zeros after a shorter password, so the
    // one-character passwords here end properly.
    std::strncpy(r.userPassword, user, 32);
    std::strncpy(r.masterPassword, owner, 32);
    r.permissions = permissions;
    return pl_PutEncryptOpt(d, &r);
}

// Each row is one call on a new document. The rows for the level that is both PDF/A and PDF/X fix
// the order of the checks: a user password gives 3011 from PDF/X first, and once PDF/X has its
// pass bit the same call gives 3401 from PDF/A.
TEST(PdfConformanceCheckTest, DocumentOptionChecks)
{
    const char16_t* const kXCrypt = u"PDF/X fails because of incompliant encrypt information.";
    const char16_t* const kACrypt = u"PDF/A fails because of incompliant encrypt information.";
    const char16_t* const kInfo = u"PDF/X fails because of incompliant information(empty creator or empty title).";
    const char16_t* const kView = u"PDF/X fails because of incompliant view preference.";
    const struct {
        const char* what;
        PL_Version version;
        // Given to the library as its PDF/X and PDF/A actions; 2 has the pass bit set and 0 has it
        // clear.
        int32_t pdfxAction, pdfaAction;
        std::function<PL_ERROR(C_Pdf*)> call;
        PL_ERROR code;
        // Null where the call is expected to succeed; the message is then not compared.
        const char16_t* message;
    } cases[] = {
        // Encryption: refused by either level after the options are stored.
        { "encryption, plain", PL_PDF14, 0, 0, [](C_Pdf* d) { return setProtection(d, "u", "o", -4); }, 0, nullptr },
        { "encryption, PDF/X password", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setProtection(d, "u", "", -4); },
            3011, kXCrypt },
        { "encryption, PDF/X restriction", PL_PDFX1a_2003, 0, 0,
            [](C_Pdf* d) { return setProtection(d, "", "", -8); }, 3011, kXCrypt },
        { "encryption, PDF/X pass bit", PL_PDFX3_2003, 2, 0, [](C_Pdf* d) { return setProtection(d, "u", "", -4); },
            0, nullptr },
        { "encryption, nothing asked", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setProtection(d, "", "", -4); },
            0, nullptr },
        { "encryption, PDF/A", PL_PDFA1b, 0, 0, [](C_Pdf* d) { return setProtection(d, "", "o", -4); }, 3401,
            kACrypt },
        { "encryption, PDF/A pass bit", PL_PDFA1a, 0, 2, [](C_Pdf* d) { return setProtection(d, "", "o", -4); }, 0,
            nullptr },
        { "encryption, both levels", PL_PDFA1b_X3_2003, 0, 0, [](C_Pdf* d) { return setProtection(d, "u", "", -4); },
            3011, kXCrypt },
        { "encryption, PDF/X passes", PL_PDFA1b_X3_2003, 2, 0,
            [](C_Pdf* d) { return setProtection(d, "u", "", -4); }, 3401, kACrypt },
        { "information, plain", PL_PDF14, 0, 0, [](C_Pdf* d) { return setInfo(d, nullptr, nullptr); }, 0, nullptr },
        { "information without title", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setInfo(d, nullptr, u"Maker"); },
            3015, kInfo },
        { "information without creator", PL_PDFX1a_2001, 0, 0, [](C_Pdf* d) { return setInfo(d, u"T", nullptr); },
            3015, kInfo },
        { "information whole", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setInfo(d, u"T", u"Maker"); }, 0, nullptr },
        { "information, pass bit", PL_PDFX3_2003, 2, 0, [](C_Pdf* d) { return setInfo(d, nullptr, nullptr); }, 0,
            nullptr },
        { "information, PDF/A", PL_PDFA1b, 0, 0, [](C_Pdf* d) { return setInfo(d, nullptr, nullptr); }, 0, nullptr },
        { "view, trim box", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setView(d, 3); }, 3010, kView },
        { "view, bleed box", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setView(d, 2); }, 0, nullptr },
        { "view, PDF 1.3 level", PL_PDFX3_2002, 0, 0, [](C_Pdf* d) { return setView(d, 4); }, 0, nullptr },
        { "view, pass bit", PL_PDFX3_2003, 2, 0, [](C_Pdf* d) { return setView(d, 4); }, 0, nullptr },
        { "view, plain", PL_PDF17, 0, 0, [](C_Pdf* d) { return setView(d, 4); }, 0, nullptr },
        { "alpha, PDF/X", PL_PDFX3_2003, 0, 0, [](C_Pdf* d) { return setAlpha(d, 0x4, 0, 0.5f); }, 3009,
            u"PDF/X fails because of incompliant gstate." },
        { "blend, PDF/A", PL_PDFA1b, 0, 0, [](C_Pdf* d) { return setAlpha(d, 0x1, 2, 1); }, 3400,
            u"PDF/A fails because of incompliant gstate." },
        { "alpha, PDF/A", PL_PDFA1a, 0, 0, [](C_Pdf* d) { return setAlpha(d, 0x2, 0, 0.2f); }, 3424,
            u"PDF/A fails because of incompliant transparency(CA/ca)." },
        { "opaque, PDF/A", PL_PDFA1a, 0, 0, [](C_Pdf* d) { return setAlpha(d, 0x6, 0, 1); }, 0, nullptr },
        { "alpha, PDF/A pass bit", PL_PDFA1a, 0, 2, [](C_Pdf* d) { return setAlpha(d, 0x2, 0, 0.2f); }, 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row keeps stored options and recorded errors from reaching the
        // next one.
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        // The level comes from the PDF version, so it has to be set before the call under test. No
        // output is opened, because the checks run in the option calls themselves.
        ASSERT_EQ(pl_SetPdfVersion(doc, c.version), 0);
        pl_SetPdfXOpt(doc, static_cast<PL_InvalidPdfXActionE>(c.pdfxAction));
        pl_SetPdfAOpt(doc, static_cast<PL_InvalidPdfAActionE>(c.pdfaAction));
        EXPECT_EQ(c.call(doc), c.code);
        if (c.message) {
            // Wrapping the result in a string compares the characters; two bare pointers would
            // compare addresses.
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(doc)), c.message);
        }
        pl_Finish(&doc);
    }
    // A refused call keeps what it stored.
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDFX3_2003), 0);
    // The title is given but the creator is missing, so the call returns 3015, yet the title must
    // be found in the document afterwards.
    EXPECT_EQ(setInfo(doc, u"Title only", nullptr), 3015);
    EXPECT_EQ(doc->fileStructure().objects.info.title, icu::UnicodeString(u"Title only"));
    // The 3015 from the call before does not stick: this call runs its own check and returns 3011.
    EXPECT_EQ(setProtection(doc, "u", "", -4), 3011);
    // The password was stored before the refusal, so a caller who ignores the error still has it
    // in the options.
    EXPECT_EQ(doc->options.userPassword, "u");
    pl_Finish(&doc);
}

} // namespace
