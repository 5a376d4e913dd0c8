#pragma once

// The classes that read the source's objects. The linearizer never builds
// a general tree of the source: each object it needs is a class of this
// hierarchy that reads its own body from the source byte stream, and the
// shared load finds the body of an indirect object through the
// cross-reference map, at a byte position or inside an object stream.
//
// Objects are plain values owned by whoever made them; owner points to the
// source file and never owns it. Every operation that needs the owner and
// finds none throws LINERR_NO_SOURCE.

#include "XrefMap.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace RynLinearizer {

class CSourFile;
class CStreamType;

// blockFlags bits.
inline constexpr uint32_t kBlockValue = 0x08;          // a string or stream object
inline constexpr uint32_t kBlockIndirect = 0x10;       // load finds it through the map
inline constexpr uint32_t kBlockFromObjectStream = 0x20; // load took it from an object stream

// kind bits that load reads.
inline constexpr uint32_t kKindAction = 0x4;
inline constexpr uint32_t kKindInfo = 0x200;
inline constexpr uint32_t kKindOutline = 0x800;

class CFileBlock {
public:
    explicit CFileBlock(CSourFile* owner = nullptr, uint32_t flags = 0)
        : blockFlags(flags)
        , owner(owner)
    {
    }
    virtual ~CFileBlock() = default;
    // Reads the body at the current position; false for a body it cannot
    // accept.
    virtual bool parse(std::istream& in) = 0;
    virtual void load(std::istream& in, bool force);

    // The owner, or LINERR_NO_SOURCE.
    CSourFile& source() const;

    uint32_t blockFlags;
    CSourFile* owner;
};

class CObj : public CFileBlock {
public:
    explicit CObj(CSourFile* owner = nullptr, uint32_t objNum = 0, uint32_t genNum = 0, uint32_t kind = 0,
                  uint32_t flags = 0)
        : CFileBlock(owner, flags)
        , objNum(objNum)
        , genNum(genNum)
        , kind(kind)
    {
    }

    // Success without reading: the classes that read a body supply their
    // own.
    bool parse(std::istream& in) override;
    // Without force and without kBlockIndirect: parse at the current
    // position. Otherwise looks the object up in the map and, when its body
    // is a dictionary or an array, parses it from the file or from the
    // object stream that holds it. An absent entry does nothing.
    void load(std::istream& in, bool force) override;

    // Reads "number generation obj" into headerObjNum and headerGenNum
    // (both 0 when it does not match).
    bool readObjectHeader(std::istream& in);
    // The map's entry for the key; an all-zero entry when it is absent.
    XrefEntry locateEntry(uint32_t number, uint32_t generation) const;
    // "objNum genNum obj", a line end, the text, a line end, "endobj" CR LF.
    bool writeObjectText(std::ostream& out, std::string_view text) const;
    // With the stream after the "<<" of the object stream's dictionary:
    // cuts this object's text (the entry's index within the stream) out of
    // the decoded data of the object stream into its data. Returns the
    // text length plus 50, or 0 when the object is not there or the
    // stream cannot be read.
    int32_t extractFromObjectStream(std::istream& in, CStreamType& objectStream, const XrefEntry& entry,
                                    int depth = 0);
    // The text of this object from the object stream that the entry (type
    // 2) names: true with text set, false when it cannot be had. The
    // stream's position is left elsewhere.
    bool objectStreamText(std::istream& in, const XrefEntry& entry, std::string& text, int depth = 0);
    // Calls read with a stream that stands at the body of the object
    // (number, generation): after its header in the file, or at the start
    // of its text in an object stream. Returns read's answer, false when
    // the object cannot be had; the stream goes back to where it stood.
    bool readReferencedObject(std::istream& in, uint32_t number, uint32_t generation,
                              const std::function<bool(std::istream&)>& read, int depth = 0);

    uint32_t objNum;
    uint32_t genNum;
    uint32_t kind;
    uint32_t headerObjNum = 0;
    uint32_t headerGenNum = 0;
};

// An indirect reference: number, generation, "R".
class CObjRef : public CObj {
public:
    using CObj::CObj;
    // True with resolved set when a complete reference stands here;
    // otherwise the stream goes back to where it was.
    bool parse(std::istream& in) override;
    bool operator==(const CObjRef& other) const
    {
        return refObjNum == other.refObjNum && refGenNum == other.refGenNum;
    }

    bool resolved = false;
    uint32_t refObjNum = 0;
    uint32_t refGenNum = 0;
};

// A direct or indirect /Length.
class CLength : public CObj {
public:
    using CObj::CObj;
    // With the stream after the "/Length" key: a direct number, or a
    // reference whose object holds the number (in the file or in an object
    // stream). A direct length leaves the stream after the number, an
    // indirect one after the "R"; false (with the stream back before the
    // value) when neither stands here.
    bool readLength(std::istream& in) { return readLength(in, 0); }
    bool readLength(std::istream& in, int depth);

    int32_t length = 0;
    uint32_t lengthObjNum = 0;
    uint32_t lengthGenNum = 0;
};

// A string value: literal or hexadecimal, decrypted under the key of the
// object it belongs to when the source is encrypted.
class CStringType : public CObj {
public:
    // A string of the object (objNum, genNum): decrypted with its key.
    CStringType(CSourFile* owner, uint32_t objNum, uint32_t genNum, uint32_t kind)
        : CObj(owner, objNum, genNum, kind, kBlockValue)
    {
    }
    // A string of no object: never decrypted.
    explicit CStringType(CSourFile* owner = nullptr)
        : CObj(owner, 0, 0, 0, kBlockValue)
    {
    }

    // With the opening delimiter consumed (isHex set for "<"): reads the
    // string and decrypts it. Throws LINERR_BAD_DATA when the data ends
    // inside a literal string or a string exceeds the cap; false when it
    // ends inside a hexadecimal one.
    bool parse(std::istream& in) override;
    // The same for the text between a string's delimiters held in memory;
    // decrypted only when decryptOnlyFromFile is false.
    bool parseText(std::string_view text, bool hex);

    int32_t byteCount = 0;
    std::string bytes;
    bool isHex = false;
    // For the writer of the output.
    int32_t outputWords[4] = {};
    bool outputFlag = false;
    // A string read from any stream other than the source file's own (an
    // object stream's text) is not decrypted while this is set.
    bool decryptOnlyFromFile = true;

private:
    bool readBody(std::istream& in);
    void decrypt(bool fromFile);
};

// With a string's opening delimiter read (the token "(" or "<"): reads the
// string and drops it, so that its text is not taken for tokens.
void skipStringValue(std::istream& in, CSourFile* owner, const std::string& delimiter);

// For the readers of one dictionary's own keys: true for a token that is
// no key of it: a bracket of a nested dictionary or array (counted in
// depth, which starts at 0 inside the dictionary; a close at 0 is for the
// caller), any token inside one, and a string (read whole, since its text
// may hold brackets).
bool passedOver(std::istream& in, CSourFile* owner, const std::string& token, int& depth);

// The next key of an object's own dictionary (tokens passedOver skipped):
// false at "endobj" or "endstream".
bool nextOwnKey(std::istream& in, CSourFile* owner, std::string& token, int& depth);

} // namespace RynLinearizer
