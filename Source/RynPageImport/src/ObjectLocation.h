#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RynPageImportNS {

class CInfo;
class CObj;
class CObjRef;
class CSourFile;
class CStreamType;

// Positions a reader at the body of object (num, gen) of reader's
// document. For an object of an object stream, temp becomes a reader over
// the object's extracted text (standing after its header) and use points at
// it; otherwise use is the main reader, standing after the object's header.
// owner, when given, gains OBJ_FROM_OBJSTM for an object-stream object.
// False, with both readers' states cleared, when the object cannot be
// reached.
bool locateObject(CSourFile& reader, std::unique_ptr<CSourFile>& temp, CSourFile*& use,
                  int32_t num, int32_t gen, CObj* owner);

// Follows a reference just read at the reader: locates its object and runs
// read on the reader standing at the object's body, then returns both the
// reader and its main reader to where they were. False when the reference
// closes a cycle or passes the chain cap, cannot be located, or read fails.
bool followReference(CSourFile& reader, const CObjRef& ref,
                     const std::function<bool(CSourFile&)>& read);

// Writes object (num, gen), the index-th of object stream streamNumber, into
// out as "<num> <gen> obj\n<text>\nendobj\r\n". Each object stream is decoded
// once per main reader and kept in its bounded cache. False when the stream
// cannot be read or decoded, is not an object stream, or does not hold the
// object at that index.
bool extractObject(CSourFile& reader, std::string& out, int32_t streamNumber, int32_t index,
                   int32_t num, int32_t gen);

// The keys of a stream dictionary that object streams need.
struct StreamKeys {
    std::string type; // the /Type name, or ""
    int32_t count = -1; // /N
    int32_t first = -1; // /First
    bool haveData = false;
};

// Reads a stream object's dictionary (the reader standing after its "<<")
// with its /Length, /Filter and /DecodeParms, then its data, decoded into
// stream.data. An object without data ends at "endobj" with haveData
// false. False when a value cannot be read or the data cannot be read or
// decoded.
bool readStreamObject(CSourFile& reader, CStreamType& stream, StreamKeys& keys);

// Values given directly or by reference, read at the reader's position; a
// chain of references is followed to its end (a cycle, or a chain longer
// than the cap, fails). On success after a reference the reader stands
// after the reference.
bool readIntValue(CSourFile& reader, int32_t& value);
// A number token (an integer or a real without exponent).
bool parseNumber(const std::string& token, float& value);
// "[" numbers "]", each appended to values.
bool readNumberArray(CSourFile& reader, std::vector<float>& values);
// "[" references "]", each appended to refs as (number, generation).
bool readRefArray(CSourFile& reader, std::vector<std::pair<int32_t, int32_t>>& refs);
// The value of key in the information dictionary: a string for the text
// keys (stored into info), the next token for /Trapped, nothing otherwise.
bool readInfoValue(CSourFile& reader, const std::string& key, CInfo& info);

} // namespace RynPageImportNS
