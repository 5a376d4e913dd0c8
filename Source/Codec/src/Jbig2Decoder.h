#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Huffman.h"
#include "Jbig2Result.h"
#include "Jbig2Segment.h"
#include "Jbig2Symbols.h"
#include "Jbig2Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jbig2 {

// One run over the segments of an embedded stream (globals and page data
// joined). The bytes are borrowed and must outlive the decoder.
class Decoder {
public:
    Decoder(const uint8_t* data, size_t size);

    // Reads and decodes segments until the data, an end of page or an end
    // of file segment ends them. kOk when every segment read was decoded;
    // the first failure otherwise. kNoPage when no page was described.
    Result run();

    // The first page's bitmap after a successful run, or null.
    const Bitmap* firstPage() const { return pages_.empty() ? nullptr : &pages_.front().bitmap; }

private:
    struct Page {
        PageInfo info;
        Bitmap bitmap;
    };

    // A retained intermediate result, found later by segment number.
    struct Retained {
        int type = 0;
        Bitmap region;
        // A symbol dictionary's exported symbols, or a pattern
        // dictionary's patterns.
        std::vector<Bitmap> symbols;
        HuffmanTable table;          // a table segment's table
        // A dictionary's contexts kept for a later dictionary.
        std::shared_ptr<const DictionaryContexts> contexts;
    };

    void dispatch(const SegmentHeader& header, Reader& data);
    void addPage(Reader& data);
    void endOfStripe(Reader& data);
    void genericRegion(const SegmentHeader& header, Reader& data);
    void refinementRegion(const SegmentHeader& header, Reader& data);
    void symbolDictionary(const SegmentHeader& header, Reader& data);
    void textRegion(const SegmentHeader& header, Reader& data);
    void halftoneRegion(const SegmentHeader& header, Reader& data);
    // The symbols of the referred symbol dictionaries, in referred order.
    std::vector<Bitmap> referredSymbols(const SegmentHeader& header) const;
    // The tables of the referred table segments, in referred order.
    std::vector<const HuffmanTable*> referredTables(const SegmentHeader& header) const;
    Page& currentPage();
    void compose(const RegionInfo& info, const Bitmap& region);
    // The rows of an immediate arithmetic-coded region that can reach the
    // current page.
    int32_t rowsOnPage(const RegionInfo& info);
    void charge(int64_t width, int64_t height);

    const uint8_t* data_;
    size_t size_;
    std::vector<Page> pages_;
    std::unordered_map<uint32_t, Retained> retained_;
    PixelBudget budget_;
};

// The length of an immediate generic region's data whose header leaves it
// open: the data ends with a marker (0x00 0x00 for MMR, else 0xFF 0xAC) and
// a 4-byte row count. codedStart is where the coded bytes begin. Throws
// kMalformed when no marker follows.
size_t findUnknownLength(const uint8_t* data, size_t size, size_t codedStart, bool mmr);

} // namespace jbig2
