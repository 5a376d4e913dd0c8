/*
 * Picks the codec for a stream's filter type and runs it from one memory block to another.
 * Decoding rewinds both blocks, lets the chosen decoder fill the destination, then has FtPredictor
 * replace that output; the order matters because the predictor works on the finished bytes and
 * their length. LZW and JBIG2 pass through local adapters, since their decoders hand back a
 * separate buffer that must be copied and released. Encoding is a plain dispatch with no rewind
 * and no predictor step. The entry points taking FilterPropTD build a temporary property set with
 * a colour code around the caller's parameters.
 */
#include <Codec/FtFilter.h>

#include <Codec/Jbig2.h>
#include <KwGraphicService/LzwDecode.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// LZW data goes to the raster image service's decoders. They answer the
// input bytes consumed; only data consumed to its end is taken.
int decodeLzw(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para)
{
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    void* out = nullptr;
    int outLength = 0;
    int consumed;
    if (para.lzwKind == 0) {
        consumed = KwGraphicService_NS::DecodePdfData2(reinterpret_cast<const char*>(source.buffer),
                                                       length, &out, &outLength, para.earlyChange);
        // Line ends after the data count as consumed.
        while (consumed > 0 && consumed < length
               && (source.buffer[consumed] == '\r' || source.buffer[consumed] == '\n'))
            ++consumed;
    } else {
        consumed = KwGraphicService_NS::DecodeGifDataBuf(source.buffer, length, para.columns,
                                                         para.rows, para.gifInterlaced, &out,
                                                         &outLength);
    }
    int result = consumed;
    if (consumed == length) {
        result = FtMemWriteData(destination, out, outLength);
    }
    char* buffer = static_cast<char*>(out);
    // The copy in the destination is complete by now, so the decoder's buffer goes back through
    // the service's own freeMem, also when its data was not taken.
    KwGraphicService_NS::freeMem(&buffer);
    return result;
}

// JBIG2 data is the globals (when given) followed by the page's segments.
int decodeJbig2(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para)
{
    const int32_t length = source.buffer != nullptr ? source.length : 0;
    const uint8_t* bytes = source.buffer;
    std::vector<uint8_t> joined;
    if (para.jbig2Globals != nullptr && para.jbig2GlobalsLength > 0) {
        // Keeps the joined size within int32_t, as decodeStream takes it: with 100 bytes of
        // globals the page may have at most INT32_MAX - 100.
        if (length > INT32_MAX - para.jbig2GlobalsLength)
            return FT_ERR_MEMORY;
        try {
            joined.resize(static_cast<size_t>(para.jbig2GlobalsLength) + static_cast<size_t>(length));
        } catch (const std::bad_alloc&) {
            return FT_ERR_MEMORY;
        }
        std::memcpy(joined.data(), para.jbig2Globals, static_cast<size_t>(para.jbig2GlobalsLength));
        // An empty source may have a null buffer, which memcpy must not be given even for zero
        // bytes.
        if (length > 0)
            std::memcpy(joined.data() + para.jbig2GlobalsLength, bytes, static_cast<size_t>(length));
        bytes = joined.data();
    }
    // An empty vector means no globals were joined, so bytes still points into the source and its
    // own length applies.
    const int32_t total = joined.empty() ? length : static_cast<int32_t>(joined.size());
    uint8_t* page = nullptr;
    int32_t pageLength = 0;
    if (jbig2::decodeStream(bytes, total, &page, &pageLength) != 0)
        return FT_ERR_JBIG2;
    // Comes after the decoder, so a JBIG2 failure returns before this function touches the
    // destination.
    FtMemRewind(destination, FT_MODE_WRITE);
    const int result = FtMemWriteData(destination, page, pageLength);
    // FtMemWriteData copies the page, so it is freed here whether or not the write succeeded.
    std::free(page);
    return result;
}

int decodeWithFilter(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                     FilterPropWithCSTD& prop)
{
    switch (prop.filterType) {
    case FT_FLATE:
        return FtDecodeFlate(source, destination);
    case FT_LZW:
        return decodeLzw(source, destination, prop.para);
    case FT_ASCIIHEX:
        return FtDecodeASCIIHex(source, destination);
    case FT_ASCII85:
        return FtDecodeASCII85(source, destination);
    case FT_RUNLENGTH:
        return FtDecodeRunLength(source, destination);
    case FT_CCITTFAX:
        return FtDecodeCCITT(source, destination, prop.para);
    case FT_DCT:
        return FtDecodeDCT(source, destination, prop);
    case FT_JPX:
        return FtDecodeJPX(source, destination, prop);
    case FT_JBIG2:
        return decodeJbig2(source, destination, prop.para);
    case FT_UNSUPPORTED:
        return FT_ERR_UNSUPPORTED;
    default:
        // The destination keeps the zero length set by the rewind, and FtPredictor returns at once
        // for an empty block.
        return FT_OK;
    }
}

} // namespace

int FtDecodeStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                         FilterPropWithCSTD& prop)
{
    FtMemRewind(source, FT_MODE_READ);
    FtMemRewind(destination, FT_MODE_WRITE);
    int result = decodeWithFilter(source, destination, prop);
    if (result != FT_OK)
        return result;
    return FtPredictor(destination, prop.para);
}

// Works on a copy of the parameters, so a colour code set by the decoder is lost on return.
// Callers that need it must use FtDecodeStreamWithCS.
int FtDecodeStream(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropTD& prop)
{
    FilterPropWithCSTD withCS;
    withCS.filterType = prop.filterType;
    withCS.para = prop.para;
    withCS.colorCode = FT_CS_NONE;
    return FtDecodeStreamWithCS(source, destination, withCS);
}

int FtEncodeStream(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop,
                   int32_t bufType)
{
    // The state of the destination is left to each encoder: the Flate and run length ones clear it
    // first, while FtEncodeJPX writes at its current position.
    switch (prop.filterType) {
    case FT_FLATE:
        return FtEncodeFlate(source, destination);
    case FT_LZW:
        return FtEncodeLZW(source, destination);
    case FT_ASCIIHEX:
        return FtEncodeASCIIHex(source, destination);
    case FT_ASCII85:
        return FtEncodeASCII85(source, destination, bufType);
    case FT_RUNLENGTH:
        return FtEncodeRunLength(source, destination);
    case FT_CCITTFAX:
        return FtEncodeCCITT(source, destination, prop.para);
    case FT_DCT:
        return FtEncodeDCT(source, destination, prop);
    case FT_JPX:
        return FtEncodeJPX(source, destination, prop);
    case FT_UNSUPPORTED:
        return FT_ERR_UNSUPPORTED;
    default:
        return FT_OK;
    }
}

int FtEncodeStreamCS(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropTD& prop,
                     int32_t bufType)
{
    FilterPropWithCSTD withCS;
    withCS.filterType = prop.filterType;
    withCS.para = prop.para;
    // The component count stands in for the colour code the caller did not give. Two components,
    // for instance, give FT_CS_NONE, which FtEncodeJPX then codes as RGB.
    switch (prop.para.colors) {
    case 1:
        withCS.colorCode = FT_CS_GRAY;
        break;
    case 3:
        withCS.colorCode = FT_CS_RGB;
        break;
    case 4:
        withCS.colorCode = FT_CS_CMYK;
        break;
    default:
        withCS.colorCode = FT_CS_NONE;
        break;
    }
    return FtEncodeStream(source, destination, withCS, bufType);
}
