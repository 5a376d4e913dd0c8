// Numbering and copying what a page reaches, the imported-object map, the
// pair tables and the resource dictionary.

#include "PdfAssembler.h"
#include "SourceFile.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace RynPageImportNS {
namespace {

struct Placed {
    std::istringstream in;
    CRynPageImport import;
    explicit Placed(const std::string& bytes) : in(bytes), import(in, "")
    {
        EXPECT_EQ(import.init(), 0);
    }
    std::map<ObjNumPair, std::string> map() const { return import.objectMap; }
};

// Page 3 reaches 5 (a font, which names 9), 7 (an image stream) and 9 (a
// descriptor); 4 is its content, 6 its resource dictionary.
PdfAssembler reaching()
{
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 /MediaBox [0 0 50 50] >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources 6 0 R /Annots [] /Rotate 90 >>";
    pdf.objects[4] = "<< /Length 3 >>\nstream\n1 w\nendstream";
    pdf.objects[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 9 0 R >>";
    pdf.objects[6] = "<< /Font << /F1 5 0 R >> /XObject << /Im1 7 0 R >> >>";
    pdf.objects[7] = "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace "
                     "/DeviceGray /Length 8 0 R >>\nstream\nA\nendstream";
    pdf.objects[8] = "1";
    pdf.objects[9] = "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 >>";
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> >>";
    return pdf;
}

TEST(RenumberingTest, NumbersAndCopiesWhatThePageReaches)
{
    Placed placed(reaching().classic());
    CRynPageImport& import = placed.import;
    ASSERT_EQ(import.setPageNo(1), 0);
    ASSERT_EQ(import.setStartObjNo(100), 0);
    // 5, 7 and 9 in number order; the content stream 4 and the resource
    // dictionary 6 get no entry, nor the length object 8, whose value the
    // copy writes in place.
    const auto map = placed.map();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at({100, 0}), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 102 0 R >>\n");
    EXPECT_EQ(map.at({101, 0}).rfind("<< /Type /XObject", 0), 0u);
    EXPECT_NE(map.at({101, 0}).find("/Length 1 "), std::string::npos) << map.at({101, 0});
    EXPECT_NE(map.at({101, 0}).find("endstream"), std::string::npos);
    EXPECT_EQ(import.getOld2NewObjectVector(),
              (std::vector<Old2NewPair>{{{5, 0}, {100, 0}}, {{7, 0}, {101, 0}}, {{9, 0}, {102, 0}}}));
    // The resources are the dictionary object, renumbered.
    const std::string* text = nullptr;
    ASSERT_EQ(import.getPageRes(&text, 50), 0);
    EXPECT_EQ(*text, "<< /Font << /F1 100 0 R >> /XObject << /Im1 101 0 R >> >>\n");
    // Object streams may take dictionaries of generation 0, not streams.
    auto it = import.objectMap.begin();
    EXPECT_TRUE(import.check(it));
    import.next(it);
    EXPECT_FALSE(import.check(it));
    import.next(it);
    EXPECT_TRUE(import.check(it));
    // An object named by a /Length reference stays out of object streams.
    import.objectMap[{101, 0}] = "<< /Length 102 0 R >>";
    import.objectMap[{104, 0}] = "<< /Length 0 >>\nstream\n\nendstream";
    import.setPageNo(2);
    import.setPageNo(1);
    import.objectMap = {{{101, 0}, "<< /Length 102 0 R >>"}, {{102, 0}, "1"}, {{103, 1}, "2"}};
    it = import.objectMap.begin();
    EXPECT_TRUE(import.check(it));
    import.next(it);
    EXPECT_FALSE(import.check(it));
    import.next(it);
    EXPECT_FALSE(import.check(it)); // generation 1
}

TEST(RenumberingTest, KnownPairsKeepTheirNumbers)
{
    Placed placed(reaching().classic());
    CRynPageImport& import = placed.import;
    import.setOld2NewObjectVector({{{9, 0}, {40, 0}}});
    ASSERT_EQ(import.setPageNo(1), 0);
    ASSERT_EQ(import.setStartObjNo(100), 0);
    const auto map = placed.map();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count({40, 0}), 0u);
    EXPECT_NE(map.at({100, 0}).find("/FontDescriptor 40 0 R"), std::string::npos);
    // The second page shares the font: given back, it is not copied again.
    import.setOld2NewObjectVector(import.getOld2NewObjectVector());
    ASSERT_EQ(import.setPageNo(2), 0);
    EXPECT_TRUE(import.objectMap.empty());
    ASSERT_EQ(import.setStartObjNo(200), 0);
    EXPECT_TRUE(import.objectMap.empty());
    const std::string* text = nullptr;
    ASSERT_EQ(import.getPageRes(&text, 60), 0);
    EXPECT_EQ(*text, "<< /Font << /F1 100 0 R >> >>");
    const auto pairs = import.getOld2NewObjectVector();
    EXPECT_EQ(pairs.front(), (Old2NewPair{{5, 0}, {100, 0}}));
}

TEST(RenumberingTest, ResourcesOfPagesWithoutTheirOwn)
{
    PdfAssembler pdf = reaching();
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 /Resources << /Font << /F1 5 0 R >> >> >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>";
    pdf.objects[10] = "<< /Type /Page /Parent 2 0 R /Resources << >> >>";
    Placed placed(pdf.classic());
    CRynPageImport& import = placed.import;
    ASSERT_EQ(import.setPageNo(1), 0);
    ASSERT_EQ(import.setStartObjNo(30), 0);
    const std::string* text = nullptr;
    ASSERT_EQ(import.getPageRes(&text, 29), 0);
    EXPECT_EQ(*text, "<< /Font << /F1 30 0 R >> >>");
    ASSERT_EQ(import.setPageNo(2), 0);
    ASSERT_EQ(import.setStartObjNo(40), 0);
    ASSERT_EQ(import.getPageRes(&text, 39), 0);
    EXPECT_EQ(*text, "<< >>");
}

} // namespace
} // namespace RynPageImportNS
