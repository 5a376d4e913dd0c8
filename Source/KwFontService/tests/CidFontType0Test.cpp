// CIDFontType 0 resources made from OpenType CFF fonts: their layout, the
// outlines of the converted charstrings against the fonts' own (drawn by
// fontTools), and their rendering by a PostScript interpreter against
// FreeType's rendering of the fonts.

#include "CharStringTestSupport.h"
#include "SfntTestSupport.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CidFontData.h"
#include "sfnt/FS_CidFontType0.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_OpenType.h"
#include "sfnt/FS_TableDirectory.h"
#include "sfnt/FS_TrueTypeCollection.h"
#include "sfnt/FS_Type2ToType1.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace KwFontService_NS;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;
namespace fs = std::filesystem;

namespace {

const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
const char* const kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kCantarellRegular = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const char* const kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

KwPtr<FS_SfntFont> cidT0Open(const char* path)
{
    bool collection = std::string(path).ends_with(".ttc");
    KwPtr<FS_SfntFont> font;
    if (collection)
        font = makeKw<FS_TrueTypeCollection>(SfntTest::fileUri(path), nullptr);
    else
        font = makeKw<FS_OpenType>(SfntTest::fileUri(path), nullptr);
    std::ifstream in(path, std::ios::binary);
    KwError err;
    if (!in || !font->parseFont(&err, &in) || !font->openFont(&err, 0, nullptr))
        return nullptr;
    return font;
}

struct CidT0Result {
    bool ok = false;
    std::string text;
    std::string name;
    FS_CIDSystemInfo info;
};

CidT0Result cidT0Make(FS_SfntFont& font, const std::vector<unsigned short>& glyphs)
{
    CidT0Result r;
    KwMemStream out;
    UnicodeString name;
    r.ok = font.makePostScriptCIDFontType0(glyphs, out, name, r.info, 0);
    out.rdbuf()->appendToString(r.text);
    name.toUTF8String(r.name);
    return r;
}

int cidT0Int(const std::string& text, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("/" + key + " (\\d+) def")))
        return -1;
    return std::stoi(m[1]);
}

// A fresh directory for one test's files, removed afterwards.
class CidT0Dir {
public:
    CidT0Dir()
    {
        static int made = 0;
        path_ = fs::temp_directory_path()
            / ("cidt0-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-"
                + std::to_string(++made));
        fs::create_directories(path_);
    }
    // CIDT0_KEEP set keeps the files for a look.
    ~CidT0Dir()
    {
        if (!std::getenv("CIDT0_KEEP"))
            fs::remove_all(path_);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void cidT0Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a command; answers its exit status and sets its output.
int cidT0Run(const std::string& command, const fs::path& log, std::string& output)
{
    int rc = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    output = SfntTest::readFile(log.string().c_str());
    return rc;
}

bool cidT0HaveTool(const char* path)
{
    return fs::exists(path);
}

const char* const kPython = "/usr/bin/python3";
const char* const kGhostscript = "/usr/bin/gs";

} // namespace

TEST(CidFontType0, GlyphListGivesCids)
{
    KwPtr<FS_SfntFont> font = cidT0Open(kNimbusSans);
    ASSERT_TRUE(font) << kNimbusSans << ": install fonts-urw-base35";

    std::srand(7);
    unsigned expected = unsigned(std::rand() % 32768);
    std::srand(7);
    CidT0Result empty = cidT0Make(*font, {});
    ASSERT_TRUE(empty.ok);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "Kw%04X-", expected);
    EXPECT_EQ(empty.name, std::string(prefix) + "NimbusSans-Regular");
    EXPECT_EQ(empty.info.registry, "Corvane");
    EXPECT_EQ(empty.info.ordering, std::string(prefix) + "Subset");
    EXPECT_EQ(empty.info.supplement, 1);
    EXPECT_NE(empty.text.find("/CIDFontName /" + empty.name + " def\n"), std::string::npos);
    EXPECT_NE(empty.text.find("/Ordering (" + empty.info.ordering + ") def\n"), std::string::npos);
    // Only .notdef: a CIDMap of two entries and the four fixed subroutines.
    EXPECT_EQ(cidT0Int(empty.text, "CIDCount"), 1);
    EXPECT_EQ(cidT0Int(empty.text, "SubrCount"), 4);
    // A name-keyed font has one FD, addressed with one byte.
    EXPECT_EQ(cidT0Int(empty.text, "FDBytes"), 1);
    EXPECT_NE(empty.text.find("/FDArray 1 array\n"), std::string::npos);
    EXPECT_TRUE(empty.text.ends_with(">\n%%EndData\n"));

    // CID i is the i-th entry, as a caller's CMap expects: a repeated
    // glyph takes two CIDs, and entries 0 and 0xFFFF keep their CIDs,
    // drawn as .notdef, so that the CIDs after them do not shift.
    std::ifstream in(kNimbusSans, std::ios::binary);
    FS_TableDirectory dir;
    FS_TableError err;
    ASSERT_TRUE(dir.read(in, false, err));
    const FS_TableEntry* cffEntry = dir.find(fsTag("CFF "));
    ASSERT_TRUE(cffEntry);
    FS_CffData cff;
    ASSERT_TRUE(cff.read(in, cffEntry->offset, cffEntry->length));
    FS_CidFontData data;
    ASSERT_TRUE(fsCollectCIDFontData(
        in, cffEntry->offset, cffEntry->length, cff, { 5, 0, 7, 0xFFFF, 5 }, data));
    ASSERT_EQ(data.cidCount(), 6u);
    auto program = [&](size_t cid) {
        return data.charStrings.substr(data.charStringStarts[cid],
            data.charStringStarts[cid + 1] - data.charStringStarts[cid]);
    };
    EXPECT_EQ(program(1), program(5));
    EXPECT_NE(program(1), program(3));
    EXPECT_EQ(program(2), program(0));
    EXPECT_EQ(program(4), program(0));
    EXPECT_EQ(data.fds, (std::vector<uint8_t> { 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(CharStringTest::type1Text(program(0)).ends_with("endchar"));

    // A glyph id past the font's charstrings fails the resource, which
    // then leaves the stream and the out arguments alone.
    KwMemStream out;
    out.writeStr(std::string_view("keep"));
    UnicodeString name(u"unchanged");
    FS_CIDSystemInfo info { "r", "o", 9 };
    EXPECT_FALSE(
        font->makePostScriptCIDFontType0({ 3, uint16_t(cff.glyphCount()) }, out, name, info, 0));
    std::string kept;
    out.rdbuf()->appendToString(kept);
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(name, UnicodeString(u"unchanged"));
    EXPECT_EQ(info.supplement, 9);
}

TEST(CidFontType0, TrueTypeOutlinesGiveNoResource)
{
    KwPtr<FS_TrueType> font
        = makeKw<FS_TrueType>(SfntTest::fileUri(SfntTest::kDejaVuSans), nullptr);
    std::ifstream in(SfntTest::kDejaVuSans, std::ios::binary);
    KwError err;
    ASSERT_TRUE(font->parseFont(&err, &in));
    CidT0Result r = cidT0Make(*font, { 36 });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
}

namespace {

// Gathered data for layout cases: one CID with a charstring of csBytes
// bytes and one subroutine whose encoding has subrBytes bytes.
FS_CidFontData cidT0Synthetic(size_t csBytes, size_t subrBytes)
{
    FS_CidFontData d;
    d.charStrings.assign(csBytes, '\x8b');
    d.charStringStarts = { 0, uint32_t(csBytes) };
    d.fds = { 0 };
    d.privates.resize(1);
    std::vector<FS_CsToken> zeros(subrBytes, FS_CsToken::number(0));
    d.subrs.append(zeros);
    return d;
}

} // namespace

TEST(CidFontType0, OffsetWidthsAndHexLayout)
{
    const FS_CIDSystemInfo info { "Corvane", "Kw0001-Subset", 1 };
    const std::map<int, std::vector<FS_CffOperand>> noTop;
    struct {
        const char* what;
        size_t csBytes;
        size_t subrBytes;
        int gdBytes;
        int sdBytes;
    } const kCases[] = {
        // Largest CIDMap offset: charstrings + 2 entries of 1 + GDBytes.
        { "CIDMap reaching 4096 keeps GDBytes 2", 4090, 1, 2, 2 },
        { "4097 bytes need GDBytes 3", 4091, 1, 3, 2 },
        // Largest SubrMap offset: 6 (CIDMap) + 0 + 2 * SDBytes + subroutine.
        { "largest subroutine offset 65535 keeps SDBytes 2", 0, 65525, 2, 2 },
        { "65536 needs SDBytes 3", 0, 65526, 2, 3 },
    };
    for (const auto& c : kCases) {
        std::string text;
        FS_CidFontLayout layout
            = fsFormatCIDFontType0(cidT0Synthetic(c.csBytes, c.subrBytes), noTop, "N", info, text);
        EXPECT_EQ(layout.fdBytes, 1) << c.what;
        EXPECT_EQ(layout.gdBytes, c.gdBytes) << c.what;
        EXPECT_EQ(layout.sdBytes, c.sdBytes) << c.what;
        EXPECT_EQ(cidT0Int(text, "GDBytes"), c.gdBytes) << c.what;
        EXPECT_EQ(cidT0Int(text, "SDBytes"), c.sdBytes) << c.what;
    }

    // Total of the four blocks: 6 (CIDMap) + 0 + 4 (SubrMap) + subroutine.
    // At a multiple of 32 the data ends with its newline and ">" stands
    // alone; otherwise ">" follows the digits.
    for (auto [subrBytes, newlineBefore] :
        { std::pair { size_t(22), true }, std::pair { size_t(23), false } }) {
        std::string text;
        fsFormatCIDFontType0(cidT0Synthetic(0, subrBytes), noTop, "N", info, text);
        EXPECT_NE(text.find("(Hex) " + std::to_string(10 + subrBytes) + " StartData\n"),
            std::string::npos);
        size_t data = text.find("StartData\n") + 10;
        size_t end = text.find('>', data);
        ASSERT_TRUE(text.substr(end).starts_with(">\n%%EndData\n")) << subrBytes;
        EXPECT_EQ(text[end - 1] == '\n', newlineBefore) << subrBytes;
        std::string hex = text.substr(data, end - data);
        // A line every 32 bytes counted over all four blocks.
        EXPECT_EQ(hex.find('\n'), 64u) << subrBytes;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef\n"), std::string::npos);
    }

    // Without FontBBox and FontMatrix: 0 0 0 0 and the 1/1000 matrix.
    std::string text;
    fsFormatCIDFontType0(cidT0Synthetic(1, 1), noTop, "N", info, text);
    EXPECT_NE(text.find("/FontBBox [0 0 0 0] def\n"), std::string::npos);
    EXPECT_NE(text.find("/FontMatrix [0.001 0 0 0.001 0 0] def\n"), std::string::npos);
}

TEST(CidFontType0, PrivateEntries)
{
    FS_CffPrivate priv;
    auto put = [&](int key, std::vector<double> values, bool real = false) {
        for (double v : values)
            priv.values[key].push_back(FS_CffOperand { v, real });
    };
    put(kCffBlueValues, { -15, 0, 500, 515 });
    put(kCffOtherBlues, { -250, -240 });
    put(kCffFamilyBlues, { -15, 0 });
    put(kCffFamilyOtherBlues, { -250, -240 });
    put(kCffBlueScale, { 0.039625 }, true);
    put(kCffBlueShift, { 7 });
    put(kCffBlueFuzz, { 1 });
    put(kCffStdHW, { 50 });
    put(kCffStdVW, { 80 });
    put(kCffStemSnapH, { 50, 60 });
    put(kCffStemSnapV, { 80, 90 });
    put(kCffForceBold, { 0 });
    put(kCffLanguageGroup, { 1 });
    put(kCffExpansionFactor, { 0.06 }, true);
    put(kCffDefaultWidthX, { 500 });
    FS_CidFontData d;
    d.fds = { 0 };
    d.charStringStarts = { 0, 0 };
    d.privates = { priv, FS_CffPrivate() };
    std::map<int, std::vector<FS_CffOperand>> top;
    top[kCffFontBBox] = { { -50, false }, { -200, false }, { 1000, false }, { 900.5, true } };
    std::string text;
    FS_CidFontLayout layout = fsFormatCIDFontType0(d, top, "Demo", { "Corvane", "X", 1 }, text);
    EXPECT_EQ(layout.fdBytes, 1);
    EXPECT_NE(text.find("/FontBBox [-50 -200 1000 900.5] def\n"), std::string::npos);
    const std::string expected = "/Private 25 dict dup begin\n"
                                 "/BlueFuzz 1 def\n"
                                 "/BlueScale 0.039625 def\n"
                                 "/BlueShift 7 def\n"
                                 "/BlueValues [ -15 0 500 515 ] def\n"
                                 "/OtherBlues [ -250 -240 ] def\n"
                                 "/FamilyBlues [ -15 0] def\n"
                                 "/FamilyOtherBlues [ -250 -240] def\n"
                                 "/StdHW [ 50 ] def\n"
                                 "/StdVW [ 80 ] def\n"
                                 "/StemSnapH [ 50 60 ] def\n"
                                 "/StemSnapV [ 80 90 ] def\n"
                                 "/ForceBold false def\n"
                                 "/LanguageGroup 1 def\n"
                                 "/RndStemUp false def\n"
                                 "/ExpansionFactor 0.06 def\n"
                                 "/lenIV 0 def\n"
                                 "/MinFeature {16 16} def\n"
                                 "/password 5839 def\n"
                                 "/OtherSubrs\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 2000);
    // The second FD's Private DICT has only the entries every FD gets.
    EXPECT_NE(text.find("dup 1\n%ADOBeginFontDict\n14 dict begin\n/FontType 1 def\n"
                        "/FontMatrix [0.001 0 0 0.001 0 0] def\n/PaintType 0 def\n"
                        "%ADOBeginPrivateDict\n/Private 25 dict dup begin\n/lenIV 0 def\n"),
        std::string::npos);
    EXPECT_NE(
        text.find("] noaccess def\n/RD {string currentfile exch readstring pop} executeonly def\n"
                  "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
                  "/SubrCount 0 def\n/SDBytes 2 def\n/SubrMapOffset 6 def\nend def\n"),
        std::string::npos);
}

TEST(CidFontType0, PostScriptNameWithSpaces)
{
    KwPtr<FS_SfntFont> font = cidT0Open(kCantarellRegular);
    ASSERT_TRUE(font) << kCantarellRegular << ": install fonts-cantarell";
    std::ifstream in(kCantarellRegular, std::ios::binary);
    FS_TableDirectory dir;
    FS_TableError err;
    ASSERT_TRUE(dir.read(in, false, err));
    const FS_TableEntry* e = dir.find(fsTag("CFF "));
    FS_CffData cff;
    ASSERT_TRUE(e && cff.read(in, e->offset, e->length));
    std::srand(11);
    unsigned n = unsigned(std::rand() % 32768);
    std::srand(11);
    std::string text, name;
    FS_CIDSystemInfo info;
    ASSERT_TRUE(
        fsWriteCIDFontType0(in, e->offset, e->length, cff, "Demo Sans", { 5 }, text, name, info));
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "Kw%04X-", n);
    EXPECT_EQ(name, std::string(prefix) + "Demo_Sans");
    EXPECT_NE(text.find("/CIDFontName /" + name + " def\n"), std::string::npos);
}

namespace {

// The CFF table of a font's first face, read.
struct CidT0Table {
    std::ifstream in;
    FS_TableDirectory dir;
    const FS_TableEntry* entry = nullptr;
    FS_CffData cff;

    explicit CidT0Table(const char* path)
        : in(path, std::ios::binary)
    {
        char head[12] = {};
        in.read(head, 12);
        uint32_t faceOffset = 0;
        if (std::string(head, 4) == "ttcf") {
            in.read(head, 4);
            faceOffset = uint32_t(uint8_t(head[0])) << 24 | uint32_t(uint8_t(head[1])) << 16
                | uint32_t(uint8_t(head[2])) << 8 | uint8_t(head[3]);
        }
        in.clear();
        in.seekg(faceOffset);
        FS_TableError err;
        if (in && dir.read(in, false, err))
            entry = dir.find(fsTag("CFF "));
        if (entry && !cff.read(in, entry->offset, entry->length))
            entry = nullptr;
    }
};

std::vector<unsigned short> cidT0AllGlyphs(const char* path)
{
    CidT0Table t(path);
    std::vector<unsigned short> all;
    for (uint32_t g = 1; t.entry && g < t.cff.glyphCount(); ++g)
        all.push_back(uint16_t(g));
    return all;
}

// The resource of the glyphs: through the font object, or for a
// collection (whose CFF faces the font object does not read) from the
// first face's table directly.
CidT0Result cidT0Resource(const char* path, const std::vector<unsigned short>& glyphs)
{
    CidT0Result r;
    if (std::string(path).ends_with(".ttc")) {
        CidT0Table t(path);
        if (t.entry)
            r.ok = fsWriteCIDFontType0(t.in, t.entry->offset, t.entry->length, t.cff, "Face0",
                glyphs, r.text, r.name, r.info);
    } else if (KwPtr<FS_SfntFont> font = cidT0Open(path)) {
        r = cidT0Make(*font, glyphs);
    }
    return r;
}

// Makes the resource of the glyphs and has fontTools compare each CID's
// outline and width with the font's own glyph.
void cidT0CompareOutlines(
    const char* path, const std::vector<unsigned short>& glyphs, size_t minFDs = 1)
{
    if (!cidT0HaveTool(kPython))
        GTEST_SKIP() << "install python3-fonttools";
    CidT0Result r = cidT0Resource(path, glyphs);
    ASSERT_TRUE(r.ok) << path;
    CidT0Dir dir;
    cidT0Write(dir / "resource.ps", r.text);
    std::string list;
    for (unsigned short g : glyphs)
        list += std::to_string(g) + "\n";
    cidT0Write(dir / "glyphs.txt", list);
    std::string output;
    int rc = cidT0Run(std::string(kPython) + " " OYL_TEST_DATA_DIR "/cidfont/compare_outlines.py '"
            + path + "' 0 '" + (dir / "resource.ps").string() + "' '"
            + (dir / "glyphs.txt").string() + "'",
        dir / "log.txt", output);
    EXPECT_EQ(rc, 0) << output;
    // "ok", the CIDs compared and the FDs they use.
    std::istringstream said(output);
    std::string ok;
    size_t compared = 0, fdsUsed = 0;
    said >> ok >> compared >> fdsUsed;
    EXPECT_EQ(ok, "ok") << output;
    EXPECT_EQ(compared, glyphs.size() + 1);
    EXPECT_GE(fdsUsed, minFDs);
}

} // namespace

namespace {

// The font of flex, counter-mask and hint-mask glyphs that fontTools
// compiles (the installed fonts have no flex), written into dir.
bool cidT0ConstructFont(const CidT0Dir& dir, std::string& font, std::string& output)
{
    font = (dir / "constructs.otf").string();
    return cidT0Run(std::string(kPython) + " " OYL_TEST_DATA_DIR "/cidfont/make_construct_font.py '"
                   + font + "'",
               dir / "make.txt", output)
        == 0;
}

// n glyphs spread evenly over the font's glyphs.
std::vector<unsigned short> cidT0Spread(const char* path, size_t n)
{
    std::vector<unsigned short> all = cidT0AllGlyphs(path), sample;
    for (size_t i = 0; i < n && all.size() >= n; ++i)
        sample.push_back(all[i * all.size() / n]);
    return sample;
}

} // namespace

TEST(CidFontType0Outlines, EveryGlyphOfNameKeyedFonts)
{
    for (const char* path : { kC059, kNimbusSans, kCantarellRegular })
        cidT0CompareOutlines(path, cidT0AllGlyphs(path));
}

TEST(CidFontType0Outlines, NotoSansCjkSample)
{
    // A thousand glyphs spread evenly over the font, which reach its FDs.
    std::vector<unsigned short> sample = cidT0Spread(kNotoCjk, 1000);
    ASSERT_EQ(sample.size(), 1000u) << kNotoCjk << ": install fonts-noto-cjk";
    cidT0CompareOutlines(kNotoCjk, sample, 10);
}

TEST(CidFontType0Outlines, ConstructsCompiledByFontTools)
{
    if (!cidT0HaveTool(kPython))
        GTEST_SKIP() << "install python3-fonttools";
    CidT0Dir dir;
    std::string font, output;
    ASSERT_TRUE(cidT0ConstructFont(dir, font, output)) << output;
    // Flex of each kind, counter masks and hint replacement.
    cidT0CompareOutlines(font.c_str(), { 1, 2, 3, 4, 5, 6 });
}

namespace {

// Renders every CID of a resource with Ghostscript (composed with a CMap
// made from its CIDSystemInfo into a Type 0 font) and each glyph of the
// font with FreeType at the same size, and compares them cell by cell.
constexpr int kCidT0Em = 64; // pixels per em
// Cells are wide enough for glyphs that reach far left of their origin
// (combining marks) or right of their advance.
constexpr int kCidT0CellWidth = 192;
constexpr int kCidT0CellHeight = 112;
constexpr int kCidT0Columns = 10;

struct CidT0Gray {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // ink coverage, 0 to 255, rows from the top
};

// A binary PGM (P5) as ink coverage.
bool cidT0ReadPgm(const fs::path& path, CidT0Gray& out)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    // Header fields, with comment lines between them.
    int fields[3] = {};
    for (int& f : fields) {
        while (in >> std::ws && in.peek() == '#')
            in.ignore(1 << 16, '\n');
        in >> f;
    }
    in.get();
    out.width = fields[0];
    out.height = fields[1];
    int maxValue = fields[2];
    if (magic != "P5" || maxValue != 255 || out.width <= 0 || out.height <= 0)
        return false;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    in.read(reinterpret_cast<char*>(out.pixels.data()), std::streamsize(out.pixels.size()));
    for (uint8_t& p : out.pixels)
        p = uint8_t(255 - p);
    return bool(in);
}

// The ink of one glyph drawn by FreeType without hinting, its origin at
// (originX, baseline) of a cell-sized canvas.
std::vector<uint8_t> cidT0FreeTypeCell(FT_Face face, unsigned glyph, int originX, int baseline)
{
    std::vector<uint8_t> cell(size_t(kCidT0CellWidth) * kCidT0CellHeight, 0);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
        return cell;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
        for (unsigned c = 0; c < bm.width; ++c) {
            int y = baseline - face->glyph->bitmap_top + int(r);
            int x = originX + face->glyph->bitmap_left + int(c);
            if (x >= 0 && y >= 0 && x < kCidT0CellWidth && y < kCidT0CellHeight)
                cell[size_t(y) * kCidT0CellWidth + size_t(x)]
                    = bm.buffer[r * unsigned(bm.pitch) + c];
        }
    }
    return cell;
}

void cidT0CompareRendering(const char* path, const std::vector<unsigned short>& glyphs)
{
    if (!cidT0HaveTool(kGhostscript))
        GTEST_SKIP() << "install ghostscript";
    CidT0Result r = cidT0Resource(path, glyphs);
    ASSERT_TRUE(r.ok) << path;

    const int cids = int(glyphs.size()) + 1;
    const int rows = (cids + kCidT0Columns - 1) / kCidT0Columns;
    const int originX = 72, baseline = 80; // in a cell, from its top left
    std::ostringstream ps;
    ps << "%!PS\n" << r.text;
    ps << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
       << "/CIDSystemInfo 3 dict dup begin\n/Registry (" << r.info.registry << ") def\n"
       << "/Ordering (" << r.info.ordering << ") def\n/Supplement " << r.info.supplement
       << " def\nend def\n/CMapName /KwTestCMap def\n/CMapType 1 def\n"
       << "1 begincodespacerange <0000> <ffff> endcodespacerange\n"
       << "1 begincidrange <0000> <ffff> 0 endcidrange\n"
       << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"
       << "/KwTestFont /KwTestCMap [/" << r.name << " /CIDFont findresource] composefont pop\n"
       << "/KwTestFont findfont " << kCidT0Em << " scalefont setfont\n";
    char code[16];
    for (int cid = 0; cid < cids; ++cid) {
        int x = (cid % kCidT0Columns) * kCidT0CellWidth + originX;
        int y = (rows - 1 - cid / kCidT0Columns) * kCidT0CellHeight + (kCidT0CellHeight - baseline);
        std::snprintf(code, sizeof code, "%04x", unsigned(cid) & 0xFFFFu);
        ps << x << " " << y << " moveto <" << code << "> show\n";
    }
    ps << "showpage\n";
    CidT0Dir dir;
    cidT0Write(dir / "glyphs.ps", ps.str());
    std::string output;
    int rc = cidT0Run(std::string(kGhostscript)
            + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -dTextAlphaBits=4"
              " -dGraphicsAlphaBits=4 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS="
            + std::to_string(kCidT0Columns * kCidT0CellWidth)
            + " -dDEVICEHEIGHTPOINTS=" + std::to_string(rows * kCidT0CellHeight) + " -sOutputFile='"
            + (dir / "glyphs.pgm").string() + "' '" + (dir / "glyphs.ps").string() + "'",
        dir / "gs.txt", output);
    ASSERT_EQ(rc, 0) << output;
    EXPECT_EQ(output, "");
    CidT0Gray page;
    ASSERT_TRUE(cidT0ReadPgm(dir / "glyphs.pgm", page));
    ASSERT_EQ(page.width, kCidT0Columns * kCidT0CellWidth);
    ASSERT_EQ(page.height, rows * kCidT0CellHeight);

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, path, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, kCidT0Em);
    int bad = 0;
    std::string report;
    // FreeType's page beside the interpreter's, for a look with CIDT0_KEEP.
    std::string freeTypePage(page.pixels.size(), '\xff');
    for (int cid = 0; cid < cids; ++cid) {
        unsigned glyph = cid == 0 ? 0 : glyphs[size_t(cid - 1)];
        std::vector<uint8_t> want = cidT0FreeTypeCell(face, glyph, originX, baseline);
        int cellX = (cid % kCidT0Columns) * kCidT0CellWidth;
        int cellY = (cid / kCidT0Columns) * kCidT0CellHeight;
        for (int y = 0; y < kCidT0CellHeight; ++y) {
            for (int x = 0; x < kCidT0CellWidth; ++x)
                freeTypePage[size_t(cellY + y) * size_t(page.width) + size_t(cellX + x)]
                    = char(255 - want[size_t(y) * kCidT0CellWidth + size_t(x)]);
        }
        // Pixels whose coverage differs by more than half, against the ink
        // of the glyph: edges may move by a pixel (the interpreter hints
        // Type 1 outlines, FreeType draws unhinted here).
        int ink = 0, differ = 0;
        for (int y = 0; y < kCidT0CellHeight; ++y) {
            for (int x = 0; x < kCidT0CellWidth; ++x) {
                int a = want[size_t(y) * kCidT0CellWidth + size_t(x)];
                int b = page.pixels[size_t(cellY + y) * size_t(page.width) + size_t(cellX + x)];
                ink += a > 127;
                differ += std::abs(a - b) > 127;
            }
        }
        if (differ > 8 + ink / 8) {
            if (++bad <= 5)
                report += "CID " + std::to_string(cid) + " glyph " + std::to_string(glyph) + ": "
                    + std::to_string(differ) + " of " + std::to_string(ink)
                    + " ink pixels differ\n";
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (std::getenv("CIDT0_KEEP"))
        cidT0Write(dir / "freetype.pgm",
            "P5\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n255\n"
                + freeTypePage);
    EXPECT_EQ(bad, 0) << path << "\n" << report;
}

} // namespace

TEST(CidFontType0Rendering, GhostscriptDrawsWhatFreeTypeDraws)
{
    // Every glyph of a Latin font, a sample of a CJK font spread over its
    // FDs, and the constructs compiled by fontTools.
    cidT0CompareRendering(kNimbusSans, cidT0AllGlyphs(kNimbusSans));
    std::vector<unsigned short> sample = cidT0Spread(kNotoCjk, 300);
    ASSERT_EQ(sample.size(), 300u) << kNotoCjk << ": install fonts-noto-cjk";
    cidT0CompareRendering(kNotoCjk, sample);
    if (!cidT0HaveTool(kPython))
        return;
    CidT0Dir dir;
    std::string font, output;
    ASSERT_TRUE(cidT0ConstructFont(dir, font, output)) << output;
    cidT0CompareRendering(font.c_str(), { 1, 2, 3, 4, 5, 6 });
}
