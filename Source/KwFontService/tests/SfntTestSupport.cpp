/*
 * Builds, takes apart and measures sfnt fonts as byte strings, so that tests can make small,
 * damaged or collected fonts from real ones. splitSfnt turns a font into a map of tables, and
 * buildSfnt and buildCollection turn such maps back into bytes through sfntAt. The map sorts by
 * tag and holds a tag once, so a rebuilt font has its directory in tag order. buildDfont instead
 * wraps whole fonts, unchanged, in a resource fork. The rest gives tests a FreeType face to
 * compare with, a folder of their own and conversions of streams and text.
 */
#include "SfntTestSupport.h"

#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_StreamRead.h"

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

// What the font service's tests read: every font test takes its files
// from these.
[[maybe_unused]] static ::testing::Environment* const kFontsNeeded
    = ::testing::AddGlobalTestEnvironment(new TestFonts::FontsNeeded({
        { &TestFonts::kDejaVu,
            { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                "DejaVuSans-ExtraLight.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf" } },
        { &TestFonts::kLiberation,
            { "LiberationSans-Regular.ttf", "LiberationSans-BoldItalic.ttf",
                "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf",
                "LiberationSerif-Italic.ttf", "LiberationSerif-BoldItalic.ttf",
                "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf" } },
        { &TestFonts::kWenQuanYi, { "wqy-microhei.ttc" } },
    }));

namespace SfntTest {

using namespace KwFontService_NS;

bool CffTableFile::open(const char* path)
{
    using namespace KwFontService_NS;
    file.open(path, std::ios::binary);
    // 16 bytes reach both the tag at 0 and, in a collection, the offset of the first face at 12.
    std::vector<uint8_t> b;
    if (!file || !fsReadAt(file, 0, 16, b))
        return false;
    // The flags are cleared first because seekg does nothing on a failed stream.
    file.clear();
    file.seekg(readBE32(b.data()) == fsTag("ttcf") ? readBE32(b.data() + 12) : 0);
    FS_TableDirectory dir;
    FS_TableError err;
    if (!dir.read(file, false, err) || !dir.find(fsTag("CFF ")))
        return false;
    // The entry is copied, as the directory it points into ends with this function.
    table = *dir.find(fsTag("CFF "));
    return cff.read(file, table.offset, table.length);
}

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string and no error, so a test that depends on an optional
    // font checks for empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::istringstream streamOf(const std::string& bytes)
{
    return std::istringstream(bytes, std::ios::in | std::ios::binary);
}

bool loadFace(FS_SfntFace& face, const std::string& bytes, FS_TableError& err, FS_FontFileType type)
{
    // The stream ends with this call. A test that writes a font afterwards needs a stream of its
    // own for the writer.
    std::istringstream in = streamOf(bytes);
    return face.readFontFile(in, type, err) && face.loadTables(in, err);
}

std::string be16(uint16_t v)
{
    // The cast to char keeps the low 8 bits: 0x0102 becomes the bytes 1 and 2.
    return { char(v >> 8), char(v) };
}

std::string be32(uint32_t v)
{
    return { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
}

static uint32_t get32(const std::string& s, size_t at)
{
    // Each char becomes uint8_t first. Where char is signed, a byte of 0x80 or more would
    // otherwise spread its sign over the higher bytes.
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16)
        | (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

std::map<std::string, std::string> splitSfnt(const std::string& font)
{
    std::map<std::string, std::string> tables;
    // The font must hold its header and whole directory, as these bytes are read without a length
    // check.
    size_t n = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
    for (size_t i = 0; i < n; ++i) {
        size_t rec = 12 + 16 * i;
        // Offsets count from the start of the string. substr cuts a length that runs past the end,
        // so a table may come out shorter than its record says.
        tables[font.substr(rec, 4)] = font.substr(get32(font, rec + 8), get32(font, rec + 12));
    }
    return tables;
}

std::map<std::string, std::string> tablesBesideAdjustment(const std::string& font)
{
    auto tables = splitSfnt(font);
    auto head = tables.find("head");
    if (head != tables.end() && head->second.size() >= 12)
        head->second.replace(8, 4, 4, '\0');
    return tables;
}

uint32_t fontWordSum(const std::string& font)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < font.size(); i += 4) {
        // Six bytes 00 01 00 00 01 02 make the words 0x00010000 and 0x01020000. The sum wraps at
        // 32 bits, as sfnt checksums do.
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < font.size() ? uint8_t(font[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// Writes the tables after a directory placed at base (for collections).
static std::string sfntAt(const std::map<std::string, std::string>& tables, uint32_t version,
    uint32_t base)
{
    // The three search fields are 0, and so are the table checksums below. A test that needs right
    // checksums cannot take them from here.
    std::string dir = be32(version) + be16(uint16_t(tables.size())) + be16(0) + be16(0) + be16(0);
    std::string data;
    // Data starts right after the directory: two tables at base 0 start at 12 + 32 = 44.
    uint32_t offset = base + 12 + 16 * uint32_t(tables.size());
    for (const auto& [tag, bytes] : tables) {
        // A size of 5 gets 3 zeros. The outer % 4 turns the 4 of an aligned size into 0. The
        // record keeps the unpadded length.
        std::string padded = bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
        dir += tag + be32(0) + be32(offset) + be32(uint32_t(bytes.size()));
        data += padded;
        offset += uint32_t(padded.size());
    }
    return dir + data;
}

std::string buildSfnt(const std::map<std::string, std::string>& tables, uint32_t version)
{
    return sfntAt(tables, version, 0);
}

std::string buildCollection(const std::vector<std::string>& fonts)
{
    std::string header = "ttcf" + be32(0x00010000u) + be32(uint32_t(fonts.size()));
    uint32_t base = 12 + 4 * uint32_t(fonts.size());
    std::string body;
    for (const std::string& font : fonts) {
        header += be32(base + uint32_t(body.size()));
        // The table offsets count from the start of the collection, so each font is laid out again
        // at its new base and not copied. Its own version is kept, which matters for CFF fonts.
        std::string part = sfntAt(splitSfnt(font), get32(font, 0), base + uint32_t(body.size()));
        body += part;
    }
    return header + body;
}

std::string buildDfont(const std::vector<std::string>& fonts, bool withFond, bool withSfnt)
{
    // Data area: a length-prefixed resource each; the 'FOND' resource last.
    std::string data;
    std::vector<uint32_t> at;
    for (const std::string& font : fonts) {
        // References count from the start of the data area and point at the length prefix, not at
        // the font itself.
        at.push_back(uint32_t(data.size()));
        data += be32(uint32_t(font.size())) + font;
        data.append((4 - data.size() % 4) % 4, '\0');
    }
    const uint32_t fondAt = uint32_t(data.size());
    data += be32(4) + std::string(4, '\0');

    const uint32_t dataOffset = 256;
    const uint32_t mapOffset = dataOffset + uint32_t(data.size());
    // Map: header copy, next-map handle, file reference, attributes, type
    // list offset, name list offset; the type list follows directly.
    std::vector<std::pair<std::string, std::vector<uint32_t>>> types;
    if (withFond)
        types.push_back({ "FOND", { fondAt } });
    if (withSfnt)
        types.push_back({ "sfnt", at });
    // Counts in the map are stored less one: two types give 1, and no types give 0xFFFF.
    std::string typeList = be16(uint16_t(types.size() - 1));
    std::string refs;
    // Reference lists are placed from the start of the type list. With both types they begin at 2
    // + 16 = 18, and the 'sfnt' list follows one 12-byte reference later, at 30.
    const uint32_t refBase = 2 + 8 * uint32_t(types.size());
    for (const auto& [tag, offsets] : types) {
        typeList += tag + be16(uint16_t(offsets.size() - 1)) + be16(uint16_t(refBase + refs.size()));
        for (size_t i = 0; i < offsets.size(); ++i) {
            // Fonts get the ids 300, 200, 100 in turn, so sorting by id reverses their order.
            const uint16_t id = uint16_t(tag == "sfnt" ? 300 - 100 * i : 128);
            // 0xFFFF says that the resource has no name. The mask leaves the top byte, which holds
            // the attributes, at 0.
            refs += be16(id) + be16(0xFFFF) + be32(offsets[i] & 0xFFFFFFu) + be32(0);
        }
    }
    std::string map = typeList + refs;
    // The 28 bytes are the 16-byte header copy, two 4-byte and 2-byte pairs' worth of fixed
    // fields: 4 + 2 + 2, and two 2-byte list offsets. The name list offset equals the map's
    // length, so that list is empty.
    const uint32_t mapLength = 28 + uint32_t(map.size());
    const std::string header
        = be32(dataOffset) + be32(mapOffset) + be32(uint32_t(data.size())) + be32(mapLength);
    map = header + be32(0) + be16(0) + be16(0) + be16(28) + be16(uint16_t(mapLength)) + map;
    return header + std::string(dataOffset - 16, '\0') + data + map;
}

TempFolder::TempFolder()
{
    static int serial = 0;
    // The process id keeps test programs running side by side apart, and the serial keeps folders
    // of one test apart. The test's name is asked for, so a folder can be made only while a test
    // runs.
    dir_ = std::filesystem::temp_directory_path()
        / ("kwfs-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path file = dir_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    // A file of the same name is replaced.
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return file.string();
}

KwCommonNS::KwUri fileUri(const std::string& path)
{
    return KwCommonNS::KwUri(icu::UnicodeString::fromUTF8(path), KwCommonNS::KwUri::URISTR_FILEPATH);
}

std::string bytesOf(KwCommonNS::KwMemStream& stream)
{
    std::string out;
    stream.rdbuf()->appendToString(out);
    return out;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    return text.toUTF8String(out);
}

FreeTypeFace::FreeTypeFace(const std::string& bytes, long index)
{
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        return;
    }
    if (FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(bytes.data()),
            FT_Long(bytes.size()), index, &face_)
        != 0)
        face_ = nullptr;
}

FreeTypeFace::~FreeTypeFace()
{
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, and the face
    // would then be released twice.
    if (face_)
        FT_Done_Face(face_);
    if (lib_)
        FT_Done_FreeType(lib_);
}

} // namespace SfntTest
