/*
 * Decodes a JBIG2 stream segment by segment into page bitmaps. The main loop reads a header,
 * limits a Reader to that segment's data and hands both to a dispatcher. Immediate regions are
 * composed onto the newest page; intermediate regions, dictionaries and tables are kept in
 * retained_ under their segment number for later segments to refer to. Segments are therefore
 * handled strictly in stream order, and a page must exist before anything is drawn. Errors are
 * thrown and become a Result at the loop, and a wrapper at the end copies the pixels into a
 * malloc'd block.
 */
#include "Jbig2Decoder.h"

#include "Jbig2Arith.h"
#include "Jbig2Generic.h"
#include "Jbig2Halftone.h"
#include "Jbig2Symbols.h"

#include <Codec/CodecLimits.h>
#include <Codec/Jbig2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace jbig2 {

namespace {

// The shortest segment header: 4 bytes of number, 1 of flags, 1 of referred-to count, 1 of page
// association and 4 of data length.
constexpr size_t kMinHeaderBytes = 11;

// A region type not listed here is stored in retained_ instead of being drawn, so an immediate
// type has to be known both here and in dispatch.
bool isImmediate(int type)
{
    return type == kImmediateGenericRegion || type == kImmediateLosslessGenericRegion
        || type == kImmediateHalftoneRegion || type == kImmediateLosslessHalftoneRegion
        || type == kImmediateRefinementRegion || type == kImmediateLosslessRefinementRegion
        || type == kImmediateTextRegion || type == kImmediateLosslessTextRegion;
}

} // namespace

Decoder::Decoder(const uint8_t* data, size_t size)
    : data_(data)
    , size_(data != nullptr ? size : 0)
{
}

// Cut-off data and bad data end differently: running out of bytes leaves the loop and keeps the
// pages, while a Failure or bad_alloc returns its code even if pages were already composed.
Result Decoder::run()
{
    size_t pos = 0;
    try {
        for (;;) {
            // Data ending inside (or before) a header ends the run: what
            // was composed so far is the page.
            if (size_ - pos < kMinHeaderBytes)
                break;
            Reader headerReader(data_ + pos, size_ - pos);
            SegmentHeader header;
            if (!readSegmentHeader(headerReader, header))
                break;
            pos += headerReader.position();
            const size_t available = size_ - pos;
            size_t length;
            // Only immediate generic regions may leave their length open, because genericRegion is
            // the one handler that searches for the end marker. Until it has, the segment is given
            // all the remaining input.
            if (header.dataLength == SegmentHeader::kUnknownLength) {
                if (header.type != kImmediateGenericRegion && header.type != kImmediateLosslessGenericRegion)
                    fail(kMalformed);
                length = available;
            } else {
                // A segment whose data is cut short is dropped whole, and the run ends with what
                // was composed before it.
                if (static_cast<uint64_t>(header.dataLength) > available)
                    break;
                length = static_cast<size_t>(header.dataLength);
            }
            // An end of page or end of file (empty data) ends the run.
            if (length == 0 || header.type == kEndOfFile)
                break;
            Reader data(data_ + pos, length);
            dispatch(header, data);
            // For an open length the handler's reading position is the segment's size, so
            // genericRegion has to stop exactly at the next header. For a known length the
            // position is ignored, and a handler may leave bytes unread.
            pos += header.dataLength == SegmentHeader::kUnknownLength ? data.position() : length;
        }
    } catch (const Failure& failure) {
        return failure.result;
    } catch (const std::bad_alloc&) {
        return kMemory;
    }
    return pages_.empty() ? kNoPage : kOk;
}

void Decoder::dispatch(const SegmentHeader& header, Reader& data)
{
    switch (header.type) {
    case kPageInformation:
        addPage(data);
        break;
    case kEndOfPage:
        // Called only for its check that a page exists. An end of page without data has already
        // stopped run before this point.
        currentPage();
        break;
    case kEndOfStripe:
        endOfStripe(data);
        break;
    case kIntermediateGenericRegion:
    case kImmediateGenericRegion:
    case kImmediateLosslessGenericRegion:
        genericRegion(header, data);
        break;
    case kIntermediateRefinementRegion:
    case kImmediateRefinementRegion:
    case kImmediateLosslessRefinementRegion:
        refinementRegion(header, data);
        break;
    case kSymbolDictionary:
        symbolDictionary(header, data);
        break;
    case kIntermediateTextRegion:
    case kImmediateTextRegion:
    case kImmediateLosslessTextRegion:
        textRegion(header, data);
        break;
    case kTables: {
        Retained table;
        table.type = kTables;
        table.table = readTableSegment(data);
        // Stored only once the table is read, so a failure leaves the map untouched; a repeated
        // segment number replaces the earlier entry.
        retained_[header.number] = std::move(table);
        break;
    }
    case kPatternDictionary: {
        Retained dictionary;
        dictionary.type = kPatternDictionary;
        dictionary.symbols = decodePatternDictionary(data, budget_);
        retained_[header.number] = std::move(dictionary);
        break;
    }
    case kIntermediateHalftoneRegion:
    case kImmediateHalftoneRegion:
    case kImmediateLosslessHalftoneRegion:
        halftoneRegion(header, data);
        break;
    case kExtension: {
        // Comments are dropped; an extension that is marked necessary and
        // is not known cannot be passed over.
        const uint32_t kind = data.readUInt32();
        if ((kind & 0x80000000u) != 0)
            fail(kNotBuilt);
        break;
    }
    default:
        // Profiles and reserved types carry nothing the page needs.
        break;
    }
}

void Decoder::addPage(Reader& data)
{
    Page page;
    page.info = PageInfo::read(data);
    const PageInfo& info = page.info;
    // The sizes are unsigned here but signed in Bitmap, so anything above INT32_MAX is refused
    // before the casts below could make it negative.
    if (info.width > static_cast<uint32_t>(INT32_MAX))
        fail(kMalformed);
    // A page of unknown height starts with one stripe and grows.
    const uint32_t height = info.height == PageInfo::kUnknownHeight ? (info.striped ? info.maxStripe : 0)
                                                                     : info.height;
    if (height > static_cast<uint32_t>(INT32_MAX))
        fail(kMalformed);
    // Charged before the bitmap is made, so that a refusal comes before the memory is taken.
    charge(info.width, height);
    page.bitmap = Bitmap(static_cast<int32_t>(info.width), static_cast<int32_t>(height), info.defaultPixel);
    pages_.push_back(std::move(page));
}

Decoder::Page& Decoder::currentPage()
{
    // Regions go to the page added last; a region that comes before any page information has
    // nowhere to go.
    if (pages_.empty())
        fail(kMalformed);
    return pages_.back();
}

void Decoder::endOfStripe(Reader& data)
{
    // The end row is not used: a page of unknown height ends with its
    // lowest region, as other decoders make it.
    data.readUInt32();
    currentPage();
}

int32_t Decoder::rowsOnPage(const RegionInfo& info)
{
    // Arithmetic decoding goes row by row and cannot fail on its data, so
    // rows that composition would clip away entirely need not be decoded:
    // those below a page of known height, and all of a region beside it.
    const Page& page = currentPage();
    // Such a page may still grow in compose to take the region, so no row can be ruled out yet.
    if (page.info.height == PageInfo::kUnknownHeight)
        return info.height;
    if (int64_t(info.x) >= page.bitmap.width() || int64_t(info.x) + info.width <= 0)
        return 0;
    // On a 100-row page a 30-row region at y = 90 gives 10, and at y = 120 gives 0, clamped from
    // -20. At y = -5 it gives all 30, since the rows above the page must be decoded to reach those
    // on it.
    const int64_t below = int64_t(page.bitmap.height()) - info.y;
    return static_cast<int32_t>(std::clamp<int64_t>(below, 0, info.height));
}

void Decoder::charge(int64_t width, int64_t height)
{
    budget_.charge(width, height);
}

void Decoder::compose(const RegionInfo& info, const Bitmap& region)
{
    Page& page = currentPage();
    // Only a striped page of unknown height grows; on other pages combine clips the region. With
    // 128 rows so far, a 40-row region at y = 120 has its bottom at 160, so 32 rows are charged
    // and added in the page's default pixel value.
    if (page.info.striped && page.info.height == PageInfo::kUnknownHeight) {
        const int64_t bottom = int64_t(info.y) + region.height();
        if (bottom > page.bitmap.height()) {
            if (bottom > CodecLimits::kMaxJbig2Side)
                fail(kMalformed);
            charge(page.bitmap.width(), bottom - page.bitmap.height());
            page.bitmap.growRows(static_cast<int32_t>(bottom), page.info.defaultPixel);
        }
    }
    combine(page.bitmap, region, info.x, info.y, info.op);
}

void Decoder::genericRegion(const SegmentHeader& header, Reader& data)
{
    // The region information, flags and adaptive pixels precede the coded bytes and must be read
    // in this order, as data.current() is then taken as the start of the coding.
    RegionInfo info = RegionInfo::read(data, header.dataLength == SegmentHeader::kUnknownLength);
    const uint8_t flags = data.readByte();
    GenericParams params;
    const bool mmr = (flags & 1) != 0;
    params.tmpl = (flags >> 1) & 3;
    params.typicalPrediction = (flags & 8) != 0;
    if (!mmr) {
        // Template 0 has four adaptive pixels and the other templates one, each stored as two
        // signed bytes.
        const int atBytes = params.tmpl == 0 ? 8 : 2;
        for (int i = 0; i < atBytes; ++i)
            params.at[i] = data.readSignedByte();
    }
    size_t codedSize = data.remaining();
    if (header.dataLength == SegmentHeader::kUnknownLength) {
        // The coded bytes end at the marker; the row count after it is the
        // region's real height.
        const size_t end = findUnknownLength(data.current(), data.remaining(), 0, mmr);
        // With the marker at offset 40 the search returns 46: coded bytes are 0 to 39, the marker
        // 40 and 41, the row count 42 to 45.
        codedSize = end - 6;
        Reader tail(data.current() + codedSize + 2, 4);
        const uint32_t rows = tail.readUInt32();
        // The trailing count may shorten the region but not lengthen it.
        if (rows > static_cast<uint32_t>(info.height))
            fail(kMalformed);
        info.height = static_cast<int32_t>(rows);
    }
    params.width = info.width;
    params.height = info.height;
    // Charges the full height, even where rowsOnPage then cuts the decoding short.
    charge(info.width, info.height);
    Bitmap region;
    // A retained region must stay whole because a later segment may refer to any part of it. MMR
    // regions keep their full height too, as the reasoning in rowsOnPage covers arithmetic
    // decoding only.
    if (!mmr && isImmediate(header.type))
        params.height = rowsOnPage(info);
    if (mmr) {
        size_t consumed = 0;
        region = decodeMmr(info.width, info.height, data.current(), codedSize, consumed);
    } else {
        ArithDecoder decoder(data.current(), codedSize);
        std::vector<Context> contexts(genericContextCount(params.tmpl), 0);
        region = decodeGeneric(params, decoder, contexts);
    }
    // Steps over the coded bytes, the 2-byte marker and the 4-byte row count, which is the
    // position run continues from.
    if (header.dataLength == SegmentHeader::kUnknownLength)
        data.skip(codedSize + 6);
    else
        data.skip(data.remaining());
    if (isImmediate(header.type))
        compose(info, region);
    else
        retained_[header.number] = Retained {header.type, std::move(region), {}, {}, {}};
}

void Decoder::refinementRegion(const SegmentHeader& header, Reader& data)
{
    const RegionInfo info = RegionInfo::read(data);
    const uint8_t flags = data.readByte();
    RefinementParams params;
    params.tmpl = flags & 1;
    params.typicalPrediction = (flags & 2) != 0;
    // In refinement only template 0 has adaptive pixels: two of them, at two bytes each.
    if (params.tmpl == 0) {
        for (int i = 0; i < 4; ++i)
            params.at[i] = data.readSignedByte();
    }
    params.width = info.width;
    params.height = info.height;
    if (header.referred.size() > 1)
        fail(kTooManyReferred);
    charge(info.width, info.height);
    Bitmap reference;
    if (header.referred.empty()) {
        // No referred region: the page's pixels under the region are
        // refined (pixels beyond them read as 0, as outside any reference),
        // and the result is composed back over them.
        charge(info.width, info.height);
        // The extract is a second bitmap of the region's size, hence the second charge. Being a
        // copy, it does not change when the result is composed onto the page.
        reference = currentPage().bitmap.extract(info.x, info.y, info.width, info.height);
    } else {
        const auto found = retained_.find(header.referred.front());
        if (found == retained_.end())
            fail(kMalformed);
        const int type = found->second.type;
        // Dictionaries and tables live in the same map but have no region bitmap to refine.
        if (type != kIntermediateTextRegion && type != kIntermediateHalftoneRegion
            && type != kIntermediateGenericRegion && type != kIntermediateRefinementRegion)
            fail(kWrongReferredType);
        // Shares the rows: the retained region may be replaced below.
        reference = found->second.region;
    }
    // Only a pointer is passed on, so reference has to live until decodeRefinement returns.
    params.reference = &reference;
    if (isImmediate(header.type))
        params.height = rowsOnPage(info);
    ArithDecoder decoder(data.current(), data.remaining());
    std::vector<Context> contexts(refinementContextCount(params.tmpl), 0);
    Bitmap region = decodeRefinement(params, decoder, contexts);
    data.skip(data.remaining());
    if (isImmediate(header.type))
        compose(info, region);
    else
        retained_[header.number] = Retained {header.type, std::move(region), {}, {}, {}};
}

void Decoder::halftoneRegion(const SegmentHeader& header, Reader& data)
{
    const RegionInfo info = RegionInfo::read(data);
    // Exactly one referred segment: the pattern dictionary.
    if (header.referred.size() > 1)
        fail(kTooManyReferred);
    if (header.referred.empty())
        fail(kMalformed);
    const auto found = retained_.find(header.referred.front());
    if (found == retained_.end())
        fail(kMalformed);
    if (found->second.type != kPatternDictionary)
        fail(kWrongReferredType);
    // The patterns, kept in the symbols member, are read in place from retained_. The result is
    // stored only after decoding, since it could replace that very entry.
    Bitmap region = decodeHalftoneRegion(data, info.width, info.height, found->second.symbols, budget_);
    if (isImmediate(header.type))
        compose(info, region);
    else
        retained_[header.number] = Retained {header.type, std::move(region), {}, {}, {}};
}

std::vector<Bitmap> Decoder::referredSymbols(const SegmentHeader& header) const
{
    std::vector<Bitmap> symbols;
    // Symbols are numbered in order of reference: after a first dictionary of 10 symbols, the
    // second one starts at number 10. References to other kinds of segment are passed over, as
    // tables may be listed here too. The copied bitmaps share their rows with the dictionary.
    for (const uint32_t number : header.referred) {
        const auto found = retained_.find(number);
        if (found == retained_.end() || found->second.type != kSymbolDictionary)
            continue;
        const std::vector<Bitmap>& more = found->second.symbols;
        // The cap is on the joined list, so naming one large dictionary many times cannot multiply
        // it past the limit.
        if (symbols.size() + more.size() > static_cast<uint64_t>(CodecLimits::kMaxJbig2Symbols))
            fail(kMalformed);
        symbols.insert(symbols.end(), more.begin(), more.end());
    }
    return symbols;
}

std::vector<const HuffmanTable*> Decoder::referredTables(const SegmentHeader& header) const
{
    // These point into retained_ in order of reference, the order in which custom tables are
    // handed out. They hold until an entry is replaced, so callers decode first and store their
    // result afterwards.
    std::vector<const HuffmanTable*> tables;
    for (const uint32_t number : header.referred) {
        const auto found = retained_.find(number);
        if (found != retained_.end() && found->second.type == kTables)
            tables.push_back(&found->second.table);
    }
    return tables;
}

void Decoder::symbolDictionary(const SegmentHeader& header, Reader& data)
{
    const std::vector<Bitmap> inputs = referredSymbols(header);
    // The contexts a dictionary continues with are those of the last
    // dictionary it refers to.
    const DictionaryContexts* previous = nullptr;
    for (const uint32_t number : header.referred) {
        const auto found = retained_.find(number);
        // Each match overwrites the one before, so the last dictionary counts, even if it kept no
        // contexts and leaves null here.
        if (found != retained_.end() && found->second.type == kSymbolDictionary)
            previous = found->second.contexts.get();
    }
    Retained dictionary;
    dictionary.type = kSymbolDictionary;
    std::optional<DictionaryContexts> kept;
    dictionary.symbols = decodeSymbolDictionary(data, inputs, referredTables(header), budget_, previous, &kept);
    // The contexts are shared as const, so a dictionary that continues from them cannot alter them
    // for another.
    if (kept)
        dictionary.contexts = std::make_shared<const DictionaryContexts>(std::move(*kept));
    retained_[header.number] = std::move(dictionary);
}

void Decoder::textRegion(const SegmentHeader& header, Reader& data)
{
    const RegionInfo info = RegionInfo::read(data);
    const uint16_t flags = data.readUInt16();
    const bool huffman = (flags & 1) != 0;
    // The selector field exists only with Huffman coding; reading it otherwise would shift all the
    // fields after it.
    const uint16_t tableFlags = huffman ? data.readUInt16() : 0;
    TextParams params;
    params.width = info.width;
    params.height = info.height;
    params.refine = (flags & 2) != 0;
    params.logStrips = (flags >> 2) & 3;
    params.corner = static_cast<RefCorner>((flags >> 4) & 3);
    params.transposed = (flags & 0x40) != 0;
    // Two bits reach operators 0 to 3 only, so a text region cannot select Replace for its
    // symbols.
    params.op = toCombination((flags >> 7) & 3);
    params.defaultPixel = (flags & 0x200) != 0;
    // A 5-bit two's complement number.
    params.dsOffset = static_cast<int32_t>((flags >> 10) & 0x1F);
    // 16 to 31 stand for -16 to -1: 31 becomes -1, while 15 stays 15.
    if (params.dsOffset > 15)
        params.dsOffset -= 32;
    params.refinementTemplate = (flags >> 15) & 1;
    if (params.refine && params.refinementTemplate == 0) {
        for (int8_t& value : params.refinementAt)
            value = data.readSignedByte();
    }
    params.instances = data.readUInt32();
    // The count comes straight from the data, so it is capped before any symbol is decoded.
    if (params.instances > CodecLimits::kMaxJbig2TextInstances)
        fail(kMalformed);
    const std::vector<Bitmap> symbols = referredSymbols(header);
    // A plain pointer to a local, like tables.ids below; both have to outlive the call to
    // decodeTextRegion.
    params.symbols = &symbols;
    Bitmap region;
    if (huffman) {
        // The tables the selectors name, custom ones taken in field order
        // from the referred table segments; selector 2 names none for FS
        // and the refinement deltas.
        const std::vector<const HuffmanTable*> custom = referredTables(header);
        TableChooser chooser(custom);
        HuffmanTextTables tables;
        // Keep the picks in this order, because each custom choice takes the next referred table.
        // For tableFlags 0x0013, fs has selector 3 and takes the first custom table, ds has 0 for
        // table 8, and dt has 1 for table 12.
        tables.fs = &chooser.pick(tableFlags & 3, {6, 7, 0}, 3);
        tables.ds = &chooser.pick((tableFlags >> 2) & 3, {8, 9, 10}, 3);
        tables.dt = &chooser.pick((tableFlags >> 4) & 3, {11, 12, 13}, 3);
        tables.rdw = &chooser.pick((tableFlags >> 6) & 3, {14, 15, 0}, 3);
        tables.rdh = &chooser.pick((tableFlags >> 8) & 3, {14, 15, 0}, 3);
        tables.rdx = &chooser.pick((tableFlags >> 10) & 3, {14, 15, 0}, 3);
        tables.rdy = &chooser.pick((tableFlags >> 12) & 3, {14, 15, 0}, 3);
        tables.rsize = &chooser.pick((tableFlags >> 14) & 1, {1}, 1);
        BitReader bits(data.current(), data.remaining());
        // The symbol ID code comes first in the Huffman data, so it must be read before the region
        // is decoded from the same bits.
        const HuffmanTable ids = readSymbolIdTable(bits, static_cast<uint32_t>(symbols.size()));
        tables.ids = &ids;
        std::vector<Context> refinementContexts(refinementContextCount(params.refinementTemplate), 0);
        region = decodeTextRegion(params, bits, tables, refinementContexts, budget_);
    } else {
        ArithDecoder decoder(data.current(), data.remaining());
        TextContexts contexts(symbolCodeLength(symbols.size()), params.refinementTemplate);
        region = decodeTextRegion(params, decoder, contexts, budget_);
    }
    data.skip(data.remaining());
    if (isImmediate(header.type))
        compose(info, region);
    else
        retained_[header.number] = Retained {header.type, std::move(region), {}, {}, {}};
}

// Returns the offset just past the marker and its 4-byte row count. The loop bound demands room
// for both, so the caller can read the count without another check.
size_t findUnknownLength(const uint8_t* data, size_t size, size_t codedStart, bool mmr)
{
    // In arithmetic coded data 0xFF followed by a byte above 0x8F occurs only as a marker, so the
    // first FF AC is the end. MMR data ends with two zero bytes instead.
    const uint8_t first = mmr ? 0x00 : 0xFF;
    const uint8_t second = mmr ? 0x00 : 0xAC;
    for (size_t i = codedStart; i + 6 <= size; ++i) {
        if (data[i] == first && data[i + 1] == second)
            return i + 6;
    }
    fail(kMalformed);
}

// Returns 0 on success and 1 on failure. Once both output pointers are known to be non-null they
// are cleared, so a later failure leaves null and 0. On success the caller owns the block and
// releases it with free.
int decodeStream(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outLength)
{
    if (out == nullptr || outLength == nullptr)
        return 1;
    *out = nullptr;
    *outLength = 0;
    if (bytes == nullptr || size <= 0)
        return 1;
    try {
        Decoder decoder(bytes, static_cast<size_t>(size));
        if (decoder.run() != kOk)
            return 1;
        // kOk is returned only when pages_ has an entry, which the use of page below relies on.
        const Bitmap* page = decoder.firstPage();
        const std::vector<uint8_t>& pixels = page->bytes();
        const size_t count = static_cast<size_t>(page->stride()) * static_cast<size_t>(page->height());
        // The length is handed back as an int32_t, so a larger page is refused instead of being
        // truncated.
        if (count > static_cast<size_t>(INT32_MAX))
            return 1;
        // malloc(0) may give null; a page of no pixels is still a page.
        auto* block = static_cast<uint8_t*>(std::malloc(count > 0 ? count : 1));
        if (block == nullptr)
            return 1;
        if (count > 0)
            std::memcpy(block, pixels.data(), count);
        *out = block;
        *outLength = static_cast<int32_t>(count);
        return 0;
    } catch (...) {
        // Callers get a return code only; no exception leaves this function.
        return 1;
    }
}

} // namespace jbig2
