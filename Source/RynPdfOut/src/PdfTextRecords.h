#pragma once

// Records of text: the text members of a graphics-state level (what the
// caller asked for beside what the stream already holds), and the pending
// text run that collects the fragments shown on one baseline until they
// are written as one "Tj" or "TJ".

#include "PdfDocumentRecords.h"
#include "PdfValueRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Bits of PdfGraphicsState::flags used by the text writers.
enum PdfTextFlag : uint32_t {
    kPdfGsTextMoved = 0x04, // text matrix or position changed since last written
    kPdfGsWritingFont = 0x08, // the font operator is being written
    kPdfGsForceMove = 0x10, // the next matrix write writes "Td" even without a move
};

// Text members of one graphics-state level. The horizontal scaling and the
// wanted text matrix live beside them in the level (wantedHorizontalScaling,
// horizontalScaling, textMatrix).
struct PdfTextParams {
    float charSpacing = 0, charSpacingWritten = 0;
    float wordSpacing = 0, wordSpacingWritten = 0;
    float rise = 0, riseWritten = 0;
    float leading = 0, leadingWritten = 0;
    int32_t renderMode = 0, renderModeWritten = 0;
    float fontSizeWanted = 0;
    float fontSizeWritten = 0;
    int32_t fontItemWritten = -1; // resource of the last "Tf"; -1 none
    float position[2] = { 0, 0 }; // from the origin of the last text matrix set
    float written[6] = { 1, 0, 0, 1, 0, 0 }; // last matrix written or reached
    float pendingAdvance[2] = { 0, 0 }; // of text written, not yet in the position
    float lineStart[2] = { 0, 0 };
    CmTD ctm; // product of the matrices given to pl_SetCm
};

// The settings a run is written with; the join test compares them.
struct PdfTextRunState {
    PF_FontTD fontRequest;
    // Set with the request from the document's counter (0: none): two
    // states with the same stamp hold copies of one request, which
    // therefore compare equal (equals is reflexive).
    uint64_t fontRequestStamp = 0;
    int32_t writingMode = 0;
    uint8_t flip = 0;
    std::vector<CmTD> matrixQueue; // "cm" written before the run's text
    CmTD textMatrix;
    int32_t renderMode = 0;
    float horizScaling = 100, rise = 0, leading = 0, charSpacing = 0, wordSpacing = 0;
    bool appearance = false;
};

// Kinds of text in a piece.
enum PdfTextKind : int32_t {
    kPdfTextUnicode = 0,
    kPdfTextMapped = 1, // a shown text with a map to its source text
    kPdfTextGlyphs = 2, // glyph indexes
};

// What the shown units of mapped and glyph text stand for: a shown unit,
// the unit at its pair's position, and the source text of its pair. Kept
// sorted by shown unit in a vector whose storage is reused from run to
// run. An entry is plain data: a source of one unit (nearly every glyph)
// is held in place, a longer one in the map's pool, so that assigning and
// merging entries allocates nothing once the storage has grown.
struct PdfGlyphEntry {
    char16_t unit = 0;
    char16_t code = 0;
    char16_t single = 0; // the source when it is one unit
    uint32_t length = 0; // of the source, in units
    uint32_t offset = 0; // of a longer source in the pool

    // The one character the unit stands for; 0 when it stands for several
    // (or for none).
    char16_t standsFor() const { return length == 1 ? single : char16_t { 0 }; }
};

class PdfGlyphMap {
public:
    const PdfGlyphEntry* find(char16_t unit) const;
    // The source text of an entry of this map (valid until it changes).
    std::u16string_view source(const PdfGlyphEntry& entry) const
    {
        return entry.length == 1 ? std::u16string_view(&entry.single, 1)
                                 : std::u16string_view(pool_).substr(entry.offset, entry.length);
    }
    // The one character a unit stands for; 0 when the map does not know
    // it or it stands for several.
    char16_t standsFor(char16_t unit) const;
    void assign(char16_t unit, char16_t code, std::u16string_view source);
    // Adds the entries of other whose units are not here yet.
    void mergeFrom(const PdfGlyphMap& other);
    void clear()
    {
        entries_.clear();
        pool_.clear();
    }
    void swap(PdfGlyphMap& other)
    {
        entries_.swap(other.entries_);
        pool_.swap(other.pool_);
    }
    bool empty() const { return entries_.empty(); }

private:
    // Makes entry's source text, keeping a longer one in the pool.
    void setSource(PdfGlyphEntry& entry, std::u16string_view source);

    std::vector<PdfGlyphEntry> entries_;
    std::u16string pool_; // longer sources, end to end; only grows until cleared
};

// Units of a glyph piece whose text the font's map from codes to text
// cannot give: one character drawn by several glyphs (a mark placed on its
// own, a syllable whose glyphs are reordered), glyphs out of the text's
// order, or a glyph standing here for another text than the one its code
// maps to already. They are written inside marked content that carries the
// text they stand for.
struct PdfActualSpan {
    uint32_t start = 0, end = 0; // units [start, end) of the piece
    uint32_t offset = 0, length = 0; // the text, in the piece's spanText
};

// One fragment of a run: its code units, the gap before it in thousandths
// of text space, its start and end in the current text matrix, and for
// mapped and glyph text what each shown unit stands for.
struct PdfTextPiece {
    std::u16string text;
    int32_t adjustment = 0;
    float x = 0, y = 0, xEnd = 0, yEnd = 0;
    int32_t kind = kPdfTextUnicode;
    PdfGlyphMap glyphMap;
    // Glyph text: the font record whose notes already held what the glyphs
    // left out of glyphMap stand for (each one character, not a space);
    // -1 when none was left out.
    int32_t notedRecord = -1;
    // In unit order, not overlapping; their storage is reused like the
    // map's.
    std::vector<PdfActualSpan> spans;
    std::u16string spanText;

    void addSpan(size_t start, size_t end, std::u16string_view source)
    {
        spans.push_back(PdfActualSpan { static_cast<uint32_t>(start), static_cast<uint32_t>(end),
            static_cast<uint32_t>(spanText.size()), static_cast<uint32_t>(source.size()) });
        spanText.append(source);
    }
    std::u16string_view spanSource(const PdfActualSpan& span) const
    {
        return std::u16string_view(spanText).substr(span.offset, span.length);
    }
    // Forgets what the units stand for (the storage stays).
    void clearNotes()
    {
        glyphMap.clear();
        notedRecord = -1;
        spans.clear();
        spanText.clear();
    }
    // Takes over other's notes, giving it this piece's storage.
    void swapNotes(PdfTextPiece& other)
    {
        glyphMap.swap(other.glyphMap);
        std::swap(notedRecord, other.notedRecord);
        spans.swap(other.spans);
        spanText.swap(other.spanText);
    }
    // Adds the spans of other, whose units follow the first shift units of
    // this piece.
    void appendSpans(const PdfTextPiece& other, size_t shift)
    {
        for (const PdfActualSpan& span : other.spans)
            addSpan(span.start + shift, span.end + shift, other.spanSource(span));
    }
};

// The pending run of a page. pieces[0 .. count) is the run; piece 0 empty
// means no run is pending. Pieces beyond count keep their storage for
// reuse.
struct PdfTextRun {
    std::vector<PdfTextPiece> pieces = std::vector<PdfTextPiece>(1);
    size_t count = 1;
    PdfTextRunState runState;
    PdfTextPiece pending;
    PdfTextRunState wantedState;

    PdfTextPiece& last() { return pieces[count - 1]; }
    bool empty() const { return pieces[0].text.empty(); }
    // Whether the pending text may join the run; precision is the
    // document's tolerance index.
    bool canJoin(int precision) const;
};

// The part of a run being written: from firstChar of piece firstPiece up
// to endChar of piece lastPiece.
struct PdfTextRange {
    size_t firstPiece = 0;
    size_t firstChar = 0;
    size_t lastPiece = 0;
    size_t endChar = 0;

    size_t begin(size_t piece) const { return piece == firstPiece ? firstChar : 0; }
    size_t end(size_t piece, const PdfTextRun& run) const
    {
        return piece == lastPiece ? endChar : run.pieces[piece].text.size();
    }
    bool whole(size_t piece, const PdfTextRun& run) const
    {
        return begin(piece) == 0 && end(piece, run) == run.pieces[piece].text.size();
    }
};

// A cut of a run that one font writes: the character decision (0 the
// selected font, 1 its other code range, 2 a substitute family, 3 and 4
// the font's Identity variant, embedded or not), the code range of its
// one-byte codes, its characters and, for one-byte segments, where its
// bytes lie in the shared byte text.
struct PdfCodeSegment {
    int decision = 0;
    // The EUDC font's name of decision 2.
    UnicodeString substitute;
    uint8_t codeRange = 0;
    PdfTextRange range;
    size_t length = 0;
    size_t byteStart = 0;
    size_t byteEnd = 0;
};
