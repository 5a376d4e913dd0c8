// Pages placed the way the writer places them: a test-only assembler puts
// each page's content into a form XObject with getPageRes as its resources
// and writes every entry of the imported-object map under its number, the
// pair table handed back from page to page. The file must pass qpdf
// --check and show each source page's pixels.

#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace RynPageImportNS {
namespace {

std::string number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The assembled file, or "" when a page is refused.
std::string placeAll(CRynPageImport& import, std::string& failure)
{
    std::map<int, std::string> objects;
    int next = 3;
    std::string kids;
    std::vector<Old2NewPair> pairs;
    for (int page = 1; page <= import.getPageCount(); ++page) {
        import.setOld2NewObjectVector(pairs);
        if (import.setPageNo(page) != 0) {
            failure = "setPageNo " + std::to_string(page);
            return "";
        }
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int rotate = 0;
        if (import.getPageBox(BOX_CROP_CLIPPED, x1, y1, x2, y2) != 0 || import.getPageRotate(rotate) != 0) {
            failure = "box or rotation of page " + std::to_string(page);
            return "";
        }
        const int form = next++;
        const int pageObject = next++;
        const int content = next++;
        import.setStartObjNo(next);
        next += static_cast<int>(import.objectMap.size());
        const std::string* resources = nullptr;
        const std::string* data = nullptr;
        if (import.getPageRes(&resources, form) != 0 || import.getPageContents(&data) != 0) {
            failure = "resources or content of page " + std::to_string(page);
            return "";
        }
        const std::string bbox = "[" + number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2) + "]";
        objects[form] = "<< /Type /XObject /Subtype /Form /BBox " + bbox + " /Resources " + *resources
            + " /Length " + std::to_string(data->size()) + " >>\nstream\n" + *data + "\nendstream";
        const std::string draw = "q /Fm0 Do Q";
        objects[content] = "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream";
        objects[pageObject] = "<< /Type /Page /Parent 2 0 R /MediaBox " + bbox + " /Rotate " + std::to_string(rotate)
            + " /Resources << /XObject << /Fm0 " + std::to_string(form) + " 0 R >> >> /Contents "
            + std::to_string(content) + " 0 R >>";
        for (auto it = import.objectMap.begin(); it != import.objectMap.end(); import.next(it))
            if (!it->second.empty())
                objects[it->first.first] = it->second;
        kids += std::to_string(pageObject) + " 0 R ";
        pairs = import.getOld2NewObjectVector();
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(import.getPageCount()) + " >>";
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::map<int, size_t> offsets;
    for (const auto& [num, text] : objects) {
        offsets[num] = out.size();
        out += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n";
    for (int n = 1; n < next; ++n) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu %05d %c \n", offsets.count(n) ? offsets[n] : 0,
                      offsets.count(n) ? 0 : 65535, offsets.count(n) ? 'n' : 'f');
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(next) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref)
        + "\n%%EOF\n";
    return out;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PlacementRoundTripTest, PlacedPagesShowTheSourcePixels)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const ScratchDir dir;
    std::string note;
    const std::vector<OracleFile> files = oracleFiles(dir, note);
    int pages = 0;
    for (const OracleFile& f : files) {
        if (f.encrypted || !f.clean)
            continue;
        std::ifstream in(f.path, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0) << f.name;
        std::string failure;
        const std::string placed = placeAll(import, failure);
        ASSERT_FALSE(placed.empty()) << f.name << ": " << failure;
        const std::string out = dir / "placed.pdf";
        writeText(out, placed);
        const ToolRun check = runTool("qpdf", "--check " + shellQuote(out));
        EXPECT_EQ(check.exitCode, 0) << f.name << "\n" << check.output;
        for (int page = 1; page <= import.getPageCount(); ++page) {
            const std::string n = std::to_string(page);
            const std::string a = dir / "source";
            const std::string b = dir / "placed";
            runTool("pdftoppm", "-r 36 -hide-annotations -f " + n + " -l " + n + " -singlefile " + shellQuote(f.path)
                                    + " " + shellQuote(a));
            runTool("pdftoppm", "-r 36 -hide-annotations -f " + n + " -l " + n + " -singlefile " + shellQuote(out) + " "
                                    + shellQuote(b));
            const std::string sourcePixels = readAll(a + ".ppm");
            EXPECT_FALSE(sourcePixels.empty()) << f.name;
            EXPECT_TRUE(sourcePixels == readAll(b + ".ppm")) << f.name << " page " << page;
            ++pages;
        }
    }
    EXPECT_GT(pages, 10);
    std::printf("%d pages placed and compared\n", pages);
}

} // namespace
} // namespace RynPageImportNS
