// Every stream of real files, cut out and decoded here, against qpdf's
// decoded data; every object of an object stream extracted. The object
// table comes from qpdf --show-xref, so only the reading of objects is
// under test. Files: the shared corpora (when present) and qpdf's variants
// of a small fixture.

#include "DestFile.h"
#include "ObjectBase.h"
#include "ObjectLocation.h"
#include "ObjectTable.h"
#include "ObjectTokens.h"
#include "PdfOracle.h"
#include "StreamType.h"
#include "rynpageimport_findingvalue/StreamData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace RynPageImportNS {
namespace {

// The file's own flag is tried first, so qpdf runs just for files not flagged. Its --is-encrypted
// answers through the exit code, where 0 means encrypted.
bool isEncrypted(const OracleFile& f)
{
    return f.encrypted || runTool("qpdf", "--is-encrypted " + shellQuoted(f.path)).exitCode == 0;
}

// Null means that the object table could not be filled; the caller then passes the file over
// without recording a fault.
std::unique_ptr<CSourFile> openWithTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    auto reader = std::make_unique<CSourFile>(in);
    if (!fillTableFromQpdf(path, *reader))
        return nullptr;
    return reader;
}

// One row of the script's listing; datafile names the file that holds the expected bytes.
struct Listed {
    int num = 0;
    int gen = 0;
    std::string datafile;
    bool decoded = false;
};

TEST(QpdfStreamsTest, StreamsDecodeAsQpdfDecodesThem)
{
    if (!haveTool("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    std::string note;
    const std::vector<OracleFile> files = oracleFiles(dir, note);
    if (!note.empty())
        std::printf("note: %s\n", note.c_str());
    int compared = 0, skippedStreams = 0, extracted = 0, filesRead = 0;
    std::vector<std::string> faults;
    for (const OracleFile& f : files) {
        if (isEncrypted(f))
            continue;
        auto reader = openWithTable(f.path);
        if (!reader)
            continue;
        // The running number keeps the data files of different sources apart: the first file read
        // gets the prefix s0, the second s1. It moves on just for files whose table was filled, so
        // it ends as the count printed below.
        const std::string prefix = dir / ("s" + std::to_string(filesRead++));
        const ToolRun listing = runTool("python3", shellQuoted(oracleScript()) + " streams "
                                                       + shellQuoted(f.path) + " " + shellQuoted(prefix));
        // A failed listing reads as empty text: the file then adds no comparisons, but the
        // extraction loop further down still runs over it.
        std::istringstream lines(listing.exitCode == 0 ? listing.output : "");
        for (std::string line; std::getline(lines, line);) {
            Listed s;
            int decoded = 0;
            std::istringstream row(line);
            if (!(row >> s.num >> s.gen >> s.datafile >> decoded))
                continue;
            s.decoded = decoded == 1;
            const std::string expected = readFile(s.datafile);
            const std::string where = f.name + " object " + std::to_string(s.num);
            if (!s.decoded) {
                ++skippedStreams;
                continue;
            }
            // decodeStreamData over the stream as the object table finds it.
            const XrefEntry entry = findEntry(*reader, s.num, s.gen);
            // One reader serves all rows, and an earlier row may have run it to the end of the
            // data. The failed state has to go before the seek, or later reads would fail too.
            reader->clear();
            reader->seek(entry.offset);
            CStreamType stream(s.num, s.gen, 0);
            StreamKeys keys;
            // The conditions run left to right, and the reads go on from where the one before
            // stopped: header, opening brackets, then dictionary and data. The type is tested
            // first because for a type 2 entry the offset is an object stream's number, not a byte
            // position.
            if (entry.type != 1 || !CObj::readHeader(*reader) || !beginsCompound(*reader)
                || !readStreamObject(*reader, stream, keys) || !keys.haveData) {
                faults.push_back(where + ": stream not read");
                continue;
            }
            if (stream.data != expected)
                faults.push_back(where + ": decodeStreamData gives " + std::to_string(stream.data.size())
                                 + " bytes, qpdf " + std::to_string(expected.size()));
            // getStreamData over the object's text as a copy gives it.
            CDestFile out;
            out.keepNumbers = true;
            CObj object(s.num, s.gen, 0);
            if (!object.copyObject(out, *reader)) {
                faults.push_back(where + ": object not copied");
                continue;
            }
            // An exception here becomes a fault, so one bad stream does not end the run over the
            // others.
            try {
                const std::string data = getStreamData(out.outputText());
                if (data != expected)
                    faults.push_back(where + ": getStreamData gives " + std::to_string(data.size())
                                     + " bytes, qpdf " + std::to_string(expected.size()));
            } catch (const std::exception& e) {
                faults.push_back(where + ": getStreamData throws " + e.what());
            }
            // Counts streams that went through both ways of reading, whether or not the bytes
            // agreed.
            ++compared;
        }
        // Every object held in an object stream can be extracted.
        for (const XrefEntry& e : reader->fileInfo.xrefEntries) {
            if (e.type != 2)
                continue;
            std::string text;
            if (extractObject(*reader, text, e.offset, e.streamIndex, e.objNum, e.genNum))
                ++extracted;
            else
                faults.push_back(f.name + " object " + std::to_string(e.objNum) + ": not extracted");
        }
    }
    std::printf("streams compared: %d, left to qpdf (not decoded there): %d, objects extracted "
                "from object streams: %d, files: %d\n",
                compared, skippedStreams, extracted, filesRead);
    // With no usable file the fault list would be empty as well; this keeps such a run from
    // passing.
    EXPECT_GT(compared, 0);
    std::string report;
    for (size_t i = 0; i < faults.size() && i < 30; ++i)
        report += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << report;
}

} // namespace
} // namespace RynPageImportNS
