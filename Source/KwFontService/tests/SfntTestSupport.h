#pragma once

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_SfntFace.h"
#include "sfnt/FS_TableDirectory.h"

#include "TestFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KwCommonNS {
class KwMemStream;
class KwUri;
} // namespace KwCommonNS

namespace SfntTest {

inline const std::string kDejaVuSansPath
    = TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf").string();
inline const std::string kLiberationSerifPath
    = TestFonts::fontFile(TestFonts::kLiberation, "LiberationSerif-Regular.ttf").string();
inline const char* const kDejaVuSans = kDejaVuSansPath.c_str();
inline const char* const kLiberationSerif = kLiberationSerifPath.c_str();

std::string readFile(const char* path);

// A font held in memory as a seekable stream.
std::istringstream streamOf(const std::string& bytes);

// Reads and loads a face from font bytes; false with err filled on failure.
bool loadFace(KwFontService_NS::FS_SfntFace& face, const std::string& bytes,
    KwFontService_NS::FS_TableError& err,
    KwFontService_NS::FS_FontFileType type = KwFontService_NS::FS_FILETYPE_TRUETYPE);

// Assembles an sfnt font from tables (tag -> bytes), with a correct
// directory; used to build small and damaged fonts.
std::string buildSfnt(const std::map<std::string, std::string>& tables,
    uint32_t version = 0x00010000u);
// The tables of an sfnt font by tag.
std::map<std::string, std::string> splitSfnt(const std::string& font);
// The tables of a written font by tag, with 'head' checkSumAdjustment
// (bytes 8-11) set to 0: a written font gets its own, so tables compare
// with the source's this way.
std::map<std::string, std::string> tablesBesideAdjustment(const std::string& font);
// The sum of a font's big-endian 32-bit words, the last one padded with
// zeros: 0xB1B0AFBA when its 'head' checkSumAdjustment is right.
uint32_t fontWordSum(const std::string& font);
// A collection of the given fonts.
std::string buildCollection(const std::vector<std::string>& fonts);

// A data-fork font (resource fork in a plain file) holding the fonts as
// 'sfnt' resources, in this order, with resource ids that run against it
// (the last font has the smallest). The type list holds a 'FOND' type
// first unless withFond is false, and no 'sfnt' type when withSfnt is
// false.
std::string buildDfont(const std::vector<std::string>& fonts, bool withFond = true,
    bool withSfnt = true);

// The 'CFF ' table of a font file's face (a collection's first face) read
// as FS_CffData; the file stays open, for subsets of the table.
struct CffTableFile {
    std::ifstream file;
    KwFontService_NS::FS_TableEntry table;
    KwFontService_NS::FS_CffData cff;

    // False when the file is missing or its face has no readable table.
    bool open(const char* path);
};

// Big-endian field writers for building tables.
std::string be16(uint16_t v);
std::string be32(uint32_t v);

// A folder made for one test and removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Writes a file into the folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// The URI of a local file path.
KwCommonNS::KwUri fileUri(const std::string& path);
// Every byte a memory stream holds.
std::string bytesOf(KwCommonNS::KwMemStream& stream);
// The UTF-8 form of a text.
std::string utf8(const icu::UnicodeString& text);

// One FreeType face over memory; the bytes must outlive it.
class FreeTypeFace {
public:
    FreeTypeFace(const std::string& bytes, long index = 0);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face get() const { return face_; }
    explicit operator bool() const { return face_ != nullptr; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace SfntTest
