#include "T1_ProgramLayout.h"

#include <cstdint>

namespace KwFontService_NS {

namespace {

constexpr std::string_view kT1EexecLine = "currentfile eexec";
// A run of this many ASCII zeros starts the trailer of a program whose
// private part is stored as binary bytes (the trailer is 512 zeros).
constexpr size_t kT1TrailerZeroRun = 64;

bool isT1HexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int t1HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

// Moves past one line end (CR LF, CR or LF) at pos.
size_t t1SkipLineEnd(std::string_view text, size_t pos)
{
    if (pos < text.size() && text[pos] == '\r')
        ++pos;
    else if (pos < text.size() && text[pos] == '\n')
        return pos + 1;
    else
        return pos;
    if (pos < text.size() && text[pos] == '\n')
        ++pos;
    return pos;
}

} // namespace

bool splitT1SegmentedProgram(std::string_view file, T1_ProgramParts& parts)
{
    // 0: before binary segments, 1: in them, 2: after them.
    int stage = 0;
    size_t pos = 0;
    while (pos < file.size()) {
        if (file.size() - pos < 2 || static_cast<uint8_t>(file[pos]) != 0x80)
            return false;
        const uint8_t type = static_cast<uint8_t>(file[pos + 1]);
        if (type == 3)
            break;
        if ((type != 1 && type != 2) || file.size() - pos < 6)
            return false;
        const uint32_t length = uint32_t(uint8_t(file[pos + 2])) | (uint32_t(uint8_t(file[pos + 3])) << 8)
            | (uint32_t(uint8_t(file[pos + 4])) << 16) | (uint32_t(uint8_t(file[pos + 5])) << 24);
        pos += 6;
        if (length > file.size() - pos)
            return false;
        const std::string_view data = file.substr(pos, length);
        pos += length;
        if (type == 2) {
            if (stage == 2)
                return false;
            stage = 1;
            parts.privatePart.append(data);
        } else if (stage == 0) {
            parts.clearText.append(data);
        } else {
            stage = 2;
            parts.trailer.append(data);
        }
    }
    return stage != 0 && !parts.clearText.empty();
}

bool splitT1TextProgram(std::string_view file, T1_ProgramParts& parts)
{
    // Clear text, line by line.
    size_t pos = 0;
    bool eexec = false;
    while (pos < file.size() && !eexec) {
        size_t end = file.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = file.size();
        const std::string_view line = file.substr(pos, end - pos);
        for (char c : line)
            if (c != '\0')
                parts.clearText.push_back(c);
        parts.clearText.push_back('\r');
        eexec = line == kT1EexecLine;
        pos = t1SkipLineEnd(file, end);
        if (end == file.size())
            break;
    }
    if (!eexec)
        return false;

    const std::string_view rest = file.substr(pos);
    bool hex = rest.size() >= 4;
    for (size_t i = 0; hex && i < 4; ++i)
        hex = isT1HexDigit(rest[i]);

    if (!hex) {
        // Binary bytes up to the zeros of the trailer (all of them when
        // there are none: the private part's own end then tells).
        const size_t zeros = rest.find(std::string(kT1TrailerZeroRun, '0'));
        parts.privatePart.assign(rest.substr(0, zeros));
        if (zeros != std::string_view::npos)
            parts.trailer.assign(rest.substr(zeros));
        return true;
    }

    parts.privatePart.reserve(rest.size() / 2);
    size_t line = 0;
    while (line < rest.size()) {
        const size_t lineStart = line;
        const size_t before = parts.privatePart.size();
        size_t i = line;
        while (i + 1 < rest.size() && isT1HexDigit(rest[i]) && isT1HexDigit(rest[i + 1])) {
            parts.privatePart.push_back(
                static_cast<char>(t1HexValue(rest[i]) * 16 + t1HexValue(rest[i + 1])));
            i += 2;
        }
        // A single digit left at the line end is dropped; anything else
        // that is not a line end ends the line too.
        const size_t end = rest.find_first_of("\r\n", i);
        line = end == std::string_view::npos ? rest.size() : t1SkipLineEnd(rest, end);
        const size_t decoded = parts.privatePart.size() - before;
        if (decoded >= 5 && parts.privatePart.compare(before, 5, std::string(5, '\0')) == 0) {
            parts.privatePart.resize(before);
            parts.trailer.assign(rest.substr(lineStart));
            return true;
        }
    }
    // No line of zeros: converters that take a trailer for encrypted data
    // encode it with the rest; the private part's own end then tells.
    return true;
}

size_t t1PlainPrivatePartEnd(std::string_view plain)
{
    const size_t close = plain.rfind("closefile");
    if (close == std::string_view::npos)
        return plain.size();
    // Its line end (CR LF, CR or LF) belongs to the private part too.
    size_t end = close + 9;
    if (end < plain.size() && plain[end] == '\r')
        ++end;
    if (end < plain.size() && plain[end] == '\n')
        ++end;
    return end;
}

std::string_view t1TextClearPart(std::string_view file)
{
    const size_t found = file.find("currentfile");
    if (found == std::string_view::npos)
        return file;
    const size_t lineStart = file.find_last_of("\r\n", found);
    return file.substr(0, lineStart == std::string_view::npos ? 0 : lineStart + 1);
}

} // namespace KwFontService_NS
