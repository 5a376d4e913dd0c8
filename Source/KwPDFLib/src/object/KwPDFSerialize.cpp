// The objects written back as PDF syntax.

#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFRealText.h"
#include "object/KwPDFStringEscape.h"

#include <KwPDFLib/KwPDFNameEnum.h>

#include <cstdio>

namespace KwPDFNS {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// These bytes end a name when PDF is read, so the name writer must escape them.
bool isDelimiter(unsigned char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

std::string referenceText(const KwPDFObjectIdPair& id, KwPDFNameEnum word)
{
    char buffer[128];
    // snprintf returns the full length, so the text has to fit the buffer: two 32-bit numbers of
    // at most 10 digits each and a short word do.
    int n = std::snprintf(buffer, sizeof buffer, "%u %u %s", id.getObjectNumber(), id.getGeneration(),
        KwPDFName(word).toString());
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

std::string KwPDFObjectNull::serialize() const
{
    return KwPDFName(KPN_null).toString();
}

std::string KwPDFObjectBool::serialize() const
{
    return KwPDFName(value_ ? KPN_true : KPN_false).toString();
}

std::string KwPDFObjectInteger::serialize() const
{
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%d", value_);
    return std::string(buffer, static_cast<size_t>(n));
}

std::string KwPDFObjectReal::serialize() const
{
    return realText(value_);
}

std::string KwPDFObjectString::serialize() const
{
    // A bare parenthesis could close the string early or leave it open, hence the escaping.
    return "(" + escapeStringBytes(bytes_, EscapeOctal | EscapeParentheses) + ")";
}

std::string KwPDFObjectHexString::serialize() const
{
    const std::string& raw = bytes();
    std::string out;
    // Two digits for each byte and the two angle brackets.
    out.reserve(raw.size() * 2 + 2);
    out += '<';
    for (char ch : raw) {
        // char may be signed; without the cast a byte from 0x80 up could give a negative index
        // into the digit table.
        unsigned char c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    out += '>';
    return out;
}

std::string KwPDFObjectKeyword::serialize() const
{
    return bytes_;
}

std::string KwPDFObjectName::serialize() const
{
    std::string out;
    out.reserve(bytes_.size() + 1);
    out += '/';
    for (char ch : bytes_) {
        unsigned char c = static_cast<unsigned char>(ch);
        // "A B" becomes /A#20B. The "#" itself must be escaped as #23, or a reader would take it
        // for the start of an escape.
        if (c <= 0x20 || c >= 0x80 || c == '#' || isDelimiter(c)) {
            out += '#';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string KwPDFObjectArray::serialize() const
{
    std::string out = "[";
    for (size_t i = 0; i < elements_.size(); ++i) {
        // Without the space the numbers 1 and 2 would read back as 12.
        if (i)
            out += ' ';
        if (elements_[i])
            out += elements_[i]->serialize();
    }
    out += ']';
    return out;
}

std::string KwPDFObjectIndirect::serialize() const
{
    // Writes only the id, such as "12 0 R", and does not follow it, so objects that refer to each
    // other do not recurse.
    return referenceText(target_, KPN_R);
}

std::string KwPDFObjectObj::serialize() const
{
    std::string out = referenceText(getObjectId(), KPN_obj);
    // The line breaks keep the content apart from the words obj and endobj.
    out += '\n';
    if (object_)
        out += object_->serialize();
    out += '\n';
    out += KwPDFName(KPN_endobj).toString();
    return out;
}

} // namespace KwPDFNS
