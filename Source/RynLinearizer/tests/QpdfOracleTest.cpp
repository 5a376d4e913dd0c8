// The source readers against qpdf: stream data decoded by the filters,
// objects cut out of object streams, and encrypted files (the encryption
// dictionary, the file key, and every string and stream decrypted). The
// files are made here (streams coded by the codec, object streams and
// encryption written by qpdf) and, when the shared data folder is there,
// those of its two PDF corpora.

#include "QpdfOracle.h"

#include "NumberedPdf.h"

#include "EncryptDictionary.h"
#include "FileInfo.h"
#include "LinearizerError.h"

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace RynLinearizer;
using namespace LinearizerTest;

// Codes the bytes with a single filter, set as entry 0 of the list; chains are made by nesting
// calls. A failure of the codec is recorded without stopping, so the caller then goes on with
// whatever data holds.
std::string coded(int32_t filter, const std::string& plain)
{
    FilterList list;
    list[0].filterType = filter;
    std::vector<uint8_t> data(plain.begin(), plain.end());
    int32_t length = int32_t(data.size());
    EXPECT_EQ(encodeStreamData(list, data, length), 0);
    return std::string(data.begin(), data.end());
}

std::string streamObject(const std::string& dictionary, const std::string& data)
{
    return pdfStreamObject(dictionary, data);
}

// The inverse of PNG row prediction for one-byte pixels: each row becomes a type byte followed by
// the differences from the predicted bytes. Types 1, 2 and 3 predict from the left byte, the byte
// above and the average of both; type 0 predicts nothing. The plain data must hold whole rows,
// because the inner loop reads a full row of columns each time.
std::string pngRows(const std::string& plain, size_t columns, int type)
{
    std::string out;
    for (size_t row = 0; row * columns < plain.size(); ++row) {
        out += char(type);
        for (size_t i = 0; i < columns; ++i) {
            const size_t at = row * columns + i;
            // The casts to uint8_t keep bytes above 127 from turning negative where char is
            // signed. At the first column and in the first row the missing neighbour counts as 0,
            // as PNG demands.
            const int left = i > 0 ? uint8_t(plain[at - 1]) : 0;
            const int up = row > 0 ? uint8_t(plain[at - columns]) : 0;
            // The average is taken in int, so the sum does not wrap before it is halved: 200 and
            // 100 give 150.
            const int predicted = type == 1 ? left : type == 2 ? up : type == 3 ? (left + up) / 2 : 0;
            // The difference wraps modulo 256. With 24 columns and type 2, grid byte 36 is 1 and
            // the byte above it is 84, so 1 - 84 = -83 is stored as 173.
            out += char(uint8_t(plain[at]) - predicted);
        }
    }
    return out;
}

// Streams of every filter the readers decode, damaged ones among them,
// with strings in the other objects and a metadata stream.
std::string codedFile()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + " of the content, with (parentheses) and \\ backslashes\n";
    // 240 bytes divide into whole rows of 24, 12 and 8, the widths used below. As 251 is a prime
    // above 240, no value repeats, and a predictor that takes the wrong neighbour shows up in the
    // result.
    std::string grid;
    for (int i = 0; i < 240; ++i)
        grid += char(i * 7 % 251);
    // TIFF prediction for three 8-bit colours and 8 columns, 24 bytes a row: each byte less the
    // same colour of the pixel before it. The first pixel of a row stays as it is, so i runs from
    // 23 down to 3. The differences come from grid, which is not changed, so byte 3 becomes 21 - 0
    // = 21.
    std::string tiff = grid;
    for (size_t row = 0; row < 240 / 24; ++row)
        for (size_t i = 24; i-- > 3;)
            tiff[row * 24 + i] = char(uint8_t(grid[row * 24 + i]) - uint8_t(grid[row * 24 + i - 3]));
    // The bytes are flipped in the middle of the coded data. XOR with a nonzero value changes the
    // byte whatever it was, so the damage cannot vanish when the text or the codec's output
    // changes.
    std::string damaged = coded(FT_FLATE, text);
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() / 2 + 3] ^= 0x5A;
    std::string brokenLzw = coded(FT_LZW, text);
    brokenLzw[brokenLzw.size() / 3] = char(0xFF);
    brokenLzw[brokenLzw.size() / 3 + 1] = char(0xFF);
    // An object's number is its place in this list, counted from 1; the tests expect the damaged
    // streams as 16, 17 and 18, so a new object belongs at the end. The catalog's /Extra refers to
    // objects 7 to 20, because qpdf drops unreferenced objects when it rewrites the file. /Filter
    // names filters in decoding order, hence the data for [/AHx /Fl] is Flate coded first and
    // hexadecimal coded last.
    return numberedObjectsPdf({
        "<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R /Names << /Title (A \\(title\\)) >> /Extra [7 0 R 8 0 R 9 0 R "
        "10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R] >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        streamObject("/Type /Metadata /Subtype /XML", "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x/>"),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [5 0 R 6 0 R] /T <48656c6c6f> >>",
        streamObject("/Filter /FlateDecode", coded(FT_FLATE, text)),
        streamObject("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", coded(FT_LZW, text)),
        streamObject("/Filter /ASCIIHexDecode", coded(FT_ASCIIHEX, text)),
        streamObject("/Filter /ASCII85Decode", coded(FT_ASCII85, text)),
        streamObject("/Filter /RunLengthDecode", coded(FT_RUNLENGTH, text + std::string(300, '=') + text)),
        streamObject("/Filter [/AHx /Fl]", coded(FT_ASCIIHEX, coded(FT_FLATE, text))),
        streamObject("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 24 >>",
                     coded(FT_FLATE, pngRows(grid, 24, 2))),
        streamObject("/DecodeParms [<< /Predictor 11 /Columns 12 >>] /Filter [/FlateDecode]",
                     coded(FT_FLATE, pngRows(grid, 12, 1))),
        streamObject("/Filter /FlateDecode /DecodeParms << /Predictor 13 /Columns 8 >>",
                     coded(FT_FLATE, pngRows(grid, 8, 3))),
        streamObject("/Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 8 /BitsPerComponent 8 >>",
                     coded(FT_FLATE, tiff)),
        streamObject("/Filter /LZWDecode /DecodeParms << /Predictor 12 /Columns 24 /EarlyChange 0 >>",
                     coded(FT_LZW, pngRows(grid, 24, 2))),
        streamObject("/Filter /FlateDecode", damaged),
        streamObject("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", brokenLzw),
        streamObject("/Filter /ASCIIHexDecode", "41 42 zz 43>"),
        streamObject("", text),
        "[ (string one) <737472696e672074776f> (\\101\\102\\103) ]",
    }, "/Root 1 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
}

// The counts of one file. A stream skipped for an unknown filter or for its /Length is in neither
// compared nor mismatches.
struct StreamFigures {
    int compared = 0;
    int lengthRepaired = 0; // qpdf read other bytes than the /Length gives
    int equal = 0;
    int refusedByBoth = 0;
    // Counts the streams that decode here with result 0 although qpdf left their /Filter in place.
    int refusedHereOnly = 0;
    std::vector<std::string> mismatches;
    std::set<uint32_t> badStreams; // decoding answered LINERR_BAD_STREAM
};

// Every stream that qpdf decodes with filters the readers know must decode
// here to the same bytes.
StreamFigures compareStreams(const std::string& path)
{
    // All counts stay at zero when qpdf cannot list the file, so a caller that needs a comparison
    // must check compared.
    StreamFigures figures;
    Source s(fileBytes(path));
    if (!fillMapFromQpdf(s, path, ""))
        return figures;
    // Two runs of qpdf: the decoded data is what the filters are measured against, the raw data
    // only shows how many bytes qpdf took for each stream.
    const auto qpdf = qpdfObjects(path, "");
    const auto raw = qpdfObjects(path, "", "none");
    for (const auto& [key, entry] : s.file.fileInfo.entries) {
        // Only these entries hold a file offset in first; a stream cannot be a member of an object
        // stream.
        if (entry.type() != kXrefInUse)
            continue;
        const auto it = qpdf.find({key.objNum, key.genNum});
        if (it == qpdf.end() || !it->second.stream)
            continue;
        ScannedObject scanned = scanObject(s, key.objNum, key.genNum, entry.first);
        if (!scanned.stream || !scanned.filtersKnown)
            continue;
        // qpdf looks for "endstream" when the /Length is wrong; the
        // readers take the /Length as it stands.
        const auto rawData = raw.find({key.objNum, key.genNum});
        // This has to come before decodeStreamData, which replaces the raw bytes in data with the
        // decoded ones. Only the sizes are compared.
        if (scanned.dataRead && rawData != raw.end() && rawData->second.data.size() != scanned.object->data.size()) {
            ++figures.lengthRepaired;
            continue;
        }
        // Relies on the filter constants from FT_FLATE to FT_RUNLENGTH being the ones decoded
        // here. A stream without filters has an empty list, stays decodable and is compared too.
        bool decodable = true;
        for (const auto& [place, record] : scanned.object->filters)
            decodable = decodable && record.filterType >= FT_FLATE && record.filterType <= FT_RUNLENGTH;
        if (!decodable)
            continue;
        const std::string name = path + " object " + std::to_string(key.objNum);
        // Stays at -1 when the data could not be read, so the stream can never count as equal.
        int result = -1;
        if (scanned.dataRead) {
            try {
                result = scanned.object->decodeStreamData();
            } catch (PDFLinearizeErr e) {
                // A thrown error code is treated like a returned one, so LINERR_BAD_STREAM is
                // noticed either way.
                result = e;
            }
        }
        // Noted before looking at what qpdf did, so a refusal is recorded even for a stream that
        // qpdf decodes.
        if (result == LINERR_BAD_STREAM)
            figures.badStreams.insert(key.objNum);
        // With /Filter still in its JSON, qpdf's data is the coded bytes and there is nothing
        // decoded to compare with.
        if (!it->second.filtered) {
            (result != 0 ? figures.refusedByBoth : figures.refusedHereOnly)++;
            continue;
        }
        ++figures.compared;
        const std::string ours(scanned.object->data.begin(), scanned.object->data.end());
        // Equal bytes are not enough: the decoder must also have reported success.
        if (result == 0 && ours == it->second.data)
            ++figures.equal;
        else
            figures.mismatches.push_back(name + " (result " + std::to_string(result) + ", " + std::to_string(ours.size())
                                         + " bytes here, " + std::to_string(it->second.data.size()) + " from qpdf)");
    }
    return figures;
}

// For encrypted files members also counts the objects outside object streams whose strings were
// decrypted.
struct MemberFigures {
    int members = 0;
    int equal = 0;
    std::vector<std::string> mismatches;
};

// Every object of an object stream must be cut out to the object qpdf
// shows.
MemberFigures compareObjectStreamMembers(const std::string& path, const std::string& password,
                                         bool encrypted = false)
{
    // Works in three steps: collect the text of each object as the readers see it, have qpdf read
    // those texts back from a new file, and compare that with qpdf's JSON of the original.
    MemberFigures figures;
    Source s(fileBytes(path));
    if (!fillMapFromQpdf(s, path, password))
        return figures;
    std::map<ObjectKey, std::string> texts;
    if (encrypted) {
        // The decryption state, as the password check leaves it.
        const QpdfTrailer trailer = qpdfTrailer(path, password);
        CFileInfo& info = s.file.fileInfo;
        info.encrypt.objNum = trailer.encryptNumber;
        const XrefEntry entry = info.entries[XrefKey{trailer.encryptNumber, trailer.encryptGeneration, 0}];
        if (trailer.encryptNumber == 0 || !info.encrypt.parse(s.at(entry.first)))
            return figures;
        // The verdict is not looked at here; compareEncryption checks it. With a wrong key the
        // decrypted texts differ from qpdf's and end up as mismatches.
        info.encrypt.authenticate(password, trailer.firstId);
        info.passwordAccepted = true;
    }
    for (const auto& [key, entry] : s.file.fileInfo.entries) {
        if (entry.type() != kXrefInObjectStream)
            continue;
        // Counted before the attempt, so a member that fails to come out keeps equal below
        // members.
        ++figures.members;
        CObj member(&s.file, key.objNum, key.genNum);
        std::string text;
        try {
            // Both a false answer and an exception leave the object out of texts, and the last
            // loop then reports it.
            if (member.objectStreamText(s.file, entry, text))
                texts[{key.objNum, key.genNum}] = text;
        } catch (PDFLinearizeErr) {
        }
    }
    if (encrypted) {
        // And every string of the objects in the file, decrypted.
        const std::string& encryptKey = std::to_string(s.file.fileInfo.encrypt.objNum);
        for (const auto& [key, entry] : s.file.fileInfo.entries)
            if (entry.type() == kXrefInUse && std::to_string(key.objNum) != encryptKey) {
                // Empty for streams, which compareEncryption covers, and for unreadable objects;
                // neither is counted as a member. Strings come back as plain hexadecimal, so the
                // new file needs no encryption.
                const std::string text = objectTextWithPlainStrings(s, key.objNum, key.genNum, entry.first);
                if (!text.empty()) {
                    ++figures.members;
                    texts[{key.objNum, key.genNum}] = text;
                }
            }
    }
    // Both sides pass through qpdf's JSON, so differences in white space or in the way a string is
    // written do not count.
    const auto ours = qpdfObjectsOfTexts(texts);
    const auto theirs = qpdfObjects(path, password);
    for (const auto& [key, text] : texts) {
        const auto a = ours.find(key);
        const auto b = theirs.find(key);
        if (a != ours.end() && b != theirs.end() && a->second.block == b->second.block)
            ++figures.equal;
        else
            figures.mismatches.push_back(path + " object " + std::to_string(key.first) + ": " + text.substr(0, 80));
    }
    // An object missing from texts never reached the comparison above, so it is listed here.
    for (const auto& [key, entry] : s.file.fileInfo.entries)
        if (entry.type() == kXrefInObjectStream && !texts.count({key.objNum, key.genNum}))
            figures.mismatches.push_back(path + " object " + std::to_string(key.objNum) + " was not extracted");
    return figures;
}

bool haveQpdf()
{
    return haveTool("qpdf");
}

TEST(LinearizerQpdf, CodedStreamsDecodeLikeQpdf)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    const std::string path = dir / "coded.pdf";
    std::ofstream(path, std::ios::binary) << codedFile();
    const StreamFigures figures = compareStreams(path);
    // The file has 16 streams: 11 intact ones with filters (objects 5 to 15), 2 without a filter
    // (3 and 19) and 3 damaged ones (16 to 18), which qpdf leaves coded. That leaves 13 to
    // compare.
    EXPECT_EQ(figures.compared, 13);
    EXPECT_EQ(figures.equal, figures.compared);
    for (const std::string& m : figures.mismatches)
        ADD_FAILURE() << m;
    // The damaged Flate data, the broken LZW data and the bad hexadecimal
    // digits are refused, never passed on as decoded.
    EXPECT_EQ(figures.badStreams, (std::set<uint32_t>{16, 17, 18}));
    // Whatever qpdf leaves coded must not decode here with success.
    EXPECT_EQ(figures.refusedHereOnly, 0);

    // The same objects in object streams, with a cross-reference stream
    // whose rows carry a PNG predictor.
    const std::string packed = dir / "packed.pdf";
    // The remainder by 3 accepts exit code 0 and also 3, qpdf's code for success with warnings,
    // while 2, an error, fails. With the decode level none, qpdf does not decode the existing
    // filters, so they are exercised again in the new file.
    ASSERT_EQ(runTool("qpdf", "--object-streams=generate --decode-level=none " + shellQuoted(path) + " "
                                  + shellQuoted(packed)).exitCode % 3, 0);
    const StreamFigures again = compareStreams(packed);
    EXPECT_GE(again.compared, 14); // the object and cross-reference streams too
    EXPECT_EQ(again.equal, again.compared);
    for (const std::string& m : again.mismatches)
        ADD_FAILURE() << m;
    const MemberFigures members = compareObjectStreamMembers(packed, "");
    // The objects that are not streams: the catalog, the page tree, the page and the array of
    // strings.
    EXPECT_GE(members.members, 4);
    EXPECT_EQ(members.equal, members.members);
    for (const std::string& m : members.mismatches)
        ADD_FAILURE() << m;
}

// The encryption dictionary as qpdf reports it, the file key qpdf prints,
// and every stream's raw data decrypted to qpdf's.
struct EncryptionFigures {
    // Stays false when there is no reference to an encryption dictionary, when the file cannot be
    // mapped or when the dictionary is not an object in use; nothing was compared then.
    bool read = false;
    int streams = 0;
    int equal = 0;
    std::vector<std::string> mismatches;
};

// The order matters: the dictionary is parsed first, authenticate then derives the file key from
// it, and only after that are the streams read with decryption on. Differences in the dictionary
// or the key fail at once through EXPECT, while stream differences are returned, so that the
// caller can judge them.
EncryptionFigures compareEncryption(const std::string& path, const std::string& password)
{
    EncryptionFigures figures;
    const ToolRun json = runTool("qpdf", "--json --json-key=encrypt --no-warn " + passwordArgument(password) + shellQuoted(path));
    const ToolRun key = runTool("qpdf", "--show-encryption --show-encryption-key --no-warn " + passwordArgument(password)
                                            + shellQuoted(path));
    const QpdfTrailer trailer = qpdfTrailer(path, password);
    const uint32_t number = trailer.encryptNumber;
    const uint32_t generation = trailer.encryptGeneration;
    // qpdfTrailer gives 0 both for a file without encryption and for a trailer that holds no
    // reference after /Encrypt.
    if (number == 0)
        return figures;
    const ToolRun dictionary = runTool("qpdf", "--show-object=" + std::to_string(number) + " --no-warn "
                                                   + passwordArgument(password) + shellQuoted(path));

    Source s(fileBytes(path));
    if (!fillMapFromQpdf(s, path, password))
        return figures;
    CFileInfo& info = s.file.fileInfo;
    info.encrypt.objNum = number;
    info.encrypt.genNum = generation;
    // Looked up with find, so that a missing entry is not added to the map. The entry must be in
    // use because its first value serves as the file offset for parse.
    const auto entry = info.entries.find(XrefKey{number, generation, 0});
    if (entry == info.entries.end() || entry->second.type() != kXrefInUse)
        return figures;
    CEncrypt& encrypt = info.encrypt;
    EXPECT_TRUE(encrypt.parse(s.at(entry->second.first))) << path;
    figures.read = true;

    // Takes the number after the first such name in the JSON. The 4 stands for two quotes, the
    // colon and the space: for "R": 3 the name starts at p and the digit at p + 1 + 4. A missing
    // name gives -999999, so that it does not pass for a zero.
    auto jsonNumber = [&](const char* name) {
        const size_t p = json.output.find(std::string("\"") + name + "\": ");
        return p == std::string::npos ? -999999 : std::atoi(json.output.c_str() + p + std::strlen(name) + 4);
    };
    EXPECT_EQ(encrypt.revision, jsonNumber("R")) << path;
    EXPECT_EQ(encrypt.version, jsonNumber("V")) << path;
    EXPECT_EQ(encrypt.permissions, jsonNumber("P")) << path;
    EXPECT_EQ(encrypt.keyLength, jsonNumber("bits")) << path;
    // The prefix covers both AESv2 and AESv3.
    const bool qpdfAes = json.output.find("\"streammethod\": \"AESv") != std::string::npos;
    EXPECT_EQ(encrypt.usesAES, qpdfAes) << path;
    // The entry is true by default, so only an explicit false in the dictionary turns it off.
    EXPECT_EQ(encrypt.encryptMetadata, dictionary.output.find("/EncryptMetadata false") == std::string::npos) << path;

    // Any verdict but a refusal will do, since the tests pass user passwords as well as owner
    // passwords.
    const int32_t verdict = encrypt.authenticate(password, trailer.firstId);
    EXPECT_NE(verdict, pcrypt::kAuthRefused) << path;
    const size_t keyAt = key.output.find("Encryption key = ");
    if (keyAt == std::string::npos) {
        ADD_FAILURE() << path << ": qpdf printed no key: " << key.output;
        return figures;
    }
    // The label is 17 characters long; the key runs from there to the end of the line. It is in
    // lower-case hexadecimal, as hexOf writes it.
    const std::string expectedKey = key.output.substr(keyAt + 17, key.output.find('\n', keyAt) - keyAt - 17);
    EXPECT_EQ(hexOf(encrypt.handler.fileKey), expectedKey) << path;
    info.passwordAccepted = true;

    // scanObject takes a plain function pointer, so the lambda below cannot capture anything and
    // reads this static instead. It is assigned separately because a static's initializer runs
    // only once and would keep the first file's value for all later ones.
    static bool encryptMetadata;
    encryptMetadata = encrypt.encryptMetadata;
    // Raw data is decrypted but still coded, so this comparison tests the decryption alone and not
    // the filters.
    const auto raw = qpdfObjects(path, password, "none");
    for (const auto& [k, e] : info.entries) {
        if (e.type() != kXrefInUse)
            continue;
        const auto it = raw.find({k.objNum, k.genNum});
        if (it == raw.end() || !it->second.stream)
            continue;
        ScannedObject scanned = scanObject(s, k.objNum, k.genNum, e.first, [](const std::string& type) {
            // Cross-reference streams are never encrypted, metadata streams
            // not when the dictionary says so.
            return type != "/XRef" && (encryptMetadata || type != "/Metadata");
        });
        if (!scanned.stream || !scanned.filtersKnown)
            continue;
        // Counted before dataRead is checked, so a stream whose data cannot be read becomes a
        // mismatch.
        ++figures.streams;
        const std::string ours(scanned.object->data.begin(), scanned.object->data.end());
        if (scanned.dataRead && ours == it->second.data)
            ++figures.equal;
        else
            figures.mismatches.push_back(path + " stream " + std::to_string(k.objNum));
    }
    return figures;
}

TEST(LinearizerQpdf, EncryptedFilesDecryptLikeQpdf)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    ScratchDir dir;
    const std::string plain = dir / "plain.pdf";
    std::ofstream(plain, std::ios::binary) << codedFile();
    // Each case holds the qpdf options, ending at the -- that closes the encryption options, and
    // the password to open the result with. User and owner passwords take turns, so both ways to
    // the file key are tested. qpdf wants --allow-weak-crypto for RC4 and for revision 5.
    const struct {
        const char* name;
        const char* arguments;
        const char* password;
    } cases[] = {
        {"rc4-40", "--allow-weak-crypto --encrypt user owner 40 --", "user"},
        {"rc4-128", "--allow-weak-crypto --encrypt user owner 128 --use-aes=n --", "owner"},
        {"aes-128", "--encrypt user owner 128 --use-aes=y --", "user"},
        {"aes-128-clear-metadata", "--encrypt user owner 128 --use-aes=y --cleartext-metadata --", "user"},
        {"aes-256", "--encrypt user owner 256 --", "user"},
        {"aes-256-r5", "--allow-weak-crypto --encrypt user owner 256 --force-R5 --", "owner"},
        {"aes-256-packed", "--object-streams=generate --encrypt '' owner 256 --", ""},
        {"rc4-128-packed", "--allow-weak-crypto --object-streams=generate --encrypt u o 128 --use-aes=n --", "u"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".pdf");
        const ToolRun made = runTool("qpdf", std::string(c.arguments) + " " + shellQuoted(plain) + " " + shellQuoted(path));
        // Warnings (exit code 3) are accepted. A failure ends the whole test, not just this case.
        ASSERT_EQ(made.exitCode % 3, 0) << c.name << ": " << made.output;
        const EncryptionFigures figures = compareEncryption(path, c.password);
        EXPECT_TRUE(figures.read) << "case: " << c.name;
        EXPECT_GT(figures.streams, 0) << "case: " << c.name;
        EXPECT_EQ(figures.equal, figures.streams) << "case: " << c.name;
        for (const std::string& m : figures.mismatches)
            ADD_FAILURE() << m;
        // The same file again, this time for the strings: those in object streams and those of the
        // objects standing in the file.
        const MemberFigures strings = compareObjectStreamMembers(path, c.password, true);
        // The catalog, the page tree, the page and the array count here whether or not qpdf packed
        // them into object streams.
        EXPECT_GT(strings.members, 3) << "case: " << c.name;
        EXPECT_EQ(strings.equal, strings.members) << "case: " << c.name;
        for (const std::string& m : strings.mismatches)
            ADD_FAILURE() << c.name << ": " << m;
    }
}

// qpdf repairs damaged files where the readers take what stands there:
// on a file qpdf finds clean a difference is a failure, on the others it
// is listed.
void report(const CorpusFile& file, const std::vector<std::string>& mismatches)
{
    for (const std::string& m : mismatches) {
        if (file.qpdfCheck == "clean")
            ADD_FAILURE() << m;
        else
            std::printf("differs from qpdf's repair (%s): %s\n", file.qpdfCheck.c_str(), m.c_str());
    }
}

// The two corpora are two tests, so that the shards of the test program
// run them side by side.
class LinearizerQpdfCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(LinearizerQpdfCorpus, ReadsLikeQpdf)
{
    if (!haveQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    // Only the listed files that are present come back, so an empty list means the corpus is not
    // there and the test is skipped.
    const std::vector<CorpusFile> files = corpusFiles(GetParam());
    if (files.empty())
        GTEST_SKIP() << "no PDF files of the corpus " << OylTest::sharedDataDir().string() << "/" << GetParam();
    int streams = 0, members = 0, encrypted = 0;
    for (const CorpusFile& file : files) {
        const ToolRun state = runTool("qpdf", "--show-encryption --no-warn " + passwordArgument(file.userPassword)
                                                  + shellQuoted(file.path));
        if (state.exitCode != 0 && state.exitCode != 3)
            continue; // qpdf cannot open it
        if (state.output.find("File is not encrypted") == std::string::npos) {
            // The user password goes first; the owner password serves only when the list gives no
            // user password.
            const std::string password = !file.userPassword.empty() ? file.userPassword : file.ownerPassword;
            const EncryptionFigures figures = compareEncryption(file.path, password);
            encrypted += figures.read;
            report(file, figures.mismatches);
            // An encrypted file stops here, because the two comparisons below open files without a
            // password.
            continue;
        }
        const StreamFigures figures = compareStreams(file.path);
        streams += figures.compared;
        report(file, figures.mismatches);
        // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is taken as the
        // name.
        const std::string name = file.path.substr(file.path.rfind('/') + 1);
        // Mismatches in files that qpdf does not find clean are merely printed by report, so for
        // these files the refusal of at least one stream is demanded outright.
        if (name == "damaged-stream.pdf" || name == "bad-data.pdf" || name == "broken-lzw.pdf") {
            EXPECT_FALSE(figures.badStreams.empty()) << name << ": no stream was refused";
        }
        const MemberFigures objects = compareObjectStreamMembers(file.path, "");
        members += objects.members;
        report(file, objects.mismatches);
    }
    // The number of files includes those skipped above because qpdf could not open them.
    std::printf("%s: %zu files, %d streams decoded like qpdf's, %d object-stream members, %d encrypted files\n",
                GetParam(), files.size(), streams, members, encrypted);
}

INSTANTIATE_TEST_SUITE_P(SharedData, LinearizerQpdfCorpus, ::testing::Values("pdf", "pdf-import"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so pdf-import, with its hyphen, cannot be used as it is.
                             return std::string(info.param) == "pdf" ? std::string("Reader") : std::string("Import");
                         });

} // namespace
