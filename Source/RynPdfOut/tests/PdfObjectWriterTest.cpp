/*
 * Tests the layer that turns objects, streams and raw text into PDF output. The tests drive a
 * document through a PdfTestDoc, which supplies the output text for comparison, and read the
 * cross-reference entries to see where each object went. An object is bracketed by beginObject and
 * endObject, which share a PdfWriterState that carries the enclosing state across. With object
 * streams on, finished objects may instead wait in a collector until flushObjectStreams packs
 * them. Number 0 is taken first in the tests that check object numbers, so that real objects start
 * at 1.
 */
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTestDoc.h"

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <streambuf>

namespace {

// Writes one object of the given kind holding text.
PL_ERROR writeObject(C_Pdf& doc, int32_t kind, int32_t number, const char* text)
{
    // Each call has its own save, so the helper also works while the caller has another object
    // open: endObject returns the writer to that outer object.
    PdfWriterState save;
    doc.beginObject(kind, number, save);
    doc.writeToken(text);
    return doc.endObject(save);
}

TEST(PdfObjectWriterTest, AnObjectIsWrittenWholeWhenItEnds)
{
    PdfTestDoc d;
    d->newObjectNumber(); // entry 0
    const int32_t outer = d->newObjectNumber();
    const int32_t inner = d->newObjectNumber();
    PdfWriterState save;
    d->beginObject(5, outer, save);
    d->writeToken("<<");
    d->writeName("Inner");
    d->writeObjectRef(inner, 0);
    // Nothing reaches the output while the object is open.
    ASSERT_EQ(writeObject(*d.doc, 5, inner, "42"), 0);
    const std::string innerText = d.text();
    EXPECT_EQ(innerText, "2 0 obj\n42\nendobj\n");
    // Goes into the outer object's own text again, although the inner object was begun and ended
    // in between.
    d->writeToken(">>");
    ASSERT_EQ(d->endObject(save), 0);
    EXPECT_EQ(d.text(), innerText + "1 0 obj\n<< /Inner 2 0 R >>\nendobj\n");
    // The inner object ends first and so lands at offset 0. The outer one follows its 18 bytes: 8
    // for the header line, 3 for the value and 7 for endobj.
    EXPECT_EQ(d->fileStructure().objects.xref[2].offset, 0);
    EXPECT_EQ(d->fileStructure().objects.xref[1].offset, static_cast<int64_t>(innerText.size()));
    EXPECT_EQ(d->fileStructure().objects.xref[1].type, 1);
    // The enclosing state is restored.
    EXPECT_EQ(d->fileStructure().writer.objectNumber, 0);
    EXPECT_TRUE(d->fileStructure().pendingObjects.empty());
}

TEST(PdfObjectWriterTest, NumbersReservedAndNeverWrittenStayFree)
{
    PdfTestDoc d;
    d->newObjectNumber();
    d->reserveObjectNumbers(3);
    EXPECT_EQ(d->xrefCount(), 4);
    // Numbers 0 to 3 are taken, so the first lookup of key 77 gets 4. Looking up the same key
    // again must return the same number.
    EXPECT_EQ(d->objectNumberFor(77), 4);
    EXPECT_EQ(d->objectNumberFor(77), 4);
    writeObject(*d.doc, 5, 2, "x");
    for (int n : {1, 3, 4}) {
        EXPECT_EQ(d->fileStructure().objects.xref[n].type, 0);
        EXPECT_EQ(d->fileStructure().objects.xref[n].offset, 0);
        EXPECT_EQ(d->fileStructure().objects.xref[n].generation, 0);
    }
    // A second flush of a written number writes nothing.
    const std::string before = d.text();
    // Ending an already written object counts as success, but the first text stays in force.
    // Asking for the header directly, as below, reports -1 instead.
    EXPECT_EQ(writeObject(*d.doc, 5, 2, "again"), 0);
    EXPECT_EQ(d.text(), before);
    EXPECT_EQ(d->writeObjectHeader(2), -1);
}

TEST(PdfObjectWriterTest, ObjectStreamsAreGroupedAndCut)
{
    struct Case {
        const char* what;
        std::vector<int32_t> kinds; // one object per kind, in order
        // Handed to flushObjectStreams. When true, a leftover single object gets a stream of its
        // own instead of waiting for company.
        bool final;
        std::vector<size_t> streams; // member counts of the streams written
        size_t waiting; // objects left in the collector
    };
    // The hundreds digit of the kind gives the group. Three objects of one group fill a stream by
    // themselves, while smaller groups are pooled. Long lists are cut at 200, but a single
    // leftover joins the stream before it: 201 objects stay together, whereas 202 become 200 and
    // 2.
    const Case cases[] = {
        {"two in group 3 and one in group 5", {1300, 1301, 1500}, false, {3}, 0},
        {"three in group 3 and one in group 5", {1300, 1301, 1302, 1500}, false, {3}, 1},
        {"three in group 3 and one in group 5, final", {1300, 1301, 1302, 1500}, true, {3, 1}, 0},
        {"a single object waits", {1500}, false, {}, 1},
        {"a single object at the final flush", {1500}, true, {1}, 0},
        {"two small groups together", {1300, 1500, 1600}, false, {3}, 0},
        {"group 9 is written directly", {1900, 1900, 1900}, false, {}, 0},
        {"450 objects", std::vector<int32_t>(450, 1600), false, {200, 200, 50}, 0},
        {"201 objects", std::vector<int32_t>(201, 1600), false, {201}, 0},
        {"202 objects", std::vector<int32_t>(202, 1600), false, {200, 2}, 0},
    };
    for (const Case& c : cases) {
        PdfTestDoc d;
        d->options.objectStreams = true;
        d->newObjectNumber();
        std::vector<int32_t> numbers;
        for (int32_t kind : c.kinds) {
            const int32_t n = d->newObjectNumber();
            numbers.push_back(n);
            ASSERT_EQ(writeObject(*d.doc, kind, n, "<< >>"), 0) << c.what;
        }
        ASSERT_EQ(d->flushObjectStreams(c.final), 0) << c.what;
        std::vector<size_t> streams;
        size_t pos = 0;
        const std::string out = d.text();
        // The stream dictionaries stay readable in the output, so each type mark stands for one
        // object stream. The number after "/N " is its member count, and stepping pos on by one
        // keeps the search from finding the same mark again.
        while ((pos = out.find("/Type /ObjStm", pos)) != std::string::npos) {
            const size_t n = out.find("/N ", pos);
            streams.push_back(std::stoul(out.substr(n + 3)));
            ++pos;
        }
        EXPECT_EQ(streams, c.streams) << c.what;
        size_t waiting = 0;
        for (const auto& [group, list] : d->fileStructure().objectStreams)
            waiting += list.size();
        EXPECT_EQ(waiting, c.waiting) << c.what;
        // Without a stream the first object is still waiting or was written directly, so it has no
        // entry of type 2 to check.
        if (!c.streams.empty()) {
            // Members are listed in their stream by index.
            const PdfXrefEntry& first = d->fileStructure().objects.xref[static_cast<size_t>(numbers.front())];
            EXPECT_EQ(first.type, 2) << c.what;
            EXPECT_EQ(first.generation, 0) << c.what;
        }
    }
}

TEST(PdfObjectWriterTest, ObjectStreamBody)
{
    PdfTestDoc d;
    d->options.objectStreams = true;
    d->newObjectNumber();
    // The objects get numbers 1 to 3 and texts of 10, 5 and 5 bytes, so they start at 0, 10 and 15
    // within the body. The number and offset pairs before them, with the closing carriage return,
    // take 15 bytes, which is the value of /First.
    for (int i = 0; i < 3; ++i)
        writeObject(*d.doc, 1300, d->newObjectNumber(), i == 0 ? "<< /A 1 >>" : "[ 2 ]");
    ASSERT_EQ(d->flushObjectStreams(true), 0);
    const std::string out = d.text();
    // Length object first, then the stream object with its header and body.
    EXPECT_NE(out.find("4 0 obj\n<< /Type /ObjStm\n/N 3\n/First 15\n/Length 5 0 R\n>>\nstream\n"
                       " 1 0 2 10 3 15\r<< /A 1 >>[ 2 ][ 2 ]\nendstream\nendobj\n"),
        std::string::npos)
        << out;
    // The length is 15 bytes of pairs plus 20 bytes of members. Its object has the higher number
    // but comes first in the output, because the stream object is still open when the length is
    // written.
    EXPECT_EQ(out.find("5 0 obj\n35\nendobj\n"), 0u) << out;
    // For a member of an object stream, offset holds the number of that stream and generation the
    // index within it, so the third object has 4 and 2.
    EXPECT_EQ(d->fileStructure().objects.xref[3].offset, 4);
    EXPECT_EQ(d->fileStructure().objects.xref[3].generation, 2);
}

TEST(PdfObjectWriterTest, StreamsWithAndWithoutFilters)
{
    PdfTestDoc d;
    d->newObjectNumber();
    const int32_t n = d->newObjectNumber();
    PdfWriterState save;
    d->beginObject(13, n, save);
    d->writeToken("<<");
    // The caller opens the dictionary; writeStream adds the length and filter entries, closes it
    // and writes the data. It also takes a number for the length object, here 2.
    ASSERT_EQ(d->writeStream("q Q", nullptr), 0);
    d->endObject(save);
    EXPECT_EQ(d.take(),
        "2 0 obj\n3\nendobj\n"
        "1 0 obj\n<< /Length 2 0 R\n>>\nstream\nq Q\nendstream\nendobj\n");

    // Two filters are listed last-applied first; an empty stream still gets
    // its length object.
    const int32_t m = d->newObjectNumber();
    d->beginObject(13, m, save);
    d->writeToken("<<");
    // Given in the order of encoding. A reader undoes the filters from left to right, so the file
    // has to name them in reverse.
    const std::vector<int32_t> filters = {kPdfFilterDCT, kPdfFilterASCII85};
    ASSERT_EQ(d->writeStream("", &filters), 0);
    d->endObject(save);
    EXPECT_EQ(d.take(),
        "4 0 obj\n0\nendobj\n"
        "3 0 obj\n<< /Length 4 0 R\n/Filter [ /ASCII85Decode /DCTDecode ] >>\nstream\n\n"
        "endstream\nendobj\n");
}

// The compressed data between "stream\n" and "\nendstream" of a single
// stream object written to out.
std::string streamData(const std::string& out)
{
    const size_t start = out.find("stream\n") + 7;
    // Searches from the end, because compressed data may itself contain these bytes.
    const size_t end = out.rfind("\nendstream");
    return out.substr(start, end - start);
}

// Undoes one filter; a value other than FT_FLATE is treated as ASCII85. A failure yields a marker
// text, so the caller's comparison fails visibly.
std::string decode(std::string data, int filter)
{
    FtCMemBlockTD in, out;
    FtMemInit(in, 0);
    FtMemWriteData(in, data.data(), static_cast<int32_t>(data.size()));
    FtMemRewind(in, FT_MODE_READ);
    FtMemInit(out, 0);
    const int r = filter == FT_FLATE ? FtDecodeFlate(in, out) : FtDecodeASCII85(in, out);
    std::string result = r == 0 ? std::string(reinterpret_cast<char*>(out.buffer), out.length)
                                : std::string("<decode failed>");
    FtMemClear(in);
    FtMemClear(out);
    return result;
}

TEST(PdfObjectWriterTest, FlateStreamsDecodeToTheirData)
{
    // Covers empty data and the sizes just below, at and above 4096 bytes.
    for (size_t size : {0, 1, 4095, 4096, 4097, 8192, 40000}) {
        for (bool ascii : {false, true}) {
            PdfTestDoc d;
            d->options.asciiFilter = ascii;
            d->newObjectNumber();
            std::string data;
            uint32_t seed = 7;
            for (size_t i = 0; i < size; ++i) {
                // Unsigned arithmetic wraps at 32 bits, so each run gets the same bytes. The first
                // step gives 3429651764, whose bits 16 to 23 make the byte 108.
                seed = seed * 1103515245 + 12345;
                // Incompressible enough that the output spans several areas.
                data += static_cast<char>(seed >> 16);
            }
            PdfWriterState save;
            d->beginObject(13, d->newObjectNumber(), save);
            d->writeToken("<<");
            std::vector<int32_t> filters = {kPdfFilterFlate};
            if (ascii)
                filters.push_back(kPdfFilterASCII85);
            ASSERT_EQ(d->writeStream(data, &filters), 0);
            d->endObject(save);
            // Compression must be switched off again once the stream is done, or later text would
            // be deflated too.
            EXPECT_EQ(d->flags & kPdfFlagDeflate, 0u);
            std::string stored = streamData(d.text());
            // The length counts the stored bytes after filtering, not the size of the original
            // data.
            EXPECT_EQ(d->streamLength, static_cast<int64_t>(stored.size()));
            if (ascii) {
                // Exactly one block ends the ASCII85 data.
                size_t ends = 0;
                for (size_t p = stored.find("~>"); p != std::string::npos;
                     p = stored.find("~>", p + 1))
                    ++ends;
                EXPECT_EQ(ends, 1u) << size;
                // The newline after the end mark belongs to the data and is counted in the length;
                // the one before endstream is not.
                EXPECT_EQ(stored.substr(stored.size() - 3), "~>\n") << size;
                stored = decode(stored, FT_ASCII85);
            }
            EXPECT_EQ(decode(stored, FT_FLATE), data) << "size " << size << " ascii " << ascii;
        }
    }
}

TEST(PdfObjectWriterTest, RoutingRules)
{
    PdfTestDoc d;
    // Capture with an empty capture stack: dropped without error.
    d->flags = kPdfFlagCapture;
    EXPECT_EQ(d->emit("dropped"), 0);
    // Capture wins over Flate: text goes uncompressed into the buffer.
    std::string captured;
    d->captureStack.push_back(&captured);
    d->flags = kPdfFlagCapture | kPdfFlagDeflate;
    EXPECT_EQ(d->emit("q"), 0);
    EXPECT_EQ(captured, "q");
    d->flags = 0;
    EXPECT_EQ(d->emit(""), 0);
    // Still empty after the three calls, so neither the dropped nor the captured text has leaked
    // into the output.
    EXPECT_EQ(d.text(), "");
    // writePrintf ignores capture and goes to the output.
    d->flags = kPdfFlagCapture;
    d->writePrintf("%i 0 obj\n", 3);
    d->flags = 0;
    EXPECT_EQ(d.text(), "3 0 obj\n");
}

TEST(PdfObjectWriterTest, CompressedContentStream)
{
    PdfTestDoc d;
    d->options.compress.flag = true;
    d->newObjectNumber();
    PdfWriterState save;
    d->beginObject(13, d->newObjectNumber(), save);
    std::string content = "BT /F1 12 Tf (Hello) Tj ET\n";
    // Kept for the comparison below, because writeContentStream leaves its argument empty.
    const std::string original = content;
    // Unlike writeStream, this opens the dictionary itself and picks the Flate filter from the
    // compression option.
    ASSERT_EQ(d->writeContentStream(content), 0);
    d->endObject(save);
    EXPECT_TRUE(content.empty());
    const std::string out = d.text();
    EXPECT_NE(out.find("<< /Length 2 0 R\n/Filter /FlateDecode >>\nstream\n"), std::string::npos);
    EXPECT_EQ(decode(streamData(out), FT_FLATE), original);
}

// A stream buffer that refuses every byte.
struct FailingBuf : std::streambuf {
    // The buffer has no room of its own, so each byte arrives here, and the end-of-file result
    // puts the stream into a failed state.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(PdfObjectWriterTest, WriteFailures)
{
    {
        // The document's own file.
        PdfTestDoc d;
        // On Linux this device opens normally but fails each write as if the disk were full.
        d->fileStream = std::make_unique<std::ofstream>("/dev/full", std::ios::binary);
        ASSERT_TRUE(d->fileStream->is_open());
        d->outputStream = d->fileStream.get();
        d->writeToken(std::string(70000, 'x'));
        // Buffering can delay the failure until now, so the error is expected from the next write.
        d->outputStream->flush();
        EXPECT_EQ(d->writeBytes("y"), PL_ERR_FILE_WRITE);
        // With the system's reason (no path: the test opened the file).
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"File Write Error (No space left on device)");
        // The output pointer has to leave the file stream before that stream is destroyed.
        d->outputStream = &d.out;
        d->fileStream.reset();
    }
    {
        // A caller's stream.
        PdfTestDoc d;
        FailingBuf buf;
        std::ostream failing(&buf);
        d->outputStream = &failing;
        EXPECT_EQ(d->writeToken("x"), PL_ERR_STREAM_WRITE);
        EXPECT_EQ(d->lastError, PL_ERR_STREAM_WRITE);
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Stream Write Error");
        d->outputStream = &d.out;
    }
}

// A stream buffer that takes every byte without keeping it, for documents
// that are far into their file.
struct FarBuf : std::streambuf {
    int64_t base;
    explicit FarBuf(int64_t at) : base(at) {}
    int_type overflow(int_type c) override { return ++base, c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return base += n, n; }
    // Ignores the requested offset and direction and reports the current position, which is enough
    // for tellp.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(base);
    }
};

TEST(PdfObjectWriterTest, OffsetsBeyondTheCrossReferenceSectionAreRefused)
{
    // The first offset no longer fits in 32 bits, the second is the largest with ten digits and
    // the third needs eleven. A classic cross-reference entry has room for ten.
    for (int64_t at : {int64_t {5'000'000'000}, int64_t {9'999'999'999}, int64_t {10'000'000'000}}) {
        PdfTestDoc d;
        FarBuf buf(at);
        std::ostream far(&buf);
        d->outputStream = &far;
        d->bytesWritten = at; // offsets are counted by the writer
        d->newObjectNumber();
        const PL_ERROR e = writeObject(*d.doc, 5, d->newObjectNumber(), "x");
        if (at <= 9'999'999'999) {
            EXPECT_EQ(e, 0);
            EXPECT_EQ(d->fileStructure().objects.xref[1].offset, at); // 64-bit inside
        } else {
            EXPECT_EQ(e, PL_ERR_FILE_TOO_LARGE);
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"File Size Over The Limit Error");
        }
        d->outputStream = &d.out;
    }
}

} // namespace
