// The import for a 7-bit output: copied streams with high bytes are
// ASCII85-encoded in front of their filters, and decode to what the plain
// import's copies decode to.

#include "CodecBlock.h"
#include "PagePlacer.h"
#include "PdfAssembler.h"
#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace RynPageImportNS {
namespace {

// Compresses through the codec's memory blocks. The result is copied into the string by its
// length, since compressed data may hold zero bytes, and before the blocks that own the buffers go
// out of scope.
std::string flate(const std::string& data)
{
    OwnedBlock in;
    OwnedBlock out;
    FtMemWriteData(in.block, data.data(), static_cast<int32_t>(data.size()));
    FtEncodeFlate(in.block, out.block);
    return std::string(reinterpret_cast<const char*>(out.block.buffer), static_cast<size_t>(out.block.length));
}

// A page drawing five 8 by 8 grey images: raw, Flate with parameters,
// hexadecimal, already ASCII85 first, and Flate with an indirect length;
// every data but the hexadecimal has bytes of 128 or more.
PdfAssembler imageDocument()
{
    std::string raw;
    // The values run from 0 to 252 in steps of 4; from the 33rd byte on they are 128 or more.
    for (int i = 0; i < 64; ++i)
        raw.push_back(static_cast<char>(i * 4));
    const std::string image = "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8";
    std::string hex;
    for (const unsigned char c : raw) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    PdfAssembler pdf;
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    pdf.objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 20] /Contents 4 0 R /Resources << /XObject "
                     "<< /A 30 0 R /B 31 0 R /C 32 0 R /D 33 0 R /E 34 0 R >> >> >>";
    pdf.objects[4] = streamText("", "q 10 0 0 10 5 5 cm /A Do Q q 10 0 0 10 25 5 cm /B Do Q q 10 0 0 10 45 5 cm "
                                    "/C Do Q q 10 0 0 10 65 5 cm /D Do Q q 10 0 0 10 85 5 cm /E Do Q");
    pdf.objects[30] = streamText(image, raw);
    // Predictor 1 means no prediction, so the data decodes as it would without parameters. The
    // entry is there because a filter put in front must move the parameters to second place.
    pdf.objects[31] = streamText(image + " /Filter /FlateDecode /DecodeParms << /Predictor 1 >>", flate(raw));
    pdf.objects[32] = streamText(image + " /Filter /ASCIIHexDecode", hex + ">");
    // ASCII85 of a Flate stream, written by the codec.
    {
        OwnedBlock in;
        OwnedBlock out;
        // The data is compressed first and then encoded, so /ASCII85Decode comes first in the
        // filter array, which lists the filters in the order of decoding.
        const std::string deflated = flate(raw);
        FtMemWriteData(in.block, deflated.data(), static_cast<int32_t>(deflated.size()));
        FilterPropTD prop;
        prop.filterType = 4;
        FtEncodeStreamCS(in.block, out.block, prop, 2);
        pdf.objects[33] = streamText(image + " /Filter [/ASCII85Decode /FlateDecode]",
                                     std::string(reinterpret_cast<const char*>(out.block.buffer),
                                                 static_cast<size_t>(out.block.length)));
    }
    const std::string deflated = flate(raw);
    // Written out by hand because the length is a reference; object 35 must hold the size of
    // exactly this data.
    pdf.objects[34] = "<< " + image + " /Filter /FlateDecode /Length 35 0 R >>\nstream\n" + deflated + "\nendstream";
    pdf.objects[35] = std::to_string(deflated.size());
    return pdf;
}

// Places page 1 through the given import class. Both variants go through the same steps with the
// same page and matrix, so that their objects can be compared number by number. A failed placement
// is left in the result's failure text, which the caller checks.
template <class Import>
PlacedFile placedWith(const std::string& bytes)
{
    std::istringstream in(bytes);
    Import import(in, "");
    EXPECT_EQ(import.init(), 0);
    return placePages(import, {{1, kIdentity}});
}

TEST(EncodeVariantTest, StreamsBecomeSevenBitAndDecodeAsBefore)
{
    const std::string bytes = imageDocument().classic();
    const PlacedFile plain = placedWith<CRynPageImport>(bytes);
    const PlacedFile encoded = placedWith<CRynPageImport_Encode>(bytes);
    ASSERT_TRUE(plain.failure.empty() && encoded.failure.empty());
    int streams = 0;
    for (const auto& [num, text] : encoded.objects) {
        // Only streams that both outputs have under the same number are of interest.
        if (text.find("stream") == std::string::npos || !plain.objects.count(num))
            continue;
        ++streams;
        // A stream numbered below 4 is counted, but its bytes are not checked.
        if (num < 4)
            continue;
        // Without the cast a signed char would turn high bytes negative, and they would pass the
        // comparison.
        for (const char c : text)
            ASSERT_LT(static_cast<unsigned char>(c), 128u) << "object " << num << ":\n" << text;
    }
    // Guards against a loop that skipped everything and so proved nothing; the page draws five
    // images.
    EXPECT_GE(streams, 5);
    std::string all;
    for (const auto& [num, text] : encoded.objects)
        all += text + "\n";
    // The raw image had no filter, so ASCII85 becomes its only one. The image with parameters gets
    // an array, and null fills the place of the new first filter so that /Predictor stays with
    // /FlateDecode. The hexadecimal image is 7-bit already and keeps its filter.
    EXPECT_NE(all.find("/Filter /ASCII85Decode >>"), std::string::npos);
    EXPECT_NE(all.find("/Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 1 >>]"),
              std::string::npos);
    EXPECT_NE(all.find("/Filter /ASCIIHexDecode"), std::string::npos);

    // The skip comes after the checks on the text, so those run without qpdf too.
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed for the decoding";
    const ScratchDir dir;
    const std::string a = dir / "plain.pdf";
    const std::string b = dir / "encoded.pdf";
    writeText(a, plain.pdf);
    writeText(b, encoded.pdf);
    const ToolRun check = runTool("qpdf", "--check " + shellQuoted(b));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    for (const auto& [num, text] : encoded.objects) {
        if (text.find("endstream") == std::string::npos)
            continue;
        // qpdf applies the filters here, so equal output for a number means equal decoded data,
        // whatever the filters in the two files are.
        const std::string show = "--show-object=" + std::to_string(num) + " --filtered-stream-data ";
        const ToolRun before = runTool("qpdf", show + shellQuoted(a));
        const ToolRun after = runTool("qpdf", show + shellQuoted(b));
        EXPECT_EQ(before.exitCode, 0) << num;
        EXPECT_EQ(after.exitCode, 0) << num << after.output;
        // Compared inside EXPECT_TRUE, so that a failure does not print binary data.
        EXPECT_TRUE(before.output == after.output) << "object " << num;
    }
    if (haveTool("pdftoppm")) {
        runTool("pdftoppm", "-r 72 -singlefile " + shellQuoted(a) + " " + shellQuoted(dir / "a"));
        runTool("pdftoppm", "-r 72 -singlefile " + shellQuoted(b) + " " + shellQuoted(dir / "b"));
        // Two empty results would compare equal, so the first picture must have content before the
        // comparison means anything.
        EXPECT_FALSE(readAllBytes(dir / "a.ppm").empty());
        EXPECT_TRUE(readAllBytes(dir / "a.ppm") == readAllBytes(dir / "b.ppm"));
    }
}

// With an encryption key set, the encoding variant must give exactly the objects of the plain one,
// so no ASCII85 filter may appear in its copies.
TEST(EncodeVariantTest, EncryptedOutputKeepsItsStreams)
{
    const std::string bytes = imageDocument().classic();
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::map<ObjNumPair, std::string> maps[2];
    for (int variant = 0; variant < 2; ++variant) {
        std::istringstream in(bytes);
        // Both variants are driven through a pointer to the base class, so any difference between
        // them can come only from what the derived class overrides.
        std::unique_ptr<CRynPageImport> import = variant == 0 ? std::make_unique<CRynPageImport>(in, "")
                                                              : std::make_unique<CRynPageImport_Encode>(in, "");
        ASSERT_EQ(import->init(), 0);
        // The key is set before the page is selected and numbered, so it is in place when the
        // objects are copied.
        ASSERT_EQ(import->setEncryptKey(key, 16, 3), 0);
        ASSERT_EQ(import->setPageNo(1), 0);
        import->setStartObjNo(10);
        maps[variant] = import->objectMap;
    }
    // Two empty maps would be equal as well, so the first one must hold something.
    EXPECT_FALSE(maps[0].empty());
    EXPECT_TRUE(maps[0] == maps[1]);
}

} // namespace
} // namespace RynPageImportNS
