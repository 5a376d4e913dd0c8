// The PDF section: defaults, the version table and the rules that tie the
// options to the version.
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <gtest/gtest.h>

#include <string>

using namespace RynEngine;

namespace {

using V = PDFSettings::PDFVERSION;

// Each call makes a separate section with its defaults, so a row or block that starts here sees
// nothing of the setters called before it.
KwPtr<PDFSettings> fresh()
{
    return makeKw<PDFSettings>(nullptr);
}

std::string utf8(const UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

} // namespace

// The enumerated values are compared as plain numbers, which pins the numbers themselves:
// renumbering an enumerator breaks these checks even if the names still agree.
TEST(PDFSettingsTest, NewSectionIsPdf14WithItsDefaults)
{
    auto pdf = fresh();
    EXPECT_EQ(pdf->getPDFVersion(), 1);
    EXPECT_STREQ(pdf->getPDFVersionStr(), "PDF1.4");
    EXPECT_EQ(pdf->getPDFBaseVersion(), 1);
    EXPECT_TRUE(pdf->isControlPermission());
    EXPECT_EQ(pdf->getEncryptLevel(), 1);
    // The flag on this and similar getters selects the view: true answers the value as stored,
    // false the value in effect under the current version.
    EXPECT_EQ(pdf->getPrintingAllowed(true), 2);
    EXPECT_EQ(pdf->getEmbedSubsetFontPercentage(), 100);
    EXPECT_EQ(pdf->getMonochromeImageDownSamplingTarget(), 300);
    EXPECT_EQ(pdf->getMonochromeImageDownSamplingDPI(), 450);
    EXPECT_EQ(utf8(pdf->getDefaultOutputIntent()), "#OutputConditionIdentifier=CGATS TR 001");
    EXPECT_TRUE(pdf->isErrorOnEmbedFault(true));
    // A null value stands for a width that was not given; once one is set, isNull turns false.
    EXPECT_TRUE(pdf->getOutputWidth().isNull());
    // Asserted, because the next two lines dereference the pointer.
    ASSERT_NE(pdf->getDigSigInterface(), nullptr);
    EXPECT_FALSE(pdf->getDigSigInterface()->isEnableAPI());
    EXPECT_FALSE(pdf->getDigSigInterface()->isEnableEXE());
}

TEST(PDFSettingsTest, VersionTable)
{
    // base is the plain PDF level beneath a standard, numbered like the plain versions:
    // PDF/X-1a:2001 rests on 0, which is PDF1.3. perm and sign are separate columns because
    // PDF/X-2:2003 allows permissions but no signature.
    struct Row {
        int v;
        const char* text;
        int base;
        bool pdfx, pdfa, tagged, cmyk, perm, sign;
    };
    // A combined level is the sum of its parts: 304 is 104 + 200 and 505 is 105 + 400. The parts
    // do not simply add their rights, though. 105 allows permissions, but 505 does not, since
    // PDF/A takes them away. Tagging is needed in the rows with PDF/A-1a, and CMYK only holds in
    // those with PDF/X-1a.
    const Row rows[] = {
        { 0, "PDF1.3", 0, false, false, false, false, true, true },
        { 4, "PDF1.7", 4, false, false, false, false, true, true },
        { 101, "PDF/X-1a:2001", 0, true, false, false, true, false, false },
        { 103, "PDF/X-3:2002", 0, true, false, false, false, false, false },
        { 104, "PDF/X-1a:2003", 1, true, false, false, true, false, false },
        { 105, "PDF/X-2:2003", 1, true, false, false, false, true, false },
        { 106, "PDF/X-3:2003", 1, true, false, false, false, false, false },
        { 200, "PDF/A-1a:2005", 1, false, true, true, false, false, false },
        { 304, "PDF/X-1a:2003+PDF/A-1a:2005", 1, true, true, true, true, false, false },
        { 306, "PDF/X-3:2003+PDF/A-1a:2005", 1, true, true, true, false, false, false },
        { 400, "PDF/A-1b:2005", 1, false, true, false, false, false, false },
        { 504, "PDF/X-1a:2003+PDF/A-1b:2005", 1, true, true, false, true, false, false },
        { 505, "PDF/X-2:2003+PDF/A-1b:2005", 1, true, true, false, false, false, false },
        // Unknown values: the text of 1.4, their own base, every right.
        { 102, "PDF1.4", 102, false, false, false, false, true, true },
        { -1, "PDF1.4", -1, false, false, false, false, true, true },
        { 7, "PDF1.4", 7, false, false, false, false, true, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        // The cast lets the loop ask about numbers such as 102 or -1 that stand for no known
        // version.
        const V v = V(r.v);
        EXPECT_STREQ(PDFSettings::getPDFVersionStr(v), r.text);
        EXPECT_EQ(PDFSettings::getPDFBaseVersion(v), r.base);
        EXPECT_EQ(PDFSettings::isPDFX(v), r.pdfx);
        EXPECT_EQ(PDFSettings::isPDFA(v), r.pdfa);
        EXPECT_EQ(PDFSettings::isNeedTagged(v), r.tagged);
        EXPECT_EQ(PDFSettings::isSupportCMYKOnly(v), r.cmyk);
        EXPECT_EQ(PDFSettings::isControlPermission(v), r.perm);
        EXPECT_EQ(PDFSettings::isSupportSignature(v), r.sign);
    }
}

// The static functions above understand combined levels such as 304, but the setter does not store
// them. Nor does it take 5, just past the plain versions, or 102, a gap among the PDF/X ones.
TEST(PDFSettingsTest, OnlySingleLevelsAreStored)
{
    const struct {
        int v;
        bool stored;
    } rows[] = { { 0, true }, { 4, true }, { 5, false }, { 101, true }, { 102, false },
        { 106, true }, { 200, true }, { 304, false }, { 400, true }, { 506, false }, { -1, false } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        // A section per row matters: a refused value must show as the default 1, not as something
        // an earlier row stored. No accepted row uses 1, so the two outcomes cannot be confused.
        auto pdf = fresh();
        pdf->setPDFVersion(V(r.v));
        EXPECT_EQ(pdf->getPDFVersion(), r.stored ? r.v : 1);
    }
}

// The version works in two places. A getter asked for the effective value overrides what is
// stored, and a setter called under a version that forbids its option does not keep the given
// value. So the order of setPDFVersion and the other setters decides what survives a later change
// of version.
TEST(PDFSettingsTest, EffectiveValuesFollowTheVersion)
{
    // PDF/X-1a:2001 forces CMYK and forbids tagging, whatever is stored.
    auto x1a = fresh();
    // Set while the section is still PDF 1.4, which accepts tagging, so the flag is stored and
    // only the effective value changes at 101.
    x1a->setTaggedPDF(true);
    x1a->setPDFVersion(V(101));
    EXPECT_EQ(x1a->getRGBConversion(false), 4);
    EXPECT_EQ(x1a->getRGBConversion(true), 0);
    EXPECT_FALSE(x1a->isTaggedPDF(false));
    EXPECT_TRUE(x1a->isTaggedPDF(true));

    // PDF/A-1a needs tagging and full embedding and allows no permissions.
    auto a1a = fresh();
    a1a->setUserPassword(u"secret");
    // Stores 0. Under PDF/A-1a the effective value becomes 2, the same as the default, because a
    // level without permission control cannot restrict printing.
    a1a->setPrintingAllowed(PDFSettings::PRINT_NONE);
    a1a->setPDFVersion(V(200));
    EXPECT_TRUE(a1a->isTaggedPDF(false));
    EXPECT_FALSE(a1a->isTaggedPDF(true));
    EXPECT_EQ(a1a->getEmbedAllFonts(false), 2);
    // Called under the level, so the stored value stays 0 while the effective one is 2.
    a1a->setEmbedAllFonts(PDFSettings::EMBED_TRUE);
    EXPECT_EQ(a1a->getEmbedAllFonts(true), 0);
    EXPECT_EQ(a1a->getPrintingAllowed(false), 2);
    EXPECT_EQ(a1a->getPrintingAllowed(true), 0);
    // Set before the level: kept, but hidden.
    EXPECT_EQ(utf8(a1a->getUserPassword(false)), "");
    EXPECT_EQ(utf8(a1a->getUserPassword(true)), "secret");
    // Set under the level: lost.
    a1a->setMasterPassword(u"owner");
    // Asks for the stored value: empty text here means the password was not kept, whereas the user
    // password above was merely hidden.
    EXPECT_EQ(utf8(a1a->getMasterPassword(true)), "");

    // PDF/X-2:2003 allows permissions but no signature, and embedding
    // faults are errors.
    auto x2 = fresh();
    x2->setSignature(true);
    x2->setErrorOnEmbedFault(false);
    x2->setPDFVersion(V(105));
    // Accepted even after the version is set, because 105 keeps permission control, unlike 200
    // above.
    x2->setUserPassword(u"pw");
    x2->setNoChanging(true);
    EXPECT_EQ(utf8(x2->getUserPassword(false)), "pw");
    EXPECT_TRUE(x2->isNoChanging(false));
    EXPECT_FALSE(x2->isSignature(false));
    EXPECT_TRUE(x2->isSignature(true));
    EXPECT_TRUE(x2->isErrorOnEmbedFault(false));
    EXPECT_FALSE(x2->isErrorOnEmbedFault(true));
    // The stored flag was true until now. Setting it to true again under a level without
    // signatures turns it to false, so the setter overwrites the old value rather than leaving it
    // alone.
    x2->setSignature(true);
    EXPECT_FALSE(x2->isSignature(true));

    // PDF/A-1b refuses the embedding fault switch only under PDF/X.
    auto a1b = fresh();
    a1b->setPDFVersion(V(400));
    a1b->setErrorOnEmbedFault(false);
    // 400 has no PDF/X part, so the switch is honoured; under 105 above the effective value stayed
    // true.
    EXPECT_FALSE(a1b->isErrorOnEmbedFault(false));
    EXPECT_EQ(a1b->getEmbedAllFonts(false), 2);
    a1b->setNoContentCopying(true);
    EXPECT_FALSE(a1b->isNoContentCopying(true));

    // PDF 1.3 cannot be tagged.
    auto v13 = fresh();
    v13->setPDFVersion(V(0));
    // The version comes first here. Under PDF 1.3 the setter drops the flag, while in the first
    // block the flag was set under 1.4 and stayed stored.
    v13->setTaggedPDF(true);
    EXPECT_FALSE(v13->isTaggedPDF(true));
}

TEST(PDFSettingsTest, SettersClampReplaceOrIgnore)
{
    auto pdf = fresh();
    // This switch writes the same value that getPrintingAllowed reads: true gives 0 and false
    // gives 2, full printing.
    pdf->setNoPrinting(true);
    EXPECT_EQ(pdf->getPrintingAllowed(true), 0);
    pdf->setNoPrinting(false);
    EXPECT_EQ(pdf->getPrintingAllowed(true), 2);

    // Setters treat bad input in two ways. Some clamp to the nearest limit: JPEG quality 250
    // becomes 100, and resolution 30 becomes 70. Others end at the default instead: a resampling
    // DPI of 24001 gives 108, and a target of 8 gives 72 while 9 is kept. Limits also differ
    // between image kinds, as 3000 DPI is fine for colour but gives 450 for monochrome.
    const struct {
        // The member pointers fix the signature, so only int32_t options fit the table. The
        // enumerated ones are checked one by one after the loop.
        void (PDFSettings::*set)(int32_t);
        int32_t (PDFSettings::*get)() const;
        int32_t given, expected;
    } rows[] = {
        { &PDFSettings::setJPEGQuality, &PDFSettings::getJPEGQuality, 0, 1 },
        { &PDFSettings::setJPEGQuality, &PDFSettings::getJPEGQuality, 250, 100 },
        { &PDFSettings::setGrayscaleJPEGQuality, &PDFSettings::getGrayscaleJPEGQuality, -5, 1 },
        { &PDFSettings::setRasterizeResolution, &PDFSettings::getRasterizeResolution, 30, 70 },
        { &PDFSettings::setRasterizeResolution, &PDFSettings::getRasterizeResolution, 1200, 500 },
        { &PDFSettings::setImageDownSamplingDPI, &PDFSettings::getImageDownSamplingDPI, 3000, 3000 },
        { &PDFSettings::setImageDownSamplingDPI, &PDFSettings::getImageDownSamplingDPI, 24001, 108 },
        { &PDFSettings::setMonochromeImageDownSamplingDPI,
            &PDFSettings::getMonochromeImageDownSamplingDPI, 3000, 450 },
        { &PDFSettings::setImageDownSamplingTarget, &PDFSettings::getImageDownSamplingTarget, 2401, 72 },
        { &PDFSettings::setImageDownSamplingTarget, &PDFSettings::getImageDownSamplingTarget, 9, 9 },
        { &PDFSettings::setGrayscaleImageDownSamplingTarget,
            &PDFSettings::getGrayscaleImageDownSamplingTarget, 8, 72 },
        { &PDFSettings::setEmbedSubsetFontPercentage, &PDFSettings::getEmbedSubsetFontPercentage, -1, 100 },
        { &PDFSettings::setEmbedSubsetFontPercentage, &PDFSettings::getEmbedSubsetFontPercentage, 101, 100 },
        { &PDFSettings::setEmbedSubsetFontPercentage, &PDFSettings::getEmbedSubsetFontPercentage, 0, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.given);
        auto s = fresh();
        ((*s).*r.set)(r.given);
        // The inner parentheses are required, since a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ(((*s).*r.get)(), r.expected);
    }

    // The enumerated setters can be handed numbers outside their enumeration through a cast. 9
    // ends at 0 here, while encryption level 4, one above ENCRYPT_256AES, ends at 1.
    pdf->setImageCompression(PDFSettings::IMAGECOMPRESSION(9));
    EXPECT_EQ(pdf->getImageCompression(), 0);
    pdf->setImageCompression(PDFSettings::IMAGE_JPEG2000);
    EXPECT_EQ(pdf->getImageCompression(), 3);
    pdf->setMonochromeImageCompression(PDFSettings::MONOCHROMECOMPRESSION(-1));
    EXPECT_EQ(pdf->getMonochromeImageCompression(), 0);
    pdf->setImageDownSampling(PDFSettings::IMAGEDOWNSAMPLING(4));
    EXPECT_EQ(pdf->getImageDownSampling(), 0);
    pdf->setEncryptLevel(PDFSettings::ENCRYPTLEVEL(4));
    EXPECT_EQ(pdf->getEncryptLevel(), 1);
    pdf->setEncryptLevel(PDFSettings::ENCRYPT_256AES);
    EXPECT_EQ(pdf->getEncryptLevel(), 3);
}

TEST(PDFSettingsTest, InitKeepsTheExternalOptionsAndCopiesShareTheSigner)
{
    auto pdf = fresh();
    pdf->setGhostscript(u"  /usr/bin/gs \n");
    pdf->setCreator(u"me");
    pdf->setOutputWidth(KwValue(int32_t(50)));
    pdf->setSignatureName(u"sig");
    pdf->setPDFVersion(V(200));
    pdf->setEPSProcessorGiven(true);
    // init returns the section to its defaults, including the version, but spares the Ghostscript
    // path, the output width and the signature name. The creator and the EPS processor flag are
    // cleared.
    pdf->init();
    // The setter trims white space at both ends, the line break included.
    EXPECT_EQ(utf8(pdf->getGhostscript()), "/usr/bin/gs");
    EXPECT_EQ(utf8(pdf->getCreator()), "");
    EXPECT_FALSE(pdf->getOutputWidth().isNull());
    EXPECT_EQ(utf8(pdf->getSignatureName()), "sig");
    EXPECT_EQ(pdf->getPDFVersion(), 1);
    EXPECT_FALSE(pdf->isEPSProcessorGiven());

    pdf->setJPEGQuality(42);
    pdf->setEPSProcessorGiven(true);
    auto copy = makeKw<PDFSettings>(*pdf);
    // Compares pointers: the copy has no signer of its own, so a change made through one section's
    // signer shows in the other.
    EXPECT_EQ(copy->getDigSigInterface(), pdf->getDigSigInterface());
    EXPECT_EQ(copy->getJPEGQuality(), 42);
    // The flag that init clears does travel with a copy.
    EXPECT_TRUE(copy->isEPSProcessorGiven());
}
