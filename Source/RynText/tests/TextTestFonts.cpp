/*
 * Builds a private set of test fonts on disk and points the font service at it before the tests
 * run. A GoogleTest environment, registered while static objects are initialised, links the
 * installed fonts into a temporary folder and adds renamed copies whose tables are edited byte by
 * byte. It then writes a configuration file naming that folder and initialises the font manager
 * from it. The functions at the end compute paths from the same folder, so they give useful
 * results only between the environment's SetUp and TearDown.
 */
#include "TextTestFonts.h"

#include "TestFonts.h"

#include <KwFontService/FS_FontService.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace RynTextTest {

namespace {

// The process id keeps test programs that run at the same time out of each other's folders. The
// path is recomputed on each call and stays the same within one process, so SetUp, TearDown and
// the lookups agree on it without a shared variable.
fs::path root()
{
    return fs::temp_directory_path() / ("ryntext-tests-" + std::to_string(::getpid()));
}

// Font files store numbers with the high byte first. The caller must make sure that at + 3 lies
// inside the buffer.
uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// Appends the low bytes of v, high byte first: put(b, 0xE0100, 3) adds 0E 01 00.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k)
        b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Overwrites four bytes in place, so the buffer keeps its size and other offsets stay valid.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * (3 - k)));
}

// Replaces text of the same length in both encodings of the name table.
void rename(std::vector<uint8_t>& font, size_t offset, size_t length, const std::string& from, const std::string& to)
{
    // Pass 0 looks for one byte per character, pass 1 for UTF-16 with a zero high byte, which
    // limits the texts to ASCII. "DejaVu Sans" is thus sought as 11 bytes, then as 22. The loop
    // indexes to by the length of from, so to must not be shorter.
    for (int wide = 0; wide < 2; ++wide) {
        std::string f, t;
        for (size_t k = 0; k < from.size(); ++k) {
            if (wide) {
                f.push_back('\0');
                t.push_back('\0');
            }
            f.push_back(from[k]);
            t.push_back(to[k]);
        }
        // The bound keeps the comparison inside the table. Equal lengths mean that the string
        // offsets and lengths in the name records need no change.
        for (size_t p = offset; p + f.size() <= offset + length; ++p) {
            if (std::memcmp(&font[p], f.data(), f.size()) == 0)
                std::memcpy(&font[p], t.data(), t.size());
        }
    }
}

// DejaVu Sans renamed to "DejaVu Ivst", with a new character map that
// holds the old subtables and a format 14 subtable: A + U+E0100 -> glyph.
void writeVariationFont(const fs::path& from, const fs::path& to, uint16_t glyph)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 12u);
    // The table count is at offset 4. The directory starts at 12 with 16 bytes per entry: tag,
    // checksum, offset at 8 and length at 12. Entry 2 therefore starts at 12 + 32 = 44.
    const uint16_t tables = get16(font, 4);
    size_t cmapEntry = 0;
    for (uint16_t t = 0; t < tables; ++t) {
        const size_t entry = 12 + 16 * size_t(t);
        const uint32_t offset = get32(font, entry + 8), length = get32(font, entry + 12);
        // Entries start at 12, so a cmapEntry of 0 can stand for "not found".
        if (std::memcmp(&font[entry], "cmap", 4) == 0)
            cmapEntry = entry;
        if (std::memcmp(&font[entry], "name", 4) == 0) {
            rename(font, offset, length, "DejaVu Sans", "DejaVu Ivst");
            rename(font, offset, length, "DejaVuSans", "DejaVuIvst");
        }
    }
    ASSERT_NE(0u, cmapEntry);
    const uint32_t cmapOffset = get32(font, cmapEntry + 8), cmapLength = get32(font, cmapEntry + 12);
    const uint16_t subtables = get16(font, cmapOffset + 2);

    std::vector<uint8_t> cmap;
    put(cmap, 0, 2);
    put(cmap, subtables + 1u, 2);
    // Subtable offsets count from the start of the cmap table, and a record takes 8 bytes. With 3
    // old records the subtables began no earlier than 4 + 24 = 28 and now begin no earlier than
    // 36, so each old offset grows by 8. The new subtable follows them at cmapLength + 8.
    const uint32_t shift = 8; // one more encoding record
    bool placed = false;
    // Platform 0 with encoding 5 is the pair the OpenType format assigns to variation sequences.
    auto putFormat14Record = [&] {
        put(cmap, 0, 2);
        put(cmap, 5, 2);
        put(cmap, cmapLength + shift, 4);
        placed = true;
    };
    for (uint16_t s = 0; s < subtables; ++s) {
        const size_t record = cmapOffset + 4 + 8 * size_t(s);
        const uint16_t platform = get16(font, record), encoding = get16(font, record + 2);
        // Records must be sorted by platform, then encoding. The new one goes before the first
        // that sorts after (0, 5): among (0, 3), (1, 0) and (3, 1) it lands between the first two.
        if (!placed && (platform > 0 || (platform == 0 && encoding > 5)))
            putFormat14Record();
        put(cmap, platform, 2);
        put(cmap, encoding, 2);
        put(cmap, get32(font, record + 4) + shift, 4);
    }
    // Every old record sorted before the new one, or there were none, so it goes last.
    if (!placed)
        putFormat14Record();
    cmap.insert(cmap.end(), font.begin() + cmapOffset + 4 + 8 * size_t(subtables),
        font.begin() + cmapOffset + cmapLength);
    // Format 14: one selector record with a non-default table of one
    // mapping.
    put(cmap, 14, 2);
    // The length is 10 bytes of header, 11 for the selector record and 9 for the mapping table (a
    // 4-byte count, a 3-byte character and a 2-byte glyph), 30 in all.
    put(cmap, 30, 4);
    put(cmap, 1, 4);
    put(cmap, 0xE0100, 3);
    put(cmap, 0, 4);
    // The mapping table starts after header and record, 10 + 11 = 21 bytes into the subtable. The
    // zero before it says that there is no default table.
    put(cmap, 21, 4);
    put(cmap, 1, 4);
    put(cmap, 'A', 3);
    put(cmap, glyph, 2);

    // Tables start on four-byte boundaries. The new cmap goes at the end so that no other table
    // moves; the old one stays behind unreferenced. The directory entry must be set before the
    // insert, while font.size() is still the new table's offset.
    while (font.size() % 4)
        font.push_back(0);
    set32(font, cmapEntry + 8, static_cast<uint32_t>(font.size()));
    set32(font, cmapEntry + 12, static_cast<uint32_t>(cmap.size()));
    font.insert(font.end(), cmap.begin(), cmap.end());
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
        static_cast<std::streamsize>(font.size()));
}

// A copy of a font without its OpenType layout tables (GSUB, GPOS, GDEF),
// its names changed from one text to another of the same length: the
// table directory loses their entries, the table data stays in place.
void writeStrippedFont(const fs::path& from, const fs::path& to, const std::string& name, const std::string& newName,
    const std::string& postScriptName = std::string(), const std::string& newPostScriptName = std::string())
{
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 12u);
    const uint16_t tables = get16(font, 4);
    // Collects the entries to keep in their old order, so the directory remains sorted by tag.
    std::vector<uint8_t> kept;
    for (uint16_t t = 0; t < tables; ++t) {
        const size_t entry = 12 + 16 * size_t(t);
        if (std::memcmp(&font[entry], "GSUB", 4) == 0 || std::memcmp(&font[entry], "GPOS", 4) == 0
            || std::memcmp(&font[entry], "GDEF", 4) == 0)
            continue;
        if (std::memcmp(&font[entry], "name", 4) == 0) {
            rename(font, get32(font, entry + 8), get32(font, entry + 12), name, newName);
            if (!postScriptName.empty())
                rename(font, get32(font, entry + 8), get32(font, entry + 12), postScriptName, newPostScriptName);
        }
        kept.insert(kept.end(), font.begin() + static_cast<ptrdiff_t>(entry),
            font.begin() + static_cast<ptrdiff_t>(entry + 16));
    }
    // Closes the gaps and zeroes the freed slots. If 3 of 19 entries go, 16 * 16 = 256 bytes are
    // written back at 12, and bytes 268 to 315 become zero. The table data does not move, so the
    // offsets in the kept entries still hold.
    std::copy(kept.begin(), kept.end(), font.begin() + 12);
    std::fill(font.begin() + 12 + static_cast<ptrdiff_t>(kept.size()), font.begin() + 12 + 16 * tables, 0);
    const uint16_t count = static_cast<uint16_t>(kept.size() / 16);
    font[4] = static_cast<uint8_t>(count >> 8);
    font[5] = static_cast<uint8_t>(count);
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
        static_cast<std::streamsize>(font.size()));
}

// The installed fonts of the complex scripts, linked into the catalog's
// folder when present (the tests that need one skip without it).
const char* const kScriptFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
};

class CatalogEnvironment : public ::testing::Environment {
public:
    // The order matters: the font files come first, then the configuration naming their folder,
    // then the environment variable, and the font manager last.
    void SetUp() override
    {
        const fs::path dejaVu = TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf");
        ASSERT_TRUE(fs::is_regular_file(dejaVu)) << "install fonts-dejavu-core";
        fs::create_directories(root() / "fonts");
        fs::create_symlink(dejaVu, root() / "fonts" / "DejaVuSans.ttf");
        // The glyph of B in DejaVu Sans: its cmap is read back by the
        // tests through the font, so any fixed glyph will do; B's is 37.
        writeVariationFont(dejaVu, root() / "fonts" / "DejaVuIvst.ttf", 37);
        writeStrippedFont(dejaVu, root() / "fonts" / "DejaVuNolt.ttf", "DejaVu Sans", "DejaVu Nolt", "DejaVuSans",
            "DejaVuNolt");
        for (const char* file : kScriptFonts) {
            if (fs::is_regular_file(file))
                fs::create_symlink(file, root() / "fonts" / fs::path(file).filename());
        }
        // Index 6 is Garuda's place in kScriptFonts, so changes to that list must keep the two in
        // step. No PostScript name pair is passed below, and that second renaming is skipped.
        const fs::path garuda = kScriptFonts[6];
        if (fs::is_regular_file(garuda))
            writeStrippedFont(garuda, root() / "fonts" / "GarudaNolt.ttf", "Garuda", "Garudn");
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before the font service is started again.
        std::ofstream(root() / "font-config.xml")
            << "<font-config><font-folder path=\"" << (root() / "fonts").string() << "\"/></font-config>\n";
        KwFontService_NS::FontServiceClose();
        ::setenv("KWFS10_FONT_CONFIGFILE", (root() / "font-config.xml").c_str(), 1);
        RynFont::RyFontManager::initFont();
    }
    void TearDown() override
    {
        KwFontService_NS::FontServiceClose();
        ::unsetenv("KWFS10_FONT_CONFIGFILE");
        // Removes the links themselves, not the installed fonts they point to.
        fs::remove_all(root());
    }
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new CatalogEnvironment);

} // namespace

std::string scriptFontFile(const std::string& fileName)
{
    // fs::exists follows links, so a dangling one also gives the empty result. The check comes
    // first because fs::canonical throws for a missing path.
    const fs::path path = root() / "fonts" / fileName;
    return fs::exists(path) ? fs::canonical(path).string() : std::string();
}

std::string fontFolder()
{
    return (root() / "fonts").string();
}

KwCommonNS::KwPtr<RynFont::RyFontManager> makeManager()
{
    return KwCommonNS::makeKw<RynFont::RyFontManager>(nullptr);
}

} // namespace RynTextTest
