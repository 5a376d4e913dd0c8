// The subroutines of CFF subsets: a Noto CJK face (CID-keyed, many FDs) and
// Cantarell (name-keyed) cut to a few glyphs, checked by fontTools
// (data/cff/check_subset.py): every kept glyph draws the source's outline
// with its advance, and every subroutine left is called. Then the
// subroutine subsetter alone on hand-made programs, for the cases that
// cannot be renumbered.

#include "SfntTestSupport.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubrSubset.h"
#include "sfnt/FS_CffSubset.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_TableDirectory.h"
#include "sfnt/FS_Type2Decoder.h"

#include <KwCommon/KwMemStream.h>

#include <ScratchDir.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

const char* const kSubsetNotoSerifCjk = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
const char* const kSubsetCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const char* const kSubsetPython = "/usr/bin/python3";

// A face's 'CFF ' table and the subsets of it.
struct SubrSubsetFace : SfntTest::CffTableFile {
    std::string subset(const std::vector<unsigned short>& glyphs)
    {
        KwCommonNS::KwMemStream out;
        const bool made = cff.isCIDKeyed()
            ? fsWriteCffCidSubset(file, table.offset, table.length, cff, glyphs, out)
            : fsWriteCffNameSubset(file, table.offset, table.length, cff, glyphs, out);
        return made ? SfntTest::bytesOf(out) : std::string();
    }

    // The fontTools name of a glyph: ".notdef" for glyph 0, else "cid" and
    // five digits in a CID-keyed font, or its charset name.
    std::string glyphName(uint16_t glyph) const
    {
        char cid[16];
        if (glyph == 0)
            return ".notdef";
        if (cff.isCIDKeyed()) {
            std::snprintf(cid, sizeof cid, "cid%05u", unsigned(cff.getGlyphCode(glyph)));
            return cid;
        }
        const char* name = cff.getString(cff.getGlyphCode(glyph));
        return name ? name : "";
    }
};

struct OracleVerdict {
    std::string output;
    std::string ok;
    size_t compared = 0, globals = 0, locals = 0, fds = 0;
};

// Has fontTools compare the subset's glyphs with the source's.
OracleVerdict subrSubsetOracle(const char* font, const std::string& subset,
    const std::vector<std::string>& names)
{
    ScratchDir dir;
    std::ofstream(dir / "subset.cff", std::ios::binary) << subset;
    std::ofstream list(dir / "glyphs.txt");
    for (const std::string& n : names)
        list << n << "\n";
    list.close();
    OracleVerdict v;
    v.output = runTool(kSubsetPython,
        std::string(OYL_TEST_DATA_DIR "/cff/check_subset.py '") + font + "' 0 '" + (dir / "subset.cff")
            + "' '" + (dir / "glyphs.txt") + "'")
                   .output;
    std::istringstream said(v.output);
    said >> v.ok >> v.compared >> v.globals >> v.locals >> v.fds;
    return v;
}

bool haveFontTools()
{
    return std::filesystem::exists(kSubsetPython)
        && runTool(kSubsetPython, "-c 'import fontTools'").exitCode == 0;
}

} // namespace

TEST(CffSubroutineSubset, KeptGlyphsDrawAsTheSourceAndEverySubroutineIsCalled)
{
    if (!haveFontTools())
        GTEST_SKIP() << "fontTools is needed (python3-fonttools)";
    const struct {
        const char* font;
        const char* package;
    } fonts[] = { { kSubsetNotoSerifCjk, "fonts-noto-cjk" }, { kSubsetCantarell, "fonts-cantarell" } };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        SubrSubsetFace face;
        if (!face.open(f.font)) {
            std::printf("skipped %s: install %s\n", f.font, f.package);
            continue;
        }
        const uint32_t n = face.cff.glyphCount();
        std::vector<unsigned short> few, spread, asked;
        for (uint32_t g = 1; g < n && few.size() < 30; g += n / 30)
            few.push_back(uint16_t(g));
        for (uint32_t g = 1; g < n; g += n / 400 + 1)
            spread.push_back(uint16_t(g));
        for (const std::vector<unsigned short>& glyphs : { few, spread }) {
            // A CID-keyed subset is asked for CIDs, a name-keyed one for
            // glyph ids.
            asked.clear();
            std::vector<std::string> names { face.glyphName(0) };
            for (unsigned short g : glyphs) {
                asked.push_back(face.cff.isCIDKeyed() ? face.cff.getGlyphCode(g) : g);
                names.push_back(face.glyphName(g));
            }
            const std::string bytes = face.subset(asked);
            ASSERT_FALSE(bytes.empty());
            const OracleVerdict v = subrSubsetOracle(f.font, bytes, names);
            EXPECT_EQ(v.ok, "ok") << v.output;
            EXPECT_EQ(v.compared, names.size());
            std::printf("%s, %zu glyphs: %zu bytes of %u; %zu global, %zu local subroutines, %zu FDs\n",
                f.font, glyphs.size(), bytes.size(), face.table.length, v.globals, v.locals, v.fds);
            // Thirty glyphs need a small part of the font's subroutines (a
            // name-keyed subset keeps every glyph's name and an empty
            // charstring for it).
            if (glyphs.size() == few.size()) {
                EXPECT_LT(bytes.size(), face.table.length / (face.cff.isCIDKeyed() ? 100 : 3));
            }
        }
    }
}

namespace {

// Type 2 programs written as text: numbers and the operator names used
// here.
std::string subrProgram(const std::string& text)
{
    std::istringstream in(text);
    std::string s;
    for (std::string w; in >> w;) {
        if (w == "callsubr")
            s.push_back(char(10));
        else if (w == "callgsubr")
            s.push_back(char(29));
        else if (w == "return")
            s.push_back(char(11));
        else if (w == "endchar")
            s.push_back(char(14));
        else if (w == "rlineto")
            s.push_back(char(5));
        else if (w == "add")
            s += std::string("\x0c\x0a", 2);
        else
            s += fsType2Integer(std::stoi(w));
    }
    return s;
}

FS_CffSubrs subrList(const std::vector<std::string>& texts)
{
    FS_CffSubrs subrs;
    for (const std::string& t : texts) {
        const std::string b = subrProgram(t);
        subrs.data.insert(subrs.data.end(), b.begin(), b.end());
        subrs.offsets.push_back(uint32_t(subrs.data.size()));
    }
    return subrs;
}

} // namespace

TEST(CffSubroutineSubset, CallsAreRenumberedOrTheNumbersKept)
{
    // Five local and three global subroutines; biased numbers are -107 +
    // index. Local 3 calls global 2; global 1 calls local 4.
    const FS_CffSubrs locals = subrList({ "1 1 rlineto return", "2 2 rlineto return",
        "3 3 rlineto return", "-105 callgsubr return", "4 4 rlineto return" });
    const FS_CffSubrs global = subrList({ "5 5 rlineto return", "-103 callsubr return", "6 6 rlineto return" });
    const struct {
        const char* what;
        const char* program;
        FS_CffSubrMode mode;
        const char* rewritten; // the glyph's program after the subset
        size_t globals, localCount;
    } cases[] = {
        // Locals 1 and 3 and, through 3, global 2 are kept: local 1 becomes
        // 0 and local 3 becomes 1, global 2 becomes 0.
        { "direct and nested calls", "-106 callsubr -104 callsubr endchar", FS_CffSubrMode::kRenumbered,
            "-107 callsubr -106 callsubr endchar", 1, 2 },
        // Global 1, and local 4 through it.
        { "a local call inside a global subroutine", "-106 callgsubr endchar", FS_CffSubrMode::kRenumbered,
            "-107 callgsubr endchar", 1, 1 },
        // The number is computed: nothing can be rewritten, so numbers
        // stay and the unused subroutines are emptied.
        { "a computed number", "-108 2 add callsubr endchar", FS_CffSubrMode::kEmptied,
            "-108 2 add callsubr endchar", 3, 5 },
        // A call past the list: which subroutines are needed is not known.
        { "a call outside the list", "100 callsubr endchar", FS_CffSubrMode::kWhole,
            "100 callsubr endchar", 3, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FS_CffSubsetGlyph> glyphs { { subrProgram(c.program), 0 } };
        const FS_CffSubrSubset r = fsSubsetCffSubrs(global, { &locals }, glyphs);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(glyphs[0].program, subrProgram(c.rewritten));
        EXPECT_EQ(r.global.size(), c.globals);
        ASSERT_EQ(r.locals.size(), 1u);
        EXPECT_EQ(r.locals[0].size(), c.localCount);
    }

    // Kept lists hold the rewritten bodies: local 3 of the first case now
    // calls global 0.
    std::vector<FS_CffSubsetGlyph> glyphs { { subrProgram("-104 callsubr endchar"), 0 } };
    FS_CffSubrSubset r = fsSubsetCffSubrs(global, { &locals }, glyphs);
    ASSERT_EQ(r.locals[0].size(), 1u);
    EXPECT_EQ(r.locals[0][0], subrProgram("-107 callgsubr return"));
    EXPECT_EQ(r.global.at(0), subrProgram("6 6 rlineto return"));

    // A global subroutine that calls local 1 for glyphs of two FDs whose
    // local lists are cut differently has no single new number: FD 0 keeps
    // locals 0 and 1 (local 1 becomes -106), FD 1 only local 1 (-107).
    const FS_CffSubrs callsLocal = subrList({ "-106 callsubr return" });
    const FS_CffSubrs fd0 = subrList({ "1 1 rlineto return", "2 2 rlineto return" });
    const FS_CffSubrs fd1 = subrList({ "3 3 rlineto return", "4 4 rlineto return" });
    glyphs = { { subrProgram("-107 callsubr -107 callgsubr endchar"), 0 },
        { subrProgram("-107 callgsubr endchar"), 1 } };
    r = fsSubsetCffSubrs(callsLocal, { &fd0, &fd1 }, glyphs);
    EXPECT_EQ(r.mode, FS_CffSubrMode::kEmptied);
    EXPECT_EQ(r.locals[1].size(), 2u);
}

TEST(CffSubroutineSubset, IntegersTakeTheShortestForm)
{
    const struct {
        int32_t value;
        std::string bytes;
    } cases[] = {
        { 0, "\x8b" }, { -107, "\x20" }, { 107, "\xf6" }, { 108, std::string("\xf7\x00", 2) },
        { 1131, "\xfa\xff" }, { -108, std::string("\xfb\x00", 2) }, { -1131, "\xfe\xff" },
        { 1132, "\x1c\x04\x6c" }, { -32768, std::string("\x1c\x80\x00", 3) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fsType2Integer(c.value), c.bytes) << c.value;
        // The decoder reads it back.
        std::vector<FS_CsToken> out;
        FS_Type2Counters counters;
        const FS_CffSubrs none;
        fsDecodeType2CharString(std::span<const uint8_t>(
                                    reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
            none, none, out, counters);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].intValue(), c.value);
    }
}

TEST(CffSubroutineSubset, AccentedGlyphsKeepTheGlyphsTheyAreBuiltFrom)
{
    if (!haveFontTools())
        GTEST_SKIP() << "fontTools is needed (python3-fonttools)";
    ScratchDir dir;
    const std::string font = dir / "accented.otf";
    const ToolRun made = runTool(kSubsetPython, OYL_TEST_DATA_DIR "/cff/make_accented_font.py '" + font + "'");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    SubrSubsetFace face;
    ASSERT_TRUE(face.open(font.c_str()));
    ASSERT_EQ(face.cff.glyphCount(), 5u);
    // Glyph 4, Aacute, draws A (glyph 1) and acute (glyph 3) through the
    // accent form of endchar; B (glyph 2) is not asked for.
    const std::string bytes = face.subset({ 4 });
    ASSERT_FALSE(bytes.empty());
    std::istringstream in(bytes);
    FS_CffData subset;
    ASSERT_TRUE(subset.read(in, 0, uint32_t(bytes.size())));
    FS_CffIndexBounds charStrings;
    ASSERT_TRUE(fsReadCffIndex(in, 0, uint32_t(bytes.size()), uint64_t(subset.topInt(kCffCharStrings)), charStrings));
    ASSERT_EQ(charStrings.count, 5u);
    const bool outlined[] = { true, true, false, true, true };
    for (uint32_t g = 0; g < 5; ++g)
        EXPECT_EQ(charStrings.entryLength(g) > 1, outlined[g]) << "glyph " << g;
}
