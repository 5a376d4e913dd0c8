#pragma once

#include <string>
#include <string_view>

namespace KwFontService_NS {

// The three parts of a Type 1 program file, found without decrypting:
// the clear text (up to and including the line that starts the encrypted
// part), the encrypted private part as binary bytes, and the trailer (the
// lines of zeros and what follows them).
struct T1_ProgramParts {
    std::string clearText;
    std::string privatePart; // still eexec-encrypted
    std::string trailer;
};

// Segmented binary form: text segments, then binary segments (several are
// joined), then text segments (the trailer; may be missing), then the end
// marker (which may be missing at the very end of the file). False when a header is not 0x80 with type
// 1, 2 or 3, a length runs past the data, the order differs, or a part is
// missing.
bool splitT1SegmentedProgram(std::string_view file, T1_ProgramParts& parts);

// Text form: clear-text lines (each stored with a single CR as its end, NUL
// bytes dropped) up to and including "currentfile eexec"; then the private
// part as hexadecimal lines, or as binary bytes when the first four bytes
// after that line are not all hexadecimal digits; the trailer starts at
// the first line of zeros (empty when there is none). False when there is
// no "currentfile eexec" line.
bool splitT1TextProgram(std::string_view file, T1_ProgramParts& parts);

// The length of a decrypted private part up to and including the line end
// after its last "closefile" (all of it when there is none). What follows
// was not encrypted data but the trailer that a converter took for it.
size_t t1PlainPrivatePartEnd(std::string_view plain);

// The clear text of a text-form program as the readers of the values take
// it: everything before the line that holds "currentfile".
std::string_view t1TextClearPart(std::string_view file);

} // namespace KwFontService_NS
