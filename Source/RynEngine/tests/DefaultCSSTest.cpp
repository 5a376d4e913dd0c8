#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include "SettingsTestPeer.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace RynEngine;

namespace {

// Sets or unsets the variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// "html.css" beside the program that holds the engine's code (the test
// program links the engine's objects), removed again at the end.
class StyleSheetBesideEngine {
public:
    StyleSheetBesideEngine()
        : path_(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "html.css")
    {
        std::ofstream(path_) << "p { margin: 0 }\n";
    }
    ~StyleSheetBesideEngine()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string defaultCSS(const char* variable)
{
    ScopedEnv env("OYL60_DEFAULT_HTML_CSS", variable);
    auto s = makeKw<RySettings>(nullptr); // init loads the default style sheet
    return utf8(s->getDefaultCSS().getLocalPath());
}

} // namespace

TEST(DefaultCSSTest, VariableFirstThenTheEnginesFolder)
{
    // The variable wins whether a file is beside the engine or not.
    EXPECT_EQ(defaultCSS("/srv/styles/site.css"), "/srv/styles/site.css");
    {
        StyleSheetBesideEngine file;
        EXPECT_EQ(defaultCSS("/srv/styles/site.css"), "/srv/styles/site.css");
        // Unset or empty, the file beside the engine is taken.
        EXPECT_EQ(defaultCSS(nullptr), file.path().string());
        EXPECT_EQ(defaultCSS(""), file.path().string());
    }
    // Without either there is no default style sheet (unless one is
    // installed in the data folder).
    if (!std::filesystem::exists(RYNENGINE_DATA_DIR "/html.css")) {
        EXPECT_EQ(defaultCSS(nullptr), "");
    }
}

TEST(DefaultCSSTest, InitReloadsIt)
{
    auto s = makeKw<RySettings>(nullptr);
    ScopedEnv env("OYL60_DEFAULT_HTML_CSS", "/srv/a.css");
    EXPECT_NE(utf8(s->getDefaultCSS().getLocalPath()), "/srv/a.css");
    s->init();
    EXPECT_EQ(utf8(s->getDefaultCSS().getLocalPath()), "/srv/a.css");
}
