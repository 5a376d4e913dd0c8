#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace RynPageImportNS {

class CSourFile;

// The nesting a skipped value may have unless the caller says otherwise.
constexpr int kDefaultValueDepth = 512;

// The next token after white space and comments (readToken reads "%" as a
// regular byte, so a comment would otherwise come as words).
void readTokenSkippingComments(CSourFile& reader, std::string& token);

// Passes over one value at the reader: a dictionary or array with all it
// holds (strings inside passed over whole), a string, a reference, or one
// token. False when the reader fails first or the nesting passes the cap.
// With refs, every reference met on the way is appended to it.
bool skipValue(CSourFile& reader, int maxDepth = kDefaultValueDepth,
               std::vector<std::pair<int32_t, int32_t>>* refs = nullptr);
// Passes over the rest of a literal string (after its "(") or of a
// hexadecimal string (after its "<").
bool skipLiteralString(CSourFile& reader);
bool skipHexString(CSourFile& reader);

// A string value (literal or hexadecimal) at the reader, never decrypted,
// cut to maxBytes: the file identifier and the encryption dictionary's
// entries. False when no string stands there or it is not closed.
bool readPlainString(CSourFile& reader, std::string& bytes, size_t maxBytes);

// What a key handler did with the key's value.
enum class KeyResult {
    Skip,     // nothing: the walk passes over the value
    Consumed, // the handler read the value; the reader stands after it
    Stop,     // end the walk here (true)
    Fail,     // end the walk (false)
};

// Makes a dictionary class's parse start inside the dictionary: a loaded
// object of the file is parsed after its "<<", one taken from an object
// stream at the header of its extracted text, which this reads with the
// "<<". False when that text does not open a dictionary or array.
bool enterObjectBody(CSourFile& reader);

// Walks the keys of the dictionary whose "<<" the reader has just read, up
// to the ">>" that closes it, calling onKey for each key with the reader
// after the key. Only the dictionary's own keys are met: names in values,
// nested dictionaries and strings are passed over with their values. True
// at its ">>" (or when a handler stops); false when the reader fails first.
bool walkDictionary(CSourFile& reader, const std::function<KeyResult(const std::string&)>& onKey,
                    int maxDepth = kDefaultValueDepth);

} // namespace RynPageImportNS
