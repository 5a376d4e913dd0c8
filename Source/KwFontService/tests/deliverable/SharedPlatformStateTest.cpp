// Links the font service's deliverable and the platform stand-ins as a
// program of the system does, not their objects: a registry value that the
// program installs must reach the font service, which therefore may hold no
// copy of the stand-ins' state of its own.

#include <KwFontService/FS_FontService.h>

#include <OylPlatform/Registry.h>

#include <gtest/gtest.h>

#include "TestFonts.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace KwFontService_NS;
namespace fs = std::filesystem;

namespace {

int countFace(FS_FontResourceType, const FS_EnumLogFontEx*, const FS_NewTextMetricEx*, void* count)
{
    ++*static_cast<int*>(count);
    return 0;
}

} // namespace

TEST(SharedPlatformStateTest, RegistryValuesOfTheProgramReachTheFontService)
{
    const fs::path font = TestFonts::fontFile(TestFonts::kLiberation, "LiberationSerif-Bold.ttf");
    ASSERT_TRUE(fs::is_regular_file(font)) << font << " (Debian: fonts-liberation)";
    const fs::path dir = fs::temp_directory_path() / ("shared-platform-" + std::to_string(::getpid()));
    fs::create_directories(dir / "fonts");
    std::ofstream(dir / "font-config.xml")
        << "<font-config><font-folder path=\"" << (dir / "fonts").string() << "\"/></font-config>";
    ::setenv("KWFS10_FONT_CONFIGFILE", (dir / "font-config.xml").c_str(), 1);

    const std::u16string path = font.u16string();
    OylPlatform::setRegistrySourceForTesting(
        [&](const std::u16string& key) -> std::optional<std::vector<OylPlatform::RegistryValue>> {
            if (key == u"software\\microsoft\\windows nt\\currentversion\\fonts")
                return std::vector<OylPlatform::RegistryValue> {
                    { u"Liberation Serif Bold", OylPlatform::REG_SZ, path } };
            return std::nullopt;
        });
    int faces = 0;
    EXPECT_EQ(FS_EnumFontFamilies(u"Liberation Serif", &countFace, &faces, nullptr), 0);
    EXPECT_EQ(faces, 1);

    FontServiceClose();
    OylPlatform::setRegistrySourceForTesting(nullptr);
    ::unsetenv("KWFS10_FONT_CONFIGFILE");
    fs::remove_all(dir);
}
