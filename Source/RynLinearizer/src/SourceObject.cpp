/*
 * Finds indirect objects through the cross-reference map and reads the references, lengths and
 * strings that bodies hold. CObj::load takes a body from its file position or from an object
 * stream, whose text is wrapped in a header and endobj so that the same parse reads either.
 * Lengths held in other objects come through readReferencedObject, which puts the stream back.
 * Depth arguments and a counter in the source file bound the recursion.
 */
#include "SourceObject.h"

#include "FileInfo.h"
#include "LinearizerError.h"
#include "LinearizerLimits.h"
#include "SourceFile.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace RynLinearizer {

CSourFile& CFileBlock::source() const
{
    if (owner == nullptr)
        fail(LINERR_NO_SOURCE);
    return *owner;
}

void CFileBlock::load(std::istream& in, bool)
{
    parse(in);
}

bool CObj::parse(std::istream&)
{
    return true;
}

bool CObj::readObjectHeader(std::istream& in)
{
    SkipWhiteSpace skip(in, true);
    if (!readUnsigned(in, headerObjNum)) {
        headerObjNum = headerGenNum = 0;
        return false;
    }
    if (!readUnsigned(in, headerGenNum)) {
        headerObjNum = headerGenNum = 0;
        return false;
    }
    std::string token;
    readToken(in, token);
    if (token != "obj") {
        headerObjNum = headerGenNum = 0;
        return false;
    }
    return true;
}

XrefEntry CObj::locateEntry(uint32_t number, uint32_t generation) const
{
    const XrefMap& entries = source().fileInfo.entries;
    const auto it = entries.find(XrefKey{number, generation, 0});
    return it == entries.end() ? XrefEntry() : it->second;
}

bool CObj::writeObjectText(std::ostream& out, std::string_view text) const
{
    out << objNum << ' ' << genNum << " obj\r\n";
    out.write(text.data(), std::streamsize(text.size()));
    out << "\r\nendobj\r\n";
    return true;
}

bool CObj::objectStreamText(std::istream& in, const XrefEntry& entry, std::string& text, int depth)
{
    if (depth > LinearizerLimits::kMaxLengthDepth || entry.type() != kXrefInObjectStream || entry.first <= 0)
        return false;
    // An object stream's dictionary may name objects of object streams
    // (its own among them): the nesting is capped for the source file.
    int& nesting = source().nestedObjectStreamReads;
    if (nesting >= LinearizerLimits::kMaxLengthDepth)
        return false;
    // The destructor lowers the count on every early return and when a reader throws; a count left
    // raised would use up the cap for later objects of this source.
    struct Nested {
        int& count;
        explicit Nested(int& counter)
            : count(counter)
        {
            ++count;
        }
        ~Nested() { --count; }
    } nested(nesting);
    const uint32_t streamNumber = static_cast<uint32_t>(entry.first);
    CStreamType objectStream(&source(), streamNumber, 0, 0);
    const XrefEntry streamEntry = locateEntry(streamNumber, 0);
    // An object stream is itself never inside an object stream; an entry
    // that says so would send the reader in circles.
    if (streamEntry.type() != kXrefInUse || streamEntry.first <= 0)
        return false;
    in.clear();
    in.seekg(streamEntry.first);
    if (!readObjectHeader(in) || !opensContainer(in)) {
        in.clear();
        return false;
    }
    if (extractFromObjectStream(in, objectStream, entry, depth) <= 0) {
        in.clear();
        return false;
    }
    text.assign(objectStream.data.begin(), objectStream.data.end());
    return true;
}

bool CObj::readReferencedObject(std::istream& in, uint32_t number, uint32_t generation,
                                const std::function<bool(std::istream&)>& read, int depth)
{
    const std::streampos back = in.tellg();
    const XrefEntry entry = locateEntry(number, generation);
    // The holder takes the header numbers that reading the other object sets, so this object's own
    // headerObjNum and headerGenNum stay as they were.
    CObj holder(&source(), number, generation);
    bool ok = false;
    if (entry.type() == kXrefInObjectStream) {
        std::string text;
        if (holder.objectStreamText(in, entry, text, depth)) {
            // The blank keeps a number from running to the end of the data: that would set eofbit,
            // and the tellg after it in readLength would give -1.
            text += ' ';
            std::istringstream value(text);
            ok = read(value);
        }
    } else if (entry.type() == kXrefInUse) {
        in.clear();
        in.seekg(entry.first);
        ok = holder.readObjectHeader(in) && read(in);
    }
    in.clear();
    in.seekg(back);
    return ok;
}

void CObj::load(std::istream& in, bool force)
{
    if (!force && (blockFlags & kBlockIndirect) == 0) {
        parse(in);
        return;
    }
    const XrefEntry entry = locateEntry(objNum, genNum);
    if (entry.first == 0)
        return;
    if (entry.type() == kXrefInObjectStream) {
        blockFlags |= kBlockFromObjectStream;
        std::string text;
        if (!objectStreamText(in, entry, text))
            return;
        // Being another stream than the source, memory tells CStringType::parse that its strings
        // come from an object stream; the endobj at its end stops nextOwnKey.
        std::stringstream memory;
        writeObjectText(memory, text);
        if (!readObjectHeader(memory) || !opensContainer(memory) || !parse(memory)) {
            in.clear();
            return;
        }
        if (kind & (kKindOutline | kKindAction))
            source().objectTexts[objNum] = memory.str();
        else if (kind & kKindInfo)
            source().infoObjectTexts[objNum] = memory.str();
        return;
    }
    in.clear();
    in.seekg(entry.first);
    // A header followed by a plain value leaves the object untouched; a
    // header that does not match leaves the stream failed for the caller.
    if (readObjectHeader(in) && opensContainer(in))
        parse(in);
}

// ------------------------------------------------------------ References

bool CObjRef::parse(std::istream& in)
{
    // For "12 0 5" both numbers are read before the 5 fails the test, so the stream goes back but
    // refObjNum stays 12: only resolved tells whether a reference was found.
    const std::streampos start = in.tellg();
    char r = 0;
    if (readUnsigned(in, refObjNum) && readUnsigned(in, refGenNum) && readNonBlank(in, r) && r == 'R') {
        resolved = true;
        return true;
    }
    in.clear();
    in.seekg(start);
    resolved = false;
    return false;
}

// --------------------------------------------------------------- Lengths

bool CLength::readLength(std::istream& in, int depth)
{
    // "612 /Filter" fails at the second number, goes back to just after 612 and gives length 612.
    // "12 0 R" reads object 12 through this method again, and the stream ends after the R.
    const std::streampos p0 = in.tellg();
    int32_t number = 0;
    if (!readSigned(in, number)) {
        in.clear();
        return false;
    }
    const std::streampos p1 = in.tellg();
    int32_t generation = 0;
    if (!readSigned(in, generation)) {
        in.clear();
        in.seekg(p1);
        length = number;
        return true;
    }
    char r = 0;
    // Two numbers without an R are rejected, not read as a direct length. Negative ones must stop
    // here, before the casts to unsigned below.
    if (!readNonBlank(in, r) || r != 'R' || number < 0 || generation < 0) {
        in.clear();
        in.seekg(p0);
        return false;
    }
    const std::streampos p2 = in.tellg();
    if (depth >= LinearizerLimits::kMaxLengthDepth) {
        in.seekg(p2);
        return false;
    }
    // The length's object may lie in the file or in an object stream.
    const bool found = readReferencedObject(
        in, uint32_t(number), uint32_t(generation),
        [&](std::istream& body) { return readLength(body, depth + 1); }, depth + 1);
    in.clear();
    in.seekg(p2);
    if (!found)
        return false;
    // Where the length's object is itself a reference, the inner call has already set these
    // fields; writing them last leaves the outermost reference here, while length comes from the
    // innermost object.
    lengthObjNum = uint32_t(number);
    lengthGenNum = uint32_t(generation);
    return in.good();
}

// --------------------------------------------------------------- Strings

namespace {

bool isHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(int c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

void appendCapped(std::string& bytes, char c)
{
    if (int64_t(bytes.size()) >= LinearizerLimits::kMaxStringBytes)
        fail(LINERR_BAD_DATA);
    bytes += c;
}

} // namespace

bool CStringType::readBody(std::istream& in)
{
    constexpr int eof = std::char_traits<char>::eof();
    SkipWhiteSpace noSkip(in, false);
    bytes.clear();
    if (isHex) {
        // high holds the first digit of a pair, or -1 when none is waiting. "4A 6>" gives 0x4A,
        // skips the blank, and the lone 6 is padded to 0x60.
        int high = -1;
        for (int c = in.get(); c != eof && c != '>'; c = in.get()) {
            if (!isHexDigit(c))
                continue;
            if (high < 0) {
                high = hexValue(c);
            } else {
                appendCapped(bytes, static_cast<char>(high << 4 | hexValue(c)));
                high = -1;
            }
        }
        if (high >= 0)
            appendCapped(bytes, static_cast<char>(high << 4));
    } else {
        // Starts at 1 for the bracket the caller consumed. Inner pairs are kept as data: "a(b)c)"
        // gives a(b)c.
        int depth = 1;
        for (;;) {
            int c = in.get();
            if (c == eof)
                fail(LINERR_BAD_DATA);
            if (c == '\\') {
                c = in.get();
                if (c == eof)
                    fail(LINERR_BAD_DATA);
                // Each continue here goes on to the loop's next byte. A backslash before a line
                // end adds nothing, and CR LF counts as one line end.
                switch (c) {
                case '\r':
                    if (in.peek() == '\n')
                        in.get();
                    continue;
                case '\n':
                    continue;
                case 'n': appendCapped(bytes, '\n'); continue;
                case 'r': appendCapped(bytes, '\r'); continue;
                case 't': appendCapped(bytes, '\t'); continue;
                case 'b': appendCapped(bytes, '\b'); continue;
                case 'f': appendCapped(bytes, '\f'); continue;
                default:
                    break;
                }
                if (c >= '0' && c <= '7') {
                    // Takes one to three octal digits: \053 is 5 * 8 + 3 = 43, a plus sign. \777
                    // is 511, of which the mask keeps 255.
                    int value = c - '0';
                    for (int digits = 1; digits < 3; ++digits) {
                        const int next = in.peek();
                        if (next < '0' || next > '7')
                            break;
                        value = value * 8 + (in.get() - '0');
                    }
                    appendCapped(bytes, static_cast<char>(value & 0xFF));
                } else {
                    appendCapped(bytes, static_cast<char>(c));
                }
                continue;
            }
            if (c == '(')
                ++depth;
            if (c == ')' && --depth == 0)
                break;
            appendCapped(bytes, static_cast<char>(c));
        }
    }
    byteCount = static_cast<int32_t>(bytes.size());
    return in.good();
}

void CStringType::decrypt(bool fromFile)
{
    const CEncrypt* encrypt = source().fileInfo.decryptor();
    if (encrypt == nullptr || byteCount <= 0 || objNum == 0 || encrypt->embeddedFilesOnly)
        return;
    // In the PDF format, strings in an object stream are encrypted only with the stream as a
    // whole, so deciphering them again would garble them.
    if (!fromFile && decryptOnlyFromFile)
        return;
    // A string the cipher refuses (AES data of a wrong length or padding)
    // stays as it was read.
    encrypt->decrypt(false, objNum, genNum, bytes);
    byteCount = static_cast<int32_t>(bytes.size());
}

bool CStringType::parse(std::istream& in)
{
    readBody(in);
    const bool good = in.good();
    // The stream's address decides, so a caller's stream that shares its buffer with the CSourFile
    // does not count as the file. Without an owner source() throws, even for an unencrypted
    // string.
    decrypt(&in == static_cast<std::istream*>(&source()));
    return good;
}

bool CStringType::parseText(std::string_view text, bool hex)
{
    isHex = hex;
    // The added delimiter closes the string. An unmatched "(" in a literal text uses it up, and
    // the read ends in LINERR_BAD_DATA.
    std::istringstream in(std::string(text) + (hex ? ">" : ")") + " ");
    readBody(in);
    const bool good = in.good();
    decrypt(false);
    return good;
}

void skipStringValue(std::istream& in, CSourFile* owner, const std::string& delimiter)
{
    CStringType skipped(owner);
    skipped.isHex = delimiter == "<";
    skipped.parse(in);
}

bool passedOver(std::istream& in, CSourFile* owner, const std::string& token, int& depth)
{
    // In "/A << /B 1 >> /C" the "<<" raises depth to 1, /B and 1 are passed over, ">>" lowers it
    // to 0, and /C gives false. Both kinds of bracket share the one count.
    if ((token == ">>" || token == "]") && depth > 0) {
        --depth;
        return true;
    }
    if (token == "<<" || token == "[") {
        ++depth;
        return true;
    }
    if (token == "(" || token == "<") {
        skipStringValue(in, owner, token);
        return true;
    }
    return depth > 0;
}

bool nextOwnKey(std::istream& in, CSourFile* owner, std::string& token, int& depth)
{
    do {
        readToken(in, token);
        // Tested before depth is looked at, so a nested bracket left open cannot carry the reader
        // past the object's end.
        if (token == "endobj" || token == "endstream")
            return false;
    } while (passedOver(in, owner, token, depth));
    // A number or name standing as a value at depth 0, and the dictionary's own closing ">>", also
    // come back as token, so callers must compare it.
    return true;
}

} // namespace RynLinearizer
