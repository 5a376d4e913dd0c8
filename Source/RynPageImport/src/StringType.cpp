/*
 * Reads the literal and hexadecimal strings of a PDF object into plain bytes and writes them back
 * in the form they came in. parse picks the reader by isHex, resolves the notation and then
 * decrypts; write encrypts and then applies the notation again, so the cipher works on the real
 * bytes and not on escapes or digits. byteCount follows the size of bytes after each of these
 * steps. The opening bracket is handled outside: reading starts after it and writing adds only the
 * closing one.
 */
#include "StringType.h"

#include "DestFile.h"
#include "SourceFile.h"

namespace RynPageImportNS {

namespace {

// Gives -1 for a byte that is no hexadecimal digit, which readHex uses to pass over it.
int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isOctal(int c)
{
    return c >= '0' && c <= '7';
}

// Restores white-space skipping on every way out of a string read.
class RawBytes {
public:
    // White space inside a string is data, so the reader must hand over every byte while this
    // object lives.
    explicit RawBytes(CSourFile& reader) : reader_(reader) { reader_.setSkipWhiteSpace(false); }
    RawBytes(const RawBytes&) = delete;
    RawBytes& operator=(const RawBytes&) = delete;
    // Skipping is switched on without regard to its earlier state, so the guard belongs where
    // skipping was on before. Nested guards, as in parse and readHex, end with it on as well.
    ~RawBytes() { reader_.setSkipWhiteSpace(true); }

private:
    CSourFile& reader_;
};

} // namespace

CStringType::CStringType()
{
    kindFlags = OBJ_VALUE;
}

CStringType::CStringType(int32_t num, int32_t gen, int32_t flags) : CObj(num, gen, flags)
{
    kindFlags = OBJ_VALUE;
}

// The two flags for the security dictionaries are left as they are.
void CStringType::clearString()
{
    bytes.clear();
    byteCount = 0;
    isHex = false;
}

// The opening parenthesis is already consumed, so depth counts only the nested ones and a ")" at
// depth 0 ends the string. From "a(b)c)" the bytes "a(b)c" are kept. New bytes are added to those
// already held.
void CStringType::readLiteral(CSourFile& reader)
{
    int depth = 0;
    while (reader.good()) {
        int c = reader.get();
        if (c < 0)
            break;
        // Escapes are handled before the parentheses, so an escaped one never changes depth.
        if (c == '\\') {
            const int d = reader.get();
            if (d < 0)
                break;
            // A backslash before a line end joins two lines and adds no byte; CR LF counts as one
            // line end.
            if (d == '\r') {
                if (reader.peek() == '\n')
                    reader.get();
            } else if (d == '\n') {
            } else if (isOctal(d)) {
                // One to three octal digits form a byte, and the bits above eight are dropped:
                // \101 gives 65, while \400 gives 256 and so 0.
                int value = d - '0';
                for (int i = 0; i < 2 && isOctal(reader.peek()); ++i)
                    value = value * 8 + (reader.get() - '0');
                bytes.push_back(static_cast<char>(value & 0xFF));
            } else {
                switch (d) {
                case 'n': bytes.push_back('\n'); break;
                case 'r': bytes.push_back('\r'); break;
                case 't': bytes.push_back('\t'); break;
                case 'b': bytes.push_back('\b'); break;
                case 'f': bytes.push_back('\f'); break;
                // Any other escaped byte stands for itself, which covers the backslash and both
                // parentheses.
                default: bytes.push_back(static_cast<char>(d)); break;
                }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                break;
            --depth;
        }
        bytes.push_back(static_cast<char>(c));
    }
    byteCount = static_cast<int32_t>(bytes.size());
}

void CStringType::readHex(CSourFile& reader)
{
    RawBytes raw(reader);
    // Holds the first digit of a pair, or -1 between pairs.
    int high = -1;
    while (reader.good()) {
        const int c = reader.get();
        if (c < 0 || c == '>')
            break;
        const int v = hexValue(c);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // A last digit without a partner counts as if 0 followed: "4a4" gives the bytes 0x4A and 0x40.
    if (high >= 0)
        bytes.push_back(static_cast<char>(high * 16));
    byteCount = static_cast<int32_t>(bytes.size());
}

bool CStringType::parse(CSourFile& reader)
{
    {
        RawBytes raw(reader);
        if (isHex)
            readHex(reader);
        else
            readLiteral(reader);
    }
    // An object taken from an object stream was decrypted with it.
    const SourceSecurity& security = reader.mainReader().security;
    // The key depends on the numbers of the holding object, so objNum and genNum must be set
    // before the string is parsed.
    if (security.holdsKey() && byteCount != 0 && !inSourceEncrypt && !reader.objectStreamReader) {
        if (decryptForSource(security, objNum, genNum, bytes) != 0)
            return false;
        byteCount = static_cast<int32_t>(bytes.size());
    }
    return reader.good();
}

bool CStringType::write(CDestFile& out, CSourFile&)
{
    const OutputSecurity& security = out.outputSecurity;
    // The numbers used here are those of the object being written, not the source numbers used in
    // parse. Encryption replaces bytes, so after this call the string no longer holds the plain
    // text.
    if (security.holdsKey() && byteCount != 0 && out.currentObject.objNum > 0 && !inOutputEncrypt) {
        if (encryptForOutput(security, out.currentObject.objNum, out.currentObject.genNum, bytes)
            != 0)
            return false;
        byteCount = static_cast<int32_t>(bytes.size());
    }
    if (isHex)
        writeHex(out);
    else
        writeLiteral(out);
    return true;
}

void CStringType::writeLiteral(CDestFile& out) const
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8 + 2);
    // The break counts bytes of the string, not characters written, and stands before the byte at
    // 100, 200 and so on. readLiteral drops it again, so the value is unchanged.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A line continuation every 100 bytes keeps string lines short.
        if (i > 0 && i % 100 == 0)
            text += "\\\n";
        // Parentheses are escaped even when they balance, so that the closing one added below is
        // the only one to end the string.
        switch (const char c = bytes[i]) {
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\\': text += "\\\\"; break;
        case '(': text += "\\("; break;
        case ')': text += "\\)"; break;
        default: text += c; break;
        }
    }
    text += ')';
    out.outputText() += text;
}

void CStringType::writeHex(CDestFile& out) const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2 + bytes.size() / 40 + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A break after 80 bytes means lines of 160 digits; white space between digits is not part
        // of the value.
        if (i > 0 && i % 80 == 0)
            text += '\n';
        // As a signed char, a byte above 127 would give a negative index; unsigned, 0xAF gives
        // digits 10 and 15, "af".
        const auto b = static_cast<uint8_t>(bytes[i]);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    text += '>';
    out.outputText() += text;
}

// The string must already carry the numbers of the object that holds it, because they are compared
// with the encryption dictionary's reference here. Both flags are set before loading, where they
// decide how the content is read and whether it is decrypted.
void readStringOfCopy(CStringType& string, CSourFile& reader, bool hex)
{
    string.isHex = hex;
    const ObjKey& sourceEncrypt = reader.mainReader().fileInfo.encryptRef;
    string.inSourceEncrypt = sourceEncrypt.objNum > 0 && sourceEncrypt.objNum == string.objNum
        && sourceEncrypt.genNum == string.genNum;
    string.loadObject(reader);
}

} // namespace RynPageImportNS
