/*
 * Sets up one shared font folder for the test program and points the font service at it. A global
 * test environment links the installed fonts into a temporary folder, and the configuration writer
 * names that folder in an XML file and restarts the service on it. The public methods go through
 * the same writer, so switching folders rewrites one file and affects the whole process. Teardown
 * closes the service before the folder goes away.
 */
#include "TestCatalog.h"

#include <RynFont/RyFontManager.h>

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace RynFontTest {

namespace {

const std::map<std::string, fs::path>& fonts()
{
    static const std::map<std::string, fs::path> files {
        { "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" },
        { "DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" },
        { "DejaVuSans-Oblique.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf" },
        { "DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf" },
        { "DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf" },
        { "LiberationSerif-Regular.ttf", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf" },
        { "LiberationSans-Regular.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf" },
        { "LiberationSans-Bold.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf" },
        { "LiberationMono-Regular.ttf", "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf" },
        { "NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf" },
        { "ipag.ttf", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" },
        { "wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" },
        { "NimbusRoman-Regular.afm", "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm" },
        { "NimbusRoman-Regular.t1", "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1" },
    };
    return files;
}

fs::path root()
{
    // The process id keeps test programs that run at the same time out of each other's folders.
    return fs::temp_directory_path() / ("rynfont-tests-" + std::to_string(::getpid()));
}

void writeConfig(const fs::path& fontsFolder)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the service can read it.
    std::ofstream(root() / "font-config.xml")
        << "<font-config><font-folder path=\"" << fontsFolder.string() << "\"/></font-config>\n";
    // Closing comes first so that no service built from the previous configuration outlives the
    // change.
    KwFontService_NS::FontServiceClose();
    ::setenv("KWFS10_FONT_CONFIGFILE", (root() / "font-config.xml").c_str(), 1);
    // As the engine does at the start of every run.
    RynFont::RyFontManager::initFont();
}

class CatalogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(root() / "fonts");
        // A link does not need its target to exist, so a font that is not installed goes unnoticed
        // here.
        for (const auto& [name, file] : fonts())
            fs::create_symlink(file, root() / "fonts" / name);
        writeConfig(root() / "fonts");
    }
    void TearDown() override
    {
        KwFontService_NS::FontServiceClose();
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
        // Removes the links themselves; the installed fonts they point to are untouched.
        fs::remove_all(root());
    }
};

// Registered during static initialization, so the test main needs no call of its own; the test
// framework owns and deletes the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new CatalogEnvironment);

} // namespace

fs::path TestCatalog::folder()
{
    return root() / "fonts";
}

std::string TestCatalog::fontFile(const char* name)
{
    // Gives the link's target, not the link; a name outside the table throws std::out_of_range.
    return fonts().at(name).string();
}

void TestCatalog::useFolder(const fs::path& fontsFolder)
{
    writeConfig(fontsFolder);
}

void TestCatalog::restore()
{
    writeConfig(folder());
}

} // namespace RynFontTest
