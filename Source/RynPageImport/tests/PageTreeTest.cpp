// Page records: boxes and rotation of each leaf page, inherited from the
// page's own ancestors, and the geometry queries over them.

#include "PdfAssembler.h"
#include "PdfOracle.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace RynPageImportNS {
namespace {

using Box = std::array<float, 4>;

struct Tree {
    std::istringstream in;
    CRynPageImport import;
    int code;
    explicit Tree(const std::string& bytes) : in(bytes), import(in, ""), code(import.init()) {}
    Box box(int page, EBox which)
    {
        Box b{-1, -1, -1, -1};
        import.getPageBox(page, which, b[0], b[1], b[2], b[3]);
        return b;
    }
};

// Root 2 with /MediaBox and /Rotate 90; kids: node 4 (its own media box,
// one page 5) and page 3, then page 6 with its own boxes.
PdfAssembler nestedTree()
{
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [4 0 R 3 0 R 6 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 "
                     "/CropBox [10 10 600 780] >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R >>";
    pdf.objects[4] = "<< /Type /Pages /Kids [5 0 R] /Count 1 /MediaBox [0 0 100 100] /Rotate 180 >>";
    pdf.objects[5] = "<< /Type /Page /Parent 4 0 R /TrimBox 7 0 R >>";
    pdf.objects[6] = "<< /Type /Page /Parent 2 0 R /MediaBox [612 792 0 0] /CropBox [0 0 .5 1] /Rotate 45 "
                     "/BleedBox [1 2 3 4 5] /ArtBox [1 2] /Group << /Type /Group /MediaBox [0 0 1 1] >> >>";
    pdf.objects[7] = "[5 5 95 95]";
    return pdf;
}

TEST(PageTreeTest, RecordsInheritFromTheirOwnAncestors)
{
    Tree tree(nestedTree().classic());
    ASSERT_EQ(tree.code, 0);
    ASSERT_EQ(tree.import.getPageCount(), 3);
    const struct {
        int page;
        EBox box;
        Box want;
    } cases[] = {
        // Page 5 under node 4: its media box and rotation, the root's crop
        // box, a trim box by reference.
        {1, BOX_MEDIA, {0, 0, 100, 100}},
        {1, BOX_CROP, {10, 10, 600, 780}},
        {1, BOX_TRIM, {5, 5, 95, 95}},
        {1, BOX_BLEED, {10, 10, 600, 780}},
        // Page 3 after node 4's subtree takes the root's values, not 4's.
        {2, BOX_MEDIA, {0, 0, 612, 792}},
        {2, BOX_ART, {10, 10, 600, 780}},
        // Page 6: corners as written, five numbers take the first four,
        // two numbers are no box, a nested dictionary's key is not its own.
        {3, BOX_MEDIA, {612, 792, 0, 0}},
        {3, BOX_CROP, {0, 0, 0.5f, 1}},
        {3, BOX_BLEED, {1, 2, 3, 4}},
        {3, BOX_ART, {0, 0, 0.5f, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.box(c.page, c.box), c.want) << "page " << c.page << " box " << c.box;
    int rotate = -1;
    EXPECT_EQ(tree.import.getPageRotate(1, rotate), 0);
    EXPECT_EQ(rotate, 180);
    EXPECT_EQ(tree.import.getPageRotate(2, rotate), 0);
    EXPECT_EQ(rotate, 90);
    EXPECT_EQ(tree.import.getPageRotate(3, rotate), 0);
    EXPECT_EQ(rotate, 0); // 45 is no rotation
    EXPECT_EQ(tree.import.getPageRotate(4, rotate), 8000);
    EXPECT_EQ(tree.box(1, BOX_CROP_CLIPPED), (Box{0, 0, 0, 0}));
    float x = 0;
    EXPECT_EQ(tree.import.getPageBox(1, BOX_CROP_CLIPPED, x, x, x, x), 1006);
    EXPECT_EQ(tree.import.getPageBox(0, BOX_MEDIA, x, x, x, x), 8000);
}

TEST(PageTreeTest, NodeReadsItsParentAndResources)
{
    PdfAssembler pdf = PdfAssembler::minimal();
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 8 0 R /F2 9 0 R >> "
                     "/ProcSet [/PDF] /X (7 0 R) >> /Contents 4 0 R >>";
    Tree tree(pdf.classic());
    ASSERT_EQ(tree.code, 0);
    CSourFile& reader = *tree.import.getSourceFile();
    EXPECT_EQ(reader.parentOf.at({3, 0}).objNum, 2);
    CPages page(3, 0, 0);
    page.kindFlags |= OBJ_INDIRECT;
    page.loadObject(reader);
    EXPECT_EQ(page.type, "/Page");
    EXPECT_EQ(page.inlineResourceRefs, (std::vector<std::pair<int32_t, int32_t>>{{8, 0}, {9, 0}}));
    EXPECT_EQ(page.parentRef.objNum, 2);
}

TEST(PageTreeTest, DeepAndWideTrees)
{
    // A chain of nodes deeper than the cap is refused; one just within it
    // opens.
    for (const int depth : {250, 300}) {
        PdfAssembler pdf;
        pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        for (int i = 0; i < depth; ++i)
            pdf.objects[2 + i] = "<< /Type /Pages /Kids [" + std::to_string(3 + i) + " 0 R] /Count 1 >>";
        pdf.objects[2 + depth] = "<< /Type /Page /MediaBox [0 0 1 1] >>";
        Tree tree(pdf.classic());
        EXPECT_EQ(tree.code, depth == 250 ? 0 : 1000) << depth;
    }
    // Many leaves under one node, one page object named again and again:
    // a page listed twice is refused.
    PdfAssembler wide;
    wide.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    std::string kids;
    for (int i = 0; i < 20000; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    wide.objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count 20000 >>";
    for (int i = 0; i < 20000; ++i)
        wide.objects[3 + i] = "<< /Type /Page /Parent 2 0 R >>";
    Tree many(wide.classic());
    ASSERT_EQ(many.code, 0);
    EXPECT_EQ(many.import.getPageCount(), 20000);
    wide.objects[2] = "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>";
    Tree twice(wide.classic());
    EXPECT_EQ(twice.code, 1000);
}

TEST(PageTreeTest, SizesAndTheSelectedPage)
{
    Tree tree(nestedTree().classic());
    ASSERT_EQ(tree.code, 0);
    CRynPageImport& import = tree.import;
    float w = 0, h = 0;
    // Page 3 after rotation 90: the root's crop box clipped to the media
    // box, width and height exchanged.
    EXPECT_EQ(import.getPageSize(2, w, h, BOX_CROP_CLIPPED), 0);
    EXPECT_FLOAT_EQ(w, 770);
    EXPECT_FLOAT_EQ(h, 590);
    // A named box is measured itself.
    EXPECT_EQ(import.getPageSize(2, w, h, BOX_MEDIA), 0);
    EXPECT_FLOAT_EQ(w, 792);
    EXPECT_FLOAT_EQ(h, 612);
    // Page 6: corners swapped give negative sizes; rotation 180 on page 5
    // keeps width and height.
    EXPECT_EQ(import.getPageSize(3, w, h, BOX_MEDIA), 0);
    EXPECT_FLOAT_EQ(w, -612);
    EXPECT_FLOAT_EQ(h, -792);
    EXPECT_EQ(import.getPageSize(1, w, h, BOX_MEDIA), 0);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_EQ(import.getPageSize(9, w, h, BOX_MEDIA), 8000);
    EXPECT_EQ(w, 0);

    ASSERT_EQ(import.setPageNo(1), 0);
    EXPECT_EQ(import.getSourceFile()->currentPageRotate, 180);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(import.getPageBox(BOX_CROP_CLIPPED, x1, y1, x2, y2), 0);
    EXPECT_EQ((Box{x1, y1, x2, y2}), (Box{10, 10, 100, 100}));
    EXPECT_EQ(import.getPageBox(BOX_TRIM, x1, y1, x2, y2), 0);
    EXPECT_EQ((Box{x1, y1, x2, y2}), (Box{5, 5, 95, 95}));
    // A value outside the selectors leaves the outputs alone.
    EXPECT_EQ(import.getPageBox(static_cast<EBox>(6), x1, y1, x2, y2), 0);
    EXPECT_EQ((Box{x1, y1, x2, y2}), (Box{5, 5, 95, 95}));
    float x = 0, y = 0;
    EXPECT_EQ(import.getPageSizeEx(x, y, w, h), 0);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(w, 90);
    EXPECT_EQ(import.setBoxOption(BOX_MEDIA), 0);
    EXPECT_EQ(import.getPageSize(w, h), 0);
    EXPECT_FLOAT_EQ(w, 100);
    int rotate = 0;
    EXPECT_EQ(import.getPageRotate(rotate), 0);
    EXPECT_EQ(rotate, 180);

    // Boxes of no size.
    PdfAssembler flat = PdfAssembler::minimal();
    flat.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /CropBox [5 5 5 5] >>";
    Tree zero(flat.classic());
    ASSERT_EQ(zero.code, 0);
    EXPECT_EQ(zero.import.getPageSize(1, w, h, BOX_CROP_CLIPPED), 8000);
    ASSERT_EQ(zero.import.setPageNo(1), 0);
    EXPECT_EQ(zero.import.getPageSizeEx(x, y, w, h), 8000);
}

TEST(PageTreeTest, BoxesAndRotationEqualPikepdfs)
{
    const std::string python = pythonWithPikepdf();
    if (python.empty())
        GTEST_SKIP() << "python3-pikepdf is not installed";
    const ScratchDir dir;
    std::vector<std::string> files{dir / "tree.pdf"};
    writeText(files[0], nestedTree().classic());
    if (haveTool("qpdf")) {
        const std::string streams = dir / "tree-objstm.pdf";
        if (runTool("qpdf", "--object-streams=generate " + shellQuoted(files[0]) + " " + shellQuoted(streams)).exitCode
            == 0)
            files.push_back(streams);
    }
    // The boxes and rotation as pikepdf reads the objects, with the rules
    // of the format: /MediaBox, /CropBox and /Rotate inherit through
    // /Parent, the crop box defaults to the media box, the other boxes to
    // the crop box, and a box has at least four numbers.
    const std::string script
        = "import pikepdf,sys\n"
          "def up(node, key):\n"
          "    while node is not None:\n"
          "        if key in node: return node[key]\n"
          "        node = node.get('/Parent')\n"
          "def box(v):\n"
          "    return [float(x) for x in v][:4] if isinstance(v, pikepdf.Array) and len(v) >= 4 else None\n"
          "pdf = pikepdf.open(sys.argv[1])\n"
          "for page in pdf.pages:\n"
          "    o = page.obj\n"
          "    media = box(up(o, '/MediaBox')) or [0, 0, 0, 0]\n"
          "    crop = box(up(o, '/CropBox')) or media\n"
          "    rest = [box(o.get(k)) or crop for k in ('/BleedBox', '/TrimBox', '/ArtBox')]\n"
          "    r = up(o, '/Rotate')\n"
          "    r = int(r) if r is not None and int(r) % 90 == 0 else 0\n"
          "    print(' '.join('%g' % v for b in [media, crop] + rest for v in b), r)\n";
    for (const std::string& path : files) {
        const ToolRun run = runTool(python, "-c " + shellQuoted(script) + " " + shellQuoted(path));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(path, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << path;
        std::string ours;
        for (int page = 1; page <= import.getPageCount(); ++page) {
            for (int box = BOX_MEDIA; box <= BOX_ART; ++box) {
                Box b{};
                import.getPageBox(page, static_cast<EBox>(box), b[0], b[1], b[2], b[3]);
                for (const float v : b) {
                    char number[32];
                    std::snprintf(number, sizeof number, "%g ", v);
                    ours += number;
                }
            }
            int rotate = 0;
            import.getPageRotate(page, rotate);
            ours += std::to_string(rotate) + "\n";
        }
        EXPECT_EQ(ours, run.output) << path;
    }
}

} // namespace
} // namespace RynPageImportNS
