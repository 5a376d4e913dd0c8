/*
 * Builds a folder tree of font links for each test and takes it down again. SetUp only names the
 * configuration file in the environment; write creates it, so a test calls write before it opens
 * the font service. TearDown lets go of the catalog first and deletes the tree last.
 */
#include "FontFolderFixture.h"

#include "FS_FontCatalog.h"

#include <OylPlatform/Registry.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace FontTest {

void FontFolderFixture::SetUp()
{
    // One folder level whatever the test's name: a parameterized test's
    // names hold a '/' ("FontKinds/GlyphOutlineTest", "Case/0"), which would
    // otherwise make a parent folder that the removal below leaves behind.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes that run at the same time apart. In process 812 the test
    // FontInfoTest.CopiesNameTheSameFace gets "fonts-812-FontInfoTest-CopiesNameTheSameFace".
    std::string name = "fonts-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-"
        + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = fs::temp_directory_path() / name;
    // The folders come before the links, because create_symlink does not make missing parents.
    fs::create_directories(dir_ / "fonts" / "sub");
    fs::create_directories(dir_ / "more");
    link(kDejaVu / "DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
    link(kDejaVu / "DejaVuSans-Bold.ttf", "fonts/DejaVuSans-Bold.ttf");
    link(kDejaVu / "DejaVuSans-Oblique.ttf", "fonts/DejaVuSans-Oblique.ttf");
    link(kLiberation / "LiberationSans-Regular.ttf", "fonts/LIBERATIONSANS-REGULAR.TTF");
    link(kLiberation / "LiberationSans-BoldItalic.ttf", "fonts/LiberationSans-BoldItalic.ttf");
    link(kLiberation / "LiberationMono-Regular.ttf", "fonts/LiberationMono-Regular.ttf");
    link(kDejaVu / "DejaVuSerif.ttf", "fonts/sub/DejaVuSerif.ttf");
    link(kLiberation / "LiberationSerif-Regular.ttf", "more/LiberationSerif-Regular.ttf");
    link(kDejaVu / "DejaVuSans-ExtraLight.ttf", "more/DejaVuSans-ExtraLight.ttf");
    // Each stream is a temporary that closes at the end of its statement, so the content is on
    // disk before the test goes on.
    std::ofstream(dir_ / "fonts" / "broken.ttf") << "not a font at all, only text";
    std::ofstream(dir_ / "fonts" / "readme.txt") << "DejaVu and Liberation";
    std::ofstream(dir_ / "fonts" / "program.pfb") << "\x80\x01";
    ::setenv("KWFS10_FONT_CONFIGFILE", (dir_ / "font-config.xml").c_str(), 1);
}

void FontFolderFixture::TearDown()
{
    KwFontService_NS::FS_FontCatalog::release();
    OylPlatform::setRegistrySourceForTesting(nullptr);
    ::unsetenv("KWFS10_FONT_CONFIGFILE");
    // remove_all deletes the links themselves and does not follow them, so the installed fonts
    // stay.
    fs::remove_all(dir_);
}

void FontFolderFixture::link(const fs::path& target, const std::string& name)
{
    // Throws if the name already exists, so a test cannot link over one of the fixture's files
    // without removing it first.
    fs::create_symlink(target, dir_ / name);
}

void FontFolderFixture::write(const std::string& fontsChildren, const std::string& moreChildren)
{
    // A second call replaces the whole file. The children are put in as they are, so they must be
    // complete XML elements.
    std::ofstream(dir_ / "font-config.xml")
        << "<font-config>\n<font-folder path=\"" << (dir_ / "fonts").string() << "\">"
        << fontsChildren << "</font-folder>\n<font-folder path=\"" << (dir_ / "more").string()
        << "\">" << moreChildren << "</font-folder>\n</font-config>\n";
}

} // namespace FontTest
