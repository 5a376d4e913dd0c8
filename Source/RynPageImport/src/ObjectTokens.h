#pragma once

#include <string>

namespace RynPageImportNS {

class CSourFile;

// Reads the next token into text: "<<", ">>", one delimiter byte, a name
// with its "/", or a run of regular bytes ('%' is regular here). Literal
// and hexadecimal string contents and stream data are never read as
// tokens. At the end of the data the token is empty and the reader failed;
// a token longer than the cap fails the reader too.
void readToken(CSourFile& reader, std::string& text);
// Skips white space and comment lines; the reader stands at the next byte.
void skipComments(CSourFile& reader);
// Consumes the "[" or "<<" that opens an array or dictionary.
bool beginsCompound(CSourFile& reader);
// Every byte is '0' to '9' (true for "").
bool isAllDigits(const std::string& text);

} // namespace RynPageImportNS
