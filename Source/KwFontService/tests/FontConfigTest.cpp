/*
 * Checks how FS_FontCatalog reads its XML configuration: where the file is looked for, what the
 * settings turn into, and which diagnostic a bad file raises. A test writes its text to a
 * temporary file named by an environment variable, then loads it into a new catalog. Successful
 * loads are examined through the catalog's folders, file records and alias groups. Failed ones
 * come back from loadError as a KwError whose code, message and line are compared. The variable
 * has to be set before loadFontConfig runs, which the fixture's SetUp takes care of.
 */
#include "FS_FontCatalog.h"

#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace KwFontService_NS;

namespace {

// Writes a configuration file into a fresh folder and names it through the
// environment, so that no test depends on the machine's fonts.
class FontConfigTest : public ::testing::Test {
protected:
    // The file itself is not created here, only its name and the two empty font folders. A test
    // calls write before it loads.
    void SetUp() override
    {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path()
            / ("fontconfig-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "fonts");
        std::filesystem::create_directories(dir_ / "more");
        path_ = (dir_ / "font-config.xml").string();
        ::setenv("KWFS10_FONT_CONFIGFILE", path_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
        // Removes whatever a test left behind, including the folder that one test puts in place of
        // the configuration file.
        std::filesystem::remove_all(dir_);
    }

    std::string fonts() const { return (dir_ / "fonts").string(); }
    std::string more() const { return (dir_ / "more").string(); }

    // A configuration with one font folder whose children are given.
    void writeFolder(const std::string& children)
    {
        write("<font-config><font-folder path=\"" + fonts() + "\">" + children
              + "</font-folder></font-config>");
    }
    void write(const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a load can read it.
        std::ofstream(path_) << "<?xml version=\"1.0\"?>\n" << text << "\n";
    }

    // Reads the configuration into a catalog of its own.
    std::unique_ptr<FS_FontCatalog> load()
    {
        // A new catalog for each load keeps folders and records of an earlier configuration from
        // showing up as duplicates.
        auto catalog = std::make_unique<FS_FontCatalog>();
        catalog->loadFontConfig();
        return catalog;
    }
    // The diagnostic that reading raises; code 0 when there is none.
    KwError loadError()
    {
        // Only KwError is caught. Another exception type would leave the function and fail the
        // test, rather than pass for a configuration without errors.
        try {
            load();
        } catch (const KwError& e) {
            return e;
        }
        return KwError();
    }
    // Diagnostics raised while reading end in the path of the configuration file, which changes
    // with each run and so cannot stand in the tables.
    std::string inPath(const std::string& message) const { return message + " in " + path_; }

    std::filesystem::path dir_;
    std::string path_;
};

} // namespace

TEST_F(FontConfigTest, LocatesTheFileThroughTheEnvironment)
{
    EXPECT_EQ(utf8(getFontConfigEnv()), path_);
    EXPECT_EQ(utf8(getFontConfigUri().getLocalPath()), path_);
    ::setenv("KWFS10_FONT_CONFIGFILE", std::string(1024, 'x').c_str(), 1);
    // A value of 1024 characters counts as none at all; it is not cut short.
    EXPECT_TRUE(getFontConfigEnv().isEmpty());
    ::setenv("KWFS10_FONT_CONFIGFILE", "", 1);
    EXPECT_TRUE(getFontConfigEnv().isEmpty());
    // With no usable value a default location applies. Only its file name is checked, because the
    // folder depends on the installation.
    EXPECT_EQ(utf8(getFontConfigUri().getFileName()), "font-config.xml");
}

// A file that does not exist is no error. The catalog then works from the system's font folder,
// with the registry and EUDC processing switched on, and reports an empty configuration URI.
TEST_F(FontConfigTest, MissingFileFallsBackToSystemFolders)
{
    ::setenv("KWFS10_FONT_CONFIGFILE", (dir_ / "absent.xml").c_str(), 1);
    auto catalog = load();
    EXPECT_TRUE(catalog->getConfigFile().toString().isEmpty());
    ASSERT_FALSE(catalog->folders().empty());
    EXPECT_EQ(utf8(catalog->folders()[0]->getLocalPath()), utf8(getSystemFontsFolder()));
    EXPECT_TRUE(catalog->folders()[0]->isRecursive());
    EXPECT_TRUE(catalog->useWindowsRegistry());
    EXPECT_TRUE(catalog->useEudc());
}

// One configuration holds the accepted forms together, so the test also shows that the elements do
// not disturb one another. The checks after the load follow the order of the text.
TEST_F(FontConfigTest, ReadsSettingsAndFolders)
{
    // The second folder is given as a file URI and the first as a plain path; both forms are
    // accepted. Book.TTF and latin.ttf are each named by two elements in different case, to show
    // that the settings meet in one record.
    write("<font-config otf-metrics-mode=\"windows\" windows-registry=\"disable\">\n"
          "  <!-- comments and text change nothing -->\n"
          "  <name-processing-mode mode=\"\"/> text\n"
          "  <font-folder path=\"" + fonts() + "\"/>\n"
          "  <font-folder path=\"file://" + more() + "/\">\n"
          "    <font-exclude file=\"Book.TTF\"/>\n"
          "    <font-entry file=\"book.ttf\" font-exclude=\"no\" font-size-adjust=\"50%\"\n"
          "                baseline-adjust=\"10%\"/>\n"
          "    <font-entry file=\"plain.ttf\"/>\n"
          "    <font-entry file=\"alone.afm\" font-exclude=\"yes\"/>\n"
          "    <font-entry file=\"Pair.PFM\" glyph-list=\"pair.lst\"/>\n"
          "    <font-entry file=\"latin.ttf\" unicode-range=\"U+0-7F, U+4??\"/>\n"
          "    <font-entry file=\"Latin.ttf\" unicode-range=\"U+20AC\"/>\n"
          "    <font-entry file=\"big.ttf\" font-size-adjust=\"1.5\" baseline-adjust=\"0\"/>\n"
          "    <glyph-list file=\"x.lst\" afm=\"x.afm\"/>\n"
          "    <skip-glyphname-mapping pfm=\"y.pfm\"/>\n"
          "    <skip-glyphname-mapping pfm=\"y.pfm\"/>\n"
          "    <use-zero-glyph-id file=\"z.ttf\"/>\n"
          "    <font-alias file=\"c.ttc\" entry=\"2\">\n"
          "      <alias family-name=\"Sample Sans\" weight=\"ExtraBold\"/>\n"
          "      <alias family-name=\"Sample Sans\" italic=\"true\"/>\n"
          "      <alias family-name=\"Sample Sans\"/>\n"
          "    </font-alias>\n"
          "    <font-alias file=\"d.ttf\" entry=\"zero\"/>\n"
          "  </font-folder>\n"
          "  <eudc-processing mapping=\"disable\">\n"
          "    <eudc-range start=\"57344\"/>\n"
          "    <eudc-range start=\"60000\" end=\"59000\"/>\n"
          "    <eudc-map family-name=\"Sans\" file-path=\"eudc.tte\"/>\n"
          "  </eudc-processing>\n"
          "</font-config>");
    auto catalog = load();
    EXPECT_EQ(utf8(catalog->getConfigFile().getLocalPath()), path_);
    EXPECT_TRUE(catalog->isOtfMetricsWindows());
    EXPECT_FALSE(catalog->useWindowsRegistry());
    EXPECT_FALSE(catalog->useEudc());
    ASSERT_EQ(catalog->folders().size(), 2u);
    // The path was written without a final slash, and the catalog adds one so that file names can
    // be resolved against the folder.
    EXPECT_EQ(utf8(catalog->folders()[0]->toString()).back(), '/');
    // A folder from the configuration is not searched in depth, unlike the system folder of the
    // fallback.
    EXPECT_FALSE(catalog->folders()[0]->isRecursive());

    const FS_FontFolder& folder = *catalog->folders()[1];
    const FS_FontFileConfig* book = folder.findFileConfig(FS_FileName(u"BOOK.ttf"));
    ASSERT_NE(book, nullptr);
    // font-exclude came first and the later font-entry with font-exclude="no" took it back, so the
    // last setting holds.
    EXPECT_FALSE(book->excluded);
    // A percentage is divided by 100: 50% becomes 0.5 and 10% becomes 0.1. A plain number such as
    // the 1.5 of big.ttf is kept as it is.
    EXPECT_FLOAT_EQ(book->fontSizeAdjust, 0.5f);
    EXPECT_FLOAT_EQ(book->baselineAdjust, 0.1f);
    // The key keeps the spelling of the first element that named the file, though look-ups ignore
    // case.
    EXPECT_EQ(utf8(folder.fileConfigs().find(FS_FileName(u"book.ttf"))->first.name()),
              "Book.TTF");
    const FS_FontFileConfig* plain = folder.findFileConfig(FS_FileName(u"plain.ttf"));
    ASSERT_NE(plain, nullptr);
    // A record without settings is neutral: factor 1, shift 0 and no flags.
    EXPECT_FLOAT_EQ(plain->fontSizeAdjust, 1.0f);
    EXPECT_FLOAT_EQ(plain->baselineAdjust, 0.0f);
    EXPECT_FALSE(plain->excluded || plain->useZeroGlyphId || plain->skipGlyphNameMapping);
    EXPECT_FLOAT_EQ(folder.findFileConfig(FS_FileName(u"big.ttf"))->fontSizeAdjust, 1.5f);
    // Ranges of a second entry for the same file add to the first.
    FS_NewTextMetricEx metrics;
    // Without a file record, and likewise with a record that names no ranges, a code point is
    // accepted. Ranges only restrict a font once some are given.
    EXPECT_TRUE(metrics.isInUnicodeRange(0x20AC));
    metrics.fileConfig = plain;
    EXPECT_TRUE(metrics.isInUnicodeRange(0x20AC));
    metrics.fileConfig = folder.findFileConfig(FS_FileName(u"latin.ttf"));
    for (int c : { 0x41, 0x4AB, 0x20AC })
        EXPECT_TRUE(metrics.isInUnicodeRange(c)) << c;
    // Each of these lies just past the end of a range: 0x80 after 7F, 0x500 after 4FF, 0x20AD
    // after 20AC.
    for (int c : { 0x80, 0x500, 0x20AD })
        EXPECT_FALSE(metrics.isInUnicodeRange(c)) << c;
    // A glyph list given for the .afm file holds for the .pfm file of the same base name too.
    EXPECT_EQ(folder.findFileConfig(FS_FileName(u"x.pfm"))->glyphList,
              folder.findFileConfig(FS_FileName(u"x.afm"))->glyphList);
    // A relative glyph list is resolved against the font folder that contains the element.
    EXPECT_EQ(utf8(folder.findFileConfig(FS_FileName(u"x.afm"))->glyphList.getLocalPath()),
              more() + "/x.lst");
    // The element named y.pfm, yet the flag is found on y.afm. Giving it twice was accepted,
    // unlike a second glyph list, which is an error.
    EXPECT_TRUE(folder.findFileConfig(FS_FileName(u"y.afm"))->skipGlyphNameMapping);
    // A Type 1 companion gets a record with the settings made for both.
    EXPECT_TRUE(folder.isExcluded(FS_FileName(u"alone.afm")));
    // Exclusion is not shared between the two metrics files: alone.afm is excluded, and alone.pfm
    // does not even get a record.
    EXPECT_EQ(folder.findFileConfig(FS_FileName(u"alone.pfm")), nullptr);
    ASSERT_NE(folder.findFileConfig(FS_FileName(u"pair.afm")), nullptr);
    EXPECT_EQ(utf8(folder.findFileConfig(FS_FileName(u"pair.afm"))->glyphList.getLocalPath()),
              more() + "/pair.lst");
    EXPECT_TRUE(folder.findFileConfig(FS_FileName(u"z.ttf"))->useZeroGlyphId);
    EXPECT_EQ(folder.findFileConfig(FS_FileName(u"nothing.ttf")), nullptr);
    EXPECT_FALSE(folder.isExcluded(FS_FileName(u"nothing.ttf")));
    // Asking about an unknown file must not add a record for it.
    EXPECT_EQ(folder.fileConfigs().count(FS_FileName(u"nothing.ttf")), 0u);

    // d.ttf is no collection: its entry is not read.
    ASSERT_EQ(folder.aliasGroups().size(), 2u);
    // The groups come out with d.ttf before c.ttc, although the configuration names c.ttc first.
    const FS_FontAliasGroup& d = *folder.aliasGroups().begin();
    EXPECT_EQ(utf8(d.file.lower()), "d.ttf");
    // The entry "zero" would be error 1037 on a collection; here it is passed over and the index
    // stays 0.
    EXPECT_EQ(d.faceIndex, 0);
    const FS_FontAliasGroup& c = *std::next(folder.aliasGroups().begin());
    // Entries count from 1 in the configuration and from 0 in the record, so entry 2 is face 1.
    EXPECT_EQ(c.faceIndex, 1);
    ASSERT_EQ(c.aliases.size(), 3u);
    // Aliases of one family are ordered by weight, then by slant, not as written. A value left out
    // is held as -1, so the bare alias comes first, then the italic one, then the one with a
    // weight.
    auto alias = c.aliases.begin();
    EXPECT_EQ(alias->weight, -1);
    EXPECT_EQ(alias->italic, -1);
    ++alias;
    EXPECT_EQ(alias->weight, -1);
    EXPECT_EQ(alias->italic, 1);
    ++alias;
    // The keyword ExtraBold is held as 700.
    EXPECT_EQ(alias->weight, 700);

    // Ranges accumulate, a reversed one swapped; reading the file does not
    // add the default range.
    EXPECT_TRUE(catalog->isEudcRangeGiven());
    // A range without an end is the single point 57344. The one from 60000 to 59000 is read as
    // 59000 to 60000, both ends included.
    for (int c : { 57344, 59000, 59500, 60000 })
        EXPECT_TRUE(catalog->isEudcCodePoint(c)) << c;
    // 57345 shows that the missing end did not open the range, and 0xF8FF that no default range
    // was added.
    for (int c : { 57343, 57345, 58999, 60001, 0xF8FF })
        EXPECT_FALSE(catalog->isEudcCodePoint(c)) << c;
    // A relative EUDC path is resolved against the folder of the configuration file, not a font
    // folder. The map is read even though mapping is disabled.
    EXPECT_EQ(utf8(catalog->getEudcFamilyMap().at(u"Sans").getLocalPath()),
              (dir_ / "eudc.tte").string());
}

TEST_F(FontConfigTest, DiagnosticsByCase)
{
    // Ends inside the path attribute, so a row adds the path, the closing quote and the rest of
    // the document itself.
    const std::string folderOpen = "<font-config><font-folder path=\"";
    struct Case {
        const char* name;
        std::string config;
        int code;
        // Without the " in " and path at the end, which inPath adds in the comparison.
        std::string message;
    };
    const std::string f = fonts();
    // Many rows have no font-folder and still expect their own code, not 1027: an error met while
    // reading comes before the check for a missing folder. The folders /a and /A need not exist,
    // and they clash because paths compare without case. In the companion row the message names
    // afm="x.afm" although the second element wrote pfm="x.pfm", since both lead to one record.
    // The EUDC rows show that a start must lie above 0 and within 16 bits.
    const Case kCases[] = {
        { "wrong root", "<fonts/>", 1028, "Unexpected start tag: <fonts>" },
        { "no folder", "<font-config/>", 1027, "No <font-folder>" },
        { "mode element after root attribute",
          "<font-config name-processing-mode=\"windows\"><name-processing-mode/></font-config>",
          1028, "Unexpected start tag: <name-processing-mode>" },
        { "mode element after a folder",
          folderOpen + f + "\"/><name-processing-mode/></font-config>", 1028,
          "Unexpected start tag: <name-processing-mode>" },
        { "keywords compare with case", "<font-config otf-metrics-mode=\"Windows\"/>", 1030,
          "Invalid value: <font-config otf-metrics-mode=\"Windows\">" },
        { "bad name mode", "<font-config><name-processing-mode mode=\"x\"/></font-config>", 1030,
          "Invalid value: <name-processing-mode mode=\"x\">" },
        { "registry without reference", "<font-config><windows-registry/></font-config>", 1031,
          "Empty value: <windows-registry reference>" },
        { "second registry element",
          "<font-config><windows-registry reference=\"enable\"/>"
          "<windows-registry reference=\"enable\"/></font-config>",
          1028, "Unexpected start tag: <windows-registry>" },
        { "folder without path", "<font-config><font-folder/></font-config>", 1031,
          "Empty value: <font-folder path>" },
        { "relative folder", "<font-config><font-folder path=\"fonts\"/></font-config>", 1033,
          "Relative path is not allowed: <font-folder path=\"fonts\">" },
        { "folder of another scheme",
          "<font-config><font-folder path=\"http://example.com/fonts/\"/></font-config>", 1032,
          "No-file path is not allowed: <font-folder path=\"http://example.com/fonts/\">" },
        { "folder twice in other case",
          folderOpen + f + "/a\"/><font-folder path=\"" + f + "/A\"/></font-config>", 1034,
          "Already registered value: <font-folder path=\"" + f + "/A\">" },
        { "unknown child", folderOpen + f + "\"><font/></font-folder></font-config>", 1028,
          "Unexpected start tag: <font>" },
        { "child of an empty element",
          folderOpen + f + "\"><font-exclude file=\"a.ttf\"><x/></font-exclude>"
                           "</font-folder></font-config>",
          1028, "Unexpected start tag: <x>" },
        { "exclude in a sub-folder",
          folderOpen + f + "\"><font-exclude file=\"sub/x.ttf\"/></font-folder></font-config>",
          1036, "Font file must be base file name: <font-exclude file=\"sub/x.ttf\">" },
        { "exclude with backslash",
          folderOpen + f + "\"><font-exclude file=\"sub\\x.ttf\"/></font-folder></font-config>",
          1036, "Font file must be base file name: <font-exclude file=\"sub\\x.ttf\">" },
        { "glyph list without metrics",
          folderOpen + f + "\"><glyph-list file=\"g\"/></font-folder></font-config>", 1031,
          "Empty value: <glyph-list afm>" },
        { "glyph list through the companion",
          folderOpen + f + "\"><glyph-list file=\"g\" afm=\"x.afm\"/>"
                           "<glyph-list file=\"h\" pfm=\"x.pfm\"/></font-folder></font-config>",
          1034, "Already registered value: <glyph-list afm=\"x.afm\">" },
        { "size adjust zero",
          folderOpen + f + "\"><font-entry file=\"a.ttf\" font-size-adjust=\"0\"/>"
                           "</font-folder></font-config>",
          1030, "Invalid value: <font-entry font-size-adjust=\"0\">" },
        { "size adjust not a number",
          folderOpen + f + "\"><font-entry file=\"a.ttf\" font-size-adjust=\"big\"/>"
                           "</font-folder></font-config>",
          1030, "Invalid value: <font-entry font-size-adjust=\"big\">" },
        { "unicode range not in CSS form",
          folderOpen + f + "\"><font-entry file=\"a.ttf\" unicode-range=\"0-7F\"/>"
                           "</font-folder></font-config>",
          1030, "Invalid value: <font-entry unicode-range=\"0-7F\">" },
        { "skip flag on TrueType still checked",
          folderOpen + f + "\"><font-entry file=\"a.ttf\" skip-glyphname-mapping=\"maybe\"/>"
                           "</font-folder></font-config>",
          1030, "Invalid value: <font-entry skip-glyphname-mapping=\"maybe\">" },
        { "collection entry 0",
          folderOpen + f + "\"><font-alias file=\"c.ttc\" entry=\"0\"/></font-folder>"
                           "</font-config>",
          1030, "Invalid value: <font-alias entry=\"0\">" },
        { "collection entry text",
          folderOpen + f + "\"><font-alias file=\"c.ttc\" entry=\"two\"/></font-folder>"
                           "</font-config>",
          1037, "Not an integer value: <font-alias entry=\"two\">" },
        { "alias group twice",
          folderOpen + f + "\"><font-alias file=\"a.ttf\"/><font-alias file=\"A.TTF\"/>"
                           "</font-folder></font-config>",
          1034, "Already registered value: <font-alias file=\"A.TTF\">" },
        { "alias weight out of range",
          folderOpen + f + "\"><font-alias file=\"a.ttf\"><alias family-name=\"S\" "
                           "weight=\"950\"/></font-alias></font-folder></font-config>",
          1030, "Invalid value: <alias weight=\"950\">" },
        { "alias twice",
          folderOpen + f + "\"><font-alias file=\"a.ttf\"><alias family-name=\"S\"/>"
                           "<alias family-name=\"S\"/></font-alias></font-folder></font-config>",
          1034, "Already registered value: <alias family-name=\"S\">" },
        { "alias without family",
          folderOpen + f + "\"><font-alias file=\"a.ttf\"><alias/></font-alias></font-folder>"
                           "</font-config>",
          1031, "Empty value: <alias family-name>" },
        { "second EUDC default",
          "<font-config><eudc-processing><eudc-system-default file-path=\"a\"/>"
          "<eudc-system-default file-path=\"b\"/></eudc-processing></font-config>",
          1028, "Unexpected start tag: <eudc-system-default>" },
        { "EUDC range beyond 16 bits",
          "<font-config><eudc-processing><eudc-range start=\"70000\"/></eudc-processing>"
          "</font-config>",
          1030, "Invalid value: <eudc-range start=\"70000\">" },
        { "EUDC range not a number",
          "<font-config><eudc-processing><eudc-range start=\"1\" end=\"x\"/></eudc-processing>"
          "</font-config>",
          1037, "Not an integer value: <eudc-range end=\"x\">" },
        { "EUDC range from zero",
          "<font-config><eudc-processing><eudc-range start=\"0\"/></eudc-processing>"
          "</font-config>",
          1030, "Invalid value: <eudc-range start=\"0\">" },
        { "EUDC range without start",
          "<font-config><eudc-processing><eudc-range end=\"5\"/></eudc-processing>"
          "</font-config>",
          1031, "Empty value: <eudc-range start>" },
        { "EUDC mapping in capitals",
          "<font-config><eudc-processing mapping=\"Enable\"/></font-config>",
          1030, "Invalid value: <eudc-processing mapping=\"Enable\">" },
        { "EUDC family twice",
          "<font-config><eudc-processing><eudc-map family-name=\"A\" file-path=\"a\"/>"
          "<eudc-map family-name=\"A\" file-path=\"b\"/></eudc-processing></font-config>",
          1034, "Already registered value: <eudc-map family-name=\"A\">" },
    };
    for (const auto& c : kCases) {
        write(c.config);
        // A configuration that is wrongly accepted gives code 0 here, which matches no row.
        KwError e = loadError();
        EXPECT_EQ(e.getErrorCode(), c.code) << "case: " << c.name;
        EXPECT_EQ(utf8(e.getRawMessage()), inPath(c.message)) << "case: " << c.name;
    }
}

TEST_F(FontConfigTest, DiagnosticsCarryTheirLine)
{
    write("<font-config>\n"
          "  <font-folder path=\"" + fonts() + "\">\n"
          "    <font-entry file=\"a.ttf\" font-exclude=\"perhaps\"/>\n"
          "  </font-folder>\n"
          "</font-config>");
    KwError e = loadError();
    EXPECT_EQ(e.getErrorCode(), 1030);
    EXPECT_EQ(e.getLineNumber(), 4); // the declaration is line 1
}

TEST_F(FontConfigTest, MalformedFilesGiveParserErrors)
{
    // In order: a folder element that is not closed, a tag cut off, an entity that is not
    // declared, and bytes that are not valid UTF-8.
    const char* kCases[] = {
        "<font-config><font-folder path=\"/x\"></font-config>",
        "<font-config",
        "<font-config>&undefined;</font-config>",
        "\xff\xfe<",
    };
    for (const char* text : kCases) {
        write(text);
        KwError e = loadError();
        // The parser words these errors, so the test asks only for a code and some text.
        EXPECT_NE(e.getErrorCode(), 0) << "case: " << text;
        EXPECT_FALSE(e.getRawMessage().isEmpty()) << "case: " << text;
    }
    // An empty file, and a folder in the file's place.
    std::ofstream(path_) << "";
    // The stream above bypasses write, which would have added the declaration. A file of length
    // zero is an error, whereas a missing file is not.
    EXPECT_NE(loadError().getErrorCode(), 0);
    // The file has to go first, because a folder cannot be created under a name that a file holds.
    std::filesystem::remove(path_);
    std::filesystem::create_directory(path_);
    // The path exists but cannot be read as a file, so the fallback to the system folders must not
    // hide it.
    EXPECT_NE(loadError().getErrorCode(), 0);
}

TEST_F(FontConfigTest, BooleanKeywords)
{
    // The answer has three values: 1 for true or yes, 0 for false or no, and 2 for text that is
    // neither, so the caller can report it. Case is ignored here, unlike in keywords such as
    // mapping="Enable", which is refused above.
    static const struct {
        const char* text;
        int value;
    } kCases[] = { { "true", 1 }, { "YES", 1 }, { "False", 0 }, { "no", 0 },
                   { "1", 2 },    { "", 2 },     { "on", 2 } };
    for (const auto& c : kCases)
        EXPECT_EQ(parseConfigBoolean(UnicodeString::fromUTF8(c.text)), c.value) << c.text;
}
