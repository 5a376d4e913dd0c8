#pragma once

#include <cstdint>
#include <string>

namespace RynPageImportNS {

class CDestFile;
class CSourFile;

// kindFlags bits.
enum ObjKindFlags : int32_t {
    OBJ_VALUE = 8,        // a value made inside a copy; never located
    OBJ_INDIRECT = 16,    // loadObject first finds the object in the table
    OBJ_FROM_OBJSTM = 32, // the object's text comes from an object stream
};

// A block of a source file that can be read.
class CFileBlock {
public:
    CFileBlock() = default;
    CFileBlock(const CFileBlock&) = default;
    CFileBlock& operator=(const CFileBlock&) = default;
    virtual bool parse(CSourFile& reader) = 0;
    virtual bool write(CDestFile& out, CSourFile& reader) = 0;
    virtual void loadObject(CSourFile& reader);
    virtual bool writeFromCurrentSource(CDestFile& out);
    virtual ~CFileBlock();
};

// An object read from a source: its key (number, generation and the origin
// flags, which travel with it and are never compared), its kind and the
// main reader of its file. Objects are plain values owned by their maker.
class CObj : public CFileBlock {
public:
    CObj() = default;
    CObj(int32_t num, int32_t gen, int32_t flags) : objNum(num), genNum(gen), originFlags(flags) {}
    CObj(const CObj&) = default;
    CObj& operator=(const CObj&) = default;
    ~CObj() override;

    // Does nothing; true.
    bool parse(CSourFile& reader) override;
    // Objects reach an output only through copyObject: false.
    bool write(CDestFile& out, CSourFile& reader) override;
    // Without OBJ_INDIRECT: parse at the reader's position. With it: find
    // the object through the table (an object stream's object is read from
    // a reader over its extracted text) and parse it after its header and
    // the "<<" or "[" that opens it. A failure parses nothing.
    void loadObject(CSourFile& reader) override;
    bool writeFromCurrentSource(CDestFile& out) override;
    // Appends the object's body as text to out, references renumbered
    // through out's table, strings and streams written again, the /Length
    // of a stream set to the length written. The reader stands at the first
    // byte after the object header. False when the body cannot be copied
    // whole (the text appended so far stays).
    virtual bool copyBody(CDestFile& out, CSourFile& reader);

    // How a body copy differs between the objects that use it.
    struct CopyRules {
        // A reference without a new number becomes " null " and its key
        // stays; else the key goes with it in a dictionary.
        bool nullForLost = false;
        // Drops /Annots, /Contents, /MediaBox and /CropBox of the outer
        // dictionary, with their values (a page object's copy).
        bool dropPageEntries = false;
        // The arrays of /Annots and /Fields lose their lost references.
        bool annotsArrays = true;
        // Strings of the output's security dictionary stay plain.
        bool outputSecurityStrings = true;
    };

    // Finds the object through the table, checks its header and runs
    // copyBody. The one way an object reaches an output collector.
    bool copyObject(CDestFile& out, CSourFile& reader);
    // Reads "<number> <generation> obj" at the reader and the comments
    // after it; the numbers are not compared with the key.
    static bool readHeader(CSourFile& reader);
    // Reads tokens up to one equal to token. Throws CFileError when the
    // reader is or becomes failed first.
    static bool skipTo(CSourFile& reader, const std::string& token);

    int32_t kindFlags = 0;
    // The main reader of the object's file, set for objects read from an
    // object stream; not owned.
    CSourFile* fileReader = nullptr;
    int32_t objNum = 0;
    int32_t genNum = 0;
    int32_t originFlags = 0;

protected:
    bool copyBodyWith(CDestFile& out, CSourFile& reader, const CopyRules& rules);
};

// A reference read from text.
class CObjRef : public CObj {
public:
    CObjRef() = default;
    // Reads "<number> <generation> R" at the reader (integers as formatted
    // extraction reads them; no delimiter needed after "R"). On failure the
    // reader's state is cleared and it returns to where it was.
    bool parse(CSourFile& reader) override;

    bool isRef = false;
    int32_t refNum = 0;
    int32_t refGen = 0;
    int32_t refFlags = 0;
};

} // namespace RynPageImportNS
