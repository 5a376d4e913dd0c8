#include "PdfFontCatalog.h"

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <TestOutput.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace PdfFontCatalog {

namespace {

struct Linked {
    const TestFonts::Package* package;
    const char* file;
};

const Linked kLinked[] = {
    { &TestFonts::kDejaVu, "DejaVuSans.ttf" },
    { &TestFonts::kDejaVu, "DejaVuSans-Bold.ttf" },
    { &TestFonts::kDejaVu, "DejaVuSerif.ttf" },
    { &TestFonts::kDejaVu, "DejaVuSerif-Bold.ttf" },
    { &TestFonts::kDejaVu, "DejaVuSansMono.ttf" },
    { &TestFonts::kLiberation, "LiberationSerif-Regular.ttf" },
    { &TestFonts::kLiberation, "LiberationMono-Regular.ttf" },
    { &TestFonts::kWenQuanYi, "wqy-microhei.ttc" },
    { &TestFonts::kUrwBase35, "NimbusRoman-Regular.afm" },
    { &TestFonts::kUrwBase35, "NimbusRoman-Regular.t1" },
    { &TestFonts::kUrwBase35Otf, "NimbusSans-Regular.otf" },
    { &TestFonts::kCantarell, "Cantarell-Regular.otf" },
    { &TestFonts::kNotoCjk, "NotoSansCJK-Regular.ttc" },
};

// Fonts kept with the tests (data/fonts, made by the scripts there).
const char* const kFixtures[] = { "renumbered-cid.otf" };

// Copies without a PostScript name, declaring Latin-1 only.
const char* const kStripped[] = { "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
    "LiberationSerif-BoldItalic.ttf" };

const auto* const kNeeded = ::testing::AddGlobalTestEnvironment(new TestFonts::FontsNeeded({
    { &TestFonts::kDejaVu,
        { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
            "DejaVuSansMono.ttf" } },
    { &TestFonts::kLiberation,
        { "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
            "LiberationSerif-BoldItalic.ttf", "LiberationMono-Regular.ttf" } },
    { &TestFonts::kWenQuanYi, { "wqy-microhei.ttc" } },
    { &TestFonts::kUrwBase35, { "NimbusRoman-Regular.afm", "NimbusRoman-Regular.t1" } },
    { &TestFonts::kUrwBase35Otf, { "NimbusSans-Regular.otf" } },
    { &TestFonts::kCantarell, { "Cantarell-Regular.otf" } },
    { &TestFonts::kNotoCjk, { "NotoSansCJK-Regular.ttc" } },
}));

// In the program's output folder, under one name (one a shard when the
// program runs sharded), so that a run that ends before its clean-up (a
// crash, a timeout) leaves no folder in the system's temporary folder and
// the next run replaces it.
fs::path root()
{
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    return testOutputDir() / (std::string("fonts-catalog") + (shard ? std::string("-") + shard : ""));
}

uint32_t be(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b.at(at + static_cast<size_t>(i));
    return v;
}

void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        b.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(v & 0xFF);
}

// Copies a font file, calling patch(bytes, tag, offset, length) for each of
// its tables on the way.
template <class Patch> void copyPatched(const fs::path& from, const fs::path& to, Patch&& patch)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint32_t tables = be(b, 4, 2);
    for (uint32_t t = 0; t < tables; ++t) {
        const size_t entry = 12 + 16 * size_t { t };
        const std::string tag(
            b.begin() + static_cast<long>(entry), b.begin() + static_cast<long>(entry) + 4);
        patch(b, tag, size_t { be(b, entry + 8, 4) }, size_t { be(b, entry + 12, 4) });
    }
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Renames the PostScript-name records (name id 6 becomes 7, which the font
// service does not read) and sets the OS/2 Unicode ranges to Basic Latin
// and Latin-1 and the code pages to Latin 1.
void strip(const fs::path& from, const fs::path& to)
{
    copyPatched(from, to, [](std::vector<uint8_t>& b, const std::string& tag, size_t offset, size_t) {
        if (tag == "name") {
            const uint32_t count = be(b, offset + 2, 2);
            for (uint32_t r = 0; r < count; ++r) {
                const size_t record = offset + 6 + 12 * size_t { r };
                if (be(b, record + 6, 2) == 6)
                    put(b, record + 6, 7, 2);
            }
        } else if (tag == "OS/2") {
            put(b, offset + 42, 3, 4);
            for (size_t word = 1; word < 4; ++word)
                put(b, offset + 42 + 4 * word, 0, 4);
            put(b, offset + 78, 1, 4);
            put(b, offset + 82, 0, 4);
        }
    });
}

// A copy of a DejaVu Sans face under the family "DejaVu <code>" (every
// "Sans" of its names becomes the four letters of code, so no offset
// moves), with the OS/2 fsType and first code-page word changed.
void patchDejaVu(const fs::path& from, const fs::path& to, const PatchedDejaVu& patch)
{
    copyPatched(from, to,
        [&](std::vector<uint8_t>& b, const std::string& tag, size_t offset, size_t length) {
            if (tag == "name") {
                for (size_t i = offset; i + 8 <= offset + length; ++i) {
                    if (std::memcmp(&b[i], "Sans", 4) == 0) {
                        std::memcpy(&b[i], patch.code, 4);
                    } else if (b[i] == 0 && b[i + 1] == 'S' && b[i + 2] == 0 && b[i + 3] == 'a'
                        && b[i + 4] == 0 && b[i + 5] == 'n' && b[i + 6] == 0 && b[i + 7] == 's') {
                        for (size_t k = 0; k < 4; ++k)
                            b[i + 2 * k + 1] = static_cast<uint8_t>(patch.code[k]);
                    }
                }
            } else if (tag == "OS/2") {
                put(b, offset + 8, patch.fsType, 2);
                put(b, offset + 78,
                    (be(b, offset + 78, 4) & ~patch.clearCodePages) | patch.setCodePages, 4);
            }
        });
}

// A copy of Cantarell (name-keyed CFF outlines) under the family
// "CantaJapan" whose OS/2 code pages name Japanese only: the writer takes
// it for a Japanese font and shows its text in a composite font.
void patchCantarellJapanese(const fs::path& from, const fs::path& to)
{
    copyPatched(from, to,
        [&](std::vector<uint8_t>& b, const std::string& tag, size_t offset, size_t length) {
            if (tag == "name") {
                static const char kFrom[] = "Cantarell", kTo[] = "CantaJapa";
                for (size_t i = offset; i + 18 <= offset + length; ++i) {
                    if (std::memcmp(&b[i], kFrom, 9) == 0)
                        std::memcpy(&b[i], kTo, 9);
                    bool wide = true;
                    for (size_t k = 0; k < 9 && wide; ++k)
                        wide = b[i + 2 * k] == 0 && b[i + 2 * k + 1] == static_cast<uint8_t>(kFrom[k]);
                    for (size_t k = 0; k < 9 && wide; ++k)
                        b[i + 2 * k + 1] = static_cast<uint8_t>(kTo[k]);
                }
            } else if (tag == "OS/2") {
                put(b, offset + 78, 1u << 17, 4);
                put(b, offset + 82, 0, 4);
            }
        });
}

class CatalogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::error_code stale;
        fs::remove_all(root(), stale);
        fs::create_directories(folder());
        std::error_code ec;
        for (const Linked& font : kLinked)
            fs::create_symlink(
                TestFonts::fontFile(*font.package, font.file), folder() / font.file, ec);
        for (const char* name : kFixtures)
            fs::create_symlink(fs::path(OYL_TEST_DATA_DIR) / "fonts" / name, folder() / name, ec);
        for (const char* name : kStripped)
            strip(TestFonts::fontFile(TestFonts::kLiberation, name), folder() / name);
        patchCantarellJapanese(TestFonts::fontFile(TestFonts::kCantarell, "Cantarell-Regular.otf"),
            folder() / "CantaJapa-Regular.otf");
        for (const PatchedDejaVu& patch : kPatchedDejaVu) {
            for (const char* face : { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf" })
                patchDejaVu(TestFonts::fontFile(TestFonts::kDejaVu, face),
                    folder() / (std::string(patch.code) + "-" + face), patch);
        }
        std::ofstream(root() / "font-config.xml")
            << "<font-config><font-folder path=\"" << folder().string() << "\"/></font-config>\n";
        KwFontService_NS::FontServiceClose();
        ::setenv("KWFS10_FONT_CONFIGFILE", (root() / "font-config.xml").c_str(), 1);
        // As the program that drives the writer does before its first
        // document.
        KwCommonNS::KwError error;
        ASSERT_EQ(KwFontService_NS::FontServiceOpen(&error), 0);
    }
    void TearDown() override
    {
        KwFontService_NS::FontServiceClose();
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
        std::error_code ec;
        fs::remove_all(root(), ec);
    }
};

const auto* const kCatalog = ::testing::AddGlobalTestEnvironment(new CatalogEnvironment);

} // namespace

fs::path folder()
{
    return root() / "fonts";
}

fs::path installedFile(const std::string& name)
{
    for (const Linked& font : kLinked) {
        if (name == font.file)
            return TestFonts::fontFile(*font.package, name);
    }
    return TestFonts::fontFile(TestFonts::kLiberation, name);
}

fs::path catalogFile(const std::string& name)
{
    return folder() / name;
}

} // namespace PdfFontCatalog
