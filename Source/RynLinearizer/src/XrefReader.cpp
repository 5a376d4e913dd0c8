// The reader of the source's cross-reference chain: classic tables with
// their trailers and cross-reference streams, linked by /Prev, into one map;
// then the password check and the information dictionary's entry.

#include "FileInfo.h"

#include "LinearizerError.h"
#include "LinearizerLimits.h"
#include "SourceFile.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

namespace RynLinearizer {

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// A token, false at the end of the data.
bool nextToken(std::istream& in, std::string& token)
{
    try {
        readToken(in, token);
        return true;
    } catch (PDFLinearizeErr) {
        return false;
    }
}

// A decimal value of a digits-only token, false for one that is empty,
// not all digits or too large.
bool digitsValue(const std::string& token, int64_t& value)
{
    // The limit of 18 digits keeps the value below 10^18, well inside int64_t, so the loop needs
    // no overflow test.
    if (token.empty() || token.size() > 18 || !isAllDigits(token))
        return false;
    value = 0;
    for (char c : token)
        value = value * 10 + (c - '0');
    return true;
}

// A byte position of the file, the header offset added; false when it
// does not fit the map's entries.
bool filePosition(int64_t value, uint64_t headerOffset, int32_t& position)
{
    const int64_t p = value + int64_t(headerOffset);
    if (value < 0 || p > std::numeric_limits<int32_t>::max())
        return false;
    position = int32_t(p);
    return true;
}

} // namespace

// Matches the keyword as a token of its own, with white space on both sides. On true the stream
// stands just after the white-space byte that follows it, ready for the number. On false it is at
// the end with its state cleared, so the caller can seek.
bool findStartXref(std::istream& in)
{
    SkipWhiteSpace noSkip(in, false);
    static constexpr char kRest[] = "tartxref";
    bool spaceBefore = true; // the start of the scan counts as white space
    for (int c = in.get(); c != kEof; c = in.get()) {
        if (c == 's') {
            char rest[8];
            in.read(rest, 8);
            if (in.gcount() == 8 && std::memcmp(rest, kRest, 8) == 0) {
                const int after = in.get();
                if (after != kEof && isTokenSpace(after) && spaceBefore)
                    return true;
                // Goes back to the byte after the 's': nine bytes were taken, or eight when get()
                // met the end of the data. The state is cleared first because seekg does nothing
                // on a failed stream.
                in.clear();
                in.seekg(after == kEof ? -8 : -9, std::ios::cur);
            } else {
                // A mismatch gives back what was read, since the keyword may start inside those
                // bytes: in "s startxref" the first 's' reads " startxr", and without the step
                // back the real keyword would be lost.
                const std::streamsize got = in.gcount();
                in.clear();
                in.seekg(-got, std::ios::cur);
            }
        }
        spaceBefore = isTokenSpace(c);
    }
    in.clear();
    return false;
}

// emplace leaves an entry already stored under this number and generation as it is, and the result
// is still true. At the limit the answer is false whether the key is new or not.
bool CFileInfo::insertEntry(uint32_t number, uint32_t generation, const XrefEntry& entry)
{
    if (int64_t(entries.size()) >= LinearizerLimits::kMaxXrefEntries)
        return false;
    entries.emplace(XrefKey{number, generation, 0}, entry);
    return true;
}

// Finds the newest section's position, follows the chain into entries, checks the password, then
// loads the information dictionary. The last two steps use the map and the references and /ID
// gathered from the sections, so they have to wait until the chain is complete.
bool CFileInfo::parse(std::istream& in)
{
    CSourFile& file = source();
    const uint64_t headerOffset = file.headerOffset;

    // The last startxref, searched in the last 1024 bytes, else in the
    // whole file.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    std::streamoff kept = -1;
    bool fromTail = false;
    if (length >= 1024) {
        in.seekg(length - 1024);
        // Each hit overwrites kept, so the last keyword wins. fromTail lets the code below look
        // for a further keyword when the number here is unusable.
        while (findStartXref(in)) {
            kept = in.tellg();
            fromTail = true;
        }
    }
    if (kept < 0) {
        in.clear();
        in.seekg(0);
        while (findStartXref(in))
            kept = in.tellg();
        if (kept < 0)
            return false;
    }
    in.clear();
    in.seekg(kept);
    if (!in)
        fail(LINERR_BAD_DATA);

    std::string token;
    int64_t start = 0;
    const bool digits = nextToken(in, token) && digitsValue(token, start);
    if (!digits || start < 10) {
        if (!fromTail)
            return false;
        // A keyword of the tail whose value is not a usable offset: a later
        // startxref with a number decides.
        bool decided = false;
        while (!decided && findStartXref(in)) {
            int64_t later = 0;
            if (nextToken(in, token) && digitsValue(token, later)) {
                if (later <= 10)
                    return false;
                start = later;
                decided = true;
            }
        }
        // Without a later number, a value below 10 still goes to the chain as it stands; a token
        // that gave no value ends the search here.
        if (!decided && !digits)
            return false;
    }

    // The chain, newest section first. A /Prev back to a section already
    // read ends it: the entries there are in the map.
    std::set<int64_t> visited;
    int64_t position = start;
    for (;;) {
        if (!visited.insert(position).second)
            break;
        if (int(visited.size()) > LinearizerLimits::kMaxXrefSections)
            return false;
        in.clear();
        // Offsets in the file count from the header, so the bytes before it are added: offset 416
        // with 100 bytes ahead of the header is read at 516.
        in.seekg(std::streamoff(position + int64_t(headerOffset)));
        if (!in)
            return false;
        int64_t prev = -1;
        if (!nextToken(in, token))
            return false;
        int64_t number = 0;
        // The first token tells the two forms apart: "xref" opens a table, while a number is the
        // start of a stream's header such as "12 0 obj".
        if (token == "xref") {
            if (!readXrefTable(in))
                return false;
            prev = readTrailer(in);
            // A hybrid file's cross-reference stream holds the objects its
            // table leaves out (those in object streams): its entries come
            // after the table's and before the older sections'.
            if (hybridStream_ > 0) {
                const int64_t stream = hybridStream_;
                hybridStream_ = 0;
                // Stream positions are kept apart from section positions
                // (as negative numbers): a stream may also be a section.
                if (visited.insert(-stream - 1).second) {
                    in.clear();
                    in.seekg(std::streamoff(stream + int64_t(headerOffset)));
                    // readXrefStream takes the object number in this variable and puts the
                    // stream's own /Prev in its place. That value is dropped here: the chain goes
                    // on with the /Prev of the table's trailer.
                    int64_t streamPrev = 0;
                    if (in && nextToken(in, token) && digitsValue(token, streamPrev)
                        && streamPrev <= std::numeric_limits<uint32_t>::max() && readXrefStream(in, streamPrev))
                        file.hasXrefStreams = true;
                    else
                        return false;
                }
            }
        } else if (digitsValue(token, number) && number <= std::numeric_limits<uint32_t>::max()) {
            prev = number;
            if (!readXrefStream(in, prev))
                return false;
            file.hasXrefStreams = true;
        } else {
            return false;
        }
        if (prev == -1)
            break;
        if (prev < 0)
            return false;
        position = prev;
    }
    // readXrefStream writes the number and generation of each stream section into this object; the
    // reset keeps the last one from staying behind.
    objNum = genNum = 0;

    if (encrypt.objNum != 0 && encrypt.mode != 3) {
        if (!checkPassword(in))
            return false;
    } else if (encrypt.objNum == 0) {
        securityResult = PW_NOT_ENCRYPTED;
    }

    // The reference may come from the newest trailer while its entry was added by an older
    // section. A number or generation the map does not hold leaves the file without an information
    // dictionary, which is not an error.
    const auto infoEntry = infoRef.objNum != 0 ? entries.find(infoRef) : entries.end();
    if (infoEntry != entries.end()) {
        info.objNum = infoRef.objNum;
        info.genNum = infoRef.genNum;
        info.kind = kKindInfo;
        info.owner = &file;
        infoList.push_back(XrefKey{infoRef.objNum, infoRef.genNum, kKindInfo});
        in.clear();
        // For an object inside an object stream, first is the number of that stream and not a byte
        // position, so this branch does not seek.
        if (infoEntry->second.type() == kXrefInObjectStream) {
            info.blockFlags = kBlockIndirect;
            info.load(in, true);
        } else {
            in.seekg(infoEntry->second.first);
            info.load(in, false);
        }
        infoSource = info;
        exportInfo(infoSource, file.infoExport, &file.infoExportGiven);
    }
    return true;
}

// Reads the /Encrypt dictionary through the map, then tries the source's password. It needs the
// first /ID string as well, which the standard security handler mixes into the key, so the chain
// has to be read before.
bool CFileInfo::checkPassword(std::istream& in)
{
    encrypt.mode = 2;
    const XrefEntry entry = locateEntry(encrypt.objNum, encrypt.genNum);
    bool read = false;
    if (entry.type() == kXrefInObjectStream) {
        std::string text;
        if (encrypt.objectStreamText(in, entry, text)) {
            std::istringstream body(text + ' ');
            read = encrypt.parse(body);
        }
    } else {
        in.clear();
        in.seekg(entry.type() == kXrefInUse ? entry.first : 0);
        read = encrypt.parse(in);
    }
    // A dictionary that was read but gave no key length is treated like an unreadable one:
    // encryptResult becomes 8000 and securityResult stays as it was.
    if (!read || encrypt.keyLength <= 0) {
        encryptResult = 8000;
        return false;
    }
    const int32_t verdict = encrypt.authenticate(source().password, id[0]);
    securityResult = static_cast<PassWordTypeOU>(verdict);
    if (verdict == PW_NOT_CHECKED || verdict == PW_REFUSED)
        return false;
    passwordAccepted = true;
    return true;
}

// Reads subsections, each a first number and a count followed by its rows, until a number cannot
// be read. That place must hold "trailer", and the stream is set back before the word because
// readTrailer reads it itself.
bool CFileInfo::readXrefTable(std::istream& in)
{
    source();
    const uint64_t headerOffset = source().headerOffset;
    std::streampos mark = in.tellg();
    uint32_t first = 0;
    while (readUnsigned(in, first)) {
        uint32_t count = 0;
        // The sum is taken in 64 bits and may reach 2^32: first 4294967290 with count 6 ends at
        // object 4294967295, the largest number, so first + i below cannot wrap.
        if (!readUnsigned(in, count) || int64_t(count) > LinearizerLimits::kMaxXrefEntries
            || uint64_t(first) + count > uint64_t(std::numeric_limits<uint32_t>::max()) + 1)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t x = 0;
            uint32_t g = 0;
            char m = 0;
            if (!readUnsigned(in, x) || !readUnsigned(in, g) || !readNonBlank(in, m))
                return false;
            // A row with 0 adds no entry, so an older section can still supply the object. This
            // also drops the usual head of the free list, "0000000000 65535 f".
            if (x == 0)
                continue;
            XrefEntry entry;
            if (!filePosition(x, headerOffset, entry.first))
                return false;
            entry.marker[1] = m == 'f' ? kXrefFree : kXrefInUse;
            entry.marker[2] = uint8_t(m);
            if (!insertEntry(first + i, g, entry))
                return false;
        }
        mark = in.tellg();
    }
    in.clear();
    in.seekg(mark);
    std::string token;
    if (!nextToken(in, token) || token != "trailer")
        return false;
    in.seekg(mark);
    return true;
}

// Stores the reference only while number is 0, so the newest section wins: after "1 0 R" an older
// "9 0 R" is read and dropped. "null" changes nothing, and an older section may still fill the
// pair.
void CFileInfo::readTrailerReference(std::istream& in, uint32_t& number, uint32_t& generation)
{
    uint32_t n = 0;
    uint32_t g = 0;
    char r = 0;
    if (!readUnsigned(in, n)) {
        in.clear();
        std::string token;
        readToken(in, token);
        if (token == "null")
            return;
        // A direct dictionary or any other value where a reference must
        // stand: the section is damaged.
        fail(LINERR_BAD_DATA);
    }
    if (!readUnsigned(in, g) || !readNonBlank(in, r))
        fail(LINERR_BAD_DATA);
    if (number == 0) {
        number = n;
        generation = g;
    }
}

// Reads each string twice from the same place: decoded into id, and as written into idText.
// "<A1B2>" gives the two bytes A1 B2 in id[0] and the four characters A1B2 in idText[0]. An array
// without a second string is refused.
bool CFileInfo::readIdentifierStrings(std::istream& in)
{
    std::string open;
    std::string delimiter;
    readToken(in, open);
    readToken(in, delimiter);
    if (open != "[" || (delimiter != "<" && delimiter != "("))
        return false;
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            readToken(in, delimiter);
            if (delimiter != "<" && delimiter != "(")
                return false;
        }
        const std::streampos at = in.tellg();
        CStringType value(owner);
        value.isHex = delimiter == "<";
        if (!value.parse(in))
            return false;
        id[k] = value.bytes.substr(0, 256);
        const std::streampos after = in.tellg();
        in.clear();
        in.seekg(at);
        std::string raw;
        const char close = delimiter == "<" ? '>' : ')';
        for (std::streamoff n = after - at; n > 0; --n) {
            const int c = in.get();
            if (c == kEof)
                fail(LINERR_BAD_DATA);
            if (c == close)
                break;
            raw += char(c);
        }
        idText[k] = raw;
        in.seekg(after);
        if (!in)
            fail(LINERR_BAD_DATA);
    }
    // The array's close, when it follows.
    const std::streampos end = in.tellg();
    std::string close;
    readToken(in, close);
    if (close != "]") {
        in.clear();
        in.seekg(end);
    }
    return true;
}

// Tries a reference such as "7 0 R" first; when that does not parse, the stream goes back and the
// array is read in place. Both ways end in readIdentifierStrings.
bool CFileInfo::readIdentifier(std::istream& in)
{
    const std::streampos start = in.tellg();
    CObjRef reference(owner);
    if (reference.parse(in)) {
        return readReferencedObject(in, reference.refObjNum, reference.refGenNum,
                                    [this](std::istream& body) { return readIdentifierStrings(body); });
    }
    in.clear();
    in.seekg(start);
    return readIdentifierStrings(in);
}

// Handles the keys that a trailer and a stream dictionary have in common. An unknown key gives
// true, and its value is left to the caller's loop. /ID is taken while id[0] is empty, so a newer
// section's identifier is kept.
bool CFileInfo::readSharedKey(std::istream& in, const std::string& key)
{
    if (key == "/Root")
        readTrailerReference(in, root.objNum, root.genNum);
    else if (key == "/Info")
        readTrailerReference(in, infoRef.objNum, infoRef.genNum);
    else if (key == "/Encrypt")
        readTrailerReference(in, encrypt.objNum, encrypt.genNum);
    else if (key == "/ID" && id[0].empty())
        return readIdentifier(in);
    return true;
}

// Gives the /Prev value, or -1 when there is no trailer or it has no /Prev. /XRefStm goes back
// through hybridStream_, which parse looks at right after this call.
int64_t CFileInfo::readTrailer(std::istream& in)
{
    int64_t result = -1;
    std::string token;
    if (!nextToken(in, token) || token != "trailer" || !opensContainer(in))
        return result;
    // Nested dictionaries and arrays of values the reader passes over are
    // counted, so that their ends do not end the trailer.
    int depth = 0;
    while (in.good()) {
        readToken(in, token);
        if (token == ">>" && depth == 0)
            break;
        if (passedOver(in, owner, token, depth))
            continue;
        if (token == "/Size") {
            int32_t value = 0;
            if (!readSigned(in, value))
                fail(LINERR_BAD_DATA);
            if (size == 0)
                size = value;
        } else if (token == "/Prev") {
            int32_t value = 0;
            if (!readSigned(in, value))
                fail(LINERR_BAD_DATA);
            result = value;
        } else if (token == "/XRefStm") {
            int32_t value = 0;
            if (!readSigned(in, value))
                fail(LINERR_BAD_DATA);
            if (value > 0)
                hybridStream_ = value;
        } else if (!readSharedKey(in, token)) {
            return 0;
        }
    }
    return result;
}

// prev comes in as the object number parse has already read and goes out as the stream's /Prev, or
// -1 without one. The dictionary is read up to "stream", then the data is decoded and its rows
// become entries.
bool CFileInfo::readXrefStream(std::istream& in, int64_t& prev)
{
    CSourFile& file = source();
    const uint64_t headerOffset = file.headerOffset;
    CStreamType stream(&file, uint32_t(prev), 0, 0);
    stream.decrypt = false; // cross-reference streams are never encrypted
    objNum = uint32_t(prev);
    std::string token;
    if (!readUnsigned(in, genNum) || !nextToken(in, token) || token != "obj" || !opensContainer(in))
        return false;
    stream.genNum = genNum;

    std::vector<std::pair<int64_t, int64_t>> subsections;
    bool indexGiven = false;
    int64_t streamSize = 0;
    int widths[3] = {-1, -1, -1};
    bool typeIsXRef = false;
    int64_t result = -1;
    int depth = 0;
    for (;;) {
        if (!nextToken(in, token))
            return false;
        if (token == "endobj" || token == "endstream")
            return false; // no data
        if (token == "stream")
            break;
        if (passedOver(in, owner, token, depth))
            continue;
        if (token == "/Type") {
            readToken(in, token);
            if (token != "/XRef")
                return false;
            typeIsXRef = true;
        } else if (token == "/Size") {
            int32_t value = 0;
            if (!readSigned(in, value))
                fail(LINERR_BAD_DATA);
            if (value < 0 || value > LinearizerLimits::kMaxXrefEntries)
                return false;
            // size belongs to the whole file and keeps the newest section's value; streamSize is
            // this stream's own and sets its range when /Index is missing.
            if (size == 0)
                size = value;
            streamSize = value;
        } else if (token == "/Length") {
            if (!stream.readLength(in))
                return false;
        } else if (token == "/Filter") {
            if (!stream.readFilters(in))
                return false;
        } else if (token == "/DecodeParms") {
            if (!stream.readDecodeParms(in))
                return false;
        } else if (token == "/W") {
            readToken(in, token);
            if (token != "[")
                return false;
            for (int& w : widths) {
                int32_t value = 0;
                if (!readSigned(in, value) || value < 0 || value > LinearizerLimits::kMaxXrefFieldBytes)
                    return false;
                w = value;
            }
            readToken(in, token);
            if (token != "]")
                return false;
        } else if (token == "/Index") {
            readToken(in, token);
            if (token != "[")
                return false;
            indexGiven = true;
            for (;;) {
                if (!nextToken(in, token))
                    fail(LINERR_BAD_DATA);
                if (token == "]")
                    break;
                int64_t firstNumber = 0;
                int32_t count = 0;
                if (!digitsValue(token, firstNumber) || !readSigned(in, count) || count < 0
                    || count > LinearizerLimits::kMaxXrefEntries
                    || firstNumber + count > int64_t(std::numeric_limits<uint32_t>::max()) + 1
                    || int(subsections.size()) >= LinearizerLimits::kMaxXrefSubsections)
                    return false;
                subsections.emplace_back(firstNumber, count);
            }
        } else if (token == "/Prev") {
            int32_t value = 0;
            if (!readSigned(in, value))
                return false;
            result = value;
        } else if (!readSharedKey(in, token)) {
            return false;
        }
        if (!in.good())
            fail(LINERR_BAD_DATA);
    }
    if (!typeIsXRef || widths[0] < 0)
        return false;

    try {
        stream.load(in, false);
    } catch (PDFLinearizeErr code) {
        if (code != LINERR_BAD_STREAM)
            throw;
        return false;
    }
    if (stream.decodeStreamData() != 0)
        return false;
    // Without /Index the objects run from 0 up to /Size. This waits for the end of the dictionary
    // because its keys can come in any order.
    if (!indexGiven)
        subsections.emplace_back(0, streamSize);

    // Rows beyond the decoded data are not read: a stream shorter than its
    // /W and /Index claim gives the entries it holds.
    const size_t rowBytes = size_t(widths[0] + widths[1] + widths[2]);
    const uint8_t* data = stream.data.data();
    const size_t dataSize = stream.data.size();
    size_t at = 0;
    // Reads a big-endian number and moves at past it: the bytes 01 A0 give 1 * 256 + 160 = 416. A
    // width of 0 reads nothing and gives 0.
    auto field = [&](int width) {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | data[at++];
        return value;
    };
    for (const auto& [firstNumber, count] : subsections) {
        for (int64_t i = 0; i < count; ++i) {
            // at moves by whole rows, so the subtraction does not go below 0. Rows of no bytes
            // stop at once; otherwise every number in the range would get an entry made from no
            // data.
            if (rowBytes == 0 || dataSize - at < rowBytes) {
                prev = result;
                return true;
            }
            // Without a type field every row is in use.
            const uint64_t type = widths[0] == 0 ? kXrefInUse : field(widths[0]);
            // Each call moves at, so the fields must be read in this order. With /W [1 2 1] the
            // row 01 01 A0 00 is type 1, offset 416, generation 0, and 02 00 07 03 is index 3 in
            // object stream 7.
            const uint64_t second = field(widths[1]);
            const uint64_t third = field(widths[2]);
            XrefEntry entry;
            entry.marker[1] = uint8_t(type);
            if (type == kXrefFree || type == kXrefInUse) {
                if (second > uint64_t(INT32_MAX) || !filePosition(int64_t(second), headerOffset, entry.first))
                    return false;
            } else if (type == kXrefInObjectStream) {
                if (second > uint64_t(INT32_MAX))
                    return false;
                entry.first = int32_t(second);
            }
            entry.second = int32_t(std::min<uint64_t>(third, uint64_t(INT32_MAX)));
            const uint32_t number = uint32_t(firstNumber + i);
            // The third field of a type 2 row is an index, and objects in object streams have
            // generation 0, so their key takes 0.
            const uint32_t generation = type == kXrefInUse ? uint32_t(entry.second) : 0;
            if (!insertEntry(number, generation, entry))
                return false;
        }
    }
    prev = result;
    return true;
}

} // namespace RynLinearizer
