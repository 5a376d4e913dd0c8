// Output intents, the PDF/X and PDF/A colour checks and conversions that
// read them, and embedded files, at the writer's interface.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <CSConvert/IccProfile.h>

#include <QpdfCheck.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Runs the writer on a string stream and checks how output intents are found, selected and
// written, and how they decide whether colours, images, shadings and spot colours are refused or
// converted; actions, annotations and embedded files follow. LevelDoc sets version and options,
// then opens the document. Tests that draw select their intent before the page begins. Results are
// read from return codes and messages, from the writer's records, where a handle counts from 1 and
// its record sits at handle - 1, and from the written bytes.
const std::string kIccDir = "/usr/share/color/icc/";
const std::string kIntentImages = std::string(OYL_TEST_DATA_DIR) + "/images/";

// A file that cannot be opened gives an empty string and no error. cmykProfile and haveProfiles
// rely on this to detect that a profile is not installed.
std::string readBytes(const std::string& path)
{
    // Binary mode, because a profile must arrive byte for byte also where text mode translates
    // line ends.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The printer-class CMYK profile of Ghostscript's data, its description
// replaced by one of the same length when given.
std::string cmykProfile(const std::string& description = {})
{
    std::string bytes = readBytes(kIccDir + "ghostscript/default_cmyk.icc");
    const std::string own = "Artifex CMYK SWOP Profile";
    // With no profile installed bytes is empty; it is returned so, without a failure, and
    // haveProfiles can answer false.
    if (!description.empty() && !bytes.empty()) {
        // An ICC profile finds its tags by stored offsets and sizes, which stay right only if the
        // length does not change. "Coated FOGRA39 ISO12647-2" and the original text have 25 bytes
        // each.
        EXPECT_EQ(description.size(), own.size());
        const size_t at = bytes.find(own);
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, own.size(), description);
    }
    return bytes;
}

std::string srgbProfile()
{
    return readBytes(kIccDir + "sRGB.icc");
}

// Call this before using either profile: a test that went on with empty bytes would fail for a
// reason that has nothing to do with the writer.
bool haveProfiles()
{
    return !cmykProfile().empty() && !srgbProfile().empty();
}

// A document of one level on a string stream, opened with its options.
struct LevelDoc {
    C_Pdf* doc = nullptr;
    // The writer holds on to this stream from the open on. Members are destroyed after the
    // destructor's body has run, so the stream still exists while pl_Finish works.
    std::ostringstream out;

    // The options run after the version, because setters map their values by it, and before the
    // document is opened, so that they are in force from the start of the output.
    explicit LevelDoc(PL_Version version, const std::function<void(C_Pdf*)>& options = {})
    {
        pl_Initial(&doc, 2);
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
        // An empty std::function is false here; calling it would throw std::bad_function_call.
        if (options)
            options(doc);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200), 0);
    }
    ~LevelDoc() { pl_Finish(&doc); }
    C_Pdf* operator->() { return doc; }

    // Taken by value, so that a test can pass a temporary. general() takes the returned handle, or
    // 0 for no profile.
    unsigned profile(std::string bytes) { return pl_LoadColorProfile_Buffer(doc, bytes); }
    // The index is the one PdfFindStandardCondition answers, 38 for FOGRA39. After a failed load
    // the returned handle is 0 or what the call left in it, with the failure already recorded.
    unsigned standard(int index)
    {
        unsigned handle = 0;
        EXPECT_EQ(pl_LoadStdOutputIntent(doc, PL_OutIntentStdE {index}, handle, nullptr), 0);
        return handle;
    }
    // Of the four properties only the identifier is passed on, and it may be null. With keep
    // false, a profile that names a standard condition gives the standard intent without its
    // profile.
    PL_ERROR general(unsigned profileHandle, const char* identifier, unsigned& handle, bool keep = false)
    {
        PL_OI_PropTD props {nullptr, identifier, nullptr, nullptr};
        return pl_LoadGenOutputIntent(doc, profileHandle, props, handle, keep);
    }
    std::u16string message() const
    {
        // The pointer may be null when there is no message; the tests then get an empty text
        // instead of building a string from null.
        const char16_t* m = pl_GetErrorMessage(doc);
        return m ? m : u"";
    }
    // ASSERT_ needs a void function and leaves only this one, so after a failure here the calling
    // test continues.
    void beginPage()
    {
        ASSERT_EQ(pl_CreatePages(doc), 0);
        ASSERT_EQ(pl_CreatePage(doc), 0);
    }
    // Looks up the content stream of the open page among the objects not yet written, by its
    // object number. Use it between beginPage() and finish(); the result is empty if no pending
    // object has that number.
    std::string content() const
    {
        for (const PdfPendingObject& pending : doc->fileStructure().pendingObjects) {
            if (pending.number == doc->page.contentsNumber)
                return pending.text;
        }
        return {};
    }
    PL_ERROR finish()
    {
        PL_ERROR e;
        // Page, page tree, then file: each close needs the one before. The assignments inside the
        // condition keep the first error, and nothing further is closed after it.
        if ((e = pl_ClosePage(doc, false, false)) || (e = pl_ClosePages(doc)))
            return e;
        return pl_ClosePdf(doc);
    }
};

// A text matches if it is an identifier or alias, or holds one; -1 means none. "FOGRA" alone is
// only a part of identifiers and holds none of them, so it finds nothing, while "FOGRA1x" holds
// "FOGRA1".
TEST(PdfOutputIntentTest, StandardConditionsAreFoundByIdentifierAliasOrSubstring)
{
    const struct {
        const char* identifier;
        int index;
    } cases[] = {
        {"FOGRA39", 38},
        {"OFCOM", 38}, // an alias two entries share: the first wins
        {"Coated FOGRA39 (ISO 12647-2:2004)", 38}, // not "FOGRA3"
        {"ISO Coated v2 FOGRA27 (ECI)", 26},
        {"FOGRA1x", 1}, // "FOGRA1" and a letter
        {"SWOP (Publication) printing in USA.", 0},
        {"Japan Color 2001 Coated", 44},
        {"CGATS TR 001", 0},
        {"fogra39", -1}, // case counts
        {"", -1},
        {"FOGRA", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfFindStandardCondition(c.identifier), c.index) << c.identifier;
}

TEST(PdfOutputIntentTest, LoadingFindsEqualIntents)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    LevelDoc d(PL_PDFX1a_2003);
    // The same standard twice is one intent.
    const unsigned first = d.standard(38);
    // Handles start at 1, which leaves 0 free to mean no intent.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(d.standard(38), first);
    // A profile whose description names FOGRA39 is that standard, without
    // its profile (not kept).
    unsigned general = 0;
    const unsigned fogra = d.profile(cmykProfile("Coated FOGRA39 ISO12647-2"));
    ASSERT_NE(fogra, 0u);
    // The identifier passed in plays no part here: the description inside the profile decides, and
    // the existing handle comes back.
    EXPECT_EQ(d.general(fogra, "ignored", general), 0);
    EXPECT_EQ(general, first);
    // Still one record after three loads, so the equal intent was found and not added again.
    EXPECT_EQ(d->conformance().outputIntents.size(), 1u);
    EXPECT_EQ(d->conformance().outputIntents[0].profileHandle, 0u);
    // An identifier holding FOGRA27 in PDF/X mode is the standard too.
    EXPECT_EQ(d.general(0, "Uncoated FOGRA27 (ECI)", general), 0);
    EXPECT_EQ(d->conformance().outputIntents[general - 1].identifier, "FOGRA27");
    EXPECT_EQ(d->conformance().outputIntents[general - 1].registryName, "http://www.color.org");
    // A profile of no standard stays a general intent with its profile.
    const unsigned swop = d.profile(cmykProfile());
    EXPECT_EQ(d.general(swop, "ignored", general), 0);
    // Both the identifier and the info text come from the profile's description, and the profile
    // handle is kept although keep was false, since no standard matched.
    const PdfOutputIntentRec& own = d->conformance().outputIntents[general - 1];
    EXPECT_EQ(own.identifier, "Artifex CMYK SWOP Profile");
    EXPECT_EQ(own.info, UnicodeString(u"Artifex CMYK SWOP Profile"));
    EXPECT_EQ(own.profileHandle, swop);
    EXPECT_TRUE(d->hasCMYKIntent(false) == false); // nothing selected for PDF/X yet
    // Loading does not select. Only after this call does hasCMYKIntent(false) answer true, and the
    // true argument, which asks for the other level, still finds nothing.
    EXPECT_EQ(pl_SetOutputIntent(d.doc, general, PL_OutputIntent_PDFX), 0);
    EXPECT_TRUE(d->hasCMYKIntent(false));
    EXPECT_FALSE(d->hasCMYKIntent(true));
}

TEST(PdfOutputIntentTest, LoadingAndSelectingFailures)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    const std::u16string kTwoX = u"PDF/X fails because of more than one output intent.";
    const std::u16string kTwoXImported = u"PDF/X fails because of imported pdf has incompliant output intent.";
    const std::u16string kProfiles = u"PDF/A fails because of output intent with multiple color profiles.";
    const std::u16string kClass = u"Unsupported ICC Color Profile Device Class Error";
    const std::u16string kXProfile = u"PDF/X fails because of incompliant color profile.";
    const std::u16string kSpaces = u"PDF/A fails because of incompliant color space.";
    // sRGB with the output device class: a printer RGB profile.
    std::string printerRgb = srgbProfile();
    // Bytes 12 to 15 of an ICC header hold the device class, and "prtr" has four letters, so the
    // length stays. The skip above must come first: replace would throw std::out_of_range on an
    // empty string.
    printerRgb.replace(12, 4, "prtr");
    const struct {
        const char* what;
        PL_Version version;
        int32_t pass; // the pass bit of both levels
        // Returns the code under test. The EXPECT_ calls inside cover the steps that have to
        // succeed before it.
        std::function<PL_ERROR(LevelDoc&)> steps;
        PL_ERROR code;
        std::u16string message;
    } cases[] = {
        {"two PDF/X intents", PL_PDFX1a_2003, 0,
            [](LevelDoc& d) {
                EXPECT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
                return pl_SetOutputIntent(d.doc, d.standard(38), PL_OutputIntent_PDFX);
            },
            3020, kTwoX},
        {"the same PDF/X intent twice", PL_PDFX1a_2003, 0,
            [](LevelDoc& d) {
                EXPECT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
                // standard(0) answers the same handle again, so this is one intent selected twice
                // and no conflict.
                return pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX);
            },
            0, u""},
        {"two PDF/X intents with the pass bit", PL_PDFX1a_2003, 2,
            [](LevelDoc& d) {
                EXPECT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
                // The same two intents as in the first row; the pass bit turns error 3020 into
                // success.
                return pl_SetOutputIntent(d.doc, d.standard(38), PL_OutputIntent_PDFX);
            },
            0, u""},
        {"a second PDF/X intent from an imported file", PL_PDFX3_2003, 0,
            [](LevelDoc& d) {
                EXPECT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
                std::vector<uint32_t> handles;
                PdfSourceIntent source;
                source.identifier = "FOGRA39";
                // The subtype is given as a PDF name with its slash. It collides with the selected
                // intent as in the first row, but as it comes from an imported file the code is
                // 3021 instead of 3020.
                source.subtype = "/GTS_PDFX";
                return d->importOutputIntents({source}, handles);
            },
            3021, kTwoXImported},
        {"PDF/A intents of two profiles", PL_PDFA1b, 0,
            [](LevelDoc& d) {
                unsigned a = 0, b = 0;
                EXPECT_EQ(d.general(d.profile(srgbProfile()), nullptr, a), 0);
                EXPECT_EQ(pl_SetOutputIntent(d.doc, a, PL_OutputIntent_PDFA), 0);
                // A second RGB profile with other bytes than the installed one. The different
                // handles prove that there are two intents before the second is selected.
                EXPECT_EQ(d.general(d.profile(CSConvertNS::makeSRGBProfileBytes()), nullptr, b), 0);
                EXPECT_NE(a, b);
                return pl_SetOutputIntent(d.doc, b, PL_OutputIntent_PDFA);
            },
            3419, kProfiles},
        {"a CMYK intent beside an RGB one in PDF/A", PL_PDFA1b, 0,
            [](LevelDoc& d) {
                unsigned a = 0;
                EXPECT_EQ(d.general(d.profile(srgbProfile()), nullptr, a), 0);
                EXPECT_EQ(pl_SetOutputIntent(d.doc, a, PL_OutputIntent_PDFA), 0);
                unsigned handle = 0;
                // Refused already at loading, without a selection: the RGB intent chosen for PDF/A
                // rules out a CMYK condition beside it.
                return pl_LoadStdOutputIntent(d.doc, PL_OutIntentStdE {0}, handle, nullptr);
            },
            3410, kSpaces},
        {"a display profile in PDF/X-1a", PL_PDFX1a_2003, 0,
            [](LevelDoc& d) {
                unsigned handle = 0;
                // The display device class alone causes 3347. The next row changes just the class
                // of the same profile and gets on to the check of its colour space, code 3008.
                return d.general(d.profile(srgbProfile()), nullptr, handle);
            },
            3347, kClass},
        {"a printer RGB profile in PDF/X-1a", PL_PDFX1a_2003, 0,
            [&](LevelDoc& d) {
                unsigned handle = 0;
                return d.general(d.profile(printerRgb), nullptr, handle);
            },
            3008, kXProfile},
        {"a printer RGB profile in PDF/X-1a with the pass bit", PL_PDFX1a_2003, 2,
            [&](LevelDoc& d) {
                unsigned handle = 0;
                return d.general(d.profile(printerRgb), nullptr, handle);
            },
            0, u""},
        {"a profile handle that names none", PL_PDFX3_2003, 0,
            [](LevelDoc& d) {
                unsigned handle = 0;
                // No profile has been loaded in this document, so handle 7 names nothing.
                return d.general(7, nullptr, handle);
            },
            3357, u"Empty Color Profile Error"},
        {"selecting handle 0", PL_PDFA1b, 0,
            [](LevelDoc& d) { return pl_SetOutputIntent(d.doc, 0, PL_OutputIntent_PDFA); }, 3500,
            u"Empty Output Intent Error"},
        {"selecting an intent without identifier", PL_PDFX3_2003, 0,
            [](LevelDoc& d) {
                unsigned handle = 0;
                // An intent with neither profile nor identifier can be loaded; the missing
                // identifier is reported only when it is selected for PDF/X.
                EXPECT_EQ(d.general(0, nullptr, handle), 0);
                return pl_SetOutputIntent(d.doc, handle, PL_OutputIntent_PDFX);
            },
            3501, u"Empty Output ConditionIdentifier Error"},
        {"selecting without a level does nothing", PL_PDF14, 0,
            [](LevelDoc& d) {
                // Handle 5 does not exist, yet the answer is 0, because plain PDF 1.4 has no level
                // to select an intent for.
                EXPECT_EQ(pl_SetOutputIntent(d.doc, 5, PL_OutputIntent_PDFX), 0);
                // Folds a second check into the returned code: 0 if the intent list is still
                // empty, 1 otherwise.
                return PL_ERROR {d->conformance().outputIntents.empty() ? 0 : 1};
            },
            0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version, [&](C_Pdf* doc) {
            // Both levels get the same value, so a row need not say which one it tests.
            pl_SetPdfXOpt(doc, PL_InvalidPdfXActionE {c.pass});
            pl_SetPdfAOpt(doc, PL_InvalidPdfAActionE {c.pass});
        });
        EXPECT_EQ(c.steps(d), c.code);
        // Rows that expect success check no message. For the others, the code returned and the one
        // kept in lastError must agree.
        if (c.code) {
            EXPECT_EQ(d.message(), c.message);
            EXPECT_EQ(d->lastError, c.code);
        }
    }
}

TEST(PdfOutputIntentTest, CatalogWritesTheSelectedIntents)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    // One intent used by both levels: two dictionaries, /GTS_PDFX first,
    // one profile stream.
    {
        LevelDoc d(PL_PDFA1b_X1a_2003);
        PL_Info2TD info {};
        info.title = u"Both";
        info.creator = u"Test";
        ASSERT_EQ(pl_SetDocInfo2(d.doc, &info), 0);
        unsigned handle = 0;
        // Keep is true, so the profile is to be embedded; both dictionaries can then share one
        // stream.
        ASSERT_EQ(d.general(d.profile(cmykProfile()), nullptr, handle, true), 0);
        // 3 has the usage bits of both PDF/X and PDF/A set, so one call selects the intent for
        // both levels.
        ASSERT_EQ(pl_SetOutputIntent(d.doc, handle, PL_OutputIntent_OptionE {3}), 0);
        d.beginPage();
        ASSERT_EQ(d.finish(), 0);
        const std::string pdf = d.out.str();
        const size_t x = pdf.find("/S /GTS_PDFX"), a = pdf.find("/S /GTS_PDFA1");
        ASSERT_NE(x, std::string::npos);
        ASSERT_NE(a, std::string::npos);
        EXPECT_LT(x, a);
        EXPECT_NE(pdf.find("/OutputConditionIdentifier (Artifex CMYK SWOP Profile)"), std::string::npos);
        size_t profiles = 0;
        // A profile stream states its number of components as /N, so "/N 4" counts the CMYK
        // profiles in the file. Searching on from at + 1 keeps the same match from being found
        // twice.
        for (size_t at = pdf.find("/N 4"); at != std::string::npos; at = pdf.find("/N 4", at + 1))
            ++profiles;
        EXPECT_EQ(profiles, 1u);
        EXPECT_NE(pdf.find("/GTS_PDFXVersion (PDF/X-1a:2003)"), std::string::npos);
        EXPECT_QPDF_ACCEPTS(pdf, "intents-both-levels");
    }
    // No intent at close: 3500, unless the pass bit lets the file through
    // without /OutputIntents.
    for (int32_t pass : {0, 2}) {
        LevelDoc d(PL_PDFA1b, [&](C_Pdf* doc) { pl_SetPdfAOpt(doc, PL_InvalidPdfAActionE {pass}); });
        d.beginPage();
        // The page itself is closed without trouble in plain use of an empty page; the intent is
        // looked for when the document is closed, so the error appears only here.
        EXPECT_EQ(d.finish(), pass ? 0 : 3500) << pass;
        EXPECT_EQ(d.out.str().find("/OutputIntents") == std::string::npos, true);
    }
}

// Each row sets one colour under a level and an intent. Gray passes under both RGB and CMYK
// intents, RGB and CMYK need a matching intent, a conversion, the pass bit or a default space, and
// plain PDF checks nothing.
TEST(PdfOutputIntentTest, ColourOperatorChecksAndConversions)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    const std::u16string kA = u"PDF/A fails because of incompliant color space.\n";
    const std::u16string kX = u"PDF/X fails because of incompliant color space.\n";
    enum Intent { kNone, kCmyk, kRgb };
    const struct {
        const char* what;
        PL_Version version;
        Intent intent;
        bool convert, pass, defaultRgb;
        PL_OperatorE op;
        // Only as many values count as the operator takes: one for g, three for rg, four for k.
        // The rest are padding.
        float c[4];
        PL_ERROR code;
        std::u16string message;
        // The row for a converted rg in PDF/X-1a names just the operator " k", since its ink
        // values depend on the profile.
        const char* written; // content expected when the call passes
    } cases[] = {
        {"A-1b rg with a CMYK intent", PL_PDFA1b, kCmyk, false, false, false, PL_Op_rg, {0, 0, 1, 0}, 3410, kA, nullptr},
        {"A-1b rg with an RGB intent", PL_PDFA1b, kRgb, false, false, false, PL_Op_rg, {0, 0, 1, 0}, 0, u"", "0 0 1 rg"},
        {"A-1b g with a CMYK intent", PL_PDFA1b, kCmyk, false, false, false, PL_Op_g, {0.5f, 0, 0, 0}, 0, u"", "0.5 g"},
        {"A-1b k before any intent", PL_PDFA1b, kNone, false, false, false, PL_Op_k, {0, 0, 0, 1}, 3500,
            u"Empty Output Intent Error", nullptr},
        {"A-1b rg with the pass bit", PL_PDFA1b, kCmyk, false, true, false, PL_Op_rg, {0, 0, 1, 0}, 0, u"", "0 0 1 rg"},
        {"A-1b k converted under an RGB intent", PL_PDFA1b, kRgb, true, false, false, PL_Op_k, {0, 0, 0, 1}, 0, u"",
            "0 0 0 rg"},
        {"A-1b g stays under an RGB intent", PL_PDFA1b, kRgb, true, false, false, PL_Op_g, {0.5f, 0, 0, 0}, 0, u"",
            "0.5 g"},
        {"X-1a rg", PL_PDFX1a_2003, kCmyk, false, false, false, PL_Op_rg, {1, 0, 0, 0}, 3003, kX, nullptr},
        {"X-1a rg converted", PL_PDFX1a_2003, kCmyk, true, false, false, PL_Op_rg, {1, 0, 0, 0}, 0, u"", " k"},
        {"X-1a k stays", PL_PDFX1a_2003, kCmyk, true, false, false, PL_Op_k, {0.1f, 0.2f, 0.3f, 0.4f}, 0, u"",
            "0.1 0.2 0.3 0.4 k"},
        {"X-3 rg without an RGB intent", PL_PDFX3_2003, kCmyk, false, false, false, PL_Op_RG, {1, 0, 0, 0}, 3003,
            kX, nullptr},
        {"X-3 rg with DefaultRGB", PL_PDFX3_2003, kCmyk, true, false, true, PL_Op_rg, {1, 0, 0, 0}, 0, u"",
            "1 0 0 rg"},
        {"plain PDF, no checks", PL_PDF14, kNone, false, false, false, PL_Op_rg, {1, 0, 0, 0}, 0, u"", "1 0 0 rg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version, [&](C_Pdf* doc) {
            pl_SetPdfAOpt(doc, PL_InvalidPdfAActionE {c.pass ? 2 : 0});
            pl_SetPdfXOpt(doc, PL_InvalidPdfXActionE {c.pass ? 2 : 0});
            pl_SetPdfACSConvOpt(doc, c.convert);
            pl_SetPdfXCSConvOpt(doc, c.convert);
        });
        // The intent has to be selected for the level under test: one selected for the other level
        // would not be consulted.
        const int32_t usage = c.version == PL_PDFA1b ? PL_OutputIntent_PDFA : PL_OutputIntent_PDFX;
        if (c.intent == kCmyk) {
            unsigned h = 0;
            ASSERT_EQ(d.general(d.profile(cmykProfile()), nullptr, h, true), 0);
            ASSERT_EQ(pl_SetOutputIntent(d.doc, h, PL_OutputIntent_OptionE {usage}), 0);
        } else if (c.intent == kRgb) {
            unsigned h = 0;
            ASSERT_EQ(d.general(d.profile(srgbProfile()), nullptr, h), 0);
            ASSERT_EQ(pl_SetOutputIntent(d.doc, h, PL_OutputIntent_OptionE {usage}), 0);
        }
        d.beginPage();
        if (c.defaultRgb) {
            // DefaultRGB gives device RGB colours a calibrated meaning, so rg is accepted under a
            // CMYK intent. It is written unchanged although conversion is on.
            PL_ColorSpaceTD space {};
            space.kind = PL_CS_CalRGB;
            for (int i = 0; i < 3; ++i) {
                // PDF requires the Y of a white point to be 1; only X and Z are free, and they get
                // 0.95.
                space.rgbWhitePoint[i] = i == 1 ? 1 : 0.95f;
                space.rgbGamma[i] = 2.2f;
            }
            // The diagonal of the 3 by 3 matrix, making it the identity; the other entries are
            // zero from the initialisation above.
            space.rgbMatrix[0] = space.rgbMatrix[4] = space.rgbMatrix[8] = 1;
            int handle = 0;
            ASSERT_EQ(pl_LoadColorSpace(d.doc, &space, handle), 0);
            ASSERT_EQ(pl_SetDefaultColorSpace(d.doc, PL_DefaultRGB, handle), 0);
        }
        EXPECT_EQ(pl_SetColor(d.doc, c.op, c.c[0], c.c[1], c.c[2], c.c[3]), c.code);
        if (c.code) {
            EXPECT_EQ(d.message(), c.message);
            // A refused colour must not leave its operator in the page, where it would break the
            // level even though the error was reported.
            EXPECT_EQ(d.content().find(" rg"), std::string::npos);
        } else {
            EXPECT_NE(d.content().find(c.written), std::string::npos) << d.content();
        }
    }
}

// A linear CalRGB space with the D65 white point.
PL_ColorSpaceTD intentCalRgb()
{
    PL_ColorSpaceTD space {};
    space.kind = PL_CS_CalRGB;
    space.rgbWhitePoint[0] = 0.9505f;
    space.rgbWhitePoint[1] = 1;
    space.rgbWhitePoint[2] = 1.089f;
    for (float& g : space.rgbGamma)
        g = 1;
    // With gamma 1 and the identity matrix the three components are the XYZ values themselves, so
    // 0 0 0 is black.
    space.rgbMatrix[0] = space.rgbMatrix[4] = space.rgbMatrix[8] = 1;
    return space;
}

TEST(PdfOutputIntentTest, CalRgbSpaceBecomesCmykInPdfx1a)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    // The same steps with and without conversion: without it the space can be loaded but not
    // selected, with it the loaded record itself becomes DeviceCMYK.
    for (bool convert : {false, true}) {
        SCOPED_TRACE(convert);
        LevelDoc d(PL_PDFX1a_2003, [&](C_Pdf* doc) { pl_SetPdfXCSConvOpt(doc, convert); });
        PL_Info2TD info {};
        info.title = u"CalRGB";
        info.creator = u"Test";
        ASSERT_EQ(pl_SetDocInfo2(d.doc, &info), 0);
        ASSERT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
        d.beginPage();
        PL_ColorSpaceTD space = intentCalRgb();
        int handle = 0;
        ASSERT_EQ(pl_LoadColorSpace(d.doc, &space, handle), 0);
        const PL_ERROR selected = pl_SetColorSpace(d.doc, handle, PL_Op_cs);
        // The refused round ends here with its page open; the destructor of LevelDoc still
        // finishes the writer.
        if (!convert) {
            EXPECT_EQ(selected, 3003);
            continue;
        }
        ASSERT_EQ(selected, 0);
        EXPECT_EQ(d->colors().colorSpaces[static_cast<size_t>(handle) - 1].kind, PL_CS_DeviceCMYK);
        // The colour is given with sc and three components of the CalRGB space, but has to reach
        // the page as a k operator, as the space no longer exists there.
        ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 0, 0, 0, 0), 0);
        // Black of the CalRGB space, evaluated in it: full black ink.
        EXPECT_NE(d.content().find(" k"), std::string::npos) << d.content();
        EXPECT_EQ(d.content().find("sc"), std::string::npos) << d.content();
        ASSERT_EQ(d.finish(), 0);
        EXPECT_EQ(d.out.str().find("/CalRGB"), std::string::npos);
        EXPECT_QPDF_ACCEPTS(d.out.str(), "intents-calrgb-x1a");
    }
}

// Options switching both levels' colour conversion on or off.
std::function<void(C_Pdf*)> intentConversion(bool on)
{
    // Captures the flag by value, because the returned function runs later, inside the LevelDoc
    // constructor, when the parameter is gone.
    return [on](C_Pdf* doc) {
        pl_SetPdfACSConvOpt(doc, on);
        pl_SetPdfXCSConvOpt(doc, on);
    };
}

// A function of one input over [0 1]: two samples of n components at
// 8 bits (sampled), or the same two colours as an exponential function.
int intentRamp(C_Pdf* doc, PL_FunTypeE type, int n, const uint8_t* samples)
{
    PL_FunctionTD* f = nullptr;
    // EXPECT_ because this function returns a value, which gtest's ASSERT_ does not allow. A
    // failure is recorded, but the lines below still use the record.
    EXPECT_EQ(pl_InitFunction(doc, type, 1, n, &f), 0);
    f->domain[1] = 1;
    // Range holds a lower and an upper end for each component; only the upper ones are set. Three
    // components set the entries 1, 3 and 5.
    for (int i = 0; i < n; ++i)
        f->range[2 * i + 1] = 1;
    if (type == PL_FunSampled) {
        f->size[0] = 2;
        f->bitsPerSample = 8;
        // Points at the caller's array without copying it, so that array must stay alive until
        // pl_CreateFunction has returned.
        f->data = samples;
        // Two samples with one byte for each component: 6 bytes for RGB, 8 for CMYK.
        f->dataLength = 2 * n;
    } else {
        f->flags = PL_FunC0 | PL_FunC1 | PL_FunRange;
        for (int i = 0; i < n; ++i) {
            // The first colour is at the front of samples, the second follows it. Dividing by 255
            // gives the 0 to 1 scale: 255 becomes 1.
            f->c0[i] = samples[i] / 255.0f;
            f->c1[i] = samples[n + i] / 255.0f;
        }
        f->n = 1;
    }
    int handle = 0;
    EXPECT_EQ(pl_CreateFunction(doc, f, handle), 0);
    // The record is needed only for creating the function; callers go on with the handle.
    pl_FreeFunction(doc, &f);
    return handle;
}

// Goes through uint8_t, since a plain char may be signed and a byte above 127 would then compare
// as negative. An index past the end throws from at().
uint32_t intentSample(const std::string& data, size_t index)
{
    return static_cast<uint8_t>(data.at(index));
}

// A device colour shading must use the intent's colour family. If the function is sampled, its
// samples are converted and a new function is stored; exponential and stitching functions are left
// alone, so the shading is refused.
TEST(PdfOutputIntentTest, ShadingFunctionsAreConvertedToTheIntentSpace)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    const uint8_t red_to_blue[6] = { 255, 0, 0, 0, 0, 255 };
    const uint8_t cyan_to_black[8] = { 255, 0, 0, 0, 0, 0, 0, 255 };
    enum Space { kRgbKind, kCmykKind, kCalRgbHandle };
    const struct {
        const char* what;
        PL_Version version;
        // cmykIntent false selects the sRGB profile instead. stitched wraps the ramp in a second
        // function, and background adds a background colour to the shading.
        bool convert, cmykIntent, stitched, background;
        Space space;
        PL_FunTypeE type;
        PL_ERROR code;
        int components; // of the written function; 0: the shading's own
    } cases[] = {
        { "X-1a, RGB samples become CMYK", PL_PDFX1a_2003, true, true, false, false, kRgbKind,
            PL_FunSampled, 0, 4 },
        { "X-1a, the background converted too", PL_PDFX1a_2003, true, true, false, true, kRgbKind,
            PL_FunSampled, 0, 4 },
        { "X-1a without conversion", PL_PDFX1a_2003, false, true, false, false, kRgbKind,
            PL_FunSampled, 3003, 0 },
        { "X-1a, an exponential function is not converted", PL_PDFX1a_2003, true, true, false,
            false, kRgbKind, PL_FunExponential, 3003, 0 },
        { "X-1a, a stitching function is not converted", PL_PDFX1a_2003, true, true, true, false,
            kRgbKind, PL_FunSampled, 3003, 0 },
        { "X-1a, a CalRGB space evaluated through its own colours", PL_PDFX1a_2003, true, true,
            false, false, kCalRgbHandle, PL_FunSampled, 0, 4 },
        { "X-1a, CalRGB with an exponential keeps CalRGB and fails", PL_PDFX1a_2003, true, true,
            false, false, kCalRgbHandle, PL_FunExponential, 3003, 0 },
        { "A-1b, CMYK samples become RGB under an RGB intent", PL_PDFA1b, true, false, false, false,
            kCmykKind, PL_FunSampled, 0, 3 },
        { "A-1b, an RGB exponential under a CMYK intent", PL_PDFA1b, true, true, false, false,
            kRgbKind, PL_FunExponential, 3410, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version, intentConversion(c.convert));
        const bool pdfa = c.version == PL_PDFA1b;
        if (!pdfa) {
            PL_Info2TD info {};
            info.title = u"Shading";
            info.creator = u"Test";
            ASSERT_EQ(pl_SetDocInfo2(d.doc, &info), 0);
        }
        unsigned intent = 0;
        ASSERT_EQ(d.general(d.profile(c.cmykIntent ? cmykProfile() : srgbProfile()), nullptr, intent, true), 0);
        ASSERT_EQ(pl_SetOutputIntent(d.doc, intent,
                      PL_OutputIntent_OptionE { pdfa ? PL_OutputIntent_PDFA : PL_OutputIntent_PDFX }),
            0);
        d.beginPage();
        const bool cmyk = c.space == kCmykKind;
        int function = intentRamp(d.doc, c.type, cmyk ? 4 : 3, cmyk ? cyan_to_black : red_to_blue);
        if (c.stitched) {
            PL_FunctionTD* f = nullptr;
            ASSERT_EQ(pl_InitFunction(d.doc, PL_FunStitching, 1, 3, &f), 0);
            f->domain[1] = 1;
            f->encode[1] = 1;
            // A stitching function over a single part. Encode 0 to 1 hands the input on unchanged,
            // so it describes the same colours as the ramp; only the function type differs.
            f->functions[0] = function;
            // The handle of the ramp is replaced by that of the stitching function, which is what
            // the shading then uses.
            ASSERT_EQ(pl_CreateFunction(d.doc, f, function), 0);
            pl_FreeFunction(d.doc, &f);
        }
        PL_ShadingTD s {};
        s.shadingType = 2;
        s.colorFamily = cmyk ? PL_CS_DeviceCMYK : PL_CS_DeviceRGB;
        if (c.space == kCalRgbHandle) {
            PL_ColorSpaceTD space = intentCalRgb();
            // Loading puts the handle straight into the shading, which then takes its colours from
            // this space; colorFamily still says DeviceRGB.
            ASSERT_EQ(pl_LoadColorSpace(d.doc, &space, s.colorSpace), 0);
        }
        if (c.background)
            s.background[0] = 1; // red
        // An axial shading runs between two points: only x of the second is set, so the axis goes
        // from 0 0 to 100 0.
        s.coordsCount = 4;
        s.coords[2] = 100;
        s.functionCount = 1;
        // Points at the local variable, which has to live until the second pl_CreateShading below.
        s.functions = &function;
        const size_t functionsBefore = d->colors().functions.size();
        int shading = 0;
        ASSERT_EQ(pl_CreateShading(d.doc, &s, shading), c.code);
        if (c.code) {
            // The part of the text that the PDF/X and PDF/A messages have in common, so one check
            // serves codes 3003 and 3410.
            EXPECT_NE(d.message().find(u"fails because of incompliant color space"), std::u16string::npos);
            continue;
        }
        const PdfShadingRec& made = d->colors().shadings.at(static_cast<size_t>(shading) - 1);
        const PdfFunctionRec& converted = d->colors().functions.at(static_cast<size_t>(made.functions.at(0)) - 1);
        EXPECT_EQ(converted.n, c.components);
        // Equal arrays mean that sample 0 stands for the lower end of a channel's range and 255
        // for the upper end, so the byte range is fully used.
        EXPECT_EQ(converted.range, converted.decode);
        // Still two samples with one byte a component: 8 bytes after conversion to CMYK, 6 to RGB.
        ASSERT_EQ(converted.data.size(), 2u * static_cast<size_t>(c.components));
        if (c.components == 4) {
            // With a loaded space the shading may go on naming it by handle; the colour family is
            // only checked when there is no handle.
            if (made.colorSpace <= 0) {
                EXPECT_EQ(made.colorFamily, PL_CS_DeviceCMYK);
            }
            // The first colour is red (magenta and yellow ink), the last
            // blue (cyan and magenta): each channel's ends reach its range.
            EXPECT_LT(intentSample(converted.data, 0), intentSample(converted.data, 4)) << "cyan rises";
            EXPECT_GT(intentSample(converted.data, 2), intentSample(converted.data, 6)) << "yellow falls";
            // Entries 4 and 5 are the ends of the yellow channel, which must not collapse into one
            // value.
            EXPECT_GT(converted.range[5], converted.range[4]);
        } else {
            EXPECT_EQ(made.colorFamily, PL_CS_DeviceRGB);
            // Cyan ink to black: no red anywhere, green and blue fall.
            EXPECT_EQ(intentSample(converted.data, 0), 0u);
            EXPECT_EQ(intentSample(converted.data, 3), 0u);
            EXPECT_GT(intentSample(converted.data, 1), intentSample(converted.data, 4));
            EXPECT_GT(intentSample(converted.data, 2), intentSample(converted.data, 5));
        }
        if (c.background) {
            // The background was given as RGB red; four numbers show that it was converted along
            // with the function.
            EXPECT_EQ(made.background.size(), 4u);
        }
        // The same function for the same space is converted once.
        const std::vector<int32_t> firstFunctions = made.functions;
        const size_t functionsAfter = d->colors().functions.size();
        EXPECT_EQ(functionsAfter, functionsBefore + 1);
        // Another end point makes this a different shading, so it gets a new handle, while
        // function and space are the same and the converted function must be reused.
        s.coords[2] = 50;
        int second = 0;
        ASSERT_EQ(pl_CreateShading(d.doc, &s, second), 0);
        EXPECT_NE(second, shading);
        EXPECT_EQ(d->colors().shadings.at(static_cast<size_t>(second) - 1).functions, firstFunctions);
        EXPECT_EQ(d->colors().functions.size(), functionsAfter);
        ASSERT_EQ(pl_Shading(d.doc, second), 0);
        ASSERT_EQ(d.finish(), 0);
        const std::string file = d.out.str();
        EXPECT_EQ(file.find("/DeviceRGB"), c.components == 3 ? file.find("/DeviceRGB") : std::string::npos);
        EXPECT_EQ(file.find("/CalRGB"), std::string::npos);
        EXPECT_QPDF_ACCEPTS(file, "intents-shading");
    }
}

// Decided when the space is loaded: if the alternate space does not fit the intent and conversion
// is on, the loaded record takes the kind of the intent. Otherwise it stays a Separation, and its
// tint is written with sc.
TEST(PdfOutputIntentTest, SeparationsTheLevelForbidsBecomeTheIntentSpace)
{
    if (!haveProfiles())
        GTEST_SKIP() << "icc-profiles-free or libgs-common is not installed";
    // The colours at full tint. RGB uses the first three values and gray the first, so the others
    // are padding.
    const float red[4] = { 1, 0, 0, 0 }, black[4] = { 0, 0, 0, 1 }, half[4] = { 0.5f, 0, 0, 0 };
    const uint8_t redRamp[6] = { 255, 255, 255, 255, 0, 0 }; // white to red
    const struct {
        const char* what;
        PL_Version version;
        bool convert;
        int32_t alternate;
        const float* full; // null: the sampled white-to-red tint function
        int32_t loadedKind;
        PL_ERROR selected;
        // Red 1 0 0 becomes 0 1 1 0, its complement in inks; CMYK black 0 0 0 1 becomes 0 0 0 in
        // RGB.
        const char* written; // by "1 sc"
    } cases[] = {
        { "X-1a, an RGB alternate becomes CMYK", PL_PDFX1a_2003, true, PL_CS_DeviceRGB, red, PL_CS_DeviceCMYK,
            0, "0 1 1 0 k" },
        { "X-1a, through a sampled tint function", PL_PDFX1a_2003, true, PL_CS_DeviceRGB, nullptr,
            PL_CS_DeviceCMYK, 0, "0 1 1 0 k" },
        { "X-1a, a CMYK alternate stays a spot colour", PL_PDFX1a_2003, true, PL_CS_DeviceCMYK, black,
            PL_CS_Separation, 0, "1 sc" },
        { "X-1a without conversion keeps the space", PL_PDFX1a_2003, false, PL_CS_DeviceRGB, red,
            PL_CS_Separation, 0, "1 sc" },
        { "A-1b under an RGB intent, a CMYK alternate becomes RGB", PL_PDFA1b, true, PL_CS_DeviceCMYK, black,
            PL_CS_DeviceRGB, 0, "0 0 0 rg" },
        { "A-1b, a gray alternate stays", PL_PDFA1b, true, PL_CS_DeviceGray, half, PL_CS_Separation, 0,
            "1 sc" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version, intentConversion(c.convert));
        const bool pdfa = c.version == PL_PDFA1b;
        // The PDF/X rows need no profile and use a standard condition; PDF/A gets the sRGB profile
        // as its RGB intent.
        unsigned intent = pdfa ? 0 : d.standard(0);
        if (pdfa) {
            ASSERT_EQ(d.general(d.profile(srgbProfile()), nullptr, intent), 0);
        }
        ASSERT_EQ(pl_SetOutputIntent(d.doc, intent,
                      PL_OutputIntent_OptionE { pdfa ? PL_OutputIntent_PDFA : PL_OutputIntent_PDFX }),
            0);
        d.beginPage();
        PL_ColorSpaceTD space {};
        space.kind = PL_CS_Separation;
        space.colorant = u"Brand";
        space.alternateKind = c.alternate;
        space.alternateColor = c.full;
        // Without a full colour the tint goes through the ramp: 0 gives white and 1 gives red, so
        // the expected colour is the same as for the plain RGB alternate.
        if (!c.full)
            space.tintFunction = intentRamp(d.doc, PL_FunSampled, 3, redRamp);
        int handle = 0;
        ASSERT_EQ(pl_LoadColorSpace(d.doc, &space, handle), 0);
        EXPECT_EQ(d->colors().colorSpaces.at(static_cast<size_t>(handle) - 1).kind, c.loadedKind);
        ASSERT_EQ(pl_SetColorSpace(d.doc, handle, PL_Op_cs), c.selected);
        if (c.selected)
            continue;
        // Tint 1 is the same call in all rows; only the kind of the loaded space decides whether
        // sc, k or rg is written.
        ASSERT_EQ(pl_SetColor(d.doc, PL_Op_sc, 1, 0, 0, 0), 0);
        EXPECT_NE(d.content().find(c.written), std::string::npos) << d.content();
    }
}

// Needs no installed profiles, as the RGB one is built in memory and the CMYK condition is a
// standard one. Each image goes through the pre-check and the real placement, which must agree on
// the code.
TEST(PdfOutputIntentTest, ImageChecksAndConversion)
{
    const std::string rgb = kIntentImages + "photo-128x96.png";
    const std::string gray = kIntentImages + "gray-4x3.png";
    const std::string alpha = kIntentImages + "rgba-5x2.png";
    // The message names the file as it was passed in, converted to UTF-16, and ends with a line
    // break.
    const std::u16string kXSpace = u"PDF/X fails because of image with incompliant color space,File name is : " + std::u16string(UnicodeString::fromUTF8(rgb).getTerminatedBuffer()) + u"\n";
    const struct {
        const char* what;
        PL_Version version;
        bool convert;
        std::string file;
        PL_ERROR code;
        const char* space; // colour space of the written image
    } cases[] = {
        {"X-1a RGB", PL_PDFX1a_2003, false, rgb, 3004, nullptr},
        {"X-1a RGB converted", PL_PDFX1a_2003, true, rgb, 0, "/DeviceCMYK"},
        {"X-1a gray", PL_PDFX1a_2003, false, gray, 0, "/DeviceGray"},
        {"A-1b alpha", PL_PDFA1b, false, alpha, 3408, nullptr},
        {"X-3 RGB under an RGB intent, converting", PL_PDFX3_2003, true, rgb, 0, "/DeviceRGB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version, [&](C_Pdf* doc) {
            pl_SetPdfXCSConvOpt(doc, c.convert);
            pl_SetPdfACSConvOpt(doc, c.convert);
        });
        if (c.version == PL_PDFA1b) {
            unsigned h = 0;
            ASSERT_EQ(d.general(d.profile(CSConvertNS::makeSRGBProfileBytes()), nullptr, h), 0);
            ASSERT_EQ(pl_SetOutputIntent(d.doc, h, PL_OutputIntent_PDFA), 0);
        } else if (c.version == PL_PDFX3_2003) {
            // An RGB printing condition: sRGB as an output-class profile.
            std::string printerRgb = CSConvertNS::makeSRGBProfileBytes();
            printerRgb.replace(12, 4, "prtr");
            unsigned h = 0;
            ASSERT_EQ(d.general(d.profile(printerRgb), nullptr, h), 0);
            ASSERT_EQ(pl_SetOutputIntent(d.doc, h, PL_OutputIntent_PDFX), 0);
        } else {
            // A CMYK printing condition, under which RGB images are refused or converted and gray
            // ones pass.
            ASSERT_EQ(pl_SetOutputIntent(d.doc, d.standard(0), PL_OutputIntent_PDFX), 0);
        }
        // The pre-check answers the code without a message.
        pl_ClearErrCode(d.doc);
        EXPECT_EQ(pl_CheckImage(d.doc, c.file.c_str(), 0), c.code);
        EXPECT_EQ(d->lastError, 0);
        d.beginPage();
        C_Image* image = nullptr;
        ASSERT_EQ(pl_InitImage(d.doc, &image, false), 0);
        ASSERT_EQ(pl_OpenImage(d.doc, c.file.c_str(), image), 0);
        EXPECT_EQ(pl_PutImage(d.doc, image, 0, 0, 100, 100), c.code);
        // Before the checks that follow, so that the image is released in the rows with an error
        // as well.
        pl_FinishImage(d.doc, &image);
        if (c.code == 3004) {
            EXPECT_EQ(d.message(), kXSpace);
        }
        if (c.space) {
            ASSERT_EQ(d.finish(), 0);
            // In the PDF/X-3 row conversion is on, but the printing condition is RGB, so the image
            // has to stay /DeviceRGB.
            EXPECT_NE(d.out.str().find("/ColorSpace " + std::string(c.space)), std::string::npos);
        }
    }
}

TEST(PdfOutputIntentTest, ActionChecks)
{
    const struct {
        const char* what;
        PL_Version version;
        const char16_t* named; // a named action, else a URI action
        bool attach; // used as the open action
        PL_ERROR code;
    } cases[] = {
        {"A: Print", PL_PDFA1b, u"Print", false, 3406},
        {"A: NextPage attached", PL_PDFA1b, u"NextPage", true, 0},
        {"A: a URI attached", PL_PDFA1b, nullptr, true, 3406},
        {"X: a named action attached", PL_PDFX3_2003, u"NextPage", true, 3014},
        {"plain: Print attached", PL_PDF14, u"Print", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version);
        unsigned handle = 0;
        PL_ERROR e;
        if (c.named) {
            // Some actions are refused as soon as they are made: the Print row fails with 3406
            // although attach is false.
            e = pl_Action_CreateNamed(d.doc, PL_ActionNamedTD {c.named}, handle);
        } else {
            PL_ActionUriTD uri {};
            uri.uri = u"http://example.org/";
            e = pl_Action_CreateUri(d.doc, uri, handle);
        }
        // Attaching is tried only with a handle from a successful call; otherwise e keeps the
        // first error.
        if (!e && c.attach)
            e = pl_PutOpenActionByHandle(d.doc, handle);
        EXPECT_EQ(e, c.code);
    }
}

// The bytes of the /CheckSum literal string, as hex digits.
std::string checksumHex(const std::string& pdf)
{
    size_t at = pdf.find("/CheckSum (");
    if (at == std::string::npos)
        return {};
    // Skips the 11 characters of "/CheckSum (", up to the first byte of the string.
    at += 11;
    std::string bytes;
    // Ends at the first closing parenthesis without a backslash; an escaped one is taken as data
    // by the branch below.
    while (at < pdf.size() && pdf[at] != ')') {
        char ch = pdf[at++];
        if (ch == '\\' && at < pdf.size()) {
            if (pdf[at] >= '0' && pdf[at] <= '7') {
                int value = 0;
                // An octal escape has at most three digits, so a digit that follows belongs to the
                // next byte. \101 gives 1 * 64 + 0 * 8 + 1 = 65.
                for (int i = 0; i < 3 && at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '7'; ++i)
                    value = value * 8 + (pdf[at++] - '0');
                ch = static_cast<char>(value);
            } else {
                const char escaped = pdf[at++];
                // A character without a special meaning, such as a parenthesis or a backslash,
                // stands for itself.
                ch = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t'
                    : escaped == 'b' ? '\b' : escaped == 'f' ? '\f' : escaped;
            }
        }
        bytes += ch;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that the shift gives 0 to 15 also for bytes above 127: 0xD4 becomes "d4".
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// PDF/A looks at the type and the flags, where 2 is Hidden and 4 is Print; PDF/X at whether the
// annotation lies on the page. A link starting at x = 200 only touches the right edge of the 200
// wide page and is accepted.
TEST(PdfOutputIntentTest, AnnotationChecks)
{
    const struct {
        const char* what;
        PL_Version version;
        int32_t type;
        int32_t flags;
        float x1, x2; // on a 200 by 200 page
        PL_ERROR code;
    } cases[] = {
        {"A: a file attachment", PL_PDFA1b, 12, 0, 10, 50, 3403},
        {"A: a link, Print forced on", PL_PDFA1b, 0, 0, 10, 50, 0},
        {"A: a hidden link", PL_PDFA1b, 0, 2, 10, 50, 3405},
        {"X: a link on the page", PL_PDFX1a_2003, 0, 4, 10, 50, 3012},
        {"X: a link beside the page", PL_PDFX1a_2003, 0, 4, 200, 260, 0},
        {"plain: a hidden link", PL_PDF14, 0, 2, 10, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(c.version);
        if (c.version == PL_PDFA1b) {
            unsigned h = 0;
            ASSERT_EQ(d.general(d.profile(CSConvertNS::makeSRGBProfileBytes()), nullptr, h), 0);
            ASSERT_EQ(pl_SetOutputIntent(d.doc, h, PL_OutputIntent_PDFA), 0);
        }
        d.beginPage();
        // The refusal may come when the annotation is begun or when its data is set; e holds
        // whichever came first.
        PL_ERROR e = pl_Annot_Bgn(d.doc, PL_AnnotTypeE {c.type}, 0, 0);
        if (!e) {
            PL_CommDataTD data {};
            data.x1 = c.x1;
            data.x2 = c.x2;
            data.y1 = 10;
            data.y2 = 30;
            data.annotFlags = c.flags;
            e = pl_Annot_SetCommData(d.doc, &data);
            if (!e && c.version == PL_PDFA1b) {
                // The row asked for flags 0, so a set Print bit was added by the writer.
                EXPECT_EQ(d->page.annotations.back().common.flags & 4, 4);
            }
        }
        EXPECT_EQ(e, c.code);
    }
}

TEST(PdfOutputIntentTest, EmbeddedFileStreams)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "RynPdfOut-embedded";
    std::filesystem::create_directories(dir);
    // Writes the bytes and returns the path. The stream is a temporary and is closed at the end of
    // the statement, so the file is complete before it is used.
    const auto file = [&](const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // One repeated letter deflates to very little, which makes a limit of 100 bytes for the 4000
    // safe to test.
    const std::string text(4000, 'a');
    const struct {
        const char* what;
        std::string path;
        bool compress;
        const char* created;
        // The trailing space keeps "/Size 6 " from matching a longer number that starts with 6.
        const char* size; // the /Params entry's size
        const char* md5; // of the file, as md5sum prints it
    } cases[] = {
        {"empty file, no dates", file("empty.txt", ""), false, "", "/Size 0 ",
            "d41d8cd98f00b204e9800998ecf8427e"},
        {"a line, dated", file("hello.txt", "hello\n"), false, "D:20260102030405Z", "/Size 6 ",
            "b1946ac92492d2347c6235b4d2611184"},
        {"compressed: Length is the deflated size, Size the file's", file("a-colon:name.txt", text), true,
            "", "/Size 4000 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDoc d(PL_PDF17, [&](C_Pdf* doc) { doc->options.compress.flag = c.compress; });
        PdfAttachedFile attached;
        attached.path = UnicodeString::fromUTF8(c.path);
        attached.creationDate = c.created;
        const int32_t number = d->newObjectNumber();
        // Filled by beginObject and handed back to endObject, so the two calls must be paired
        // around the writing.
        PdfWriterState save;
        d->beginObject(1212, number, save);
        EXPECT_EQ(d->writeFileSpec(attached), 0);
        EXPECT_EQ(d->endObject(save), 0);
        // Part of the output may already be in the stream and part still waiting as pending
        // objects, so the checks run on both joined together.
        std::string pdf = d.out.str();
        for (const PdfPendingObject& pending : d->fileStructure().pendingObjects)
            pdf += pending.text;
        EXPECT_NE(pdf.find(c.size), std::string::npos) << pdf.substr(0, 900);
        if (c.md5) {
            EXPECT_EQ(checksumHex(pdf), c.md5);
        }
        EXPECT_EQ(pdf.find("/CreationDate") != std::string::npos, *c.created != 0);
        // No modification date was set on the attached file, so the key must be left out, not
        // written empty.
        EXPECT_EQ(pdf.find("/ModDate"), std::string::npos);
        // The name as it stands, also with a colon.
        EXPECT_NE(pdf.find("/F (" + c.path + ")"), std::string::npos);
        EXPECT_NE(pdf.find("/Type /Filespec"), std::string::npos);
        EXPECT_NE(pdf.find("/Type /EmbeddedFile"), std::string::npos);
        if (*c.created) {
            EXPECT_NE(pdf.find(std::string("/CreationDate (") + c.created + ")"), std::string::npos);
        }
        if (c.compress) {
            const size_t at = pdf.find("/Length ");
            ASSERT_NE(at, std::string::npos);
            // The number starts 8 characters after the match, the length of "/Length ", and stoi
            // stops at the first character that is no digit.
            EXPECT_LT(std::stoi(pdf.substr(at + 8)), 100);
            EXPECT_NE(pdf.find("/FlateDecode"), std::string::npos);
        }
    }
    LevelDoc d(PL_PDF17);
    PdfAttachedFile missing;
    missing.path = UnicodeString::fromUTF8((dir / "none.txt").string());
    // A path that does not exist gives 3301 from the stream writer itself; here it is called
    // without a surrounding file specification.
    EXPECT_EQ(d->writeEmbeddedFileStream(missing), 3301);
    std::filesystem::remove_all(dir);
}

} // namespace
