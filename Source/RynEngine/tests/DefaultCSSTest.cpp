#include <RynEngine/Settings/FormatterSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include "EngineFolderSupport.h"
#include "SettingsTestPeer.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace RynEngine;

namespace {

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
        BesideEngine file("html.css", false);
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
