// Type 1 programs cut down for embedding: the CharStrings step, the glyph
// choice for a list of codes, and whole programs checked with t1utils,
// FreeType and fontTools.
#include "SfntTestSupport.h"
#include "Type1TestSupport.h"
#include "type1/T1_CharStringsWriter.h"
#include "type1/T1_Cipher.h"

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

using namespace KwFontService_NS;

namespace {

// One CharStrings entry with its charstring encrypted as fonts store it.
// lead is the first of the four leading bytes.
std::string charStringEntry(const std::string& name, std::vector<uint8_t> body,
                            const std::string& gap = " ", uint8_t lead = 0)
{
    // Encryption covers the lead bytes and the announced size counts them, so the four bytes of
    // kPlainGlyph give an entry of size 8. The first encrypted byte is lead xor the key's high
    // byte 0x10: a lead of 0x30 gives 0x20, a space.
    body.insert(body.begin(), { lead, 0, 0, 0 });
    t1Encrypt(body, kT1CharStringKey);
    // gap varies only the blanks ahead of RD. After RD there is one space, because the next byte
    // already belongs to the charstring.
    return "/" + name + gap + std::to_string(body.size()) + gap + "RD "
        + std::string(body.begin(), body.end()) + " ND\n";
}

// bchar achar seac endchar, with zero side bearing and offsets.
std::vector<uint8_t> seacBody(int base, int accent)
{
    // Encodes values from -107 to 1131; larger ones would leave the range of the two-byte form.
    // 194 becomes 247 86, and 1000 becomes 250 124, as 1000 - 108 = 892 is 3 * 256 + 124.
    const auto number = [](int v) -> std::vector<uint8_t> {
        if (v <= 107)
            return { static_cast<uint8_t>(v + 139) };
        return { static_cast<uint8_t>(247 + (v - 108) / 256), static_cast<uint8_t>((v - 108) % 256) };
    };
    std::vector<uint8_t> body = { 139, 139, 139 };
    for (int v : { base, accent }) {
        const std::vector<uint8_t> n = number(v);
        body.insert(body.end(), n.begin(), n.end());
    }
    body.insert(body.end(), { 12, 6, 14 });
    return body;
}

const std::vector<uint8_t> kPlainGlyph = { 139, 139 + 100, 13, 14 }; // 0 100 hsbw endchar

// A decrypted private part: the charstrings inside are encrypted but the eexec layer is off.
// header is the text right after /CharStrings, so a case can spell the count and the dictionary
// words wrongly.
std::string privatePart(const std::string& header, const std::string& entries)
{
    return "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}def\n"
           "/Subrs 0 array\nND\n2 index /CharStrings "
        + header + entries + "end\nend\nreadonly put\nmark currentfile closefile\n";
}

// The entries names of a rewritten private part, in order, and the count
// it announces.
std::string entryNames(const std::string& part)
{
    std::string names;
    const size_t dict = part.find("/CharStrings ");
    // /CharStrings and its space are 13 characters, so the cursor starts at the count.
    T1_ByteCursor cursor { part, dict + 13 };
    names = std::string(readToken(cursor)) + ":";
    cursor.pos = part.find('\n', cursor.pos) + 1;
    while (cursor.consume("/")) {
        names += " " + std::string(readToken(cursor));
        const int n = std::atoi(std::string(readToken(cursor)).c_str());
        readToken(cursor);
        // Goes past the n charstring bytes first; one of them could be a newline and would cut the
        // entry short.
        cursor.pos = part.find('\n', cursor.pos + static_cast<size_t>(n)) + 1;
    }
    return names;
}

class Type1EmbedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(FontServiceOpen(nullptr), FS_NO_ERROR); }
};

TEST_F(Type1EmbedTest, CharStringsKeepWhatTheCodesNeed)
{
    // Codes through the owner's encoding 0: 193 Aacute, 195 Atilde.
    const T1_EncodingMap encoding
        = { { 193, "Aacute" }, { 195, "Atilde" }, { 65, "A" }, { 200, "Abad" } };
    Type1Test::TestOwner owner;
    owner.encoding0 = &encoding;
    SfntTest::TempFolder folder;
    // No file is written at this path. writeCharStrings gets the private part as an argument, so
    // the object only stands for the program and its owner.
    KwCommonNS::KwPtr<FS_Type1PFA> program = KwCommonNS::makeKw<FS_Type1PFA>(
        &owner, SfntTest::fileUri(folder.path() + "/none.pfa"), nullptr);

    const std::string notdef = charStringEntry(".notdef", kPlainGlyph);
    const std::string a = charStringEntry("A", kPlainGlyph);
    // The components are StandardEncoding codes, 65 for A and 194 for acute, whatever the encoding
    // passed says. That encoding lists no acute, so acute can only be kept by way of this seac.
    const std::string aacute = charStringEntry("Aacute", seacBody(65, 194));
    const std::string acute = charStringEntry("acute", kPlainGlyph);
    struct Case {
        const char* name;
        std::string part;
        std::vector<uint8_t> codes; // empty: no codes, every entry stays
        const char* expected; // announced count and entry names; null: fails
    };
    // Each successful row keeps .notdef although no code asks for it, and announces the entries
    // written, not the number declared: 6 declared with 3 present gives 3. A seac glyph brings in
    // its components only when both exist; if not, the glyph itself still stays. A bad header
    // fails the call, while a bad byte count only ends the reading, so the entries before it are
    // kept.
    const Case cases[] = {
        { "seac whose accent is missing keeps neither component",
            privatePart("3 dict dup begin\n", notdef + a + aacute), { 193 }, "2: .notdef Aacute" },
        { "seac components kept in file order",
            privatePart("4 dict dup begin\n", notdef + a + aacute + acute), { 193 },
            "4: .notdef A Aacute acute" },
        { "codes absent: every entry read, fewer than declared",
            privatePart("6 dict dup begin\n", notdef + a + aacute), {}, "3: .notdef A Aacute" },
        // Operands outside StandardEncoding, or a base of 0, are no seac:
        // nothing is read outside the entries.
        { "seac operands that name no glyph",
            privatePart("5 dict dup begin\n",
                notdef + a + charStringEntry("Abad", seacBody(0, 194)) + acute
                    + charStringEntry("Atilde", seacBody(65, 1000))),
            { 200, 195 }, "3: .notdef Abad Atilde" },
        { "a code twice and an unknown code",
            privatePart("4 dict dup begin\n", notdef + a + aacute + acute), { 65, 65, 7 },
            "2: .notdef A" },
        { "spaces, line ends and several blanks around the entries",
            privatePart("4   dict dup begin \r\n\n",
                charStringEntry(".notdef", kPlainGlyph, "   ") + charStringEntry("A", kPlainGlyph, "  ")
                    + charStringEntry("Aacute", seacBody(65, 194), "    ") + acute),
            { 193 }, "4: .notdef A Aacute acute" },
        { "a charstring whose first encrypted byte is a space",
            privatePart("4 dict dup begin\n",
                notdef + a + charStringEntry("Aacute", seacBody(65, 194), " ", 0x30) + acute),
            { 193 }, "4: .notdef A Aacute acute" },
        { "a byte count past the end stops the reading",
            privatePart("3 dict dup begin\n", notdef + "/A 9999 RD xx ND\n"), {}, "1: .notdef" },
        { "count 0", privatePart("0 dict dup begin\n", notdef), {}, nullptr },
        { "count followed by a tab", privatePart("1\tdict dup begin\n", notdef), {}, nullptr },
        { "other words than dict dup begin", privatePart("1 dict begin\n", notdef), {}, nullptr },
        { "count beyond any font", privatePart("99999999999 dict dup begin\n", notdef), {}, nullptr },
        { "no CharStrings", "dup /Private 8 dict dup begin\nend\n", {}, nullptr },
    };
    for (const Case& c : cases) {
        // A non-empty start shows both that the output is appended and that a failure leaves it
        // alone.
        std::string out = "kept";
        const bool ok = writeCharStrings(program.get(), c.part, out,
            c.codes.empty() ? nullptr : c.codes.data(), static_cast<int32_t>(c.codes.size()),
            &encoding);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(out, "kept") << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        ASSERT_TRUE(out.starts_with("kept")) << c.name;
        out.erase(0, 4);
        EXPECT_EQ(entryNames(out), c.expected) << c.name;
        // Around the entries the text is copied unchanged.
        EXPECT_EQ(out.substr(0, out.find("/CharStrings")), c.part.substr(0, c.part.find("/CharStrings")))
            << c.name;
        // The closing lines must follow the kept entries even when reading stopped early at an
        // impossible byte count.
        EXPECT_TRUE(out.ends_with("end\nend\nreadonly put\nmark currentfile closefile\n")) << c.name;
    }
}

// The glyph of a code comes from the first source that names one: the
// encoding passed, the program's own encoding, and StandardEncoding for the
// owner's default encoding only.
TEST_F(Type1EmbedTest, GlyphNamesOfCodesByEncoding)
{
    SfntTest::TempFolder folder;
    const std::string path = Type1Test::assemble("seac-accents.txt", folder.path());
    Type1Test::TestOwner owner;
    KwCommonNS::KwPtr<FS_Type1Printer> program = Type1Test::openProgram(path, &owner);
    // The rows below rely on the program's own encoding having been read, so one known code is
    // checked first.
    ASSERT_EQ(program->customCodeMap().at(193), "Aacute");

    // Has no 65, so in the row for codes 1 and 65 the space comes from here and A from the
    // program: with .notdef that makes 3 glyphs. An empty map differs from a null one: it counts
    // as another encoding, so code 32 finds no StandardEncoding name and only .notdef stays.
    const T1_EncodingMap other = { { 1, "space" } };
    const T1_EncodingMap empty;
    struct Case {
        const char* name;
        std::vector<uint8_t> codes;
        const T1_EncodingMap* encoding;
        int32_t kept;
    };
    const Case cases[] = {
        { "own encoding, seac with its components", { 193 }, nullptr, 4 },
        { "seac whose accent is missing", { 195 }, nullptr, 2 },
        { "encoding passed first, then the own encoding", { 1, 65 }, &other, 3 },
        { "StandardEncoding for the default encoding", { 32 }, nullptr, 2 },
        { "no StandardEncoding for another encoding", { 32 }, &empty, 1 },
        { "no codes at all", {}, nullptr, 1 },
    };
    for (const Case& c : cases) {
        KwCommonNS::KwMemStream out;
        int32_t l1 = 0, l2 = 0, l3 = 0;
        // A null pointer means the whole program, so the row without codes needs a real address
        // and a count of 0 to ask for no glyphs. Only .notdef is then left.
        const uint8_t none = 0;
        ASSERT_TRUE(program->getEmbedProgram(c.codes.empty() ? &none : c.codes.data(),
            static_cast<int32_t>(c.codes.size()), out, &l1, &l2, &l3, c.encoding))
            << c.name;
        FT_Library library = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        // FreeType reads the memory face from this buffer without copying it, so bytes has to live
        // until FT_Done_Face.
        const std::string bytes = SfntTest::bytesOf(out);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                      static_cast<FT_Long>(bytes.size()), 0, &face),
            0)
            << c.name;
        EXPECT_EQ(face->num_glyphs, c.kept) << c.name;
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
}

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    // Runs on an early return from a failed ASSERT as well, and also frees the faces still open in
    // the library.
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

// Each glyph's outline and advance as text, by glyph name.
std::map<std::string, std::string> outlines(FT_Face face)
{
    std::map<std::string, std::string> result;
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
        char name[64] = {};
        // Names serve as keys because dropping glyphs renumbers the indices that remain.
        FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name);
        std::ostringstream text;
        // Unscaled loading gives font units without hinting and needs no size to be set, so equal
        // outlines give equal text.
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE) != 0) {
            // Recorded as text so that a glyph FreeType can load in neither font still compares
            // equal.
            text << "unloadable";
        } else {
            const FT_Outline& o = face->glyph->outline;
            text << face->glyph->metrics.horiAdvance << " c" << o.n_contours << " p" << o.n_points;
            // The two low tag bits tell points on the curve from control points; the higher bits
            // hold no outline geometry.
            for (int i = 0; i < o.n_points; ++i)
                text << " " << o.points[i].x << "," << o.points[i].y << ":" << int(o.tags[i] & 3);
        }
        result[name] = text.str();
    }
    return result;
}

// Whole programs: for each font form and code set, a segmented program
// whose lengths add up, that t1disasm and fontTools read, and that FreeType
// opens from memory with the outlines of the original's glyphs.
TEST_F(Type1EmbedTest, EmbeddedProgramsAreCompleteAndKeepOutlines)
{
    SfntTest::TempFolder folder;
    const std::string sans = Type1Test::urwPath("NimbusSans-Regular");
    const std::string sansPfb = Type1Test::toPfb(sans, folder.path());
    const std::string sansPfa = Type1Test::toPfa(sansPfb, folder.path());
    const std::string seac = Type1Test::assemble("seac-accents.txt", folder.path());
    struct Case {
        std::string path;
        std::vector<uint8_t> codes; // empty: the whole program
        std::set<std::string> kept; // empty: every glyph of the original
    };
    // No encoding is passed for these rows, so a font's own encoding is asked first: code 'a' in
    // StandardSymbolsPS gives alpha, although StandardEncoding has a for it.
    const Case cases[] = {
        { sans, {}, {} },
        { sansPfb, {}, {} },
        { sansPfa, {}, {} },
        // A private part in many binary segments is read as one.
        { Type1Test::toPfb(sans, folder.path(), 4096), {}, {} },
        { sans, { 'A', 'b', ' ' }, { ".notdef", "A", "b", "space" } },
        { sansPfa, { 'A', 'b', ' ' }, { ".notdef", "A", "b", "space" } },
        { seac, { 193 }, { ".notdef", "A", "Aacute", "acute" } },
        { seac, {}, {} },
        { Type1Test::urwPath("StandardSymbolsPS"), { 'a', 'b', 'g' },
            { ".notdef", "alpha", "beta", "gamma" } },
        { Type1Test::urwPath("D050000L"), { 33, 34, 35 }, { ".notdef", "a1", "a2", "a202" } },
    };
    FreeTypeLibrary ft;
    std::string fontToolsCommand = "/usr/bin/python3 " + shellQuoted(Type1Test::dataPath("t1lib_glyphs.py"));
    std::map<std::string, size_t> expectedCounts;
    int index = 0;
    for (const Case& c : cases) {
        const std::string label = c.path + " codes " + std::to_string(c.codes.size());
        Type1Test::TestOwner owner;
        KwCommonNS::KwPtr<FS_Type1Printer> program = Type1Test::openProgram(c.path, &owner);
        KwCommonNS::KwMemStream out;
        int32_t l1 = -1, l2 = -1, l3 = -1;
        ASSERT_TRUE(program->getEmbedProgram(c.codes.empty() ? nullptr : c.codes.data(),
            static_cast<int32_t>(c.codes.size()), out, &l1, &l2, &l3, nullptr))
            << label;
        const std::string bytes = SfntTest::bytesOf(out);

        // Three segments and the end marker, with the lengths given.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(l1) + l2 + l3 + 20) << label;
        // Each header is 0x80, the type (1 text, 2 binary) and the length in four bytes, lowest
        // first: E8 03 00 00 is 232 + 3 * 256 = 1000. pos goes on by 6 plus that length, so it
        // ends on the marker 80 03.
        size_t pos = 0;
        for (const auto& [type, length] : { std::pair { 1, l1 }, std::pair { 2, l2 }, std::pair { 1, l3 } }) {
            EXPECT_EQ(uint8_t(bytes[pos]), 0x80) << label;
            EXPECT_EQ(bytes[pos + 1], type) << label;
            uint32_t stored = 0;
            for (int k = 0; k < 4; ++k)
                stored |= uint32_t(uint8_t(bytes[pos + 2 + k])) << (8 * k);
            EXPECT_EQ(stored, static_cast<uint32_t>(length)) << label;
            pos += 6 + static_cast<size_t>(length);
        }
        EXPECT_EQ(bytes.substr(pos), "\x80\x03") << label;
        EXPECT_TRUE(bytes.substr(6 + l1 + 6 + l2 + 6).starts_with("0000000000")) << label;

        // FreeType: the glyphs kept, with the original's outlines.
        FT_Face original = nullptr;
        FT_Face subset = nullptr;
        ASSERT_EQ(FT_New_Face(ft.library, c.path.c_str(), 0, &original), 0) << label;
        ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                      static_cast<FT_Long>(bytes.size()), 0, &subset),
            0)
            << label;
        const std::map<std::string, std::string> before = outlines(original);
        const std::map<std::string, std::string> after = outlines(subset);
        std::set<std::string> names;
        // Walks the subset, so it finds changed or foreign glyphs but not lost ones; those are
        // caught by the comparison of names below.
        for (const auto& [name, outline] : after) {
            names.insert(name);
            ASSERT_EQ(before.count(name), 1u) << label << " " << name;
            EXPECT_EQ(outline, before.at(name)) << label << " " << name;
        }
        // Comparing sizes is enough here, since each name was already found in the original.
        if (c.kept.empty())
            EXPECT_EQ(names.size(), before.size()) << label;
        else
            EXPECT_EQ(names, c.kept) << label;
        FT_Done_Face(subset);
        FT_Done_Face(original);

        // t1disasm reads it, and its CharStrings count is the entries kept.
        const std::string file = folder.write("out" + std::to_string(index++) + ".pfb", bytes);
        int status = 0;
        const std::string text = Type1Test::run("t1disasm " + shellQuoted(file), &status);
        EXPECT_EQ(status, 0) << label;
        const std::string announced = "/CharStrings " + std::to_string(names.size()) + " dict dup begin";
        EXPECT_NE(text.find(announced), std::string::npos) << label;
        size_t entries = 0;
        // Goes from one line with a leading slash to the next and counts those ending in a space
        // and an open brace, such as /A {, so other definitions after the dictionary do not count.
        for (size_t at = text.find(announced); (at = text.find("\n/", at + 1)) != std::string::npos;)
            if (text.compare(text.find('\n', at + 1) - 2, 2, " {") == 0)
                ++entries;
        EXPECT_EQ(entries, names.size()) << label;

        fontToolsCommand += " " + shellQuoted(file);
        expectedCounts[file] = names.size();
    }
    // fontTools' t1Lib parses every program written.
    int status = 0;
    std::istringstream lines(Type1Test::run(fontToolsCommand, &status));
    EXPECT_EQ(status, 0) << "fontTools (python3-fonttools)";
    std::string file;
    size_t count = 0, seen = 0;
    // Reads pairs of path and glyph count. The path ends at the first blank, so the folder's name
    // must not contain one.
    while (lines >> file >> count) {
        EXPECT_EQ(count, expectedCounts[file]) << file;
        ++seen;
    }
    // Without this a script that printed nothing would pass the loop unnoticed.
    EXPECT_EQ(seen, expectedCounts.size());
}

// A program written for embedding reads back into the same program, and
// the text forms with LF or CR LF lines give the same segments.
TEST_F(Type1EmbedTest, RewritingIsStableAcrossFormsAndLineEnds)
{
    SfntTest::TempFolder folder;
    const std::string sans = Type1Test::urwPath("NimbusSans-Bold");
    // Null codes ask for every glyph, so differences between two results come from the form of the
    // input only.
    const auto whole = [](const std::string& path) {
        KwCommonNS::KwPtr<FS_Type1Printer> program = Type1Test::openProgram(path, nullptr, false);
        KwCommonNS::KwMemStream out;
        int32_t l1 = 0, l2 = 0, l3 = 0;
        EXPECT_TRUE(program->getEmbedProgram(nullptr, 0, out, &l1, &l2, &l3, nullptr)) << path;
        return SfntTest::bytesOf(out);
    };
    const std::string first = whole(sans);
    // The second pass reads the segmented output of the first, so any change the writer makes must
    // be complete after one pass.
    const std::string again = whole(folder.write("first.pfb", first));
    EXPECT_EQ(again, first);

    const std::string pfa = SfntTest::readFile(Type1Test::toPfa(Type1Test::toPfb(sans, folder.path()), folder.path()).c_str());
    std::string crlf;
    for (char c : pfa)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(whole(folder.write("crlf.pfa", crlf)), whole(folder.write("lf.pfa", pfa)));
    // Its clear text ends every line with a single CR.
    const std::string fromPfa = whole(folder.write("lf.pfa", pfa));
    // The low three bytes of the first segment's length, which is enough below 16 MiB; the clear
    // text follows the 6-byte header.
    const uint32_t l1 = uint8_t(fromPfa[2]) | (uint8_t(fromPfa[3]) << 8) | (uint8_t(fromPfa[4]) << 16);
    const std::string clear = fromPfa.substr(6, l1);
    EXPECT_EQ(clear.find('\n'), std::string::npos);
    // The CR right after eexec is the last clear byte, since the binary segment starts next.
    EXPECT_TRUE(clear.ends_with("currentfile eexec\r"));
}

TEST_F(Type1EmbedTest, DamagedProgramsAreRefused)
{
    SfntTest::TempFolder folder;
    const std::string pfb = SfntTest::readFile(Type1Test::toPfb(Type1Test::urwPath("NimbusSans-Regular"), folder.path()).c_str());
    struct Case {
        const char* name;
        std::string bytes;
        const char* extension;
    };
    // The eexec line, lead bytes, encryption and trailer are all present; what this program leaves
    // out is /CharStrings.
    std::string noCharStrings = "%!PS\n/FontName /X def\ncurrentfile eexec\n";
    {
        std::string priv = "0000dup /Private 1 dict dup begin\nend\nmark currentfile closefile\n";
        t1Encrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(priv.data()), priv.size()), kT1EexecKey);
        noCharStrings += priv + std::string(64, '0') + "\ncleartomark\n";
    }
    std::string badType = pfb;
    // The second header starts at 6 plus the first length, and its type is one byte further. Two
    // length bytes are enough while the clear text is under 65536 bytes. The first segment stays
    // intact, so the bad type is met only after a good segment.
    badType[6 + (uint8_t(pfb[2]) | (uint8_t(pfb[3]) << 8)) + 1] = 5;
    const Case cases[] = {
        { "no currentfile eexec", "/FontName /X def\n", ".pfa" },
        { "no CharStrings", noCharStrings, ".pfa" },
        { "segment length past the end", pfb.substr(0, pfb.size() / 2), ".pfb" },
        { "unknown segment type", badType, ".pfb" },
        { "no segments", "", ".pfb" },
    };
    for (const Case& c : cases) {
        const std::string path = folder.write(std::string("bad") + c.extension, c.bytes);
        const KwCommonNS::KwUri uri = SfntTest::fileUri(path);
        KwCommonNS::KwPtr<FS_Type1Printer> program;
        if (std::string(c.extension) == ".pfb")
            program = KwCommonNS::makeKw<FS_Type1PFB>(nullptr, uri, nullptr);
        else
            program = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, uri, nullptr);
        KwCommonNS::KwMemStream out;
        int32_t l1 = 0, l2 = 0, l3 = 0;
        EXPECT_FALSE(program->getEmbedProgram(nullptr, 0, out, &l1, &l2, &l3, nullptr)) << c.name;
    }
    // A missing file.
    KwCommonNS::KwPtr<FS_Type1PFB> missing
        = KwCommonNS::makeKw<FS_Type1PFB>(nullptr, SfntTest::fileUri(folder.path() + "/none.pfb"), nullptr);
    KwCommonNS::KwMemStream out;
    int32_t l1 = 0, l2 = 0, l3 = 0;
    EXPECT_FALSE(missing->getEmbedProgram(nullptr, 0, out, &l1, &l2, &l3, nullptr));
    // A file that cannot be opened must fail before anything is written.
    EXPECT_EQ(out.length(), 0);
}

} // namespace
