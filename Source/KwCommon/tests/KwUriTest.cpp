/*
 * Checks how URIs are resolved, converted to and from local paths, taken apart, compared and
 * opened. Tables hold the input with the expected texts, and loops build a KwUri from each row,
 * with a base where the row has one. The type passed along decides whether a text is read as a URI
 * or taken whole as a file name. The file tests use a real temporary file, since existence,
 * sameness and opening depend on the file system, and the last test looks up folders of modules
 * loaded into the running process.
 */
#include <KwCommon/KwError.h>
#include <KwCommon/KwTempFile.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace KwCommonNS;

namespace {

struct ResolveCase {
    const char16_t* reference;
    const char* expected;
};

// RFC 3986, section 5.4.1 (normal examples).
constexpr ResolveCase kNormal[] = {
    { u"g:h", "g:h" },
    { u"g", "http://a/b/c/g" },
    { u"./g", "http://a/b/c/g" },
    { u"g/", "http://a/b/c/g/" },
    { u"/g", "http://a/g" },
    { u"//g", "http://g" },
    { u"?y", "http://a/b/c/d;p?y" },
    { u"g?y", "http://a/b/c/g?y" },
    { u"#s", "http://a/b/c/d;p?q#s" },
    { u"g#s", "http://a/b/c/g#s" },
    { u"g?y#s", "http://a/b/c/g?y#s" },
    { u";x", "http://a/b/c/;x" },
    { u"g;x", "http://a/b/c/g;x" },
    { u"g;x?y#s", "http://a/b/c/g;x?y#s" },
    { u"", "http://a/b/c/d;p?q" },
    { u".", "http://a/b/c/" },
    { u"./", "http://a/b/c/" },
    { u"..", "http://a/b/" },
    { u"../", "http://a/b/" },
    { u"../g", "http://a/b/g" },
    { u"../..", "http://a/" },
    { u"../../", "http://a/" },
    { u"../../g", "http://a/g" },
};

// RFC 3986, section 5.4.2 (abnormal examples), strict parser.
constexpr ResolveCase kAbnormal[] = {
    { u"../../../g", "http://a/g" },
    { u"../../../../g", "http://a/g" },
    { u"/./g", "http://a/g" },
    { u"/../g", "http://a/g" },
    { u"g.", "http://a/b/c/g." },
    { u".g", "http://a/b/c/.g" },
    { u"g..", "http://a/b/c/g.." },
    { u"..g", "http://a/b/c/..g" },
    { u"./../g", "http://a/b/g" },
    { u"./g/.", "http://a/b/c/g/" },
    { u"g/./h", "http://a/b/c/g/h" },
    { u"g/../h", "http://a/b/c/h" },
    { u"g;x=1/./y", "http://a/b/c/g;x=1/y" },
    { u"g;x=1/../y", "http://a/b/c/y" },
    { u"g?y/./x", "http://a/b/c/g?y/./x" },
    { u"g?y/../x", "http://a/b/c/g?y/../x" },
    { u"g#s/./x", "http://a/b/c/g#s/./x" },
    { u"g#s/../x", "http://a/b/c/g#s/../x" },
    { u"http:g", "http:g" },
};

} // namespace

TEST(KwUriTest, ResolvesTheStandardExamples)
{
    KwUri base(u"http://a/b/c/d;p?q", KwUri::URISTR_URI);
    ASSERT_EQ(utf8(base.toString()), "http://a/b/c/d;p?q");
    // Takes the table by reference as auto, because the two arrays differ in length and the range
    // loop needs the real array type.
    auto check = [&base](const auto& table) {
        for (const ResolveCase& c : table) {
            KwUri uri(base, c.reference, KwUri::URISTR_URI);
            EXPECT_EQ(utf8(uri.toString()), c.expected) << "case: " << utf8(c.reference);
        }
    };
    check(kNormal);
    check(kAbnormal);
}

// Dot segments are removed in one pass over the path: a path of 300000
// segments (outside input may hold one) resolves at once, where removing
// each from the front of the rest took minutes.
TEST(KwUriTest, ResolvesLongPathsInLinearTime)
{
    const int segments = 300000;
    std::u16string base = u"http://h/";
    // The base ends in a slash, so its last segment is empty and resolving drops none of the "a"
    // segments.
    for (int i = 0; i < segments; ++i)
        base += u"a/";
    std::u16string ref;
    // Each "./b/../" cancels itself out: "." vanishes and ".." takes back the "b".
    for (int i = 0; i < segments / 2; ++i)
        ref += u"./b/../";
    // This last ".." has no "b" left to remove and takes one "a" of the base instead, which leaves
    // 299999 of them before the "x".
    ref += u"../x";
    KwUri uri(KwUri(UnicodeString(base.data(), int32_t(base.size())), KwUri::URISTR_URI),
              UnicodeString(ref.data(), int32_t(ref.size())), KwUri::URISTR_URI);
    std::string expected = "http://h/";
    for (int i = 0; i < segments - 1; ++i)
        expected += "a/";
    expected += "x";
    EXPECT_EQ(utf8(uri.toString()), expected);
}

namespace {

// One text, read with or without a base, and what the result must answer. The type holds for the
// text only; a base is read as URISTR_URI in each row.
struct PathCase {
    const char16_t* base; // null: no base
    KwUri::URISTRTYPE type;
    const char16_t* text;
    const char* uri; // toString
    const char* localPath; // getLocalPath
    bool absolute;
};

// The two ways to read a text. With URI "%20" is an escape and stays as it is; with PATH the
// percent sign is part of the name and is itself encoded, giving "%2520".
constexpr auto URI = KwUri::URISTR_URI;
constexpr auto PATH = KwUri::URISTR_FILEPATH;
// A document, not a folder: its last segment is dropped on resolving, so "img/x" lands in
// /home/u/doc/img/x.
constexpr const char16_t* kDoc = u"/home/u/doc/main.fo";

// The expected URI must also survive being read again. That is why the file name "a:b" prints as
// "./a:b": bare, its "a" would be taken for a scheme.
constexpr PathCase kPaths[] = {
    // Paths become file URIs; spaces and non-ASCII characters are encoded.
    { nullptr, URI, u"/tmp/a b.xml", "file:///tmp/a%20b.xml", "/tmp/a b.xml", true },
    { nullptr, URI, u"/tmp/Grüße.xml", "file:///tmp/Gr%C3%BC%C3%9Fe.xml", "/tmp/Grüße.xml", true },
    // Type 0: "#" starts a fragment, an escape stays one, "?" is a character.
    { nullptr, URI, u"/tmp/a.pdf#page=2", "file:///tmp/a.pdf#page=2", "/tmp/a.pdf", true },
    { nullptr, URI, u"/tmp/a%20b.xml", "file:///tmp/a%20b.xml", "/tmp/a b.xml", true },
    { nullptr, URI, u"/tmp/what?.xml", "file:///tmp/what%3F.xml", "/tmp/what?.xml", true },
    { nullptr, URI, u"/tmp/../etc/./x", "file:///etc/x", "/etc/x", true },
    // Type 1: the whole text is the file name.
    { nullptr, PATH, u"/tmp/a#b?.xml", "file:///tmp/a%23b%3F.xml", "/tmp/a#b?.xml", true },
    { nullptr, PATH, u"/tmp/100%20.txt", "file:///tmp/100%2520.txt", "/tmp/100%20.txt", true },
    { nullptr, PATH, u"a:b", "./a:b", "a:b", false },
    // file: URIs in their various spellings.
    { nullptr, URI, u"file:/tmp/x", "file:///tmp/x", "/tmp/x", true },
    { nullptr, URI, u"FILE://localhost/tmp/x%C3%BC", "file://localhost/tmp/x%C3%BC", "/tmp/xü",
        true },
    // Relative paths stay relative until resolved.
    { nullptr, URI, u"fonts/a.ttf", "fonts/a.ttf", "fonts/a.ttf", false },
    { nullptr, URI, u"../x.xml", "../x.xml", "../x.xml", false },
    // Resolved against a file base.
    { kDoc, URI, u"img/a b.png", "file:///home/u/doc/img/a%20b.png", "/home/u/doc/img/a b.png",
        true },
    { kDoc, URI, u"../css/s.css", "file:///home/u/css/s.css", "/home/u/css/s.css", true },
    { kDoc, URI, u"/etc/x", "file:///etc/x", "/etc/x", true },
    { kDoc, URI, u"#sec", "file:///home/u/doc/main.fo#sec", "/home/u/doc/main.fo", true },
    { kDoc, URI, u"a?b.xml", "file:///home/u/doc/a%3Fb.xml", "/home/u/doc/a?b.xml", true },
    { kDoc, URI, u"http://h/x y", "http://h/x%20y", "http://h/x%20y", true },
    { kDoc, PATH, u"sub/x#1.txt", "file:///home/u/doc/sub/x%231.txt", "/home/u/doc/sub/x#1.txt",
        true },
    { kDoc, PATH, u"/abs/p", "file:///abs/p", "/abs/p", true },
    // A relative base gives a relative result; ".." above it is kept.
    { u"docs/main.fo", URI, u"../img/x.png", "img/x.png", "img/x.png", false },
    { u"main.fo", URI, u"../x.png", "../x.png", "../x.png", false },
};

} // namespace

TEST(KwUriTest, MakesLocalPathsAndFileUris)
{
    for (const PathCase& c : kPaths) {
        KwUri uri = c.base ? KwUri(KwUri(c.base, URI), c.text, c.type) : KwUri(c.text, c.type);
        SCOPED_TRACE("case: " + utf8(c.text));
        EXPECT_EQ(utf8(uri.toString()), c.uri);
        EXPECT_EQ(utf8(uri.getLocalPath()), c.localPath);
        EXPECT_EQ(uri.isAbsolute(), c.absolute);
        // Searching backwards from position 0 is a test for the prefix "http", the only scheme
        // besides file in the table. Relative results therefore have to count as files too.
        EXPECT_EQ(uri.isFile(), std::string(c.uri).rfind("http", 0) != 0);
        // The text reads back as the same URI.
        EXPECT_EQ(utf8(KwUri(uri.toString(), URI).toString()), c.uri);
    }
}

TEST(KwUriTest, AnswersAndChangesItsParts)
{
    KwUri font(u"/fonts/Times New.AFM", PATH);
    EXPECT_EQ(utf8(font.getFileName()), "Times New.AFM");
    // The extension includes its dot and keeps its case.
    EXPECT_EQ(utf8(font.getExtension()), ".AFM");
    // For a file this is a plain local path up to the last slash, not a file URI; for the web
    // address below it is a URI.
    EXPECT_EQ(utf8(font.getBaseString()), "/fonts/");
    // Returns the extension that was replaced, so a caller can put it back.
    EXPECT_EQ(utf8(font.setExtension(u".pfm")), ".AFM");
    EXPECT_EQ(utf8(font.toString()), "file:///fonts/Times%20New.pfm");
    EXPECT_EQ(utf8(font.setExtension(u"")), ".pfm");
    EXPECT_EQ(utf8(font.getFileName()), "Times New");
    // With no extension left, removing it again changes nothing and returns an empty text.
    EXPECT_EQ(utf8(font.setExtension(u"")), "");

    KwUri web(u"http://h/a/b.tar.gz?x=1#f%20g", URI);
    EXPECT_EQ(utf8(web.getScheme()), "http");
    EXPECT_EQ(utf8(web.getFileName()), "b.tar.gz");
    // Only the part from the last dot counts, not ".tar.gz".
    EXPECT_EQ(utf8(web.getExtension()), ".gz");
    EXPECT_EQ(utf8(web.getBaseString()), "http://h/a/");
    // A URI that is not a file has no local path, so the URI itself comes back, with its query but
    // without the fragment.
    EXPECT_EQ(utf8(web.getLocalPath()), "http://h/a/b.tar.gz?x=1");
    // The fragment comes without its "#" and still escaped; callers unescape it themselves.
    // removeFragment, in contrast, returns it with the "#", ready to be appended again.
    EXPECT_EQ(utf8(web.getFragment()), "f%20g");
    EXPECT_EQ(utf8(KwUri::unescape(web.getFragment())), "f g");
    EXPECT_EQ(utf8(web.removeFragment()), "#f%20g");
    EXPECT_EQ(utf8(web.toString()), "http://h/a/b.tar.gz?x=1");
    EXPECT_EQ(utf8(web.removeFragment()), "");

    // Without its directory form a folder's last segment would be replaced.
    KwUri folder(u"/usr/share/fonts", PATH);
    // Here "fonts" passes for a file name and is replaced by "a.ttf".
    EXPECT_EQ(utf8(KwUri(folder, u"a.ttf", PATH).getLocalPath()), "/usr/share/a.ttf");
    // The argument does not decide the separator of a file URI: a slash is added even though a
    // backslash is passed.
    EXPECT_EQ(utf8(folder.toDirectory(u"\\")), "/usr/share/fonts/");
    EXPECT_EQ(utf8(folder.toString()), "file:///usr/share/fonts/");
    // A second call must not add another slash.
    EXPECT_EQ(utf8(folder.toDirectory(u"\\")), "/usr/share/fonts/");
    EXPECT_EQ(utf8(KwUri(folder, u"a.ttf", PATH).getLocalPath()), "/usr/share/fonts/a.ttf");

    // Two hex digits are needed after "%". "%zz" and the cut-off "%4" are kept as they stand,
    // while "%C3%BC" is decoded as the UTF-8 bytes of one character.
    EXPECT_EQ(utf8(KwUri::unescape(u"a%20b%C3%BC%zz%4")), "a bü%zz%4");

    KwUri empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(KwUri(u"", URI).isEmpty());
    // Unlike a relative path, an empty URI does not count as a file.
    EXPECT_FALSE(empty.isFile());
    EXPECT_EQ(utf8(empty.toString()), "");
    // An empty base adds nothing, so the reference stays relative.
    EXPECT_EQ(utf8(KwUri(empty, u"x/y.png", URI).toString()), "x/y.png");
}

// Provides a real file with known content. The member temp_ owns it and removes it when the
// fixture is destroyed after each test, so no TearDown is needed; path_ keeps its name for
// building URIs and expected messages.
class KwUriFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = temp_.setFileName(nullptr, "kwuri", ".txt");
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // before a test reads it.
        std::ofstream(path_) << "hello\n";
    }
    KwTempFile temp_;
    std::string path_;
};

TEST_F(KwUriFileTest, TellsExistenceAndSameness)
{
    UnicodeString path = UnicodeString::fromUTF8(path_);
    KwUri file(path, PATH);
    EXPECT_TRUE(file.isFileExists());
    EXPECT_TRUE(KwUri(file.getBaseString(), PATH).isFileExists()); // a folder counts
    EXPECT_FALSE(KwUri(path + u".missing", PATH).isFileExists());
    EXPECT_FALSE(KwUri(u"http://h/x", URI).isFileExists());

    std::string dir = std::filesystem::path(path_).parent_path().string();
    std::string name = std::filesystem::path(path_).filename().string();
    // One file in two more spellings: as a file URI, and with a "/./" in the path.
    EXPECT_TRUE(file.isSameFile(KwUri(u"file://" + path, URI)));
    EXPECT_TRUE(file.isSameFile(KwUri(UnicodeString::fromUTF8(dir + "/./" + name), URI)));
    EXPECT_FALSE(file.isSameFile(KwUri(path + u".missing", PATH)));
    // Files that do not exist compare by path.
    EXPECT_TRUE(KwUri(u"/nonexistent/a/../b", URI).isSameFile(KwUri(u"/nonexistent/b", PATH)));
    // The fragment points into a resource and does not make it another one.
    EXPECT_TRUE(KwUri(u"http://h/x#1", URI).isSameFile(KwUri(u"http://h/x#2", URI)));
    // Equal paths are not enough when one is on a web host and the other is local.
    EXPECT_FALSE(KwUri(u"http://h/x", URI).isSameFile(KwUri(u"/x", URI)));
}

TEST_F(KwUriFileTest, OpensLocalFiles)
{
    // Filled with old values to show that opening a local file clears both fields, for which a
    // file has no answer.
    KwUri::ContentInfo info { u"text/stale", u"stale" };
    // Success must not write to the error text, so a caller has to look at the returned stream,
    // not at this text.
    UnicodeString error(u"untouched");
    KwUri uri(UnicodeString::fromUTF8("file://" + path_), URI);
    std::unique_ptr<std::istream> in = uri.getIStream(&info, &error, false);
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "hello\n");
    EXPECT_TRUE(info.contentType.isEmpty());
    EXPECT_TRUE(info.charset.isEmpty());
    EXPECT_EQ(utf8(error), "untouched");
}

TEST_F(KwUriFileTest, ReportsWhatCannotBeOpened)
{
    std::string dir = std::filesystem::path(path_).parent_path().string();
    // Each message is compared as a beginning only. For "/tmp/a%00b" the expected text stops
    // before the place of the escaped zero character, which leaves the rest of that message open.
    struct {
        std::string text;
        std::string message;
    } cases[] = {
        { path_ + ".missing", "Cannot open \"" + path_ + ".missing\": No such file or directory" },
        { dir, "Cannot open \"" + dir + "\": it is a folder" },
        { "/tmp/a%00b", "Cannot open \"/tmp/a" },
        { "http://example.com/x", "Network access is not available: http://example.com/x" },
        { "https://example.com/x", "Network access is not available: https://example.com/x" },
        { "file://otherhost/x", "Cannot open a file on another host: file://otherhost/x" },
        { "mailto:a@b", "Cannot open a URI of the scheme \"mailto\": mailto:a@b" },
    };
    for (const auto& c : cases) {
        UnicodeString error;
        auto in = KwUri(UnicodeString::fromUTF8(c.text), URI).getIStream(nullptr, &error, false);
        EXPECT_FALSE(in) << "case: " << c.text;
        EXPECT_EQ(utf8(error).substr(0, c.message.size()), c.message) << "case: " << c.text;
    }
    // No text asked for: still null, no crash.
    EXPECT_FALSE(KwUri(u"http://x/", URI).getIStream(nullptr, nullptr, true));
}

TEST(KwUriTest, FindsModuleFolders)
{
    // The library this code is linked into stands for itself (here the test
    // program): the folder of the running executable.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    // The file name is resolved in the folder of the module, which gives the full path of html.css
    // without requiring that the file exists.
    KwUri own = KwUri::getModuleUri(u"KwCommon10.dll", u"html.css");
    EXPECT_TRUE(own.isFile());
    EXPECT_TRUE(own.isAbsolute());
    EXPECT_EQ(utf8(own.getLocalPath()), (exe.parent_path() / "html.css").string());

    // A loaded library is found by its Windows-style name.
    KwUri icu = KwUri::getModuleUri(u"icuuc.dll", u"");
    // An empty file name yields the folder itself. Its entries are matched by the beginning
    // "libicuuc.so", since a version number usually follows.
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(utf8(icu.getLocalPath())))
        found = found || entry.path().filename().string().rfind("libicuuc.so", 0) == 0;
    EXPECT_TRUE(found) << utf8(icu.getLocalPath());

    // An absolute file name wins over the folder of the module, as it does over a base.
    EXPECT_EQ(
        utf8(KwUri::getModuleUri(u"RynEngine60.dll", u"/etc/hosts").getLocalPath()), "/etc/hosts");
}
