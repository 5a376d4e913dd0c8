// The cross-reference data of a source: the last "startxref", the chain of
// classic sections and cross-reference streams (newest first, so the first
// entry met for a key stays), the trailers, and the information dictionary.
// A damaged file is not rebuilt by scanning for objects.

#include "DictionaryWalk.h"
#include "FileInfo.h"
#include "ObjectBase.h"
#include "ObjectTable.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "StringType.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace RynPageImportNS {

namespace {

// A source shorter than this gets no tail search and goes straight to the search of the whole
// text.
constexpr int kTailBytes = 300;
// The limit for each of the two /ID strings, not for the pair.
constexpr size_t kMaxIdBytes = 256;

// strchr also matches the terminating zero of its list, so a zero byte counts as not regular
// whatever isTokenWhiteSpace says.
bool isRegularByte(unsigned char c)
{
    return !isTokenWhiteSpace(c) && std::strchr("()<>[]{}/", c) == nullptr;
}

// The position after the last "startxref" standing as a whole token in
// [from, to), or -1.
int64_t lastKeyword(std::string_view text, int64_t from, int64_t to, std::string_view word)
{
    int64_t found = -1;
    const std::string_view range = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    // Goes forward and overwrites found, so the last whole token wins. The neighbours are looked
    // up in the whole text, not in the range: with from = 700 a keyword at 700 is still checked
    // against byte 699.
    for (size_t at = range.find(word); at != std::string_view::npos; at = range.find(word, at + 1)) {
        const size_t abs = static_cast<size_t>(from) + at;
        const size_t after = abs + word.size();
        // "%" reads as a regular byte, so "%startxref" is no keyword.
        const bool startsToken = abs == 0 || !isRegularByte(static_cast<unsigned char>(text[abs - 1]));
        const bool endsToken = after >= text.size() || !isRegularByte(static_cast<unsigned char>(text[after]));
        if (startsToken && endsToken)
            found = static_cast<int64_t>(after);
    }
    return found;
}

// An offset at the reader. A number of 2^31 or more cannot be a position of
// a readable source: the open fails as for a file that is no PDF.
bool readOffset(CSourFile& reader, int32_t& value)
{
    const int64_t at = reader.tell();
    if (reader.readInt(value))
        return true;
    // readInt failed: tell a missing number from one that is too large. After blanks and one sign,
    // a digit means a number stands here that did not fit, and the open fails; anything else is
    // just no offset, which the caller handles.
    std::string_view rest = reader.bytes(at, at + 64);
    size_t i = 0;
    while (i < rest.size() && isTokenWhiteSpace(static_cast<unsigned char>(rest[i])))
        ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        ++i;
    if (i < rest.size() && rest[i] >= '0' && rest[i] <= '9')
        throw CFileError();
    return false;
}

// offset + headerOffset, which must stay a 31-bit position.
int32_t shifted(int64_t offset, int32_t headerOffset)
{
    // Added in 64 bits, so the sum cannot overflow before it is checked: 2147483000 + 1000 gives
    // 2147484000, which is above INT32_MAX and throws.
    const int64_t v = offset + headerOffset;
    if (v > INT32_MAX || v < INT32_MIN)
        throw CFileError();
    return static_cast<int32_t>(v);
}

// False only when the table is full. An entry whose key is already there is not an error: the
// older section's entry is dropped and the answer is true.
bool insertEntry(CFileInfo& info, const XrefEntry& e)
{
    if (static_cast<int64_t>(info.xrefEntries.size()) >= PageImportLimits::kMaxXrefEntries)
        return false;
    info.xrefEntries.insert(e);
    return true;
}

// Reads a reference value into key when key is unset; passes it over
// otherwise.
KeyResult readKeyRef(CSourFile& reader, ObjKey& key)
{
    // An object number above 0 means a newer section has set the key. Skip leaves the value to the
    // dictionary walk, which passes over it.
    if (key.objNum > 0)
        return KeyResult::Skip;
    CObjRef ref;
    if (!ref.parse(reader))
        return KeyResult::Skip;
    key.objNum = ref.refNum;
    key.genNum = ref.refGen;
    return KeyResult::Consumed;
}

// The /ID pair, read when the first string is still empty; the array is
// passed over either way.
KeyResult readIdPair(CSourFile& reader, CFileID& id)
{
    if (!id.first.empty())
        return KeyResult::Skip;
    const int64_t at = reader.tell();
    std::string token;
    readTokenSkippingComments(reader, token);
    if (token == "[") {
        std::string first;
        // The second string is tried only after the first was read; if it fails, the first one
        // stays and is enough for the password check.
        if (readPlainString(reader, first, kMaxIdBytes)) {
            id.first = first;
            id.firstLength = static_cast<int32_t>(first.size());
            std::string second;
            if (readPlainString(reader, second, kMaxIdBytes))
                id.second = second;
        }
    }
    // Back to the start of the array, so that the walk passes over it as a whole, however far the
    // strings were read.
    reader.clear();
    reader.seek(at);
    return KeyResult::Skip;
}

// /Encrypt: a reference, or a dictionary written in place (which marks the
// source as secured; its entries are the security handler's).
KeyResult readEncryptKey(CSourFile& reader, CFileInfo& info)
{
    if (info.encryptRef.objNum > 0 || info.encryptDirect)
        return KeyResult::Skip;
    // The reference is known to be unset here, so Skip can only mean that the value is no
    // reference. The token read below needs the reader still at the value then.
    const KeyResult r = readKeyRef(reader, info.encryptRef);
    if (r == KeyResult::Consumed)
        return r;
    const int64_t at = reader.tell();
    std::string token;
    readTokenSkippingComments(reader, token);
    if (token == "<<") {
        info.encryptDirect = true;
        // The place just after "<<". parse comes back to it once the whole chain is read, because
        // the password check also needs the /ID.
        info.encryptDirectAt = reader.tell();
        reader.security.passwordState = 2;
    }
    // Rewinds to before the "<<", so the walk can pass over the whole dictionary and go on with
    // the next key.
    reader.clear();
    reader.seek(at);
    return KeyResult::Skip;
}

// The keys a trailer and a cross-reference stream share: the newest
// section's /Root, /Encrypt, /Info and /ID stay.
KeyResult readDocumentKey(CSourFile& reader, const std::string& key, CFileInfo& info)
{
    if (key == "/Root")
        return readKeyRef(reader, info.rootRef);
    if (key == "/Encrypt")
        return readEncryptKey(reader, info);
    if (key == "/Info")
        return readKeyRef(reader, info.infoRef);
    if (key == "/ID")
        return readIdPair(reader, info.fileId);
    return KeyResult::Skip;
}

// Reads a big-endian number: the bytes 01 02 give 258. A width of 0 gives 0. The caller must have
// checked that the bytes lie within data.
uint64_t readField(const std::string& data, size_t at, int width)
{
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
    return v;
}

} // namespace

// Reads the subsections of a classic section, the reader standing after "xref". On true the reader
// stands before the "trailer" keyword, which readTrailer expects to read itself. False ends the
// chain in parse, though entries inserted up to then stay.
bool CFileInfo::readXrefTable(CSourFile& reader)
{
    int64_t remembered = reader.tell();
    for (;;) {
        int32_t first = 0;
        // The subsections end at the first thing that is no number, normally "trailer".
        if (!reader.readInt(first))
            break;
        int32_t count = 0;
        if (!reader.readInt(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t offset = 0;
            int32_t gen = 0;
            if (!readOffset(reader, offset) || !reader.readInt(gen))
                return false;
            // The letter is read before any row is dropped, so the next row always starts at its
            // offset.
            const int c = reader.getNonBlank();
            if (c < 0)
                return false;
            // Drops rows without a position, such as the usual head of the free list, "0000000000
            // 65535 f".
            if (offset <= 0)
                continue;
            // In 64 bits, because first may be close to INT32_MAX. With first = 3, the row i = 2
            // describes object 5.
            const int64_t num = int64_t(first) + i;
            if (num > INT32_MAX)
                return false;
            XrefEntry e;
            e.objNum = static_cast<int32_t>(num);
            e.genNum = gen;
            e.offset = shifted(offset, reader.headerOffset);
            // Any letter but "f" counts as in use; the letter itself is kept in typeChar.
            e.type = c == 'f' ? 0 : 1;
            e.typeChar = static_cast<uint8_t>(c);
            if (!insertEntry(*this, e))
                return false;
            if (e.type == 1)
                knownPositions.insert(e.offset);
        }
        remembered = reader.tell();
    }
    // The failed readInt ended the loop, so the state is cleared and the reader goes back to the
    // end of the last complete subsection.
    reader.clear();
    reader.seek(remembered);
    const int64_t before = reader.tell();
    std::string token;
    readToken(reader, token);
    if (token == "trailer") {
        // Steps back over the 7 bytes of "trailer".
        reader.seek(reader.tell() - 7);
        return true;
    }
    if (!token.empty() && token[0] == '%') {
        // The first "trailer" after the comment.
        const size_t first = reader.text().find("trailer", static_cast<size_t>(before));
        if (first == std::string_view::npos)
            return false;
        reader.seek(static_cast<int64_t>(first));
        return true;
    }
    return false;
}

// Returns the /Prev offset, or -1 without one, and puts /XRefStm or -1 into xrefStream. Both are
// as written in the file; the caller adds headerOffset.
int64_t CFileInfo::readTrailer(CSourFile& reader, bool keywordFirst, int64_t& xrefStream)
{
    xrefStream = -1;
    std::string token;
    if (keywordFirst) {
        readToken(reader, token);
        if (token != "trailer")
            return -1;
    }
    readTokenSkippingComments(reader, token);
    if (token != "<<") {
        // Without a dictionary there is nothing to read ("[" included).
        return -1;
    }
    int64_t prev = -1;
    walkDictionary(
        reader,
        [&](const std::string& key) {
            int32_t v = 0;
            if (key == "/Size") {
                if (!reader.readInt(v))
                    return KeyResult::Fail;
                // The chain runs from new to old, so the first /Size met stays.
                if (docSize == 0)
                    docSize = v;
                return KeyResult::Consumed;
            }
            if (key == "/Prev" || key == "/XRefStm") {
                if (!readOffset(reader, v))
                    return KeyResult::Fail;
                (key == "/Prev" ? prev : xrefStream) = v;
                return KeyResult::Consumed;
            }
            return readDocumentKey(reader, key, *this);
        },
        PageImportLimits::kMaxTrailerDepth);
    // The result of the walk is not looked at: a /Prev read before the walk broke off is still
    // returned. The caller tests the reader's state before it follows it.
    return prev;
}

// Reads a cross-reference stream, the reader standing after its object number. The dictionary
// comes first, then the data is decoded and cut into rows by /W and /Index. False when the object
// is malformed or the entry limit is reached; document keys and entries taken before that stay.
bool CFileInfo::readXrefStream(CSourFile& reader, int32_t num, int64_t& prev)
{
    prev = -1;
    objNum = num;
    int32_t gen = 0;
    if (!reader.readInt(gen))
        return false;
    genNum = gen;
    std::string token;
    readToken(reader, token);
    if (token != "obj")
        return false;
    readTokenSkippingComments(reader, token);
    if (token != "<<")
        return false;

    CStreamType stream(num, gen, 0);
    int32_t size = -1;
    int32_t w[3] = {0, 0, 0};
    bool haveW = false;
    std::vector<std::pair<int32_t, int32_t>> index;
    bool haveIndex = false;
    int64_t decodeParmsAt = 0;
    const bool walked = walkDictionary(reader, [&](const std::string& key) {
        int32_t v = 0;
        const int64_t after = reader.tell();
        if (key == "/Type") {
            readToken(reader, token);
            return token == "/XRef" ? KeyResult::Consumed : KeyResult::Fail;
        }
        if (key == "/Size") {
            if (!reader.readInt(size))
                return KeyResult::Fail;
            if (docSize <= 0)
                docSize = size;
            return KeyResult::Consumed;
        }
        if (key == "/Length") {
            if (!stream.readLength(reader))
                return KeyResult::Fail;
            // Back to the value after readLength has used it, so that the walk passes over it in
            // the usual way.
            reader.seek(after);
            return KeyResult::Skip;
        }
        if (key == "/DecodeParms") {
            // The position of the key itself: with the value starting at 512, the 12 bytes of
            // "/DecodeParms" put it at 500. readFilters gets 0 when /Filter comes first.
            decodeParmsAt = after - static_cast<int64_t>(key.size());
            return KeyResult::Skip;
        }
        if (key == "/Filter") {
            if (!stream.readFilters(reader, decodeParmsAt))
                return KeyResult::Fail;
            reader.clear();
            reader.seek(after);
            return KeyResult::Skip;
        }
        if (key == "/W") {
            readTokenSkippingComments(reader, token);
            if (token != "[")
                return KeyResult::Fail;
            for (int32_t& width : w)
                if (!reader.readInt(width))
                    return KeyResult::Fail;
            // Exactly three widths are accepted; a fourth number stands where "]" must be and
            // fails the walk.
            readTokenSkippingComments(reader, token);
            haveW = true;
            return token == "]" ? KeyResult::Consumed : KeyResult::Fail;
        }
        if (key == "/Index") {
            readTokenSkippingComments(reader, token);
            if (token != "[")
                return KeyResult::Fail;
            // Set before the pairs are read, so an empty array means no rows and does not bring in
            // the default range.
            haveIndex = true;
            for (;;) {
                skipComments(reader);
                // The comments are passed over first, so that peek can see the closing bracket.
                if (reader.peek() == ']') {
                    reader.get();
                    return KeyResult::Consumed;
                }
                int32_t count = 0;
                if (!reader.readInt(v) || !reader.readInt(count))
                    return KeyResult::Fail;
                if (index.size() >= static_cast<size_t>(PageImportLimits::kMaxXrefSections))
                    return KeyResult::Fail;
                index.emplace_back(v, count);
            }
        }
        if (key == "/Prev") {
            if (!readOffset(reader, v))
                return KeyResult::Fail;
            prev = v;
            return KeyResult::Consumed;
        }
        return readDocumentKey(reader, key, *this);
    });
    if (!walked)
        return false;
    readTokenSkippingComments(reader, token);
    if (token != "stream" || !stream.parse(reader))
        return false;
    // The decoded bytes replace the raw ones in stream.data, from which the rows are cut below.
    if (stream.decodeStreamData(stream.data, stream.length) != 0)
        return false;
    if (!haveW)
        return false;
    // Checked before the widths are summed and used as offsets into the data; a negative one would
    // move the fields out of their row.
    for (const int32_t width : w)
        if (width < 0 || width > PageImportLimits::kMaxXrefFieldBytes)
            return false;
    // Without /Index the rows cover the objects from 0 to /Size - 1.
    if (!haveIndex) {
        if (size > 0)
            index.emplace_back(0, size);
    }

    const std::string& data = stream.data;
    // With /W [1 2 1] a row has 4 bytes, and 01 03 E8 00 reads as type 1, offset 1000, generation
    // 0.
    const size_t rowBytes = static_cast<size_t>(w[0] + w[1] + w[2]);
    size_t at = 0;
    bool complete = true;
    for (const auto& [first, count] : index) {
        // With empty rows the position in data would never advance, and the loop would run through
        // count without reading anything.
        if (rowBytes == 0 || first < 0 || count < 0)
            continue;
        for (int32_t j = 0; j < count; ++j) {
            // Rows past the decoded data are not there to be read.
            if (at + rowBytes > data.size()) {
                // Leaves both loops. The rows read so far are kept and the section still counts as
                // read.
                complete = false;
                break;
            }
            const int64_t objectNumber = int64_t(first) + j;
            if (objectNumber > INT32_MAX)
                break;
            // A type field of width 0 means type 1, an object in use at an offset.
            const uint64_t f1 = w[0] ? readField(data, at, w[0]) : 1;
            const uint64_t f2 = readField(data, at + static_cast<size_t>(w[0]), w[1]);
            const uint64_t f3 = readField(data, at + static_cast<size_t>(w[0] + w[1]), w[2]);
            // Advanced before the row is judged, so that a row dropped by a continue below does
            // not shift the ones after it.
            at += rowBytes;
            XrefEntry e;
            e.objNum = static_cast<int32_t>(objectNumber);
            if (f1 == 1 || f1 == 0) {
                // A generation that does not fit drops only this row, but an offset in use that
                // does not fit fails the whole open, as in readOffset.
                if (f3 > INT32_MAX)
                    continue;
                if (f1 == 1 && f2 > INT32_MAX)
                    throw CFileError();
                e.offset = f1 == 1 ? shifted(static_cast<int64_t>(f2), reader.headerOffset) : 0;
                if (f1 == 0 && f2 <= INT32_MAX)
                    e.offset = shifted(static_cast<int64_t>(f2), reader.headerOffset);
                e.genNum = static_cast<int32_t>(f3);
                e.type = static_cast<uint8_t>(f1);
            } else if (f1 == 2) {
                if (f2 > INT32_MAX || f3 > INT32_MAX)
                    continue;
                // For a compressed object, offset holds the number of the object stream and not a
                // position, so headerOffset is not added.
                e.offset = static_cast<int32_t>(f2);
                e.streamIndex = static_cast<int32_t>(f3);
                e.type = 2;
            } else {
                // An unknown type is stored without a position. It is capped because 256 cut to
                // one byte would become 0, the type of a free entry.
                e.type = f1 > 255 ? 255 : static_cast<uint8_t>(f1);
            }
            if (!insertEntry(*this, e))
                return false;
        }
        if (!complete)
            break;
    }
    return true;
}

// Finds the last "startxref", follows the chain of sections from there, then loads the information
// dictionary and sets up the security. Throws CFileError when there is no keyword or an offset is
// out of range. False means that the encryption cannot be handled or the password was refused.
bool CFileInfo::parse(CSourFile& reader)
{
    // Cross-reference streams are never encrypted; the key is found anew
    // after the chain.
    reader.security = SourceSecurity();
    // The last "startxref": in the last 300 bytes first, else anywhere.
    const std::string_view text = reader.text();
    const int64_t size = reader.size();
    bool inTail = false;
    int64_t after = -1;
    if (size >= kTailBytes) {
        after = lastKeyword(text, size - kTailBytes, size, "startxref");
        inTail = after >= 0;
    }
    if (after < 0)
        after = lastKeyword(text, 0, size, "startxref");
    if (after < 0)
        throw CFileError();
    reader.clear();
    reader.seek(after);
    knownPositions.insert(after);
    std::string token;
    readToken(reader, token);
    int64_t candidate = 0;
    // Anything but digits leaves candidate at 0 and is treated below like an offset that is too
    // small.
    if (!token.empty() && isAllDigits(token)) {
        // INT32_MAX has 10 digits; the length test also keeps std::stoll from throwing on a long
        // run of digits.
        if (token.size() > 10)
            throw CFileError();
        candidate = std::stoll(token);
        if (candidate > INT32_MAX)
            throw CFileError();
    }
    if (candidate < 10) {
        // The last keyword of the file names no section: with nothing after
        // it to try, the tail's keyword is no cross-reference at all.
        if (inTail)
            throw CFileError();
    } else {
        reader.clear();
        // Offsets in the file count from its header, so each one is shifted by headerOffset before
        // the seek.
        int64_t section = shifted(candidate, reader.headerOffset);
        std::set<int64_t> visited;
        std::vector<int64_t> hybrid;
        while (section >= 0) {
            // A chain that comes back to a section already read ends there.
            if (!visited.insert(section).second
                || static_cast<int>(visited.size()) > PageImportLimits::kMaxXrefSections)
                break;
            reader.seek(section);
            readToken(reader, token);
            if (reader.fail())
                break;
            int64_t prev = -1;
            if (token == "xref") {
                if (!readXrefTable(reader))
                    break;
                int64_t stream = -1;
                prev = readTrailer(reader, true, stream);
                // A hybrid file's stream lists the objects the classic
                // section leaves out: read it before the older sections.
                if (stream >= 0 && reader.good()) {
                    const int64_t at = shifted(stream, reader.headerOffset);
                    // The stream shares the visited set with the sections: it is read once, and it
                    // counts towards kMaxXrefSections.
                    if (visited.insert(at).second) {
                        reader.seek(at);
                        int32_t num = 0;
                        // The stream's own /Prev is dropped; the chain goes on with the /Prev of
                        // the trailer.
                        int64_t ignored = -1;
                        if (reader.readInt(num))
                            readXrefStream(reader, num, ignored);
                        // A broken stream must not end the chain: without this, the fail test
                        // below would stop before the older sections.
                        reader.clear();
                    }
                }
            } else if (!token.empty() && isAllDigits(token) && token.size() <= 10
                       && std::stoll(token) <= INT32_MAX) {
                // The number already read as a token is the stream's object number, which is why
                // it is handed over.
                if (!readXrefStream(reader, static_cast<int32_t>(std::stoll(token)), prev))
                    break;
            } else {
                break;
            }
            if (prev < 0 || reader.fail())
                break;
            section = shifted(prev, reader.headerOffset);
        }
    }
    if (reader.fail())
        return true;

    // The information dictionary (a broken one leaves the defaults and
    // does not fail the file).
    if (infoRef.objNum > 0) {
        // Looked up only now, when all sections are in the table. Only entries of type 1 and 2
        // lead to an object that can be loaded.
        const XrefEntry entry = findEntry(reader, infoRef.objNum, infoRef.genNum);
        if (entry.type == 1 || entry.type == 2) {
            info.objNum = infoRef.objNum;
            info.genNum = infoRef.genNum;
            info.kindFlags |= OBJ_INDIRECT;
            const int64_t at = reader.tell();
            info.loadObject(reader);
            reader.clear();
            reader.seek(at);
        }
    }
    // The security dictionary is read also when the information dictionary
    // could not be found.
    if (encryptRef.objNum <= 0 && !encryptDirect)
        return true;
    reader.security.passwordState = 2;
    encrypt = CEncrypt();
    const int64_t at = reader.tell();
    // A dictionary written in the trailer is parsed from its saved place after "<<"; a referenced
    // one is loaded as an object through the table.
    if (encryptDirect) {
        reader.seek(encryptDirectAt);
        encrypt.parse(reader);
    } else {
        encrypt.objNum = encryptRef.objNum;
        encrypt.genNum = encryptRef.genNum;
        encrypt.kindFlags |= OBJ_INDIRECT;
        encrypt.loadObject(reader);
    }
    reader.clear();
    reader.seek(at);
    // Only handler kind 1 with a positive revision goes on to the password check; otherwise the
    // parse fails.
    if (!encrypt.read || encrypt.handlerKind != 1 || encrypt.revision <= 0)
        return false;
    // The empty password first: a file that opens with it needs none.
    SourceSecurity& security = reader.security;
    const int32_t empty = checkPassword(encrypt, fileId.first, std::string(), security);
    // Either answer means that the empty user password opens the file, so reader.password is not
    // tried.
    if (empty == pcrypt::kAuthOwnerEmptyUser || empty == pcrypt::kAuthEmptyUser) {
        security.passwordState = 2;
        encrypt.opensWithoutPassword = true;
        return true;
    }
    security.passwordState = 3;
    // Set before the caller's password is tried, so it also holds when that password is refused
    // and parse returns false.
    encrypt.needsPassword = true;
    return checkPassword(encrypt, fileId.first, reader.password, security) != pcrypt::kAuthRefused;
}

} // namespace RynPageImportNS
