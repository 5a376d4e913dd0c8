// The document's ICC profiles: loading and sharing, the checks where a
// profile is used, its header information and its stream object.

#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfPageDoc.h"
#include "PdfTestDoc.h"

#include <CSConvert/CSCMYConvert.h>

#include <gtest/gtest.h>

#include "ScratchDir.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The paths point at installed system profiles, and no test skips when one is absent. fileBytes
// then returns an empty string and the load or a later assertion fails. The strings below are
// built from this one during initialization, so it has to stay above them.
const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc"; // 2.3, monitor, RGB
const std::string kGray = kIcc + "Gray.icc"; // 2.3, monitor, gray
const std::string kLab = kIcc + "LCMSLABI.ICM"; // 2.1, monitor, Lab
const std::string kCmyk = kIcc + "ghostscript/default_cmyk.icc"; // 2.1, printer, CMYK
const std::string kCmyk4 = kIcc + "ghostscript/ps_cmyk.icc"; // 4.2, printer, CMYK

// A file that cannot be opened gives an empty string and no error of its own. Binary mode keeps
// the bytes exact, which the comparisons with stored profile data rely on.
std::string fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>() };
}

// The file's bytes with four header bytes replaced at offset.
std::string patched(const std::string& path, size_t offset, const char (&bytes)[5])
{
    std::string data = fileBytes(path);
    // The array parameter accepts only literals of four characters plus the terminator. The
    // explicit length of 4 lets zero bytes through, as in "\x02\x20\x00\x00", where a plain C
    // string would stop after two bytes. The size stays the same, and replace throws if the offset
    // lies beyond the data.
    data.replace(offset, 4, bytes, 4);
    return data;
}
// Each field is four bytes wide, so a patch of one never touches its neighbour: version 8 to 11,
// class 12 to 15, colour space 16 to 19.
constexpr size_t kVersionAt = 8, kClassAt = 12, kSpaceAt = 16;

std::string errorText(C_Pdf* doc)
{
    std::string out;
    // This constructor only aliases the UTF-16 buffer. The temporary is used up within the
    // statement, so it cannot outlive the message it points into.
    UnicodeString(false, doc->errorMessage.data(), static_cast<int32_t>(doc->errorMessage.size()))
        .toUTF8String(out);
    return out;
}

} // namespace

// Sharing goes by content and not by source: path, buffer and stream with the same bytes all give
// the first handle. Handles count from 1, so handle h sits at colorProfiles[h - 1].
TEST(PdfColorProfileTest, EqualBytesShareOneHandle)
{
    PdfTestDoc d;
    const unsigned fromFile = pl_LoadColorProfile(d.doc, kSrgb.c_str());
    ASSERT_EQ(fromFile, 1u);
    EXPECT_EQ(pl_LoadColorProfile(d.doc, kSrgb.c_str()), fromFile);
    std::string bytes = fileBytes(kSrgb);
    EXPECT_EQ(pl_LoadColorProfile_Buffer(d.doc, bytes), fromFile);
    std::istringstream stream(bytes);
    EXPECT_EQ(pl_LoadColorProfile_Stream(d.doc, stream), fromFile);
    EXPECT_EQ(pl_LoadColorProfile(d.doc, kGray.c_str()), 2u);
    ASSERT_EQ(d->colors().colorProfiles.size(), 2u);
    EXPECT_EQ(d->colors().colorProfiles[0].data, bytes);
    // Each entry has its own object number as soon as it is loaded, before anything is written.
    EXPECT_NE(d->colors().colorProfiles[0].objectNumber, d->colors().colorProfiles[1].objectNumber);
}

// A failed load returns handle 0. An unreadable path sets 3301 and contents that are no profile
// set 3352; the message names the file only when the profile came by path.
TEST(PdfColorProfileTest, FailedLoadsAddNothingAndSayWhy)
{
    PdfTestDoc d;
    EXPECT_EQ(pl_LoadColorProfile(d.doc, "/no/such/profile.icc"), 0u);
    EXPECT_EQ(d->lastError, 3301);
    EXPECT_EQ(errorText(d.doc), "File Open Error,File name is : /no/such/profile.icc");
    const ScratchDir dir;
    const std::string notAProfile = dir / "not-a-profile.icc";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load below reads it.
    std::ofstream(notAProfile) << "plain text, no profile header";
    EXPECT_EQ(pl_LoadColorProfile(d.doc, notAProfile.c_str()), 0u);
    EXPECT_EQ(d->lastError, 3352);
    EXPECT_EQ(errorText(d.doc), "Load ICC Color Profile Error,File name is : " + notAProfile);
    std::string garbage = "not an ICC profile at all";
    EXPECT_EQ(pl_LoadColorProfile_Buffer(d.doc, garbage), 0u);
    EXPECT_EQ(errorText(d.doc), "Load ICC Color Profile Error");
    std::string empty;
    EXPECT_EQ(pl_LoadColorProfile_Buffer(d.doc, empty), 0u);
    // 200 bytes still hold the complete 128-byte ICC header, so a valid header alone is not enough
    // for a load to succeed.
    std::string truncated = fileBytes(kSrgb).substr(0, 200);
    EXPECT_EQ(pl_LoadColorProfile_Buffer(d.doc, truncated), 0u);
    EXPECT_TRUE(d->colors().colorProfiles.empty());
}

// Loading and checking are separate steps: every profile in the table loads, and checkColorProfile
// then decides whether it may be used with the document's PDF version and PDF/X mode.
TEST(PdfColorProfileTest, ChecksByVersionClassAndSpace)
{
    struct Case {
        const char* what;
        std::string data;
        int pdfVersion;
        int pdfxMode;
        PL_ERROR expected;
        const char* message;
    };
    // The version rule is not a simple upper limit. At PDF 1.3 a 2.3 profile passes and a 2.2 one
    // fails, while 4.2 fails at PDF 1.4 but passes at 1.2 and 1.5. The monitor class is refused in
    // PDF/X mode 1 and accepted in mode 5.
    const Case cases[] = {
        { "2.3 at PDF 1.3", fileBytes(kSrgb), 3, 0, 0, "" },
        { "2.2 at PDF 1.3", patched(kSrgb, kVersionAt, "\x02\x20\x00\x00"), 3, 0, 3346,
            "Unsupported ICC Color Profile Version Error" },
        { "2.2 at PDF 1.4", patched(kSrgb, kVersionAt, "\x02\x20\x00\x00"), 4, 0, 0, "" },
        { "4.2 at PDF 1.4", fileBytes(kCmyk4), 4, 0, 3346,
            "Unsupported ICC Color Profile Version Error" },
        { "4.2 at PDF 1.5", fileBytes(kCmyk4), 5, 0, 0, "" },
        { "4.2 at PDF 1.2", fileBytes(kCmyk4), 2, 0, 0, "" },
        { "monitor in PDF/X", fileBytes(kSrgb), 4, 1, 3347,
            "Unsupported ICC Color Profile Device Class Error" },
        { "monitor in PDF/X-5", fileBytes(kSrgb), 4, 5, 0, "" },
        { "printer in PDF/X", fileBytes(kCmyk), 4, 1, 0, "" },
        { "input device", patched(kSrgb, kClassAt, "scnr"), 4, 0, 0, "" },
        { "link profile", patched(kSrgb, kClassAt, "link"), 4, 0, 3347,
            "Unsupported ICC Color Profile Device Class Error" },
        { "HSV", patched(kSrgb, kSpaceAt, "HSV "), 4, 0, 3348,
            "Unsupported ICC Color Profile Color Space Error" },
        { "Lab", fileBytes(kLab), 4, 0, 0, "" },
    };
    for (const auto& c : cases) {
        // A fresh document for each row keeps the handle at 1 and stops version and mode from
        // carrying over.
        PdfTestDoc d;
        d->document.version = c.pdfVersion;
        d->conformance().pdfxMode = c.pdfxMode;
        std::string data = c.data;
        const unsigned handle = pl_LoadColorProfile_Buffer(d.doc, data);
        ASSERT_EQ(handle, 1u) << c.what;
        PdfColorProfileRec* entry = nullptr;
        ASSERT_EQ(d->getColorProfile(handle, entry, true), 0);
        // The message is cleared before each comparison, so text left by an earlier call cannot be
        // taken for the result of this one.
        d->errorMessage.clear();
        EXPECT_EQ(d->checkColorProfile(*entry, true, false), c.expected) << c.what;
        EXPECT_EQ(errorText(d.doc), c.message) << c.what;
        // Not enforced, only an unknown colour space fails, silently.
        d->errorMessage.clear();
        // The "monitor in PDF/X" row, for example, drops from 3347 to 0 here, while the HSV row
        // keeps 3348.
        EXPECT_EQ(d->checkColorProfile(*entry, false, false), c.expected == 3348 ? 3348 : 0)
            << c.what;
        EXPECT_EQ(errorText(d.doc), "") << c.what;
        // The same failure of a profile taken from an image file.
        if (c.expected) {
            EXPECT_EQ(d->checkColorProfile(*entry, true, true), c.expected);
            EXPECT_NE(errorText(d.doc).find("is embedded in image file"), std::string::npos)
                << errorText(d.doc);
        }
    }
}

// The public check calls load the profile and then check it without enforcing. Mode 1 is set
// because an enforced check would refuse the monitor profile with 3347, so the 0 below shows the
// difference.
TEST(PdfColorProfileTest, CheckCallsFailOnlyForAnUnknownColourSpace)
{
    PdfTestDoc d;
    d->conformance().pdfxMode = 1;
    std::string monitor = fileBytes(kSrgb);
    EXPECT_EQ(pl_CheckColorProfile_Buffer(d.doc, monitor), 0);
    std::string hsv = patched(kSrgb, kSpaceAt, "HSV ");
    d->errorMessage.clear();
    EXPECT_EQ(pl_CheckColorProfile_Buffer(d.doc, hsv), 3348);
    EXPECT_EQ(errorText(d.doc), "");
    std::istringstream stream(hsv);
    EXPECT_EQ(pl_CheckColorProfile_Stream(d.doc, stream), 3348);
    EXPECT_EQ(pl_CheckColorProfile(d.doc, kCmyk4.c_str()), 0);
    // When the load itself fails, its error code is what the check call returns.
    EXPECT_EQ(pl_CheckColorProfile(d.doc, "/no/such/profile.icc"), 3301);
    std::string garbage = "garbage";
    EXPECT_EQ(pl_CheckColorProfile_Buffer(d.doc, garbage), 3352);
    // The checked profiles stay loaded.
    EXPECT_EQ(d->colors().colorProfiles.size(), 3u);
}

TEST(PdfColorProfileTest, InformationCountsAndRanges)
{
    struct Case {
        const char* what;
        std::string data;
        uint32_t bits;
        int32_t version, deviceClass, colorSpace, count;
        // Pairs of minimum and maximum, one per component, with room for four components. Slots
        // beyond the component count must be zero.
        float range[8];
    };
    const uint32_t all = 0x1F;
    // The mask picks which fields are filled; the others get their resets, 0 for version and count
    // and -1 for class and space. Bit 0x8 asks for the count and 0x10 for the ranges, which stay
    // zero unless the count is asked for too. Header fields are read high byte first, so the patch
    // "\x04\x20\x00\x00" gives 0x04200000. The same patch lowers the upper Lab limit from 127.996
    // to 127.
    const Case cases[] = {
        { "RGB", fileBytes(kSrgb), all, 0x02300000, 0x6D6E7472, 0x52474220, 3,
            { 0, 1, 0, 1, 0, 1 } },
        { "RGB, range without count", fileBytes(kSrgb), 0x10, 0, -1, -1, 0, {} },
        { "RGB, count only", fileBytes(kSrgb), 0x8, 0, -1, -1, 3, {} },
        { "gray", fileBytes(kGray), all, 0x02300000, 0x6D6E7472, 0x47524159, 1, { 0, 1 } },
        { "CMYK", fileBytes(kCmyk), all, 0x02100000, 0x70727472, 0x434D594B, 4,
            { 0, 1, 0, 1, 0, 1, 0, 1 } },
        { "CMYK 4.2", fileBytes(kCmyk4), all, 0x04200000, 0x70727472, 0x434D594B, 4,
            { 0, 1, 0, 1, 0, 1, 0, 1 } },
        { "Lab 2.1", fileBytes(kLab), all, 0x021004B0, 0x6D6E7472, 0x4C616220, 3,
            { 0, 100, -128, 127.996f, -128, 127.996f } },
        { "Lab as 4.2", patched(kLab, kVersionAt, "\x04\x20\x00\x00"), all, 0x04200000, 0x6D6E7472,
            0x4C616220, 3, { 0, 100, -128, 127, -128, 127 } },
        { "HSV has no ranges", patched(kSrgb, kSpaceAt, "HSV "), 0x18, 0, -1, -1, 3, {} },
    };
    for (const auto& c : cases) {
        PdfTestDoc d;
        std::string data = c.data;
        const unsigned handle = pl_LoadColorProfile_Buffer(d.doc, data);
        ASSERT_EQ(handle, 1u) << c.what;
        PL_ColorProfileInfoTD info;
        // The filler pattern exposes any field the call leaves untouched, since none of the
        // expected values equals it.
        std::memset(&info, 0x55, sizeof info);
        EXPECT_EQ(pl_GetColorProfileInformation(d.doc, handle, PL_CPInfoTypeE(c.bits), info), 0);
        EXPECT_EQ(info.version, c.version) << c.what;
        EXPECT_EQ(info.deviceClass, c.deviceClass) << c.what;
        EXPECT_EQ(info.colorSpace, c.colorSpace) << c.what;
        EXPECT_EQ(info.components, c.count) << c.what;
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(info.range[i], c.range[i]) << c.what << " range " << i;
    }
    // A handle naming no profile: 3357, and the record still written.
    PdfTestDoc d;
    PL_ColorProfileInfoTD info;
    std::memset(&info, 0x55, sizeof info);
    EXPECT_EQ(pl_GetColorProfileInformation(d.doc, 1, PL_CPInfoTypeE(all), info), 3357);
    EXPECT_EQ(errorText(d.doc), "Empty Color Profile Error");
    EXPECT_EQ(info.version, 0);
    EXPECT_EQ(info.deviceClass, -1);
    EXPECT_EQ(info.components, 0);
    EXPECT_EQ(info.range[0], 0);
}

// fillICCBasedRanges runs the profile check itself, so a 4.2 profile at PDF 1.4 stops with 3346
// until ignoreInvalidProfiles is set.
TEST(PdfColorProfileTest, IccBasedRangesFollowTheEnforceOption)
{
    PdfTestDoc d;
    d->document.version = 4;
    std::string v4 = fileBytes(kCmyk4);
    PdfICCRanges record;
    record.profile = pl_LoadColorProfile_Buffer(d.doc, v4);
    EXPECT_EQ(d->fillICCBasedRanges(record), 3346);
    d->colors().ignoreInvalidProfiles = true;
    ASSERT_EQ(d->fillICCBasedRanges(record), 0);
    EXPECT_EQ(record.components, 4);
    // Index 7 is the upper limit of the fourth component.
    EXPECT_EQ(record.ranges[7], 1);
    PdfICCRanges none;
    none.profile = 7;
    d->errorMessage.clear();
    // A missing profile still fails when invalid ones are ignored; only the message is dropped.
    EXPECT_EQ(d->fillICCBasedRanges(none), 3357);
    EXPECT_EQ(errorText(d.doc), ""); // not enforcing: no message
}

// The name must come from the profile itself, so neither an empty string nor "{no name}" will do.
TEST(PdfColorProfileTest, ProductNames)
{
    PdfTestDoc d;
    for (const auto& path : { kSrgb, kCmyk, kLab }) {
        std::string bytes = fileBytes(path);
        const unsigned h = pl_LoadColorProfile_Buffer(d.doc, bytes);
        ASSERT_NE(h, 0u);
        const std::string name = d->profileProductName(d->colors().colorProfiles[h - 1]);
        EXPECT_FALSE(name.empty()) << path;
        EXPECT_NE(name, "{no name}") << path;
    }
}

TEST(PdfColorProfileTest, ProfileStreamDecodesToTheFileBytes)
{
    for (bool compress : { false, true }) {
        PdfPageDoc d(PL_CoordBottomUp, 200, 200);
        d->options.compress.flag = compress;
        // Three decimals keep the Lab limit 127.996 visible in the /Range entry checked below; two
        // would round it to 128.
        d->precision = 3;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        std::string lab = fileBytes(kLab);
        PdfICCRanges record;
        record.profile = pl_LoadColorProfile_Buffer(d.doc, lab);
        // The record is completed here before it goes to the stream writer, which is handed the
        // record and not the bare handle.
        ASSERT_EQ(d->fillICCBasedRanges(record), 0);
        ASSERT_EQ(d->writeICCProfileStream(record), 0);
        const int32_t number = d->colors().colorProfiles[0].objectNumber;
        const std::string pdf = d.close();
        const std::string name = compress ? "icc-profile-flate" : "icc-profile";
        const QpdfCheckResult q = qpdfCheck(pdf, name);
        // The skip leaves the whole test, so without qpdf the compressed round does not run
        // either.
        if (!q.available)
            GTEST_SKIP() << "qpdf is not installed";
        EXPECT_EQ(q.exitCode, 0) << q.output;
        const std::string decoded = q.path + ".stream";
        // qpdf undoes the stream filters here. The data goes to a file of its own so that it can
        // be compared byte for byte with the source profile in both rounds.
        const ToolRun data = runTool("qpdf",
            "--show-object=" + std::to_string(number) + " --filtered-stream-data '" + q.path
                + "' > '" + decoded + "'");
        EXPECT_EQ(data.exitCode, 0) << data.output;
        // The comparison is made outside the macro, so a mismatch prints the short name and not
        // two binary profiles.
        EXPECT_TRUE(fileBytes(decoded) == lab) << name;
        const ToolRun dict
            = runTool("qpdf", "--show-object=" + std::to_string(number) + " '" + q.path + "'");
        EXPECT_NE(dict.output.find("/N 3"), std::string::npos) << dict.output;
        EXPECT_NE(dict.output.find("/Range [ 0 100 -128 127.996 -128 127.996 ]"), std::string::npos)
            << dict.output;
        if (compress) {
            EXPECT_NE(dict.output.find("/FlateDecode"), std::string::npos) << dict.output;
        }
    }
}

// The converter is created on the first getCMYConvert call and kept by the document. Callers get a
// reference to that one object, so the address must not change between calls.
TEST(PdfColorProfileTest, DocumentConverterIsMadeOnceWithoutColourManagement)
{
    PdfTestDoc d;
    EXPECT_EQ(d->colors().colorConverter, nullptr);
    CSConvertNS::CSCMYConvert& cv = d->getCMYConvert();
    EXPECT_FALSE(cv.colorManaged());
    EXPECT_EQ(&d->getCMYConvert(), &cv);
}
