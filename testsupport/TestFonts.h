#pragma once

// The installed font files that tests read: DejaVu, Liberation and
// WenQuanYi Micro Hei, found in the folders where their packages put them.
// Tests name each file they need through fontFile(); a test program states
// what it needs with FontsNeeded, which fails the program at the start,
// naming the package to install, when a file is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace TestFonts {

struct Package {
    const char* name;
    const char* debianPackages; // what provides the files on Debian
    std::vector<const char*> folders; // usual folders, Debian's first
};

inline const Package kDejaVu { "DejaVu", "fonts-dejavu-core and fonts-dejavu-extra",
    { "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
        "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/dejavu-serif-fonts",
        "/usr/share/fonts/dejavu-sans-mono-fonts", "/usr/local/share/fonts/dejavu" } };
inline const Package kLiberation { "Liberation", "fonts-liberation",
    { "/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2",
        "/usr/share/fonts/liberation", "/usr/share/fonts/TTF",
        "/usr/share/fonts/liberation-sans", "/usr/share/fonts/liberation-serif",
        "/usr/share/fonts/liberation-mono", "/usr/local/share/fonts/liberation" } };
inline const Package kWenQuanYi { "WenQuanYi Micro Hei", "fonts-wqy-microhei",
    { "/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wqy-microhei",
        "/usr/share/fonts/wenquanyi/wqy-microhei", "/usr/share/fonts/TTF",
        "/usr/local/share/fonts/wqy" } };
inline const Package kIpaGothic { "IPAGothic", "fonts-ipafont-gothic",
    { "/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/ipa-gothic",
        "/usr/share/fonts/TTF", "/usr/local/share/fonts/ipafont-gothic" } };
inline const Package kArphicGb { "AR PL SungtiL GB", "fonts-arphic-gbsn00lp",
    { "/usr/share/fonts/truetype/arphic-gbsn00lp", "/usr/share/fonts/TTF" } };
inline const Package kArphicBig5 { "AR PL Mingti2L Big5", "fonts-arphic-bsmi00lp",
    { "/usr/share/fonts/truetype/arphic-bsmi00lp", "/usr/share/fonts/TTF" } };
inline const Package kUrwBase35 { "URW base 35 (Type 1)", "fonts-urw-base35",
    { "/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/urw-base35" } };
inline const Package kUrwBase35Otf { "URW base 35 (OpenType CFF)", "fonts-urw-base35",
    { "/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/urw-base35" } };
inline const Package kCantarell { "Cantarell", "fonts-cantarell",
    { "/usr/share/fonts/opentype/cantarell", "/usr/share/fonts/cantarell" } };
inline const Package kNotoCjk { "Noto Sans CJK", "fonts-noto-cjk",
    { "/usr/share/fonts/opentype/noto", "/usr/share/fonts/google-noto-cjk" } };
inline const Package kFontAwesome { "Font Awesome", "fonts-font-awesome",
    { "/usr/share/fonts/truetype/font-awesome", "/usr/share/fonts/opentype/font-awesome",
        "/usr/share/fonts-font-awesome/fonts" } };
inline const Package kStix { "STIX", "fonts-stix",
    { "/usr/share/fonts/opentype/stix", "/usr/share/fonts/stix", "/usr/share/fonts/OTF" } };
inline const Package kNanum { "NanumGothic", "fonts-nanum",
    { "/usr/share/fonts/truetype/nanum", "/usr/share/fonts/nanum", "/usr/share/fonts/TTF" } };

// The path of a font file of a package: in the first of its usual folders
// that holds it, else (so that a read fails with a telling path) in the
// first folder.
inline std::filesystem::path fontFile(const Package& package, const std::string& name)
{
    std::error_code ec;
    for (const char* folder : package.folders) {
        std::filesystem::path path = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return std::filesystem::path(package.folders.front()) / name;
}

// The folder that holds a package's file.
inline std::filesystem::path fontFolder(const Package& package, const std::string& name)
{
    return fontFile(package, name).parent_path();
}

// Fails the test program before its first test, naming the package to
// install, when one of the files is missing.
class FontsNeeded : public ::testing::Environment {
public:
    struct Need {
        const Package* package;
        std::vector<std::string> files;
    };
    explicit FontsNeeded(std::initializer_list<Need> needs)
        : needs_(needs)
    {
    }

    void SetUp() override
    {
        std::error_code ec;
        std::string missing;
        for (const Need& need : needs_) {
            for (const std::string& file : need.files) {
                if (!std::filesystem::is_regular_file(fontFile(*need.package, file), ec))
                    missing += "\n  " + file + " of " + need.package->name + " (Debian: "
                        + need.package->debianPackages + ")";
            }
        }
        if (!missing.empty())
            FAIL() << "These tests read font files that are not installed:" << missing;
    }

private:
    std::vector<Need> needs_;
};

} // namespace TestFonts
