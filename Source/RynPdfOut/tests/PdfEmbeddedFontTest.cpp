// Embedded fonts end to end: documents whose fonts are all embedded as
// subsets, read back by pdffonts, pdftotext and FreeType.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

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
};

// Shows each line in its own text object, 20 points apart.
std::string writeDocument(const ScriptFont& font, Show show, Output output)
{
    PdfFontDoc d;
    if (output.objectStreams) {
        EXPECT_EQ(pl_SetPdfVersion(d.doc, PL_PDF15), 0);
        d->options.objectStreams = true;
    }
    d->options.compress.flag = output.compress;
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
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
        std::vector<PL_GlyphTD> glyphs;
        std::vector<PL_StrPairTD> pairs;
        for (size_t i = 0; i < line.size(); ++i) {
            const FT_UInt g = FT_Get_Char_Index(ft.face, line[i]);
            FT_Load_Glyph(ft.face, g, FT_LOAD_NO_SCALE);
            glyphs.push_back({ static_cast<uint16_t>(g),
                static_cast<int32_t>(ft.face->glyph->advance.x * 1000 / ft.face->units_per_EM) });
            pairs.push_back({ static_cast<int32_t>(i), static_cast<int32_t>(i) });
        }
        EXPECT_EQ(pl_ShowTextGI(d.doc, line.c_str(),
                      PL_GStrTD { static_cast<int32_t>(glyphs.size()), glyphs.data() },
                      PL_StrMapTD { static_cast<int32_t>(pairs.size()), pairs.data() }),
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
                const std::string path = "pdf-out/" + id + ".pdf";
                const ToolRun fonts = runTool("pdffonts", "'" + path + "'");
                const std::vector<std::string> rows = nonEmptyLines(fonts.output);
                ASSERT_GT(rows.size(), 2u) << fonts.output;
                for (size_t i = 2; i < rows.size(); ++i) {
                    std::istringstream row(rows[i]);
                    std::vector<std::string> cells;
                    for (std::string cell; row >> cell;)
                        cells.push_back(cell);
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

} // namespace
