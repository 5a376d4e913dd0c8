#pragma once

#include "Catalog.h"
#include "FileInfo.h"
#include "PageDests.h"
#include "ObjectStreamCache.h"
#include "PageTreeNode.h"
#include "SecurityRecords.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RynPageImportNS {

// The source reader: the bytes of one source document (or of one object
// taken from an object stream) with a read position, a sticky failed state
// and the parse state of the document. Reads never go outside the bytes:
// reading at the end fails the reader, as a stream's extraction would.
//
// A main reader is made over the document; a temporary reader over a text
// of its own (an extracted object) names the main reader it was made for,
// whose object table, security and caches serve it too.
class CSourFile {
public:
    // Reads the whole stream. A stream of kMaxSourceBytes or more leaves
    // the reader empty and failed.
    explicit CSourFile(std::istream& in);
    // A reader over its own copy of text; main is the reader the text was
    // taken from (or null).
    explicit CSourFile(std::string text, CSourFile* main = nullptr);
    CSourFile(const CSourFile&) = delete;
    CSourFile& operator=(const CSourFile&) = delete;
    ~CSourFile();

    // Stream state.
    bool good() const { return !failed_; }
    bool fail() const { return failed_; }
    void setFailed() { failed_ = true; }
    void clear() { failed_ = false; }
    int64_t tell() const { return pos_; }
    // Seeks to pos; a position outside the bytes fails the reader (the
    // position is then kept).
    void seek(int64_t pos);
    int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
    bool atEnd() const { return pos_ >= size(); }

    // One byte, or -1 at the end (the reader then fails).
    int get();
    // Moves back one byte (the byte last read).
    void unget();
    // The next byte without consuming it, or -1 at the end (not failing).
    int peek() const;
    // A signed 32-bit integer as a formatted stream extraction reads it:
    // leading white space skipped (while skipping is on), an optional sign,
    // digits. Fails the reader when no digit follows (standing after the
    // white space) or the value does not fit.
    bool readInt(int32_t& value);
    // The next byte that is not white space (the token reader's set),
    // or -1 at the end.
    int getNonBlank();
    // Whether readInt skips white space first (formatted extraction).
    void setSkipWhiteSpace(bool on) { skipWhiteSpace_ = on; }
    bool skipsWhiteSpace() const { return skipWhiteSpace_; }

    // The bytes [from, to), clipped to the source.
    std::string_view bytes(int64_t from, int64_t to) const;
    std::string_view text() const { return bytes_; }

    // The reader whose object table and caches serve this one.
    CSourFile& mainReader() { return main_ ? *main_ : *this; }

    // Reads the header, the cross-reference data, the trailers, the catalog
    // and the page list: 0, 1000 (no supported header, or the catalog or
    // page tree cannot be read) or 1001 (the cross-reference or trailer
    // data left the reader failed). CFileError passes to the caller.
    int openSource();

    // Parse state of the document.
    CCatalog catalog;
    CFileInfo fileInfo;
    std::string pdfVersion; // "%PDF-1.0" to "%PDF-1.7"
    // The leaf pages in document order.
    std::vector<ObjKey> pageList;
    // The boxes and rotation of each leaf page, by its reference.
    std::map<std::pair<int32_t, int32_t>, PageRecord> pageRecords;
    // Each page-tree node's /Parent (the first met stays).
    std::map<std::pair<int32_t, int32_t>, ObjKey> parentOf;
    // The leaf pages as a set, to tell a page among references.
    std::set<std::pair<int32_t, int32_t>> pageSet;
    // Every node of the page tree met while the page list was built.
    std::set<std::pair<int32_t, int32_t>> pageTreeNodes;
    // What the selected page reaches: every object with the entry of the
    // page dictionary it came from; its content streams in order (and as a
    // set); its resource dictionary's reference (own or inherited); the
    // references of its /Annots value.
    std::map<std::pair<int32_t, int32_t>, int32_t> pageObjects;
    std::vector<ObjKey> contentStreams;
    std::set<std::pair<int32_t, int32_t>> contentStreamSet;
    std::set<std::pair<int32_t, int32_t>> resourceObjects;
    std::set<std::pair<int32_t, int32_t>> annotRefs;
    // The page's /Annots array is written in the page dictionary.
    bool annotsDirect = false;
    // The destinations of the page's links, by holder.
    std::map<DestKey, DestRecord> pageDests;
    // The top-level fields of the widgets the form-field option keeps on
    // the page, with their origin bits.
    std::map<std::pair<int32_t, int32_t>, int32_t> pageFields;
    // Each leaf page's 1-based position, built on first use.
    std::map<std::pair<int32_t, int32_t>, int32_t> pageNumbers;
    // The 1-based position of page (num, gen) in pageList, or 0.
    int32_t pageNumberOf(int32_t num, int32_t gen);
    // A leaf page or a node of the page tree: never followed from an
    // annotation, a form or a name tree.
    bool isPageTreeObject(int32_t num, int32_t gen) const;
    int32_t headerOffset = 0;
    bool objectStreamReader = false;
    int32_t currentPage = 0;
    int32_t annotsEnable = 0;
    int32_t acroFormsEnable = 0;
    // The placement matrix of the page being placed and the page's
    // rotation; handed on to readers made for object-stream objects.
    std::array<float, 6> pageMatrix{1, 0, 0, 1, 0, 0};
    int32_t currentPageRotate = 0;
    // What decrypts strings and streams read from this source, and the
    // password tried when the empty one does not open it.
    SourceSecurity security;
    std::string password;

    // The decoded object streams of a main reader.
    ObjectStreamCache objectStreams;
    // The references being followed for one value, innermost last: a
    // reference met again is a cycle, and the length is capped.
    std::vector<std::pair<int32_t, int32_t>> followed;

private:
    int readSource();

    std::string bytes_;
    int64_t pos_ = 0;
    bool failed_ = false;
    bool skipWhiteSpace_ = true;
    CSourFile* main_ = nullptr;
};

// Token reader white space: NUL, BEL, BS, TAB, LF, VT, FF, CR and space.
constexpr bool isTokenWhiteSpace(int c)
{
    return c == 0x00 || c == 0x07 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C
        || c == 0x0D || c == 0x20;
}

// RAII: one reference followed on behalf of a value. entered() is false when
// the reference is already being followed (a cycle) or the chain is at its
// cap; the reference is then not recorded.
class FollowGuard {
public:
    FollowGuard(CSourFile& reader, int32_t num, int32_t gen);
    FollowGuard(const FollowGuard&) = delete;
    FollowGuard& operator=(const FollowGuard&) = delete;
    ~FollowGuard();
    bool entered() const { return entered_; }

private:
    CSourFile& main_;
    bool entered_ = false;
};

} // namespace RynPageImportNS
