// CFF subsets in whole documents: a line of Japanese in Noto Sans CJK JP (a
// CID-keyed face of a collection) and a line of Latin in Cantarell
// (name-keyed), written once as a subset and once with the whole font. Both
// pass qpdf and pdffonts, pdftoppm paints them alike, and the subset, which
// keeps only the subroutines its glyphs call, is small.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"

#include <PpmImage.h>
#include <ScratchDir.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One line at 24 points; threshold 0 embeds the whole font.
std::string cffSubsetDocument(const char16_t* family, const std::u16string& line, bool whole)
{
    PdfFontDoc d;
    d->options.compress.flag = true;
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
    if (whole) {
        embed.thresholdFlag = 1;
        embed.threshold = 0;
    }
    EXPECT_EQ(pl_PutEmbOpt(d.doc, &embed), 0);
    EXPECT_EQ(d.setFont(family, 0, 400, 24), 0) << d.message();
    pl_TextTo(d.doc, 30, 780);
    EXPECT_EQ(pl_ShowTextU(d.doc, line.c_str()), 0) << d.message();
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    return d.close();
}

// The "emb" and "sub" cells of the only font pdffonts lists.
std::string cffSubsetEmbedCells(const std::string& path)
{
    std::istringstream rows(runTool("pdffonts", "'" + path + "'").output);
    std::vector<std::string> lines;
    for (std::string row; std::getline(rows, row);)
        lines.push_back(row);
    if (lines.size() != 3)
        return "rows: " + std::to_string(lines.size());
    // name, type words, encoding, emb, sub, uni, object, generation.
    std::istringstream cells(lines[2]);
    std::vector<std::string> c;
    for (std::string w; cells >> w;)
        c.push_back(w);
    return c.size() >= 7 ? c[c.size() - 5] + " " + c[c.size() - 4] : lines[2];
}

PpmImage cffSubsetPaint(const std::string& path, const ScratchDir& dir, const std::string& name)
{
    PpmImage image;
    runTool("pdftoppm", "-r 110 -gray -f 1 -l 1 -singlefile '" + path + "' '" + (dir / name) + "'");
    image.read(dir / (name + ".pgm"));
    return image;
}

} // namespace

TEST(PdfCffSubset, SubsetsPaintAsTheWholeFontAndStaySmall)
{
    if (!haveTool("qpdf") || !haveTool("pdffonts") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or poppler-utils are not installed";
    const struct {
        const char16_t* family;
        const char* file;
        const char* id;
        std::u16string line;
        size_t largest; // bytes of the subset document
    } cases[] = {
        { u"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", "cff-subset-cjk",
            u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。", 50 * 1024 },
        { u"Cantarell", "Cantarell-Regular.otf", "cff-subset-latin",
            u"Quick brown foxes jump over the lazy dog: office, flight, 0123456789.", 30 * 1024 },
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (!std::filesystem::exists(PdfFontCatalog::catalogFile(c.file))) {
            std::printf("skipped %s: %s is not installed\n", c.id, c.file);
            continue;
        }
        const std::string subset = cffSubsetDocument(c.family, c.line, false);
        const std::string whole = cffSubsetDocument(c.family, c.line, true);
        const std::string subsetId = std::string(c.id) + "-subset", wholeId = std::string(c.id) + "-whole";
        EXPECT_QPDF_ACCEPTS(subset, subsetId);
        EXPECT_QPDF_ACCEPTS(whole, wholeId);
        EXPECT_EQ(cffSubsetEmbedCells(pdfOutPath(subsetId)), "yes yes");
        EXPECT_EQ(cffSubsetEmbedCells(pdfOutPath(wholeId)), "yes no");
        std::printf("%s: subset %zu bytes, whole font %zu bytes\n", c.id, subset.size(), whole.size());
        EXPECT_LT(subset.size(), c.largest);

        const PpmImage a = cffSubsetPaint(pdfOutPath(subsetId), dir, "subset");
        const PpmImage b = cffSubsetPaint(pdfOutPath(wholeId), dir, "whole");
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        size_t differ = 0, inked = 0;
        for (size_t i = 0; i < a.samples.size(); ++i) {
            differ += a.samples[i] != b.samples[i];
            inked += b.samples[i] < 128;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(inked, 1000u); // the line is drawn
    }
}
