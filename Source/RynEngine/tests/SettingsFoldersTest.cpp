// Where the settings find and keep files: the per-user folder, the
// hyphenation folder, the default HTML style sheet, the code-table folder,
// and the report of the files in use. Each case runs in a scratch home.

#include <RynEngine/Settings/RySettings.h>

#include "EngineFolderSupport.h"
#include "TestText.h"

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwDMCIStream.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace RynEngine;

namespace {

namespace fs = std::filesystem;

// A fresh folder under the test's temporary folder, removed at the end.
class ScratchFolder {
public:
    // The process id keeps test programs running at the same time apart. Whatever an earlier run
    // left under the same name is removed before the folder is made.
    explicit ScratchFolder(const char* name)
        : path_(fs::path(::testing::TempDir()) / (std::string(name) + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder()
    {
        // The overload with an error code does not throw. An exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// The link /proc/self/exe names the running program, so this is Linux only. The tests expect the
// engine's own files in that program's folder.
fs::path engineFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Looks in the data folder fixed at build time. The tests below skip when it holds the item, since
// it would answer before the places they set up.
bool installed(const char* name)
{
    return fs::exists(fs::path(RYNENGINE_DATA_DIR) / name);
}

} // namespace

TEST(SettingsFoldersTest, ThePerUserFolderIsMadeOnceUnderTheConfigurationHome)
{
    ScratchFolder scratch("appdata");
    // Two separate trees, so the result shows which variable was followed. The xdg folder is not
    // created here: getAppDataPath has to make it together with the levels below.
    const std::string home = scratch.str() + "/home";
    const std::string xdg = scratch.str() + "/xdg";
    fs::create_directories(home);
    // nullopt means the variable is unset, an empty string that it is set to nothing. Both must
    // lead to .config under HOME.
    struct {
        const char* what;
        std::optional<std::string> xdgValue;
        std::string expected;
    } const cases[] = {
        { "XDG_CONFIG_HOME set", xdg, xdg + "/Corvane/Loomset/6.0/" },
        { "XDG_CONFIG_HOME unset", std::nullopt, home + "/.config/Corvane/Loomset/6.0/" },
        { "XDG_CONFIG_HOME empty", std::string(), home + "/.config/Corvane/Loomset/6.0/" },
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env("XDG_CONFIG_HOME", c.xdgValue ? c.xdgValue->c_str() : nullptr);
        // The third case expects the same folder as the second, so there the first call already
        // finds it with the settings file inside.
        EXPECT_EQ(utf8(RySettings::getAppDataPath()), c.expected);
        ASSERT_TRUE(fs::is_directory(c.expected));
        // A second call finds the folder and leaves its content alone.
        std::ofstream(c.expected + "OylSettings.xml") << "<formatter-config/>";
        EXPECT_EQ(utf8(RySettings::getAppDataPath()), c.expected);
        EXPECT_TRUE(fs::exists(c.expected + "OylSettings.xml"));
        EXPECT_EQ(utf8(RySettings::getStdSettings().getLocalPath()), c.expected + "OylSettings.xml");
    }
}

TEST(SettingsFoldersTest, TheHyphenationFolderRules)
{
    if (installed("hyphenation"))
        GTEST_SKIP() << "an installed hyphenation folder answers before the current folder";
    ScratchFolder scratch("hyphenation");
    const std::string module = (engineFolder() / "hyphenation").string();
    const std::string cwd = fs::current_path().string();
    // A null variable is unset, "" is set but empty, and the two differ: empty yields no folder at
    // all, while unset goes on to the folder beside the engine and then to the current one. A
    // non-empty option wins over both.
    struct {
        const char* what;
        const char16_t* option;
        const char* variable;
        bool moduleFolder;
        std::string expected;
    } const cases[] = {
        { "the option first", u"/opt/dic", "/env/dic", true, "/opt/dic" },
        { "the variable set", u"", "/env/dic", true, "/env/dic" },
        { "the variable empty gives no folder", u"", "", true, "" },
        { "the variable unset: beside the engine", u"", nullptr, true, module },
        { "the variable unset, no module folder: the current folder", u"", nullptr, false, cwd },
        { "the option without the variable", u"/opt/dic", nullptr, false, "/opt/dic" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env("OYL60_HYPDIC_PATH", c.variable);
        // Lives for one round of the loop, so a folder made for one case is not held over into the
        // next, which may need it absent.
        std::optional<BesideEngine> folder;
        if (c.moduleFolder)
            folder.emplace("hyphenation", true);
        // Made after the variable and the folder are in place, so both are there whether the
        // settings look at construction or at the later question.
        auto s = makeKw<RySettings>(nullptr);
        s->setHyphenDicPath(c.option);
        EXPECT_EQ(utf8(s->getHyphenDicPath()), c.expected);
    }
}

// The report: the font configuration, the hyphenation folder and the
// default style sheet, each path in angle brackets when it is not there.
TEST(SettingsFoldersTest, TheReportMarksMissingPaths)
{
    if (installed("hyphenation") || installed("html.css"))
        GTEST_SKIP() << "installed data files answer before the module folder";
    ScratchFolder scratch("report");
    const std::string dic = scratch.str() + "/dic";
    fs::create_directories(dic);
    const std::string css = scratch.str() + "/site.css";
    // The temporary stream closes at the end of the statement, so the file is on disk before any
    // report is asked for.
    std::ofstream(css) << "p {}";
    const std::string module = engineFolder().string();
    // The hyphenation folder is reported with a closing slash even when the variable has none, and
    // the brackets go around the slash: /no/such/dic becomes </no/such/dic/>.
    struct {
        const char* what;
        const char* hypdic;
        const char* htmlCss;
        bool moduleFiles;
        std::string dicLine;
        std::string cssLine;
    } const cases[] = {
        { "folders named and there", dic.c_str(), css.c_str(), false, dic + "/", css },
        { "named but missing", "/no/such/dic", "/no/such.css", false, "</no/such/dic/>", "</no/such.css>" },
        // An empty variable names no folder: the module's is reported.
        { "an empty variable, nothing beside the engine", "", "", false,
            "<" + module + "/hyphenation/>", "<" + module + "/html.css>" },
        { "an empty variable, files beside the engine", "", "", true, module + "/hyphenation/",
            module + "/html.css" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv hyp("OYL60_HYPDIC_PATH", c.hypdic);
        ScopedEnv cssEnv("OYL60_DEFAULT_HTML_CSS", c.htmlCss);
        std::optional<BesideEngine> folder;
        std::optional<BesideEngine> file;
        if (c.moduleFiles) {
            folder.emplace("hyphenation", true);
            file.emplace("html.css", false);
        }
        auto s = makeKw<RySettings>(nullptr);
        const std::string report = utf8(s->getSystemFiles());
        // The last two lines of the report depend only on this case; the font line before them
        // depends on the machine and is checked separately.
        const std::string tail = "hyphenation dict: " + c.dicLine + "\ndefault html css: " + c.cssLine + "\n";
        // Must stop the test here: with a shorter report the unsigned subtraction below would wrap
        // around.
        ASSERT_GE(report.size(), tail.size());
        EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
        // The font configuration line comes first; the service always names
        // a file, so it is there, in brackets when the file is missing.
        const std::string head = report.substr(0, report.size() - tail.size());
        // A known name must give exactly one line without brackets. With an empty name, either no
        // line or one bracketed line passes. The prefix is tested first, so the text has at least
        // 14 characters before its last but one is read.
        const std::string config = utf8(s->getFontManager()->getFontConfigFileName());
        if (!config.empty())
            EXPECT_EQ(head, "font-config: " + config + "\n");
        else
            EXPECT_TRUE(head.empty() || (head.rfind("font-config: <", 0) == 0 && head.back() == '\n'
                                            && head[head.size() - 2] == '>'))
                << head;
    }
}

TEST(SettingsFoldersTest, EveryRootSetsTheCodeTableFolder)
{
    if (installed("base2"))
        GTEST_SKIP() << "an installed code-table folder answers before the module folder";
    {
        // Set but empty, unlike the unset variable further down: the path becomes empty and does
        // not fall back to the folder beside the engine.
        ScopedEnv env("OYL60_DMC_TBLPATH", "");
        // The root is destroyed at once, but the path stays, as it is kept statically and not in
        // the settings. Each root made later in this test replaces it, so the order of the blocks
        // matters.
        makeKw<RySettings>(nullptr);
        // Set, even when empty.
        EXPECT_EQ(utf8(KwCommonNS::KwDMCIStream::getDMCTablePath()), "");
    }
    ScopedEnv env("OYL60_DMC_TBLPATH", nullptr);
    makeKw<RySettings>(nullptr);
    EXPECT_EQ(utf8(KwCommonNS::KwDMCIStream::getDMCTablePath()), (engineFolder() / "base2").string());
    {
        ScopedEnv set("OYL60_DMC_TBLPATH", "/tables");
        // A child leaves it.
        auto root = makeKw<RySettings>(nullptr);
        // Changed after the root was made: a child that set the path would leave /other instead of
        // /tables.
        ScopedEnv other("OYL60_DMC_TBLPATH", "/other");
        makeKw<RySettings>(root.get());
        EXPECT_EQ(utf8(KwCommonNS::KwDMCIStream::getDMCTablePath()), "/tables");
    }
}
