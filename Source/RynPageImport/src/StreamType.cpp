/*
 * Carries the data of one PDF stream object from the source to the output, with decryption on the
 * way in and encryption on the way out. readLength supplies a claimed length, parse tests that
 * claim against the source and replaces it with the real size, and writeData appends the data and
 * corrects the length text written earlier. The members length and data are kept in step
 * throughout, since the checks for empty data look at length.
 */
#include "StreamType.h"

#include "DestFile.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "SourceFile.h"

#include <string_view>

namespace RynPageImportNS {

namespace {

constexpr std::string_view kEndStream = "endstream";

} // namespace

CStreamType::CStreamType()
{
    kindFlags = OBJ_VALUE;
}

CStreamType::CStreamType(int32_t num, int32_t gen, int32_t flags) : CObj(num, gen, flags)
{
    kindFlags = OBJ_VALUE;
}

bool CStreamType::parse(CSourFile& reader)
{
    const int c = reader.get();
    // CR LF, a lone LF and a lone CR all count as the line end. Only the LF directly after a CR is
    // taken with it, so a later LF stays part of the data.
    if (c == '\r') {
        if (reader.peek() == '\n')
            reader.get();
    } else if (c != '\n') {
        // A negative result means that no byte was read, so there is nothing to put back.
        if (c >= 0)
            reader.unget();
        return false;
    }
    const int64_t start = reader.tell();
    bool found = false;
    // The data by its length, when the length lands on "endstream".
    if (length >= 0 && length <= reader.size() - start) {
        // With data starting at 100 and a length of 50, the token is read from 150. Any other word
        // there means that the length is wrong, and the search below takes over.
        const int64_t t = start + length;
        reader.seek(t);
        std::string token;
        readToken(reader, token);
        if (token == kEndStream) {
            data.assign(reader.bytes(start, t));
            reader.clear();
            reader.seek(t);
            found = true;
        }
        reader.clear();
    }
    // Otherwise everything up to the next "endstream" of the source, the
    // line end before it included; none before the end fails the stream.
    if (!found) {
        const std::string_view rest = reader.bytes(start, reader.size());
        const size_t h = rest.find(kEndStream);
        if (h == std::string_view::npos) {
            reader.seek(start);
            return false;
        }
        data.assign(rest.substr(0, h));
        reader.seek(start + static_cast<int64_t>(h));
    }
    // The size found replaces the claimed one, which may have been wrong or negative.
    length = static_cast<int32_t>(data.size());
    // An object taken from an object stream was decrypted with it.
    const SourceSecurity& security = reader.mainReader().security;
    if (security.holdsKey() && length != 0 && !reader.objectStreamReader) {
        if (decryptForSource(security, objNum, genNum, data, true) != 0)
            return false;
        // Decryption can change the size, so length is taken again.
        length = static_cast<int32_t>(data.size());
    }
    return reader.good();
}

bool CStreamType::writeData(CDestFile& out, CSourFile&, int64_t lengthPos, int64_t lengthWidth)
{
    std::string& text = out.outputText();
    text += "\r\n";
    const OutputSecurity& security = out.outputSecurity;
    if (security.holdsKey() && length != 0 && out.currentObject.objNum > 0) {
        if (encryptForOutput(security, out.currentObject.objNum, out.currentObject.genNum, data) != 0)
            return false;
        // The data was encrypted in place, and its new size is the one that /Length has to give.
        length = static_cast<int32_t>(data.size());
    }
    // The replacement may differ in width from the recorded text: 512 becomes " 512 ", five
    // characters, so in a field of ten everything after it moves five places to the left.
    // Positions noted beyond lengthPos before this call no longer hold.
    if (lengthWidth > 0 && lengthPos >= 0
        && lengthPos + lengthWidth <= static_cast<int64_t>(text.size()))
        text.replace(static_cast<size_t>(lengthPos), static_cast<size_t>(lengthWidth),
                     " " + std::to_string(length) + " ");
    text += data;
    return true;
}

bool CStreamType::readLength(CSourFile& reader)
{
    return readIntValue(reader, length);
}

} // namespace RynPageImportNS
