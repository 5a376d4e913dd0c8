// What the option setters store, and the options that are refused.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfImages.h"

#include <RynPdfOut/PdfLib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// Calls the writer's option setters and then reads the stored fields of C_Pdf directly, so a value
// that was mapped can be told from one passed through. Doc creates the writer, sets the version
// before a test touches an option, and finishes the writer in its destructor. The version has to
// come first because several setters map their arguments by it, and a later change of version
// resets some values. Tables pair inputs with expected stored values; refused calls are checked
// for code, message and what stayed as it was. No test opens a file or stream for output.
struct Doc {
    C_Pdf* doc = nullptr;
    explicit Doc(PL_Version version = PL_PDF14)
    {
        pl_Initial(&doc, 2);
        // EXPECT_ and not ASSERT_: gtest's ASSERT_ macros return from the function and cannot
        // stand in a constructor, so a refused version is recorded and the test goes on.
        EXPECT_EQ(pl_SetPdfVersion(doc, version), 0);
    }
    // Runs also when an ASSERT_ leaves a test early. A Doc must not be copied, since both copies
    // would finish the same writer.
    ~Doc() { pl_Finish(&doc); }
    // Const on the Doc covers the pointer and not its target, so tests can also write to options
    // through it.
    C_Pdf* operator->() const { return doc; }
    // Call it just after a refused call: the string is built from the returned pointer, which must
    // not be null then.
    std::u16string message() const { return pl_GetErrorMessage(doc); }
};

// The setter maps the method by version, limits the quality to 0 to 100 and puts the same pair
// into each entry of compress.classes. Method 4 with quality 150 ends as code 1 and quality 100
// under PDF 1.4. Under 1.5 the numbers cross over: method 4 becomes code 3, and method 3 becomes
// code 4.
TEST(PdfOptionsTest, CompressOptionMapsMethodsByVersion)
{
    const struct {
        PL_Version version;
        int32_t method, quality;
        bool text;
        int32_t code, expectedQuality;
    } cases[] = {
        // JPEG 2000 methods fall back up to PDF 1.4: 4 to 1, 3 to 0.
        {PL_PDF14, 4, 150, true, 1, 100},
        {PL_PDF14, 3, 50, false, 0, 50},
        {PL_PDF15, 4, 60, true, 3, 60},
        {PL_PDF15, 3, -7, true, 4, 0},
        {PL_PDF14, 1, 30, true, 1, 30},
        // Methods 2 and -1 keep the earlier qualities (80 by default).
        {PL_PDF14, 2, 10, true, 2, 80},
        {PL_PDF14, -1, 10, false, 6, 80},
        // Anything else is code 0, 5 included.
        {PL_PDF17, 5, 20, true, 0, 20},
        {PL_PDF17, 9, 20, true, 0, 20},
    };
    for (const auto& c : cases) {
        // A new writer for each row. The rows for methods 2 and -1 expect the default quality of
        // 80, which the quality of an earlier row would have replaced.
        Doc d(c.version);
        d->options.compress.value = 3; // the monochrome code is not touched
        // The braces follow the member order of the option record, method, text flag, quality,
        // which is not the column order of the table.
        PL_CompressOptionTD option {c.method, c.text, c.quality};
        pl_PutCompressOpt(d.doc, &option);
        const auto& compress = d->options.compress;
        for (const auto& group : compress.classes) {
            EXPECT_EQ(group.method, c.code) << "method " << c.method << " version " << c.version;
            EXPECT_EQ(group.quality, c.expectedQuality) << "method " << c.method;
        }
        EXPECT_EQ(compress.flag, c.text);
        EXPECT_EQ(compress.value, 3);
    }
    // A null option is accepted without effect: the quality stays at the default 80 and the text
    // flag at false.
    Doc d;
    pl_PutCompressOpt(d.doc, nullptr);
    EXPECT_EQ(d->options.compress.classes[0].quality, 80);
    EXPECT_FALSE(d->options.compress.flag);
}

// Colour, gray and monochrome images have a method each here. Unlike in pl_PutCompressOpt, methods
// 2 and -1 take their quality along: gray {-1, 40} is stored as code 6 with quality 40. Colour
// method 5 under PDF 1.7 also stays 5, where the single setter gives 0.
TEST(PdfOptionsTest, CompressOption2MapsEachImageClass)
{
    const struct {
        PL_Version version;
        // Each option lists colour method and quality, gray method and quality, the monochrome
        // method and the text flag. The first row's qualities 101 and -1 are limited to 100 and 0.
        PL_CompressOption2TD option;
        int32_t color, colorQuality, gray, grayQuality, mono;
    } cases[] = {
        {PL_PDF15, {3, 101, 4, -1, 5, true}, 4, 100, 3, 0, 4},
        {PL_PDF14, {3, 50, 4, 60, 3, false}, 0, 50, 1, 60, 3},
        {PL_PDF17, {5, 70, -1, 40, 4, true}, 5, 70, 6, 40, 0},
        {PL_PDF17, {7, 70, 2, 40, 2, true}, 0, 70, 2, 40, 2},
    };
    for (const auto& c : cases) {
        Doc d(c.version);
        pl_PutCompressOpt2(d.doc, c.option);
        const auto& compress = d->options.compress;
        EXPECT_EQ(compress.classes[0].method, c.color);
        EXPECT_EQ(compress.classes[0].quality, c.colorQuality);
        EXPECT_EQ(compress.classes[1].method, c.gray);
        EXPECT_EQ(compress.classes[1].quality, c.grayQuality);
        // The monochrome code goes to the field that pl_PutCompressOpt leaves alone, and has a
        // mapping of its own: 5 is stored as 4 and 4 as 0, while 2 and 3 stay.
        EXPECT_EQ(compress.value, c.mono);
        EXPECT_EQ(compress.flag, c.option.compressText);
    }
}

TEST(PdfOptionsTest, ImageOptionsAreStored)
{
    Doc d(PL_PDF16);
    // Nine different numbers, so that a triple stored in the wrong place shows: the first two go
    // to classes[0] and classes[1], the third to the sampling array of compress itself.
    pl_PutDownSampling(d.doc, PL_ImgDownSampleTD {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const auto& compress = d->options.compress;
    EXPECT_EQ(compress.classes[0].sampling[2], 3);
    EXPECT_EQ(compress.classes[1].sampling[0], 4);
    EXPECT_EQ(compress.sampling[0], 7);
    EXPECT_EQ(compress.sampling[2], 9);

    pl_SetImgCompOpt(d.doc, PL_ImageCompModeE {1});
    pl_SetTransImgProcMode(d.doc, PL_ImgProcModeE {2});
    pl_SetNoBitConvOpt(d.doc, true);
    pl_PutEncodeOpt(d.doc, false);
    pl_PutMissGlyphOpt(d.doc, true);
    pl_PutASCIIFilter(d.doc, true);
    EXPECT_EQ(d->options.imageCompression, 1);
    EXPECT_EQ(d->options.transImageMode, 2);
    EXPECT_TRUE(d->options.noBitConv);
    EXPECT_FALSE(d->options.encode);
    EXPECT_TRUE(d->options.missGlyph);
    EXPECT_TRUE(d->options.asciiFilter);

    // Source 10 turns the conversion off and keeps the kinds.
    const struct {
        // The public codes are not stored as they are: source 2 becomes kind 3, source 4 becomes
        // 11 and target 5 becomes 6.
        int32_t source, target;
        bool on;
        int32_t sourceKind, targetKind;
    } conversions[] = {
        {1, 1, true, 1, 1},
        {2, 2, true, 3, 3},
        {3, 3, true, 5, 5},
        {4, 5, true, 11, 6},
        {5, 1, true, 6, 1},
        {6, 1, true, 9, 1},
        {11, 3, true, 111, 5},
        {10, 2, false, 111, 5},
    };
    // One writer serves the whole table, and the order of the rows counts: the last row, source
    // 10, expects the kinds 111 and 5 left by the row before it, although it passes target 2.
    for (const auto& c : conversions) {
        pl_SetCSConvOpt(d.doc, PL_ImgCSSrcE(c.source), PL_ImgCSDstE(c.target));
        EXPECT_EQ(d->options.csConvert.on, c.on) << "source " << c.source;
        EXPECT_EQ(d->options.csConvert.source, c.sourceKind) << "source " << c.source;
        EXPECT_EQ(d->options.csConvert.destination, c.targetKind) << "target " << c.target;
    }
}

// The stored flags are the requested bits joined with those the version adds: 0x30 for PDF 1.3,
// 0x10 for 1.4, none from 1.5 on. A request of 0x3 under 1.3 therefore gives 0x33, and 0x11 under
// 1.7 stays 0x11.
TEST(PdfOptionsTest, GraphicsStatePassOptionByVersion)
{
    const struct {
        PL_Version version;
        int32_t kinds;
        uint32_t stored;
    } cases[] = {
        {PL_PDF13, 0, 0x30},
        {PL_PDF14, 0, 0x10},
        {PL_PDF15, 0, 0},
        {PL_PDF16, 0, 0},
        {PL_PDF13, 0x3, 0x33},
        {PL_PDF17, 0x11, 0x11},
    };
    for (const auto& c : cases) {
        Doc d(c.version);
        pl_SetNoPassOpt(d.doc, PL_GSTypeE(c.kinds));
        EXPECT_EQ(d->options.versionFlags, c.stored) << "version " << c.version;
    }
}

TEST(PdfOptionsTest, ObjectStreamsOnlyFromVersion15)
{
    Doc d;
    // Doc starts at PDF 1.4, where the request is dropped without an error; the setter returns
    // nothing to test, so the flag is read.
    pl_SetObjOpt(d.doc, true);
    EXPECT_FALSE(d->options.objectStreams);
    ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDF15), 0);
    // The same request is made again after the version was raised, as the first one left the flag
    // false.
    pl_SetObjOpt(d.doc, true);
    EXPECT_TRUE(d->options.objectStreams);
    // A later version below 1.5 turns them off: a 1.4 file cannot hold them.
    ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDF14), 0);
    EXPECT_FALSE(d->options.objectStreams);
    // A refused version changes nothing.
    ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDF17), 0);
    pl_SetObjOpt(d.doc, true);
    // 1.2 is below 1.5 too, so a call that changed state before checking the version would have
    // turned the flag off. Code 3326 with the flag still on shows that the check comes first.
    EXPECT_EQ(pl_SetPdfVersion(d.doc, PL_PDF12), 3326);
    EXPECT_TRUE(d->options.objectStreams);
}

// Builds a request from a zeroed record. The values go in unchecked, because the tests also need
// records that pl_PutEncryptOpt refuses or corrects.
PL_EncryptOptionTD encryptRecord(const char* user, const char* master, int32_t permissions,
    int32_t keyLength, int32_t revision, bool metadata)
{
    PL_EncryptOptionTD r {};
    // strncpy writes 32 bytes here, padding a shorter text with zeros. A text of 32 bytes or more
    // would get no terminator from the copy; the passwords in these tests are shorter.
    std::strncpy(r.userPassword, user, 32);
    std::strncpy(r.masterPassword, master, 32);
    r.permissions = permissions;
    r.keyLength = keyLength;
    r.revision = revision;
    r.encryptMetadata = metadata;
    return r;
}

// Each row gives a request and the values stored for it. A metadata flag of false survives only in
// the rows stored as revision 4 or 5; those that end as revision 2 or 3 store true. A key length
// of 96 is kept under revision 3, while 100, which is no multiple of 8, gives 128.
TEST(PdfOptionsTest, EncryptionOptionsByVersion)
{
    const struct {
        PL_Version version;
        int32_t permissions, keyLength, revision;
        bool metadata;
        int32_t storedRevision, storedKey;
        // The reserved bits are set on top of the request: 0xFFFFFFC0 for revision 2 and
        // 0xFFFFF0C0 for revision 3. So 0x0C under revision 2 gives 0xFFFFFFCC, and 0x0F3C under
        // revision 3 gives 0xFFFFFFFC. The request -4 has these bits already and stays.
        uint32_t storedPermissions;
        bool storedMetadata;
    } cases[] = {
        // Below 1.4 every request is revision 2 with 40 bits.
        {PL_PDF13, 0x0C, 128, 4, false, 2, 40, 0xFFFFFFCC, true},
        // 1.4: 4 becomes 3; an invalid length gives 128.
        {PL_PDF14, 0, 0, 4, false, 3, 128, 0xFFFFF0C0, true},
        {PL_PDF14, 0, 0, 2, false, 2, 40, 0xFFFFFFC0, true},
        {PL_PDF14, 0x0F3C, 100, 3, false, 3, 128, 0xFFFFFFFC, true},
        {PL_PDF14, 0, 96, 3, false, 3, 96, 0xFFFFF0C0, true},
        {PL_PDF14, 0, 264, 3, false, 3, 128, 0xFFFFF0C0, true},
        // RC4 keys over 128 bits cannot be checked by readers.
        {PL_PDF14, 0, 256, 3, false, 3, 128, 0xFFFFF0C0, true},
        {PL_PDF14, 0, 136, 3, false, 3, 128, 0xFFFFF0C0, true},
        // The revision left to the version: 4 for 1.5 and 1.6, 5 for 1.7.
        {PL_PDF15, -4, 0, 0, false, 4, 128, 0xFFFFFFFC, false},
        {PL_PDF16, -4, 0, 9, true, 4, 128, 0xFFFFFFFC, true},
        {PL_PDF17, -4, 0, 0, false, 5, 256, 0xFFFFFFFC, false},
        {PL_PDF17, -4, 40, 3, false, 3, 40, 0xFFFFFFFC, true},
    };
    for (const auto& c : cases) {
        Doc d(c.version);
        PL_EncryptOptionTD r
            = encryptRecord("user", "owner", c.permissions, c.keyLength, c.revision, c.metadata);
        // ASSERT_, because the stored fields below say nothing about the mapping once the request
        // itself was refused.
        ASSERT_EQ(pl_PutEncryptOpt(d.doc, &r), 0);
        const auto& o = d->options;
        const std::string what
            = "version " + std::to_string(c.version) + " revision " + std::to_string(c.revision);
        EXPECT_EQ(o.cryptMethod, c.storedRevision) << what;
        EXPECT_EQ(o.keyLength, c.storedKey) << what;
        // The stored permissions are signed; the cast lets -4 compare as 0xFFFFFFFC, the form used
        // in the table.
        EXPECT_EQ(static_cast<uint32_t>(o.permissions), c.storedPermissions) << what;
        EXPECT_EQ(o.cryptFlag, c.storedMetadata) << what;
        EXPECT_EQ(o.userPassword, "user");
        EXPECT_EQ(o.masterPassword, "owner");
        EXPECT_TRUE(d->encryptionRequested());
    }
}

// Equal passwords give 3318. A control byte such as tab or 0x1F, the byte 0x7F and the UTF-8 bytes
// of an accented letter are refused, with 3319 for the user password and 3320 for the master
// password.
TEST(PdfOptionsTest, EncryptionRequestsThatAreRefused)
{
    const struct {
        const char* user;
        const char* master;
        PL_ERROR code;
        const char16_t* text;
    } cases[] = {
        { "same", "same", 3318,
            u"User password and master password are same, different passwords required." },
        {"tab\there", "", 3319, u"Invalid User Password Error"},
        {"del\x7F", "x", 3319, u"Invalid User Password Error"},
        {"", "\xC3\xA9t\xC3\xA9", 3320, u"Invalid Master Password Error"},
        {"ok", "bad\x1F", 3320, u"Invalid Master Password Error"},
    };
    for (const auto& c : cases) {
        Doc d;
        PL_EncryptOptionTD r = encryptRecord(c.user, c.master, 0, 0, 0, true);
        EXPECT_EQ(pl_PutEncryptOpt(d.doc, &r), c.code) << c.user;
        EXPECT_EQ(d.message(), c.text);
        // Nothing is stored.
        EXPECT_EQ(d->options.userPassword, "");
        EXPECT_EQ(d->options.masterPassword, "");
        // The request carried permissions 0, so the initial -4 shows that the refusal came before
        // this field was written too.
        EXPECT_EQ(d->options.permissions, -4);
        EXPECT_FALSE(d->encryptionRequested());
    }
    Doc d;
    EXPECT_EQ(pl_PutEncryptOpt(d.doc, nullptr), 3324);
    EXPECT_EQ(d.message(), u"Empty Pointer Error");

    // Two empty passwords with all permissions ask for nothing; an empty
    // password keeps the stored one.
    PL_EncryptOptionTD none = encryptRecord("", "", -4, 0, 0, true);
    EXPECT_EQ(pl_PutEncryptOpt(d.doc, &none), 0);
    EXPECT_FALSE(d->encryptionRequested());
    PL_EncryptOptionTD master = encryptRecord("", "owner", -4, 0, 0, true);
    EXPECT_EQ(pl_PutEncryptOpt(d.doc, &master), 0);
    // The empty request succeeds after a real one as well, but does not withdraw it: the owner
    // password is still there.
    EXPECT_EQ(pl_PutEncryptOpt(d.doc, &none), 0);
    EXPECT_EQ(d->options.masterPassword, "owner");

    // Permissions alone ask for encryption; a version change resets them.
    Doc p;
    PL_EncryptOptionTD permissions = encryptRecord("", "", 0x4, 0, 0, true);
    EXPECT_EQ(pl_PutEncryptOpt(p.doc, &permissions), 0);
    EXPECT_TRUE(p->encryptionRequested());
    EXPECT_EQ(pl_SetPdfVersion(p.doc, PL_PDF16), 0);
    EXPECT_EQ(p->options.permissions, -4);
    EXPECT_FALSE(p->encryptionRequested());
}

TEST(PdfOptionsTest, ViewerSettings)
{
    Doc d;
    EXPECT_EQ(pl_PutViewPreferences(d.doc, nullptr), 3324);
    EXPECT_EQ(d.message(), u"Empty Pointer Error");
    PL_ViewPrefTD preferences {33, 2, 1, 1, 2, 3, 4};
    EXPECT_EQ(pl_PutViewPreferences(d.doc, &preferences), 0);
    pl_PutPageModeOpt(d.doc, PL_PageModeE {4});
    pl_PutPageLayoutOpt(d.doc, PL_PageLayoutE {3});
    const auto& settings = d->document.viewer.settings;
    // The nine entries are the page layout (3), the page mode (4) and then the seven preferences
    // in their own order. The layout comes first although the mode was set first.
    EXPECT_EQ(settings, (std::array<int32_t, 9> {3, 4, 33, 2, 1, 1, 2, 3, 4}));

    // Labels: a second call for a page replaces the first; null prefixes
    // are empty.
    EXPECT_EQ(pl_PutPageLabelOpt(d.doc, 2, PL_PageLabelE {3}, u"A-", 5), 0);
    EXPECT_EQ(pl_PutPageLabelOpt(d.doc, 2, PL_PageLabelE {1}, nullptr, 1), 0);
    EXPECT_EQ(pl_PutPageLabelOpt(d.doc, 0, PL_PageLabelE {2}, u"\u00e9", 0), 0);
    const auto& labels = d->document.pageLabels;
    // Three calls but two pages: the labels are keyed by page number, so at(2) is the label of
    // page 2 and not a third element.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels.at(2).style, 1);
    EXPECT_EQ(labels.at(2).prefix, UnicodeString());
    EXPECT_EQ(labels.at(2).start, 1);
    EXPECT_EQ(labels.at(0).prefix, UnicodeString(u"\u00e9"));
    EXPECT_EQ(labels.at(0).start, 0);

    // An empty base URI keeps the earlier one; a null language keeps it,
    // an empty one is stored.
    EXPECT_EQ(pl_SetBaseUri(d.doc, u"https://example.org/"), 0);
    EXPECT_EQ(pl_SetBaseUri(d.doc, UnicodeString()), 0);
    EXPECT_EQ(d->document.baseUri, UnicodeString(u"https://example.org/"));
    EXPECT_EQ(pl_SetDocumentLang(d.doc, "ja-JP"), 0);
    EXPECT_EQ(pl_SetDocumentLang(d.doc, nullptr), 0);
    EXPECT_EQ(d->document.language, "ja-JP");
    EXPECT_EQ(pl_SetDocumentLang(d.doc, ""), 0);
    EXPECT_EQ(d->document.language, "");
}

TEST(PdfOptionsTest, OpenAction)
{
    Doc d;
    // No action exists yet: 3222, the handle stays stored.
    EXPECT_EQ(pl_PutOpenActionByHandle(d.doc, 7), 3222);
    EXPECT_EQ(d.message(), u"Invalid Parent Action Error");
    EXPECT_EQ(d->document.viewer.openActionHandle, 7);

    // The name is read as UTF-8: the bytes C3 BC are stored as the single character U+00FC. A null
    // name afterwards leaves it in place.
    pl_PutOpenActionByName(d.doc, reinterpret_cast<const unsigned char*>("Kapitel-\xC3\xBC"));
    EXPECT_EQ(d->document.viewer.openActionName, UnicodeString(u"Kapitel-\u00fc"));
    pl_PutOpenActionByName(d.doc, nullptr);
    EXPECT_EQ(d->document.viewer.openActionName, UnicodeString(u"Kapitel-\u00fc"));

    // Pages below 1 are stored as 1, so 0 and -2 both give 1 while 3 stays.
    const struct {
        int32_t page, stored;
    } pages[] = {{3, 3}, {0, 1}, {-2, 1}};
    for (const auto& p : pages) {
        PL_DestTD dest {1, {10, 20, kPdfDestUnset, 0}, p.page};
        pl_PutOpenAction(d.doc, &dest);
        const PF_DestTD& stored = d->document.viewer.openAction;
        EXPECT_EQ(stored.type, 1);
        EXPECT_EQ(stored.pageIndex, p.stored) << "page " << p.page;
        EXPECT_EQ(stored.numbers[1], 20);
        EXPECT_EQ(stored.numbers[2], kPdfDestUnset);
        EXPECT_EQ(stored.precision, 2);
    }
    // The last row of the table stored page 1, so the same value here means that a null
    // destination left the record alone.
    pl_PutOpenAction(d.doc, nullptr);
    EXPECT_EQ(d->document.viewer.openAction.pageIndex, 1);
}

// The action codes are stored as given, without a document being open. The tagged mode goes to the
// document record and not to the options, and lastError 0 confirms that none of the calls recorded
// an error.
TEST(PdfOptionsTest, ConformanceAndTaggedOptionsAreStored)
{
    Doc d;
    EXPECT_EQ(pl_SetPdfXOpt(d.doc, PL_InvalidPdfXActionE {2}), 0);
    EXPECT_EQ(pl_SetPdfAOpt(d.doc, PL_InvalidPdfAActionE {6}), 0);
    EXPECT_EQ(pl_SetPdfXCSConvOpt(d.doc, true), 0);
    EXPECT_EQ(pl_SetPdfACSConvOpt(d.doc, true), 0);
    EXPECT_EQ(pl_SetTaggedPdfOpt(d.doc, PL_InvalidTaggedPDFActionE {4}), 0);
    pl_SetTaggedPdfMode(d.doc, true);
    EXPECT_EQ(d->options.pdfxAction, 2);
    EXPECT_EQ(d->options.pdfaAction, 6);
    EXPECT_TRUE(d->options.pdfxCsConvert);
    EXPECT_TRUE(d->options.pdfaCsConvert);
    EXPECT_EQ(d->options.taggedAction, 4);
    EXPECT_TRUE(d->document.tagged);
    EXPECT_EQ(d->lastError, 0);
}

TEST(PdfOptionsTest, DocumentInformation)
{
    Doc d;
    EXPECT_EQ(pl_SetDocInfo(d.doc, nullptr), 3324);
    EXPECT_EQ(pl_SetDocInfo2(d.doc, nullptr), 3324);
    EXPECT_EQ(d.message(), u"Empty Pointer Error");

    PL_InfoTD first {u"Author", u"Creator", u"Title", u"Subject", u"Keywords"};
    ASSERT_EQ(pl_SetDocInfo(d.doc, &first), 0);
    // Null and empty texts keep what was set.
    PL_InfoTD second {nullptr, u"", u"\u65e5\u672c\u8a9e", nullptr, u""};
    ASSERT_EQ(pl_SetDocInfo(d.doc, &second), 0);
    // A reference and not a copy: the later calls in this test are checked through the same
    // record.
    const PdfInfoRecord& info = d->fileStructure().objects.info;
    EXPECT_EQ(info.author, UnicodeString(u"Author"));
    EXPECT_EQ(info.creator, UnicodeString(u"Creator"));
    EXPECT_EQ(info.title, UnicodeString(u"\u65e5\u672c\u8a9e"));
    EXPECT_EQ(info.subject, UnicodeString(u"Subject"));
    EXPECT_EQ(info.keywords, UnicodeString(u"Keywords"));
    EXPECT_EQ(info.trapped, "False");
    // Tells the default "False" from one that was asked for: the text alone would look the same in
    // both cases.
    EXPECT_FALSE(info.trappedSet);

    PL_Info2TD two {};
    two.producer = u"Producer 1";
    // The last three numbers are the zone: 1 gives a plus sign, 2 a minus, 0 gives Z, followed by
    // hours and minutes. This date ends in +09'30'.
    two.creationDate = {2024, 2, 29, 13, 5, 9, 1, 9, 30};
    two.modDate = {2025, 12, 31, 23, 59, 59, 0, 0, 0};
    two.trapped = 2;
    ASSERT_EQ(pl_SetDocInfo2(d.doc, &two), 0);
    EXPECT_EQ(info.producer, UnicodeString(u"Producer 1"));
    EXPECT_EQ(info.creationDate, "D:20240229130509+09'30'");
    EXPECT_EQ(info.modDate, "D:20251231235959Z00'00'");
    // The XMP date follows the modification date, not the creation date, and is the same moment in
    // the form with hyphens and colons.
    EXPECT_EQ(info.xmpDate, "2025-12-31T23:59:59Z00:00");
    EXPECT_EQ(info.trapped, "True");
    EXPECT_TRUE(info.trappedSet);
    // The second record was zeroed, so its title is null and the earlier title has to remain.
    EXPECT_EQ(info.title, UnicodeString(u"\u65e5\u672c\u8a9e"));

    // Dates out of range and trapped codes 0 or below change nothing.
    const PdfDateFields invalid[] = {
        {2024, 13, 1, 0, 0, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0, 0, 0},
        {2024, 1, 1, 0, 0, 0, 2, 24, 0},
    };
    // Each row breaks one field: month 13, day 0, second 60, year 0, hour 24, zone hour 24. Both
    // dates get the same bad value, and the call still returns 0.
    for (const PdfDateFields& date : invalid) {
        PL_Info2TD other {};
        other.creationDate = date;
        other.modDate = date;
        other.trapped = 0;
        ASSERT_EQ(pl_SetDocInfo2(d.doc, &other), 0);
        EXPECT_EQ(info.creationDate, "D:20240229130509+09'30'");
        EXPECT_EQ(info.modDate, "D:20251231235959Z00'00'");
        EXPECT_EQ(info.xmpDate, "2025-12-31T23:59:59Z00:00");
        EXPECT_EQ(info.trapped, "True");
    }
    // Code 1 turns the earlier "True" back to "False". The creation date is left zeroed, and year
    // 0 counts as out of range.
    PL_Info2TD untrapped {};
    untrapped.trapped = 1;
    untrapped.modDate = {2001, 1, 2, 3, 4, 5, 2, 5, 0};
    ASSERT_EQ(pl_SetDocInfo2(d.doc, &untrapped), 0);
    EXPECT_EQ(info.trapped, "False");
    EXPECT_EQ(info.modDate, "D:20010102030405-05'00'");
    EXPECT_EQ(info.xmpDate, "2001-01-02T03:04:05-05:00");
}

TEST(PdfOptionsTest, XmpDataAndPieceInformation)
{
    Doc d;
    // The length is given by the caller: 12 is the whole literal without its terminator. Lengths
    // of 0 or below and a null pointer leave the packet as it is.
    pl_SetXMPData(d.doc, "<x:xmpmeta/>", 12);
    EXPECT_EQ(d->conformance().xmpData, "<x:xmpmeta/>");
    pl_SetXMPData(d.doc, "ignored", 0);
    pl_SetXMPData(d.doc, "ignored", -3);
    pl_SetXMPData(d.doc, nullptr, 5);
    EXPECT_EQ(d->conformance().xmpData, "<x:xmpmeta/>");

    // The bytes from the stream's position on; the position is kept.
    std::istringstream in("skipped<packet/>");
    // Skips the seven letters of "skipped", so only the packet should be read; tellg must still
    // answer 7 after the call.
    in.seekg(7);
    EXPECT_EQ(pl_SetXMPData(d.doc, in), 0);
    EXPECT_EQ(d->conformance().xmpData, "<packet/>");
    EXPECT_EQ(in.tellg(), 7);
    // A stream at its end keeps the earlier packet.
    in.seekg(0, std::ios::end);
    EXPECT_EQ(pl_SetXMPData(d.doc, in), 0);
    EXPECT_EQ(d->conformance().xmpData, "<packet/>");
    std::istringstream read("all of it");
    std::string sink;
    // The third word ends with the text, which sets eofbit but not failbit. tellg answers -1 on
    // such a stream, so it has to be told apart from a failed one: 0 is expected here, and 3303
    // below.
    read >> sink >> sink >> sink;
    ASSERT_TRUE(read.eof());
    EXPECT_EQ(pl_SetXMPData(d.doc, read), 0);
    EXPECT_EQ(d->conformance().xmpData, "<packet/>");
    // A failed stream gives 3303 and keeps it too.
    std::istringstream failed("abc");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(pl_SetXMPData(d.doc, failed), 3303);
    EXPECT_EQ(d.message(), u"Stream Read Error");
    EXPECT_EQ(d->conformance().xmpData, "<packet/>");
    // So does a stream that cannot tell its position.
    struct Unseekable : std::streambuf {
        char bytes[4] = {'d', 'a', 't', 'a'};
        Unseekable() { setg(bytes, bytes, bytes + 4); }
    } buffer;
    std::istream unseekable(&buffer);
    EXPECT_EQ(pl_SetXMPData(d.doc, unseekable), 3303);
    EXPECT_EQ(d->conformance().xmpData, "<packet/>");

    // Piece information goes to the form being defined.
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD {0, 0, 10, 10}), 0);
    EXPECT_EQ(pl_SetPieceInfo(d.doc, PL_PieceInfoTD {"App", nullptr, "value"}), 0);
    // The form begun last is at the back of openForms. The null key is stored as an empty string,
    // and lastModified stays empty as none was given.
    const PdfPieceInfoRec& piece = d->xobjects().openForms.back()->context.pieceInfo;
    EXPECT_EQ(piece.application, "App");
    EXPECT_EQ(piece.key, "");
    EXPECT_EQ(piece.value, "value");
    EXPECT_EQ(piece.lastModified, "");
}

} // namespace
