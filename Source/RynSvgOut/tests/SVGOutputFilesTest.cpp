// Page file names, the one-page rename, saving with and without gzip, the
// gzip blocks that reach the target, and saves that fail.

#include "SVGOutputFiles.h"
#include "SVGZipStream.h"

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SVGPageUri.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include "ScratchDir.h"
#include "SvgTestRun.h"
#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwDocument;
using KwCommonNS::KwElement;
using KwCommonNS::KwName;
using KwCommonNS::KwPtr;

// A document of count text elements; with noisy, their texts are random
// so that they compress badly.
KwPtr<KwDocument> outputTestDocument(int count, bool noisy)
{
    KwPtr<KwDocument> doc(new KwDocument());
    KwPtr<KwElement> root = doc->createElement(KwName(u"svg"));
    doc->appendChild(root.get());
    // The fixed seed gives the same letters on every call, so two documents built with equal
    // arguments hold equal text.
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        KwPtr<KwElement> e = doc->createElement(KwName(u"text"));
        std::string text = "line " + std::to_string(i);
        // Forty random letters per element carry about 4.7 bits each. For 2000 elements that is
        // 80,000 letters, or roughly 47,000 bytes even after compression, which the block and
        // failure tests rely on.
        if (noisy)
            for (int k = 0; k < 40; ++k)
                text += static_cast<char>('a' + random() % 26);
        e->appendChild(doc->createTextNode(UnicodeString::fromUTF8(text)).get());
        root->appendChild(e.get());
    }
    return doc;
}

std::string gunzipped(const std::string& file)
{
    // gunzip prints what it could unpack before it hits an error, so a cut file gives a shorter
    // text rather than none; its complaint is dropped. The path stands in single quotes, so it
    // must not contain one.
    return commandOutput("gunzip -c '" + file + "' 2>/dev/null");
}

// A target that records the size of every write and, when given a limit,
// stops taking bytes beyond it.
class BlockTarget : public std::streambuf {
public:
    explicit BlockTarget(size_t limit = SIZE_MAX) : limit_(limit) {}
    std::vector<size_t> writes;
    std::string bytes;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // A write that would pass the limit is refused whole and not recorded. With a limit of
        // 20000 and 19990 bytes held, 20 more bytes return 0, and the short count makes the
        // ostream go bad.
        if (bytes.size() + static_cast<size_t>(n) > limit_)
            return 0;
        writes.push_back(static_cast<size_t>(n));
        bytes.append(s, static_cast<size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        // An eof argument carries no character to store, so success is reported without recording
        // a write.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        // No put area is ever set, so single characters arrive here. Sending them through xsputn
        // applies the same limit and records them as writes of size 1.
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    size_t limit_;
};

} // namespace

TEST(SVGPageUri, PageFileNamesAndUris)
{
    struct Row {
        const char16_t* uri;
        const char16_t* format;
        int32_t page;
        const char* file;
    };
    // The number goes before the last extension only (doc.tar.svg gives doc.tar1.svg), at the end
    // when there is none, and stands alone when the name is empty. The format picks the numerals:
    // 001 pads 7 to 007, a turns 3 into c, i turns 4 into iv, and the minus of -1 is kept as a
    // prefix. An empty format counts like 1.
    const Row rows[] = {
        {u"out/doc.svg", u"1", 3, "doc3.svg"},
        {u"out/doc", u"1", 2, "doc2"},
        {u"out/doc.svgz", u"", 12, "doc12.svgz"},
        {u"out/doc.svg", u"001", 7, "doc007.svg"},
        {u"out/doc.svg", u"a", 3, "docc.svg"},
        {u"out/doc.svg", u"i", 4, "dociv.svg"},
        {u"out/doc.svg", u"-1", 5, "doc-5.svg"},
        {u"out/doc.tar.svg", u"1", 1, "doc.tar1.svg"},
        {u"out/", u"1", 4, "4"},
    };
    for (const Row& r : rows) {
        SVGPageUri p;
        p.setInitialUrl(r.uri);
        p.setFormat(r.format);
        EXPECT_EQ(utf8(p.getPageFile(r.page)), r.file) << utf8(r.uri) << " " << utf8(r.format);
    }

    SVGPageUri p;
    EXPECT_EQ(utf8(p.getFormat()), "1");
    // The space must come back from the local path as a plain space, not in an escaped form. A
    // relative URL below stays relative.
    p.setInitialUrl(u"/tmp/out dir/doc.svg");
    EXPECT_EQ(utf8(p.getPageUri(3).getLocalPath()), "/tmp/out dir/doc3.svg");
    p.setInitialUrl(u"out/doc.svg");
    EXPECT_EQ(utf8(pageFilePath(p, 3)), "out/doc3.svg");
}

TEST(SVGOutputFiles, OutputModesFromTheOptions)
{
    // A new config streams, and streaming wins over the multiple-page option, as the last step
    // shows. That option matters only once streaming is off.
    SVGConfig c;
    EXPECT_EQ(outputModeOf(c), SVGOutputMode::Stream);
    c.setStreamOut(false);
    EXPECT_EQ(outputModeOf(c), SVGOutputMode::PerPage);
    c.setMultiplePage(true);
    EXPECT_EQ(outputModeOf(c), SVGOutputMode::SingleFile);
    c.setStreamOut(true);
    EXPECT_EQ(outputModeOf(c), SVGOutputMode::Stream);
}

TEST(SVGOutputFiles, OnePageRename)
{
    struct Row {
        int32_t pages;
        bool keepNumber;
        std::vector<std::string> files;
    };
    // The number is dropped only for a single page whose number need not be kept; with two pages
    // both numbered files stay.
    const Row rows[] = {
        {1, false, {"doc.svg"}},
        {1, true, {"doc1.svg"}},
        {2, false, {"doc1.svg", "doc2.svg"}},
    };
    for (const Row& r : rows) {
        // A fresh directory per row, so that names() lists the files of this row alone.
        ScratchDir dir;
        SVGConfig c;
        c.setStreamOut(false);
        c.setSinglePageNumber(r.keepNumber);
        SVGPageUri p;
        p.setInitialUrl(UnicodeString::fromUTF8(dir / "doc.svg"));
        for (int32_t page = 1; page <= r.pages; ++page)
            savePageDocument(c, p, page, *outputTestDocument(2, false));
        renameSinglePageFile(c, p, r.pages, 1);
        EXPECT_EQ(dir.names(), r.files) << r.pages << " " << r.keepNumber;
        // The text of the second element proves that the renamed file still has the saved content
        // and is not merely present.
        EXPECT_NE(readFile(dir / r.files.front()).find("<text>line 1</text>"), std::string::npos);
    }

    // A move that fails is reported, and the numbered file stays.
    ScratchDir dir;
    // A directory with something in it now holds the target name, and a file can't be renamed over
    // it.
    std::filesystem::create_directories(dir / "doc.svg/inside");
    SVGConfig c;
    c.setStreamOut(false);
    SVGPageUri p;
    p.setInitialUrl(UnicodeString::fromUTF8(dir / "doc.svg"));
    savePageDocument(c, p, 1, *outputTestDocument(1, false));
    std::string message;
    EXPECT_EQ(thrownErrorCode([&] { renameSinglePageFile(c, p, 1, 1); }, &message), 16414);
    EXPECT_EQ(message, "Specified uri that svg output (" + (dir / "doc.svg") + ") couldn't create.");
    EXPECT_TRUE(std::filesystem::exists(dir / "doc1.svg"));
}

TEST(SVGOutputFiles, SavesWithCreatorEncodingAndGzip)
{
    ScratchDir dir;
    SVGConfig c;
    c.setStreamOut(false);
    c.setCreatorInfo(u"Test creator");
    c.setEncoding(u"UTF-8");
    // The same document is saved both plain and packed, so the unpacked text can be compared with
    // the plain file byte for byte.
    KwPtr<KwDocument> doc = outputTestDocument(3, false);
    saveDocumentFile(c, *doc, UnicodeString::fromUTF8(dir / "plain.svg"));
    const std::string plain = readFile(dir / "plain.svg");
    EXPECT_EQ(plain.rfind("<?xml", 0), 0u);
    EXPECT_NE(plain.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_NE(plain.find("Test creator"), std::string::npos);
    EXPECT_EQ(plain.find("DOCTYPE"), std::string::npos);

    c.setGzipCompression(true);
    saveDocumentFile(c, *doc, UnicodeString::fromUTF8(dir / "packed.svgz"));
    const std::string packed = readFile(dir / "packed.svgz");
    // Stops the test here if the file is too short for the two gzip signature bytes read next.
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
    EXPECT_EQ(gunzipped(dir / "packed.svgz"), plain);
}

TEST(SVGOutputFiles, GzipReachesTheTargetInBlocks)
{
    ScratchDir dir;
    SVGConfig c;
    c.setGzipCompression(true);
    KwPtr<KwDocument> doc = outputTestDocument(2000, true);

    BlockTarget target;
    std::ostream out(&target);
    saveDocument(c, *doc, out, u"memory");
    // More than two areas of output guarantee that the loop below has full blocks to check and
    // that writes.back() exists.
    ASSERT_GT(target.bytes.size(), 2u * SVGZipStreamBuf::kAreaSize);
    // All writes but the last must fill the area exactly. Writing the bound as i + 1 leaves out
    // the last one without subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < target.writes.size(); ++i)
        EXPECT_EQ(target.writes[i], static_cast<size_t>(SVGZipStreamBuf::kAreaSize)) << i;
    EXPECT_LT(target.writes.back(), static_cast<size_t>(SVGZipStreamBuf::kAreaSize));
    // The temporary stream closes at the end of the statement, so the file is complete before
    // gunzip reads it.
    std::ofstream(dir / "blocks.svgz", std::ios::binary) << target.bytes;

    c.setGzipCompression(false);
    std::ostringstream plain;
    saveDocument(c, *doc, plain, u"memory");
    EXPECT_EQ(gunzipped(dir / "blocks.svgz"), plain.str());

    // Until the stream ends only whole blocks went out, and they are not
    // yet complete gzip data.
    BlockTarget partial;
    std::ostream partialOut(&partial);
    {
        // The inner scope matters: flush() sends no partial block, and the rest goes out when zip
        // is destroyed. Only after the brace does partial hold the complete data.
        SVGZipStream zip(partialOut);
        zip << plain.str();
        zip.flush();
        for (size_t w : partial.writes)
            EXPECT_EQ(w, static_cast<size_t>(SVGZipStreamBuf::kAreaSize));
        std::ofstream(dir / "cut.svgz", std::ios::binary) << partial.bytes;
        EXPECT_LT(gunzipped(dir / "cut.svgz").size(), plain.str().size());
    }
    std::ofstream(dir / "whole.svgz", std::ios::binary) << partial.bytes;
    EXPECT_EQ(gunzipped(dir / "whole.svgz"), plain.str());
}

TEST(SVGOutputFiles, FailedSavesAreErrorsNamingTheTarget)
{
    KwPtr<KwDocument> doc = outputTestDocument(2000, true);
    for (bool gzip : {true, false}) {
        SVGConfig c;
        c.setGzipCompression(gzip);
        // The limit lies below both outputs. Plain text takes at least 59 bytes per element (13 of
        // tags, 46 of text), so 118,000 in all, and the packed form stays well above 20000 too.
        BlockTarget target(20000);
        std::ostream out(&target);
        std::string message;
        EXPECT_EQ(thrownErrorCode([&] { saveDocument(c, *doc, out, u"out/doc3.svg"); }, &message), 16414) << gzip;
        EXPECT_EQ(message, "Specified uri that svg output (out/doc3.svg) couldn't create.");
    }

    ScratchDir dir;
    SVGConfig c;
    c.setStreamOut(false);
    // Saving doesn't create the parent directory, so the file can't be opened and the error names
    // the full path.
    const std::string missing = dir / "missing/doc.svg";
    std::string message;
    EXPECT_EQ(thrownErrorCode([&] { saveDocumentFile(c, *doc, UnicodeString::fromUTF8(missing)); }, &message),
              16414);
    EXPECT_EQ(message, "Specified uri that svg output (" + missing + ") couldn't create.");
}

} // namespace RynSvgOutNS
