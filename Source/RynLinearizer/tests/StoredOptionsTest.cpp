// What the interface's setters store and convert, read back from the
// implementation: the values a caller cannot see until the run writes
// them.

#include "InfoText.h"
#include "LinearizerImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RynLinearizer;

// Calls one setter or constructor at a time and reads the result back through accessors such as
// password(), encryptOptions() and viewPreference(), where a null pointer means that nothing was
// stored. Impl supplies an implementation over a stream holding a header and no more; input is
// declared first because impl is built on it. Most tests make a new one per case, so that stored
// options do not carry over. The last tests leave the class aside and call the text and name
// conversions directly.
struct Impl {
    std::istringstream input{"%PDF-1.4\n"};
    CLinearizerImpl impl{input, nullptr};
};

// The two constructors treat a password over 32 bytes differently: the one with a path cuts it to
// 32, the one with a stream drops it altogether. Exactly 32 bytes pass whole.
TEST(LinearizerStoredOptions, PasswordsOfFortyBytes)
{
    const std::string forty = std::string(32, 'a') + "bbbbbbbb";
    CLinearizerImpl onPath("/nonexistent.pdf", forty.c_str());
    EXPECT_EQ(onPath.password(), std::string(32, 'a'));
    EXPECT_EQ(onPath.sourcePath(), "/nonexistent.pdf");

    std::istringstream input("%PDF-1.4\n");
    CLinearizerImpl onStream(input, forty.c_str());
    EXPECT_EQ(onStream.password(), "");
    std::istringstream again("%PDF-1.4\n");
    // The temporary string is gone when password() is read, so the constructor must have copied
    // the text.
    CLinearizerImpl exact(again, std::string(32, 'c').c_str());
    EXPECT_EQ(exact.password(), std::string(32, 'c'));
}

TEST(LinearizerStoredOptions, VersionTexts)
{
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"%PDF-1.0", "%PDF-1.0"},
        {"%PDF-1.7", "%PDF-1.7"},
        {"%PDF-1.8", ""},  // no such version
        {"1.5", ""},       // the number alone
        {"%PDF-1.5x", ""}, // the whole text must match
        {"", ""},
    };
    for (const auto& c : cases) {
        Impl i;
        // Storing a good version first shows that a refused text empties the setting and does not
        // leave the earlier one.
        i.impl.setPdfVersion("%PDF-1.3");
        i.impl.setPdfVersion(c.text);
        EXPECT_EQ(i.impl.pdfVersion(), c.kept) << "case: " << c.text;
    }
}

TEST(LinearizerStoredOptions, PermissionFlagsBecomeP)
{
    // The base value is -4, with the two lowest bits clear, and each refusal clears one more bit:
    // printing 4 gives -8, copying 16 gives -20. All eight take 4 + 8 + 16 + 32 = 60 and 256 + 512
    // + 1024 + 2048 = 3840, so -4 - 60 - 3840 = -3904. Key lengths 40, 128 and 256 lead to
    // revisions 2, 3 and 5.
    const struct {
        const char* name;
        EncryptionTD flags;
        int32_t permissions;
        int32_t revision;
    } cases[] = {
        {"all allowed", [] { EncryptionTD f; f.keyLength = 128; return f; }(), -4, 3},
        {"no printing", [] { EncryptionTD f; f.keyLength = 128; f.noPrint = 1; return f; }(), -8, 3},
        {"nothing allowed",
         [] {
             EncryptionTD f;
             f.keyLength = 40;
             f.noPrint = f.noModify = f.noCopy = f.noAnnotate = 1;
             f.noFillIn = f.noExtract = f.noAssemble = f.noPrintHighQuality = 1;
             return f;
         }(),
         -3904, 2},
        {"256 bits", [] { EncryptionTD f; f.keyLength = 256; f.noCopy = 1; return f; }(), -4 - 16, 5},
    };
    for (const auto& c : cases) {
        Impl i;
        // The table is const, so the password goes into a copy.
        EncryptionTD flags = c.flags;
        std::strcpy(flags.ownerPassword, "owner");
        EXPECT_TRUE(i.impl.setEncryptionTD(flags)) << "case: " << c.name;
        ASSERT_NE(i.impl.encryptOptions(), nullptr) << "case: " << c.name;
        EXPECT_EQ(i.impl.encryptOptions()->permissions, c.permissions) << "case: " << c.name;
        EXPECT_EQ(i.impl.encryptOptions()->revision, c.revision) << "case: " << c.name;
        EXPECT_EQ(i.impl.encryptOptions()->ownerPasswordLength, 5) << "case: " << c.name;
    }
    // Revision 5 takes AES and 256 bits whatever the record asked.
    Impl i;
    EncryptionTD flags;
    flags.keyLength = 256;
    flags.cryptMethod = 1;
    ASSERT_TRUE(i.impl.setEncryptionTD(flags));
    EXPECT_EQ(i.impl.encryptOptions()->cryptMethod, 2);
}

TEST(LinearizerStoredOptions, EncryptOptionChecksAndVersion)
{
    // The source's own values are kept by storing nothing.
    Impl same;
    EncryptOptionTD source;
    // With no options set, this fills the record with the source's own values, which the next call
    // recognizes.
    ASSERT_TRUE(same.impl.getEncryptOption(source));
    EXPECT_TRUE(same.impl.setDestEncryptOption(source));
    EXPECT_EQ(same.impl.encryptOptions(), nullptr);

    // A refused record stays stored.
    Impl refused;
    EncryptOptionTD option;
    option.keyLength = 32;
    EXPECT_FALSE(refused.impl.setDestEncryptOption(option));
    // A record that is present says nothing about its validity; only the setter's answer does.
    ASSERT_NE(refused.impl.encryptOptions(), nullptr);
    EXPECT_EQ(refused.impl.encryptOptions()->keyLength, 32);

    // Lengths: over 32 become 32, 0 with a text takes the text's length.
    Impl lengths;
    // Starts afresh, or the refused key length of 32 would still be in the record.
    option = EncryptOptionTD();
    std::strcpy(option.ownerPassword, "owner");
    option.ownerPasswordLength = 0;
    // Fills all 32 bytes with no terminator among them, so the length has to come from the number
    // beside the text.
    std::memset(option.userPassword, 'u', 32);
    option.userPasswordLength = 40;
    EXPECT_TRUE(lengths.impl.setDestEncryptOption(option));
    EXPECT_EQ(lengths.impl.encryptOptions()->ownerPasswordLength, 5);
    EXPECT_EQ(lengths.impl.encryptOptions()->userPasswordLength, 32);

    // The requested version decides the key: 1.6 AES-128, 1.7 AES-256.
    const struct {
        const char* version;
        int32_t keyLength, revision, cryptMethod;
    } versions[] = {{"%PDF-1.6", 128, 3, 2}, {"%PDF-1.7", 256, 5, 2}, {"%PDF-1.4", 40, 2, 1}};
    for (const auto& v : versions) {
        Impl i;
        // The version is set before the encryption because the key is already settled when it is
        // read back right after setDestEncryptOption().
        i.impl.setPdfVersion(v.version);
        EncryptOptionTD o;
        std::strcpy(o.ownerPassword, "o");
        ASSERT_TRUE(i.impl.setDestEncryptOption(o)) << "case: " << v.version;
        EXPECT_EQ(i.impl.encryptOptions()->keyLength, v.keyLength) << "case: " << v.version;
        EXPECT_EQ(i.impl.encryptOptions()->revision, v.revision) << "case: " << v.version;
        EXPECT_EQ(i.impl.encryptOptions()->cryptMethod, v.cryptMethod) << "case: " << v.version;
    }
}

TEST(LinearizerStoredOptions, ViewerPreferencesAndDisplayPosition)
{
    Impl empty;
    ViewPreference p;
    p.numCopies = 3;
    // The setter answers true although it stores nothing, so the null accessor is the only sign.
    // With a count of 1 the same record is kept.
    EXPECT_TRUE(empty.impl.setViewPrefer(p));
    EXPECT_EQ(empty.impl.viewPreference(), nullptr);

    Impl kept;
    p.numCopies = 1;
    EXPECT_TRUE(kept.impl.setViewPrefer(p));
    ASSERT_NE(kept.impl.viewPreference(), nullptr);
    EXPECT_EQ(kept.impl.viewPreference()->numCopies, 1);

    // The page ranges are copied: the caller's array may go.
    Impl ranges;
    std::vector<int32_t> pairs = {1, 3, 7, 9};
    p.numCopies = 2;
    p.printPageRanges = pairs.data();
    // Counts pairs, not numbers: two ranges in four entries, so index 2 below is the start of the
    // second range, 7.
    p.printPageRangeCount = 2;
    EXPECT_TRUE(ranges.impl.setViewPrefer(p));
    // Overwrites the same storage with zeros, so a kept pointer would show 0 and not 7.
    pairs.assign(4, 0);
    ASSERT_NE(ranges.impl.viewPreference(), nullptr);
    ASSERT_NE(ranges.impl.viewPreference()->printPageRanges, nullptr);
    EXPECT_EQ(ranges.impl.viewPreference()->printPageRanges[2], 7);

    Impl position;
    DisplayPos first;
    EXPECT_TRUE(position.impl.setDisplayPos(&first));
    EXPECT_FALSE(position.impl.setDisplayPos(nullptr));
    // Here the pointer itself is stored, unlike the page ranges, so the caller's record must stay
    // alive. The refused null leaves the earlier pointer in place.
    EXPECT_EQ(position.impl.displayPos(), &first);
}

// Stops at the first zero unit or at the end of the array, so a text without a terminator is not
// overrun.
std::vector<uint16_t> unitsOf(const uint16_t (&text)[PdfInfoDic::kTextUnits])
{
    std::vector<uint16_t> units;
    for (int i = 0; i < PdfInfoDic::kTextUnits && text[i] != 0; ++i)
        units.push_back(text[i]);
    return units;
}

// Bytes of a source text as the Info export leaves them: two bytes a
// unit, the first the low byte.
void setExported(uint16_t (&text)[PdfInfoDic::kTextUnits], const std::vector<uint8_t>& bytes)
{
    std::memset(text, 0, sizeof text);
    // The condition amounts to i < bytes.size(), so an odd last byte still makes a unit, with 0 as
    // its high byte. The last unit is left zero as the terminator.
    for (size_t i = 0; i + 1 < bytes.size() + 1 && i / 2 < PdfInfoDic::kTextUnits - 1; i += 2)
        text[i / 2] = uint16_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
}

TEST(LinearizerStoredOptions, InfoTextsOfTheSource)
{
    // The mark FE FF arrives as unit FFFE, which calls for swapping: 00 41 was stored as 4100 and
    // becomes 0041. FF FE arrives as FEFF and the units are right already. Without a mark nothing
    // is swapped, so 41 42 stays 4241. A language escape goes with both its 001B marks and the
    // code between them.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> units;
    } cases[] = {
        {"big-endian mark", {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}, {0x0041, 0x0042}},
        {"no mark", {0x41, 0x42}, {0x4241}},
        {"little-endian mark", {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, {0x0041, 0x0042}},
        {"language escape", {0xFE, 0xFF, 0x00, 0x1B, 0x65, 0x6E, 0x00, 0x1B, 0x00, 0x43}, {0x0043}},
        {"mark alone", {0xFE, 0xFF}, {}},
    };
    for (const auto& c : cases) {
        PdfInfoDic info;
        setExported(info.title, c.bytes);
        readableSourceTexts(info);
        EXPECT_EQ(unitsOf(info.title), c.units) << "case: " << c.name;
    }
}

TEST(LinearizerStoredOptions, InfoTextsForTheOutput)
{
    PdfInfoDic info;
    // 255 units leave no room for a mark, so the last one has to give way.
    for (int i = 0; i < 255; ++i)
        info.title[i] = uint16_t('a' + i % 26);
    info.author[0] = 0xFEFF;
    info.author[1] = 'x';
    info.trapped = 0;
    info.creationDate.year = 2020;
    const PdfInfoDic out = outputInfoFrom(info);
    const std::vector<uint16_t> title = unitsOf(out.title);
    ASSERT_EQ(title.size(), 255u);
    EXPECT_EQ(title[0], 0xFEFF);
    EXPECT_EQ(title[1], 'a');
    EXPECT_EQ(title[254], uint16_t('a' + 253 % 26)); // the first 254 units follow the mark
    // A text that already has its mark does not get a second one, and an empty text stays empty
    // instead of becoming a mark alone.
    EXPECT_EQ(unitsOf(out.author), (std::vector<uint16_t>{0xFEFF, 'x'}));
    EXPECT_TRUE(unitsOf(out.subject).empty());
    EXPECT_EQ(out.trapped, 0);
    EXPECT_EQ(out.creationDate.year, 1600); // the run writes its own date
}

// Names are compared whole and with their slash: "/Single" is just the start of a known name and
// "/FullScreen2" runs past one, and both are refused.
TEST(LinearizerStoredOptions, PageLayoutAndModeNames)
{
    PDFPageLayout layout = PL_ONE_COLUMN;
    EXPECT_TRUE(pageLayoutOfName("/SinglePage", layout));
    EXPECT_EQ(layout, PL_SINGLE_PAGE);
    EXPECT_TRUE(pageLayoutOfName("/TwoPageRight", layout));
    EXPECT_EQ(layout, PL_TWO_PAGE_RIGHT);
    EXPECT_FALSE(pageLayoutOfName("/Single", layout));
    PDFPageMode mode = PM_USE_NONE;
    EXPECT_TRUE(pageModeOfName("/UseAttachments", mode));
    EXPECT_EQ(mode, PM_USE_ATTACHMENTS);
    EXPECT_FALSE(pageModeOfName("/FullScreen2", mode));
}

} // namespace
