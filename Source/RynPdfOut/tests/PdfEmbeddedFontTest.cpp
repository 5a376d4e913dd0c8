// Embedded fonts end to end: documents whose fonts are all embedded as
// subsets, read back by pdffonts, pdftotext and FreeType.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"

#include <KwFontService/FS_FontInfo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

// A face opened by FreeType, from a file or from bytes held by the caller.
struct FtFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FtFace(const std::string& path, long index)
    {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path.c_str(), index, &face);
    }
    explicit FtFace(const std::string& bytes)
    {
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
            static_cast<FT_Long>(bytes.size()), 0, &face);
    }
    ~FtFace()
    {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FtFace(const FtFace&) = delete;
    FtFace& operator=(const FtFace&) = delete;
};

struct ScriptFont {
    const char16_t* family;
    std::string file; // installed file, for FreeType
    long index;
    std::vector<std::u16string> lines;
};

std::vector<ScriptFont> scriptFonts()
{
    return {
        { u"DejaVu Sans", TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf").string(), 0,
            { u"Latin: Àçcéñtëd Ünïcödé façade", u"Greek: Καλημέρα κόσμε", u"Cyrillic: Съешь же ещё этих булок" } },
        { u"WenQuanYi Micro Hei", TestFonts::fontFile(TestFonts::kWenQuanYi, "wqy-microhei.ttc").string(), 0,
            { u"中文字体测试", u"ひらがなカタカナ" } },
    };
}

enum class Show { Unicode, Glyphs };

struct Output {
    bool compress = false;
    bool objectStreams = false;
    int threshold = -1; // the embedding threshold, when set
    int32_t mode = 1; // 1 embeds every font; 0 leaves it to the writer
    uint8_t glyphIndexOption = 0;
};

// Shows a line as glyph-index text, one glyph a character, each from
// glyphOf(character).
template <class GlyphOf> PL_ERROR showGlyphLine(PdfFontDoc& d, const std::u16string& line, GlyphOf&& glyphOf)
{
    std::vector<PL_GlyphTD> glyphs;
    std::vector<PL_StrPairTD> pairs;
    for (size_t i = 0; i < line.size(); ++i) {
        glyphs.push_back(glyphOf(line[i]));
        pairs.push_back({ static_cast<int32_t>(i), static_cast<int32_t>(i) });
    }
    return pl_ShowTextGI(d.doc, line.c_str(), PL_GStrTD { static_cast<int32_t>(glyphs.size()), glyphs.data() },
        PL_StrMapTD { static_cast<int32_t>(pairs.size()), pairs.data() });
}

// Shows each line in its own text object, 20 points apart.
std::string writeDocument(const ScriptFont& font, Show show, Output output)
{
    PdfFontDoc d;
    if (output.objectStreams) {
        EXPECT_EQ(pl_SetPdfVersion(d.doc, PL_PDF15), 0);
        d->options.objectStreams = true;
    }
    d->options.compress.flag = output.compress;
    PL_EmbedOptionTD embed { output.mode, 0, nullptr, 0, output.glyphIndexOption, 0, 0, 0, 0, 0 };
    if (output.threshold >= 0) {
        embed.thresholdFlag = 1;
        embed.threshold = static_cast<uint8_t>(output.threshold);
    }
    EXPECT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
    EXPECT_EQ(d.setFont(font.family, 0, 400, 12), 0);
    FtFace ft(font.file, font.index);
    float y = 800;
    for (const std::u16string& line : font.lines) {
        pl_TextTo(d.doc, 40, y);
        y -= 20;
        if (show == Show::Unicode) {
            EXPECT_EQ(pl_ShowTextU(d.doc, line.c_str()), 0);
            continue;
        }
        EXPECT_EQ(showGlyphLine(d, line,
                      [&](char16_t c) {
                          const FT_UInt g = FT_Get_Char_Index(ft.face, c);
                          FT_Load_Glyph(ft.face, g, FT_LOAD_NO_SCALE);
                          return PL_GlyphTD { static_cast<uint16_t>(g),
                              static_cast<int32_t>(ft.face->glyph->advance.x * 1000 / ft.face->units_per_EM) };
                      }),
            0);
    }
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    return d.close();
}

std::vector<std::string> nonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        if (!line.empty() && line != "\f")
            lines.push_back(line);
    }
    return lines;
}

// The words of a row of pdffonts.
std::vector<std::string> cellsOf(const std::string& row)
{
    std::istringstream in(row);
    std::vector<std::string> cells;
    for (std::string cell; in >> cell;)
        cells.push_back(cell);
    return cells;
}

TEST(PdfEmbeddedFont, SubsetsWithToUnicodeReadBack)
{
    if (!haveTool("pdffonts") || !haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const Output outputs[] = { { false, false }, { true, false }, { true, true } };
    for (const ScriptFont& font : scriptFonts()) {
        std::vector<std::string> expected;
        for (const std::u16string& line : font.lines)
            expected.push_back(utf8(icu::UnicodeString(line.data(), static_cast<int32_t>(line.size()))));
        for (Show show : { Show::Unicode, Show::Glyphs }) {
            for (const Output& output : outputs) {
                const std::string name = "embedded-" + utf8(font.family).substr(0, 6)
                    + (show == Show::Unicode ? "-u" : "-gi") + (output.compress ? "-z" : "")
                    + (output.objectStreams ? "-objstm" : "");
                std::string id = name;
                for (char& c : id)
                    if (c == ' ')
                        c = '_';
                SCOPED_TRACE(id);
                const std::string pdf = writeDocument(font, show, output);
                EXPECT_QPDF_ACCEPTS(pdf, id);
                const std::string path = pdfOutPath(id);
                const ToolRun fonts = runTool("pdffonts", "'" + path + "'");
                const std::vector<std::string> rows = nonEmptyLines(fonts.output);
                ASSERT_GT(rows.size(), 2u) << fonts.output;
                for (size_t i = 2; i < rows.size(); ++i) {
                    const std::vector<std::string> cells = cellsOf(rows[i]);
                    ASSERT_GE(cells.size(), 7u) << rows[i];
                    const size_t n = cells.size();
                    // name ... emb sub uni object generation
                    EXPECT_EQ(cells[n - 5] + cells[n - 4] + cells[n - 3], "yesyesyes") << rows[i];
                    EXPECT_EQ(cells[0].substr(6, 1), "+") << rows[i];
                }
                const ToolRun text = runTool("pdftotext", "'" + path + "' -");
                EXPECT_EQ(nonEmptyLines(text.output), expected) << text.output;
            }
        }
    }
}

// Left to the writer's decisions, a font goes out either as a simple font
// with WinAnsiEncoding and without program, or embedded; never as an
// Identity font without program, which no viewer can show. Glyph-index text
// of a Latin face puts its WinAnsi characters in the simple font and the
// rest in the embedded Identity font (the glyph-index option embeds it all);
// CJK text goes out in a composite font without program under the
// predefined CMap of its language, which viewers show from their own fonts.
TEST(PdfEmbeddedFont, DefaultDecisionsWriteOnlyFontsViewersShow)
{
    if (!haveTool("pdffonts") || !haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    for (const ScriptFont& font : scriptFonts()) {
        std::vector<std::string> expected;
        for (const std::u16string& line : font.lines)
            expected.push_back(utf8(icu::UnicodeString(line.data(), static_cast<int32_t>(line.size()))));
        const bool latin = font.file.find(".ttc") == std::string::npos;
        for (Show show : { Show::Unicode, Show::Glyphs }) {
            for (uint8_t glyphIndexOption : { 0, 1 }) {
                std::string id = std::string("default-") + (latin ? "dejavu" : "wqy")
                    + (show == Show::Unicode ? "-u" : "-gi") + "-gio" + std::to_string(glyphIndexOption);
                SCOPED_TRACE(id);
                Output output;
                output.mode = 0;
                output.glyphIndexOption = glyphIndexOption;
                const std::string pdf = writeDocument(font, show, output);
                EXPECT_QPDF_ACCEPTS(pdf, id);
                const std::string path = "pdf-out/" + id + ".pdf";
                const std::vector<std::string> rows
                    = nonEmptyLines(runTool("pdffonts", "'" + path + "'").output);
                ASSERT_GT(rows.size(), 2u);
                int simple = 0, embedded = 0, predefined = 0;
                for (size_t i = 2; i < rows.size(); ++i) {
                    const std::vector<std::string> cells = cellsOf(rows[i]);
                    ASSERT_GE(cells.size(), 8u) << rows[i];
                    const size_t n = cells.size();
                    if (cells[n - 5] == "yes") {
                        EXPECT_EQ(cells[n - 6], "Identity-H") << rows[i];
                        EXPECT_EQ(cells[0].substr(6, 1), "+") << rows[i];
                        ++embedded;
                    } else if (cells[1] == "CID") {
                        EXPECT_EQ(cells[n - 6], "UniJIS-UCS2-H") << rows[i];
                        ++predefined;
                    } else {
                        EXPECT_EQ(cells[1] + " " + cells[n - 6], "TrueType WinAnsi") << rows[i];
                        ++simple;
                    }
                }
                // Latin text has both, unless the glyph-index option asks
                // for the embedded Identity font; so has CJK text, with the
                // CMap font in the place of the simple one (the face is
                // Japanese: the simplified Chinese characters that Japan1
                // lacks are embedded).
                const bool allEmbedded = show == Show::Glyphs && glyphIndexOption == 1;
                EXPECT_EQ(simple, latin && !allEmbedded ? 1 : 0) << rows.size();
                EXPECT_EQ(predefined, !latin && !allEmbedded ? 1 : 0) << rows.size();
                EXPECT_EQ(embedded, 1) << rows.size();
                const ToolRun text = runTool("pdftotext", "'" + path + "' -");
                EXPECT_EQ(nonEmptyLines(text.output), expected) << text.output;
            }
        }
    }
}

// Left to the writer's decisions too, glyphs whose text their codes cannot
// carry keep their span of marked content when the rest goes in the fonts
// viewers show from their own copies: one character drawn by two glyphs
// (its span goes as glyph codes of the embedded font, the other characters
// as before), glyphs out of the text's order (the whole call is one span).
// Each line reads back as written.
TEST(PdfEmbeddedFont, DefaultDecisionsKeepTheTextOfSpans)
{
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const std::vector<ScriptFont> fonts = scriptFonts();
    struct Case {
        const char* name;
        size_t font; // in scriptFonts()
        std::u16string text;
        std::u16string glyphsOf; // the characters whose glyphs are shown, in order
        std::vector<PL_StrPairTD> pairs;
        std::string span; // the span's text as written (UTF-16 with its mark but for PDFDocEncoding)
        bool predefined; // the rest goes in the font without program
    };
    const Case cases[] = {
        { "dejavu-two-glyphs", 0, u"A\u00e9C", u"ae\u0301C", { { 0, 0 }, { 1, 1 }, { 2, 3 } }, "/ActualText (\\351)",
            true },
        { "dejavu-reordered", 0, u"ABC", u"BAC", { { 0, 1 }, { 1, 0 }, { 2, 2 } }, "/ActualText (ABC)", false },
        { "wqy-two-glyphs", 1, u"中文字", u"中文〇字", { { 0, 0 }, { 1, 1 }, { 2, 3 } },
            "/ActualText (\xfe\xff"
                                                                    "e\\207)", true },
        { "wqy-reordered", 1, u"中文字", u"文中字", { { 0, 1 }, { 1, 0 }, { 2, 2 } },
            "/ActualText (\xfe\xff"
                                                            "N-e\\207[W)", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptFont& font = fonts[c.font];
        FtFace ft(font.file, font.index);
        std::vector<PL_GlyphTD> glyphs;
        for (const char16_t ch : c.glyphsOf) {
            const FT_UInt g = FT_Get_Char_Index(ft.face, ch);
            ASSERT_NE(g, 0u);
            FT_Load_Glyph(ft.face, g, FT_LOAD_NO_SCALE);
            glyphs.push_back(PL_GlyphTD { static_cast<uint16_t>(g),
                static_cast<int32_t>(ft.face->glyph->advance.x * 1000 / ft.face->units_per_EM) });
        }
        PdfFontDoc d;
        d->options.compress.flag = false;
        PL_EmbedOptionTD embed { 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
        ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
        ASSERT_EQ(d.setFont(font.family, 0, 400, 12), 0);
        pl_TextTo(d.doc, 40, 800);
        ASSERT_EQ(pl_ShowTextGI(d.doc, c.text.c_str(), PL_GStrTD { static_cast<int32_t>(glyphs.size()), glyphs.data() },
                      PL_StrMapTD { static_cast<int32_t>(c.pairs.size()), c.pairs.data() }),
            0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        const std::string id = std::string("default-spans-") + c.name;
        EXPECT_QPDF_ACCEPTS(pdf, id);
        EXPECT_NE(pdf.find(c.span + " >> BDC"), std::string::npos);
        const bool latin = c.font == 0;
        EXPECT_EQ(pdf.find(latin ? "/WinAnsiEncoding" : "/UniJIS-UCS2-H") != std::string::npos, c.predefined);
        const ToolRun text = runTool("pdftotext", "'pdf-out/" + id + ".pdf' -");
        EXPECT_EQ(nonEmptyLines(text.output),
            std::vector<std::string> { utf8(icu::UnicodeString(c.text.data(), static_cast<int32_t>(c.text.size()))) })
            << text.output;
    }
}

// The number after key in pdf ("/FontFile2 12 0 R" gives 12); 0 when absent.
int objectAfter(const std::string& pdf, const std::string& key)
{
    const size_t at = pdf.find(key + " ");
    return at == std::string::npos ? 0 : std::atoi(pdf.c_str() + at + key.size() + 1);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The points of a glyph's outline in font units; empty for a glyph without
// outline.
std::vector<FT_Vector> outline(FT_Face face, FT_UInt glyph)
{
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return {};
    const FT_Outline& o = face->glyph->outline;
    return std::vector<FT_Vector>(o.points, o.points + o.n_points);
}

TEST(PdfEmbeddedFont, ProgramsOpenInFreeTypeWithTheOriginalOutlines)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    for (const ScriptFont& font : scriptFonts()) {
        for (int threshold : { -1, 0 }) {
            const std::string id = std::string("program-")
                + (font.file.find(".ttc") != std::string::npos ? "wqy" : "dejavu")
                + (threshold == 0 ? "-whole" : "-subset");
            SCOPED_TRACE(id);
            Output output;
            output.threshold = threshold;
            const std::string pdf = writeDocument(font, Show::Unicode, output);
            EXPECT_QPDF_ACCEPTS(pdf, id);
            const int number = objectAfter(pdf, "/FontFile2");
            ASSERT_NE(number, 0);
            const ToolRun stream = runTool("qpdf",
                "--show-object=" + std::to_string(number) + " --filtered-stream-data '" + pdfOutPath(id) + "'");
            ASSERT_EQ(stream.exitCode, 0) << stream.output.substr(0, 200);
            FtFace original(font.file, font.index);
            FtFace embedded(stream.output);
            ASSERT_NE(embedded.face, nullptr) << "FreeType cannot open the embedded program";
            EXPECT_EQ(embedded.face->num_glyphs, original.face->num_glyphs);
            for (const std::u16string& line : font.lines) {
                for (char16_t c : line) {
                    const FT_UInt g = FT_Get_Char_Index(original.face, c);
                    const auto points = outline(original.face, g);
                    const auto kept = outline(embedded.face, g);
                    ASSERT_EQ(kept.size(), points.size()) << "glyph " << g;
                    for (size_t i = 0; i < points.size(); ++i)
                        EXPECT_TRUE(kept[i].x == points[i].x && kept[i].y == points[i].y) << "glyph " << g;
                }
            }
            const size_t name = pdf.find("/FontName /");
            ASSERT_NE(name, std::string::npos);
            const std::string fontName = pdf.substr(name + 11, pdf.find_first_of(" \n", name + 11) - name - 11);
            if (threshold == 0) {
                EXPECT_EQ(fontName.find('+'), std::string::npos) << fontName;
                if (font.file.find(".ttc") == std::string::npos) {
                    EXPECT_EQ(stream.output, readFile(font.file)) << "the whole font file";
                }
            } else {
                EXPECT_EQ(fontName.find('+'), 6u) << fontName;
                // A subset keeps only the used glyphs' outlines.
                EXPECT_TRUE(outline(embedded.face, FT_Get_Char_Index(original.face, u'Q')).empty());
            }
        }
    }
}

// Random UTF-16 text: letters the font has, characters it lacks, unpaired
// surrogates and controls.
std::u16string randomText(std::mt19937& random, size_t length)
{
    static const char16_t kPool[] = { u'A', u'b', u'Z', u'é', u'ß', u'Æ', u'ø', u'Ω', u'λ', u'π', u'Ж', u'щ',
        u'Я', u'中', u'ア', 0x0000, 0x0001, 0x001F, 0xD800, 0xDC00, 0xFFFF, 0xFFFE, 0x200B, u' ' };
    std::uniform_int_distribution<size_t> pick(0, std::size(kPool) - 1);
    std::u16string text;
    for (size_t i = 0; i < length; ++i)
        text += kPool[pick(random)];
    return text;
}

TEST(PdfEmbeddedFont, RandomHostileTextThroughTheThreeShowCalls)
{
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const ScriptFont font = scriptFonts().front();
    FtFace ft(font.file, 0);
    for (unsigned seed : { 1u, 2u, 3u }) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        PdfFontDoc d;
        PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
        ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
        ASSERT_EQ(d.setFont(font.family, 0, 400, 10), 0);
        std::set<char16_t> shown;
        for (int l = 0; l < 30; ++l) {
            const std::u16string full = randomText(random, 40);
            // What a caller's zero-terminated text holds.
            const std::u16string text = full.substr(0, full.find(u'\0'));
            for (char16_t c : text) {
                if (c > u' ' && c != 0x200B && (c < 0xD800 || c > 0xDFFF) && FT_Get_Char_Index(ft.face, c) != 0)
                    shown.insert(c);
            }
            pl_TextTo(d.doc, 20, 800 - 25.0f * static_cast<float>(l));
            std::vector<PL_StrPairTD> pairs;
            for (size_t i = 0; i < text.size(); ++i)
                pairs.push_back({ static_cast<int32_t>(i), static_cast<int32_t>(i) });
            const PL_StrMapTD map { static_cast<int32_t>(pairs.size()), pairs.data() };
            switch (l % 3) {
            case 0:
                EXPECT_EQ(pl_ShowTextU(d.doc, full.c_str()), 0);
                break;
            case 1:
                EXPECT_EQ(pl_ShowTextU2(d.doc, text.c_str(), text.c_str(), map), 0);
                break;
            default: {
                std::vector<PL_GlyphTD> glyphs;
                for (char16_t c : text)
                    glyphs.push_back({ static_cast<uint16_t>(FT_Get_Char_Index(ft.face, c)), 600 });
                EXPECT_EQ(pl_ShowTextGI(d.doc, text.c_str(),
                              PL_GStrTD { static_cast<int32_t>(glyphs.size()), glyphs.data() }, map),
                    0);
            }
            }
        }
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string id = "hostile-embedded-" + std::to_string(seed);
        EXPECT_QPDF_ACCEPTS(d.close(), id);
        const ToolRun text = runTool("pdftotext", "'" + pdfOutPath(id) + "' -");
        const icu::UnicodeString got = icu::UnicodeString::fromUTF8(text.output);
        for (char16_t c : shown)
            EXPECT_NE(got.indexOf(c), -1) << "U+" << std::hex << static_cast<int>(c);
    }
}

TEST(PdfEmbeddedFont, SimpleSubsetCarriesItsCharacterMap)
{
    // A simple TrueType resource whose pages used WinAnsi codes: its subset
    // carries a character map through which a viewer finds each code's
    // glyph, with the original outline.
    PdfFontDoc d;
    FontEntry record;
    record.subtype = "TrueType";
    record.baseFont = "DejaVuSans";
    record.key = { u"DejaVu Sans", 0, 400 };
    record.embedKind = 5;
    record.codeRange = 1;
    const std::u16string text = u"Façade naïve Ærø";
    for (char16_t c : text) {
        const auto code = static_cast<uint16_t>(c); // Latin-1 letters: WinAnsi code = value
        record.usedCodes[code] = { c, 500 };
    }
    ASSERT_EQ(d->embedTrueTypeProgram(record), 0);
    const PdfFontStream& program = record.descriptor.fontFile2;
    ASSERT_GT(program.length, 0);
    EXPECT_EQ(program.length1, program.length);
    EXPECT_EQ(record.cidFont.descriptor.fontFile2.length, 0);
    const ScriptFont font = scriptFonts().front();
    FtFace original(font.file, 0);
    FtFace embedded(program.data);
    ASSERT_NE(embedded.face, nullptr);
    for (char16_t c : text) {
        const FT_UInt g = FT_Get_Char_Index(embedded.face, c);
        EXPECT_EQ(g, FT_Get_Char_Index(original.face, c));
        EXPECT_EQ(outline(embedded.face, g).size(), outline(original.face, g).size()) << static_cast<int>(c);
    }
    EXPECT_TRUE(outline(embedded.face, FT_Get_Char_Index(original.face, u'Q')).empty());
}

TEST(PdfEmbeddedFont, LigatureGlyphReadsBackAsItsLetters)
{
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const ScriptFont font = scriptFonts().front();
    FtFace ft(font.file, 0);
    const FT_UInt fi = FT_Get_Char_Index(ft.face, 0xFB01);
    ASSERT_NE(fi, 0u);
    PdfFontDoc d;
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
    ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
    ASSERT_EQ(d.setFont(font.family, 0, 400, 12), 0);
    pl_TextTo(d.doc, 40, 800);
    // "office": o, f, the "fi" glyph, c, e; the third glyph stands for two
    // letters.
    const std::u16string text = u"office";
    const PL_GlyphTD glyphs[5] = { { static_cast<uint16_t>(FT_Get_Char_Index(ft.face, u'o')), 612 },
        { static_cast<uint16_t>(FT_Get_Char_Index(ft.face, u'f')), 352 }, { static_cast<uint16_t>(fi), 634 },
        { static_cast<uint16_t>(FT_Get_Char_Index(ft.face, u'c')), 550 },
        { static_cast<uint16_t>(FT_Get_Char_Index(ft.face, u'e')), 615 } };
    const PL_StrPairTD pairs[5] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 } };
    ASSERT_EQ(pl_ShowTextGI(d.doc, text.c_str(), PL_GStrTD { 5, glyphs }, PL_StrMapTD { 5, pairs }), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_QPDF_ACCEPTS(pdf, "embedded-ligature");
    char code[8];
    std::snprintf(code, sizeof code, "<%04X>", fi);
    EXPECT_NE(pdf.find(std::string(code) + " < 00660069 >"), std::string::npos);
    const ToolRun back = runTool("pdftotext", "'" + pdfOutPath("embedded-ligature") + "' -");
    EXPECT_EQ(nonEmptyLines(back.output), std::vector<std::string> { "office" });
}

// The font dictionaries of one subtype in an uncompressed file, each from
// its subtype entry to the end of the dictionary.
std::vector<std::string> fontDicts(const std::string& pdf, const std::string& subtype)
{
    std::vector<std::string> dicts;
    const std::string key = "/Subtype /" + subtype + "\n";
    for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
        dicts.push_back(pdf.substr(at, pdf.find(">>", at) - at));
    return dicts;
}

// The codes a CIDFont dictionary's /W array gives widths for.
std::set<uint32_t> wCodes(const std::string& dict)
{
    std::set<uint32_t> codes;
    const size_t at = dict.find("/W [");
    if (at == std::string::npos)
        return codes;
    std::istringstream in(dict.substr(at + 4, dict.find("\n]", at) - at - 4));
    // Entries are "c [ w ... ]" or "first last w".
    for (std::string first; in >> first;) {
        std::string next;
        in >> next;
        auto c = static_cast<uint32_t>(std::stoul(first));
        if (next == "[") {
            for (std::string w; in >> w && w != "]";)
                codes.insert(c++);
        } else {
            std::string width;
            in >> width;
            for (auto last = static_cast<uint32_t>(std::stoul(next)); c <= last; ++c)
                codes.insert(c);
        }
    }
    return codes;
}

TEST(PdfEmbeddedFont, WinAnsiTrueTypeSwitchesToIdentityCodesAndBack)
{
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    // Characters with a WinAnsi code go out as bytes of the simple font,
    // the others as glyph codes of its Identity variant, in both orders.
    const std::u16string lines[] = { u"Façade Ωμέγα naïve", u"Ωμέγα façade", u"ΩAΩ" };
    PdfFontDoc d;
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 1, 0, 0 };
    ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 0, 400, 12), 0);
    std::vector<std::string> expected;
    float y = 800;
    for (const std::u16string& line : lines) {
        ASSERT_EQ(pl_TextTo(d.doc, 40, y), 0);
        y -= 20;
        ASSERT_EQ(pl_ShowTextU(d.doc, line.c_str()), 0);
        expected.push_back(utf8(icu::UnicodeString(line.data(), static_cast<int32_t>(line.size()))));
    }
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_QPDF_ACCEPTS(pdf, "embedded-winansi-switch");
    const std::vector<std::string> type0 = fontDicts(pdf, "Type0");
    ASSERT_EQ(type0.size(), 1u) << pdf;
    EXPECT_NE(type0[0].find("/Encoding /Identity-H\n"), std::string::npos) << type0[0];
    const std::vector<std::string> simple = fontDicts(pdf, "TrueType");
    ASSERT_EQ(simple.size(), 1u) << pdf;
    EXPECT_NE(simple[0].find("/Encoding /WinAnsiEncoding\n"), std::string::npos) << simple[0];
    // The composite font's widths and subset hold the glyphs of the Greek
    // letters and nothing of the WinAnsi codes.
    FtFace ft(TestFonts::fontFile(TestFonts::kDejaVu, "DejaVuSans.ttf").string(), 0);
    std::set<uint32_t> greek;
    for (char16_t c : std::u16string(u"Ωμέγα"))
        greek.insert(FT_Get_Char_Index(ft.face, c));
    const std::vector<std::string> cid = fontDicts(pdf, "CIDFontType2");
    ASSERT_EQ(cid.size(), 1u);
    EXPECT_EQ(wCodes(cid[0]), greek) << cid[0];
    const ToolRun back = runTool("pdftotext", "'" + pdfOutPath("embedded-winansi-switch") + "' -");
    EXPECT_EQ(back.output.find("Unknown CMap"), std::string::npos) << back.output;
    EXPECT_EQ(nonEmptyLines(back.output), expected) << back.output;
}

} // namespace

// The words of pdftotext -bbox output with their widths.
std::vector<std::pair<std::string, double>> wordWidths(const std::string& html)
{
    std::vector<std::pair<std::string, double>> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        auto number = [&](const char* key) {
            const size_t k = html.find(key, at);
            return std::atof(html.c_str() + k + std::strlen(key));
        };
        const size_t open = html.find('>', at) + 1;
        words.emplace_back(html.substr(open, html.find("</word>", open) - open),
            number("xMax=\"") - number("xMin=\""));
    }
    return words;
}

// Fonts whose text is set in Type 1 codes go out as simple fonts of
// one-byte codes: a font known by its metrics file, whose glyphs are its
// codes, and OpenType fonts with CFF outlines (the standard encoding, and
// an encoding of the font's own), whose glyphs are found by glyph id. As
// text or as the glyphs the font service gives, the characters and the
// words' widths come back; more new glyphs than one encoding has room for
// go into a second simple font.
TEST(PdfEmbeddedFont, Type1CodesOfSimpleFontsReadBack)
{
    if (!haveTool("pdffonts") || !haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const struct {
        const char16_t* family;
        const char* id;
        const char* type; // pdffonts' name of the font type
        bool metricsFile;
    } fonts[] = {
        { u"Nimbus Roman", "afm", "Type 1", true },
        { u"Nimbus Sans", "otf", "Type 1C", false },
        { u"Cantarell", "cantarell", "Type 1C", false },
    };
    // Latin Extended-A: 128 glyphs without a standard code, on two lines
    // that fit the page.
    std::u16string extended[2];
    for (char16_t c = 0x100; c < 0x180; ++c)
        extended[c >= 0x140] += c;
    const std::u16string wanted[] = { u"\u201CQuoted\u201D text \u2013 12 \u20AC, \u00C0\u00E9\u00EE\u00F5\u00FC and AVA",
        extended[0], extended[1] };
    const float size = 10;
    for (const auto& font : fonts) {
        KwFontService_NS::FS_FontInfo face;
        ASSERT_TRUE(face.createFont(font.family, 400, false, nullptr));
        // The characters the face has (Cantarell lacks a few of these).
        std::vector<std::u16string> lines;
        for (const std::u16string& line : wanted) {
            lines.emplace_back();
            for (char16_t c : line) {
                if (font.metricsFile ? face.getType1CharCode(c) != 0 : face.getGlyphID(c, false) != 0xFFFF)
                    lines.back() += c;
            }
            ASSERT_GT(lines.back().size(), line.size() - 8);
        }
        for (Show show : { Show::Unicode, Show::Glyphs }) {
            const std::string id = std::string("type1codes-") + font.id + (show == Show::Unicode ? "-u" : "-gi");
            SCOPED_TRACE(id);
            PdfFontDoc d;
            PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
            ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
            ASSERT_EQ(d.setFont(font.family, 0, 400, size), 0) << d.message();
            float y = 800;
            std::vector<std::pair<std::string, double>> expected;
            for (const std::u16string& line : lines) {
                pl_TextTo(d.doc, 20, y);
                y -= 30;
                // Words and their widths: the font's own advances.
                double width = 0;
                std::u16string word;
                for (size_t i = 0; i <= line.size(); ++i) {
                    if (i == line.size() || line[i] == u' ') {
                        expected.emplace_back(utf8(icu::UnicodeString(word.data(), int32_t(word.size()))), width);
                        word.clear();
                        width = 0;
                    } else {
                        word += line[i];
                        width += face.getTextWidth(line[i], -1000, false, nullptr) * size / 1000;
                    }
                }
                if (show == Show::Unicode) {
                    ASSERT_EQ(pl_ShowTextU(d.doc, line.c_str()), 0) << d.message();
                    continue;
                }
                // The glyphs the font control uses: a metrics-file font's
                // codes, a CFF font's glyph ids (the lines hold only
                // characters the face has).
                ASSERT_EQ(showGlyphLine(d, line,
                              [&](char16_t c) {
                                  const uint16_t glyph = font.metricsFile ? face.getType1CharCode(c)
                                                                          : face.getGlyphID(c, false);
                                  return PL_GlyphTD { glyph,
                                      static_cast<int32_t>(std::lround(face.getGlyphWidth(glyph, -1000, false))) };
                              }),
                    0)
                    << d.message();
            }
            EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
            const std::string pdf = d.close();
            EXPECT_QPDF_ACCEPTS(pdf, id);
            // Only simple fonts, each with codes of one byte.
            EXPECT_EQ(pdf.find("/Type0"), std::string::npos);
            const std::string path = pdfOutPath(id);
            const std::vector<std::string> rows = nonEmptyLines(runTool("pdffonts", "'" + path + "'").output);
            ASSERT_EQ(rows.size(), 4u) << "two simple fonts of one face";
            for (size_t i = 2; i < rows.size(); ++i) {
                const size_t n = cellsOf(rows[i]).size();
                ASSERT_GE(n, 8u) << rows[i];
                EXPECT_NE(rows[i].find(std::string(" ") + font.type + " "), std::string::npos) << rows[i];
                const std::vector<std::string> cells = cellsOf(rows[i]);
                EXPECT_EQ(cells[n - 5] + cells[n - 4] + cells[n - 3], "yesyesyes") << rows[i];
                EXPECT_EQ(cells[0].substr(6, 1), "+") << rows[i];
            }
            std::vector<std::string> text;
            for (const std::u16string& line : lines)
                text.push_back(utf8(icu::UnicodeString(line.data(), static_cast<int32_t>(line.size()))));
            EXPECT_EQ(nonEmptyLines(runTool("pdftotext", "'" + path + "' -").output), text);
            const auto words = wordWidths(runTool("pdftotext", "-bbox '" + path + "' -").output);
            ASSERT_EQ(words.size(), expected.size());
            for (size_t i = 0; i < words.size(); ++i) {
                EXPECT_EQ(words[i].first, expected[i].first);
                EXPECT_NEAR(words[i].second, expected[i].second, 0.02) << expected[i].first;
            }
        }
    }
}

// A composite font of CFF outlines finds its glyphs by CID, and it is a
// CIDFontType0 with its CFF program in FontFile3, also for a name-keyed
// font (whose CIDs are its glyph ids). In the cut of Noto Sans CJK JP the
// CIDs are not the glyph ids (glyph 1 is CID 34): each code shown is the
// CID of the character's glyph; CantaJapa, Cantarell taken for a Japanese
// font, shows its glyph ids. The embedded program has each glyph's
// outline under its code.
TEST(PdfEmbeddedFont, CffCompositeFontsShowCids)
{
    if (!haveTool("pdffonts") || !haveTool("pdftotext") || !haveTool("qpdf"))
        GTEST_SKIP() << "poppler-utils or qpdf are not installed";
    const struct {
        const char16_t* family;
        const char* file;
        const char* id;
        bool cidKeyed;
        std::u16string line;
    } fonts[] = {
        { u"Renumbered CID", "renumbered-cid.otf", "cff-cids", true, u"漢字の日本語文書" },
        { u"CantaJapa", "CantaJapa-Regular.otf", "cff-named-cids", false, u"Name-keyed" },
    };
    for (const auto& font : fonts) {
        const std::u16string& line = font.line;
        FtFace original(PdfFontCatalog::catalogFile(font.file).string(), 0);
        ASSERT_NE(original.face, nullptr);
        std::vector<FT_UInt> cids;
        for (char16_t c : line) {
            const FT_UInt g = FT_Get_Char_Index(original.face, c);
            ASSERT_NE(g, 0u);
            FT_UInt cid = g;
            if (font.cidKeyed) {
                ASSERT_EQ(FT_Get_CID_From_Glyph_Index(original.face, g, &cid), 0);
                EXPECT_NE(cid, g);
            }
            cids.push_back(cid);
        }
        KwFontService_NS::FS_FontInfo face;
        ASSERT_TRUE(face.createFont(font.family, 400, false, nullptr));
        for (Show show : { Show::Unicode, Show::Glyphs }) {
            const std::string id = std::string(font.id) + (show == Show::Unicode ? "-u" : "-gi");
            SCOPED_TRACE(id);
            PdfFontDoc d;
            PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
            ASSERT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
            ASSERT_EQ(d.setFont(font.family, 0, 400, 12), 0) << d.message();
            pl_TextTo(d.doc, 40, 800);
            if (show == Show::Unicode) {
                ASSERT_EQ(pl_ShowTextU(d.doc, line.c_str()), 0) << d.message();
            } else {
                ASSERT_EQ(showGlyphLine(d, line,
                              [&](char16_t c) {
                                  const uint16_t g = face.getGlyphID(c, false);
                                  return PL_GlyphTD { g, static_cast<int32_t>(std::lround(face.getGlyphWidth(g, -1000, false))) };
                              }),
                    0);
            }
            EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
            const std::string pdf = d.close();
            EXPECT_QPDF_ACCEPTS(pdf, id);
            const std::string path = pdfOutPath(id);
            const std::vector<std::string> rows = nonEmptyLines(runTool("pdffonts", "'" + path + "'").output);
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_NE(rows[2].find("CID Type 0C"), std::string::npos) << rows[2];
            EXPECT_EQ(nonEmptyLines(runTool("pdftotext", "'" + path + "' -").output),
                std::vector<std::string> { utf8(icu::UnicodeString(line.data(), static_cast<int32_t>(line.size()))) });
            // The codes shown: four hex digits each, between BT and ET.
            const size_t bt = pdf.find("BT");
            const std::string text = pdf.substr(bt, pdf.find("ET", bt) - bt);
            std::vector<FT_UInt> shown;
            for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
                for (size_t k = at + 1; k + 4 <= text.size() && text[k] != '>'; k += 4)
                    shown.push_back(static_cast<FT_UInt>(std::stoul(text.substr(k, 4), nullptr, 16)));
            }
            EXPECT_EQ(shown, cids);
            const int number = objectAfter(pdf, "/FontFile3");
            ASSERT_NE(number, 0);
            const ToolRun stream = runTool(
                "qpdf", "--show-object=" + std::to_string(number) + " --filtered-stream-data '" + path + "'");
            FtFace embedded(stream.output);
            ASSERT_NE(embedded.face, nullptr) << "FreeType cannot open the embedded program";
            for (size_t i = 0; i < line.size(); ++i) {
                const auto expected = outline(original.face, FT_Get_Char_Index(original.face, line[i]));
                ASSERT_FALSE(expected.empty());
                const auto kept = outline(embedded.face, cids[i]);
                ASSERT_EQ(kept.size(), expected.size()) << "CID " << cids[i];
                for (size_t k = 0; k < kept.size(); ++k)
                    EXPECT_TRUE(kept[k].x == expected[k].x && kept[k].y == expected[k].y) << "CID " << cids[i];
            }
        }
    }
}
