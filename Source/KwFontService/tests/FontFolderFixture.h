#pragma once

#include <gtest/gtest.h>

#include "TestFonts.h"

#include <filesystem>
#include <string>

namespace FontTest {

// The folders of the installed DejaVu and Liberation fonts.
inline const std::filesystem::path kDejaVu = TestFonts::fontFolder(TestFonts::kDejaVu, "DejaVuSans.ttf");
inline const std::filesystem::path kLiberation
    = TestFonts::fontFolder(TestFonts::kLiberation, "LiberationSerif-Regular.ttf");

// Two font folders made of links to installed DejaVu and Liberation fonts
// (with a file name in capitals, a damaged font, a text file, a Type 1
// program and a subfolder), named by a generated configuration file that
// KWFS10_FONT_CONFIGFILE points to. The process's catalog is released and
// the registry stand-in reset after each test.
//
// "fonts": DejaVuSans.ttf, DejaVuSans-Bold.ttf, DejaVuSans-Oblique.ttf,
//   LIBERATIONSANS-REGULAR.TTF, LiberationSans-BoldItalic.ttf,
//   LiberationMono-Regular.ttf, broken.ttf, readme.txt, program.pfb and
//   sub/DejaVuSerif.ttf.
// "more": LiberationSerif-Regular.ttf, DejaVuSans-ExtraLight.ttf.
class FontFolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A link named name (relative to the test's folder) to target.
    void link(const std::filesystem::path& target, const std::string& name);
    // Writes a configuration with the two folders and their children.
    void write(const std::string& fontsChildren, const std::string& moreChildren = "");

    std::filesystem::path dir_;
};

} // namespace FontTest
