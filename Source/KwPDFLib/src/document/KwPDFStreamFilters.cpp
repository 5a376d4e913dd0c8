/*
 * Implements the stream filters on top of the graphic service's codecs, the facsimile decoders and
 * the security handler. Most decoders follow one path: the buffer is lent to a codec as a view,
 * the codec writes into a block of its own, a predictor is undone if there is one, and take copies
 * the block back under the size cap. The buffer changes only at that last step, so after a failure
 * it still holds the input. decodeCrypt differs, as it moves the bytes out and back.
 */
#include "document/KwPDFStreamFilters.h"

#include "document/KwPDFCCITTFax.h"
#include "document/KwPDFImpl.h"
#include "document/KwPDFSecurityHandler.h"
#include "object/KwPDFObjectImpl.h"

#include <Codec/FtFilter.h>
#include <KwGraphicService/GSGraphic.h>
#include <KwGraphicService/GSPcompress.h>
#include <KwGraphicService/LzwDecode.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cstring>
#include <sstream>
#include <string>

namespace KwPDFNS {

using KwGraphicService_NS::GS_Pcompress;

namespace {

// A memory block of the raster image service, released with the value.
struct OwnedBlock {
    // Initialised before any codec sees it and cleared on each return, early ones included. This
    // is why take must copy the bytes and not keep the pointer.
    FtCMemBlockTD block;
    OwnedBlock() { GS_Pcompress::MemInit(block); }
    ~OwnedBlock() { GS_Pcompress::MemClear(block); }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
};

// The buffer's bytes as a block to read from; the buffer keeps them.
FtCMemBlockTD viewOf(const KwPDFBuffer& data)
{
    // Borrowed memory: this block must not be cleared or put into an OwnedBlock, or the buffer's
    // bytes would be freed twice.
    FtCMemBlockTD view;
    view.buffer = data.getBuffer();
    view.length = view.capacity = data.getBuffer() ? data.size() : 0;
    return view;
}

bool fitsCap(int64_t bytes)
{
    return bytes >= 0 && bytes <= static_cast<int64_t>(Limits::kMaxDecodedStreamBytes);
}

// The buffer takes a copy of the bytes; false past the cap.
bool take(KwPDFBuffer& data, const uint8_t* bytes, int64_t length)
{
    // The cap is tested on the 64-bit length, before the cast to int could change its value.
    if (!fitsCap(length))
        return false;
    data.copyBuffer(bytes, static_cast<int>(length));
    return true;
}

bool take(KwPDFBuffer& data, const FtCMemBlockTD& block)
{
    return take(data, block.buffer, block.length);
}

// Undoes a TIFF or PNG predictor in place; other values leave the data as
// they are. False when the data do not fit the predictor.
bool undoPredictor(FtCMemBlockTD& block, const KwPDFPredictorParams& p)
{
    if (p.predictor != 2 && (p.predictor < 10 || p.predictor > 15))
        return true;
    // The three layout values give the row size. With 4 columns, 3 colours and 8 bits a row has 12
    // bytes, and a PNG row has one more in front for its filter type.
    FilterParaTD para;
    para.predictor = p.predictor;
    para.colors = p.colors;
    para.bitsPerComponent = p.bitsPerComponent;
    para.columns = p.columns;
    para.earlyChange = p.earlyChange;
    return GS_Pcompress::PdfPredictor(block, para) == 0;
}

// For filters that need more than their type, here JPX and JBIG2; the other overload serves those
// without parameters.
bool inflateWith(KwPDFBuffer& data, FilterPropTD& prop)
{
    FtCMemBlockTD in = viewOf(data);
    OwnedBlock out;
    if (GS_Pcompress::InflateStream(in, out.block, prop) != 0)
        return false;
    return take(data, out.block);
}

bool inflateWith(KwPDFBuffer& data, FILTER_TYPE type)
{
    FtCMemBlockTD in = viewOf(data);
    OwnedBlock out;
    if (GS_Pcompress::InflateStream(in, out.block, type) != 0)
        return false;
    return take(data, out.block);
}

} // namespace

bool decodeASCIIHex(KwPDFBuffer& data)
{
    return data.size() <= 0 || inflateWith(data, FT_ASCIIHEX);
}

bool decodeASCII85(KwPDFBuffer& data)
{
    return data.size() <= 0 || inflateWith(data, FT_ASCII85);
}

bool decodeRunLength(KwPDFBuffer& data)
{
    return data.size() <= 0 || inflateWith(data, FT_RUNLENGTH);
}

namespace {

// The predictor parameters of a Flate or LZW stream, which marks the image
// information as filter-decoded.
KwPDFPredictorParams predictorParams(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info)
{
    // The mark is set before any data are looked at, so an empty or failing Flate or LZW stream
    // carries it too.
    KwPDFPredictorParams p;
    p.read(document, parameters);
    if (info)
        info->filterDecoded = true;
    return p;
}

} // namespace

bool decodeFlate(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info)
{
    const KwPDFPredictorParams p = predictorParams(document, parameters, info);
    if (data.size() <= 0)
        return true;
    FtCMemBlockTD in = viewOf(data);
    OwnedBlock out;
    if (GS_Pcompress::InflateStream(in, out.block, FT_FLATE) != 0)
        return false;
    // The predictor was applied before compression, so it is undone after it, on the inflated
    // block.
    if (!undoPredictor(out.block, p))
        return false;
    return take(data, out.block);
}

bool decodeLZW(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info)
{
    const KwPDFPredictorParams p = predictorParams(document, parameters, info);
    if (data.size() <= 0)
        return true;
    void* decoded = nullptr;
    int decodedLength = 0;
    // Answers how many input bytes were used. A decoding that stops before the end of the data
    // counts as a failure below, even if it produced output.
    const int consumed = KwGraphicService_NS::DecodePdfData2(reinterpret_cast<const char*>(data.getBuffer()),
        data.size(), &decoded, &decodedLength, p.earlyChange);
    // The decoded memory belongs to the service and is given back through its own freeMem on each
    // return from here on.
    struct Release {
        void*& p;
        ~Release()
        {
            char* c = static_cast<char*>(p);
            KwGraphicService_NS::freeMem(&c);
        }
    } release { decoded };
    if (consumed != data.size())
        return false;
    // undoPredictor works on a block, so the bytes are copied into one first. An empty result
    // skips the copy and leaves the block empty.
    OwnedBlock out;
    if (decodedLength > 0
        && GS_Pcompress::MemWriteData(out.block, static_cast<const uint8_t*>(decoded), decodedLength) != 0)
        return false;
    // LZW data take the predictors as Flate data do.
    if (!undoPredictor(out.block, p))
        return false;
    return take(data, out.block);
}

bool decodeCCITTFax(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info)
{
    KwPDFCCITTParams p;
    p.read(document, parameters);
    if (info) {
        info->filterDecoded = true;
        info->blackIs1 = p.blackIs1;
        // Absent entries differ here: /Columns defaults to 1728, so the image's width is used only
        // for an explicit value below 1, while /Rows defaults to 0 and so takes the image's
        // height.
        if (p.columns < 1)
            p.columns = info->width;
        if (p.rows < 1)
            p.rows = info->height;
    }
    if (data.size() <= 0)
        return true;
    const std::string_view bytes(reinterpret_cast<const char*>(data.getBuffer()), static_cast<size_t>(data.size()));
    // A negative /K, usually -1, selects Group 4. 0 and positive values go to the Group 3 decoder,
    // which receives /K with the other parameters.
    KwPtr<KwPDFBuffer> bitmap = p.k < 0 ? decodeCCITTG4(bytes, p) : decodeCCITTG3(bytes, p);
    if (!bitmap || bitmap->size() <= 0)
        return false;
    // The view in bytes points into the old contents, so they are replaced only when decoding is
    // over.
    data.takeover(bitmap.get());
    return true;
}

bool decodeDCT(KwPDFBuffer& data)
{
    if (data.size() <= 0)
        return false;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data.getBuffer()), static_cast<size_t>(data.size())));
    KwGraphicService_NS::GS_Graphic graphic(stream, 72.0f);
    if (!graphic.Loaded() || !graphic.rasterImage)
        return false;
    KwGraphicService_NS::GS_RasterImage& image = *graphic.rasterImage;
    // The conversions have to be chosen before gl_ConvertImage runs: YCCK becomes CMYK and YCbCr
    // becomes RGB.
    image.setCSConvOpt(KwGraphicService_NS::GS_CS_YCCK, KwGraphicService_NS::GS_CS_CMYK);
    image.setCSConvOpt(KwGraphicService_NS::GS_CS_YCBCR, KwGraphicService_NS::GS_CS_RGB);
    if (image.gl_ConvertImage() != 0 || !image.getImageData())
        return false;
    return take(data, image.getImageData(), image.getImageDataSize());
}

bool decodeJPX(KwPDFBuffer& data)
{
    if (data.size() <= 0)
        return true;
    FilterPropTD prop;
    prop.filterType = FT_JPX;
    // Four components stay CMYK.
    prop.para.colors = 4;
    return inflateWith(data, prop);
}

bool decodeJBIG2(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters)
{
    if (data.size() <= 0)
        return true;
    FilterPropTD prop;
    prop.filterType = FT_JBIG2;
    // Declared outside the test below because prop holds only a raw pointer into this buffer; the
    // reference must last until inflateWith returns.
    KwPtr<KwPDFBuffer> globals;
    if (KwPDFObjectPtr value = document.lookupResolved(parameters, KPN_JBIG2Globals); value && value->isStream()) {
        // The globals stream is decoded once and kept by it.
        globals = static_cast<KwPDFObjectStream&>(*value).decode(document, nullptr);
        if (globals && globals->size() > 0) {
            prop.para.jbig2Globals = globals->getBuffer();
            prop.para.jbig2GlobalsLength = globals->size();
        }
    }
    return inflateWith(data, prop);
}

bool decodeCrypt(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    const KwPDFObjectIdPair* id)
{
    KwPDFSecurityHandler& security = document.securityHandler();
    // A default filter has the method Identity, so missing parameters or a missing /Name leave the
    // data as they are. A wrong /Type is only reported, but a /Name not found among the document's
    // crypt filters fails.
    KwPDFCryptFilter identity;
    const KwPDFCryptFilter* filter = &identity;
    if (parameters) {
        KwPDFObjectPtr type = document.lookupResolved(parameters, KPN_Type);
        if (type && type->isName() && type->getPDFName() != KPN_CryptFilterDecodeParms)
            document.reportWithTwoNames(PDFW_InvalidDictionaryEntry, parameters->getOffset(), KPN_Type,
                KPN_CryptFilterDecodeParms);
        KwPDFObjectPtr name = document.lookupResolved(parameters, KPN_Name);
        if (name && name->isName() && name->getPDFName() != KPN_Identity) {
            auto found = security.cryptFilters.find(name->getString());
            if (found == security.cryptFilters.end())
                return false;
            filter = &found->second;
        }
    }
    // Tested before the encryption flag, so an Identity filter also succeeds in a document that is
    // not encrypted.
    if (filter->method == KPN_Identity)
        return true;
    if (!(document.flags() & KwPDFImpl::FlagEncrypted))
        return false;
    // The data are decrypted as those of a stream of the same identity.
    KwPtr<KwPDFObjectStream> carrier = KwCommonNS::makeKw<KwPDFObjectStream>(KwPtr<KwPDFObjectDictionary>(), 0);
    KwPtr<KwPDFBuffer> buffer = KwCommonNS::makeKw<KwPDFBuffer>(0);
    buffer->takeover(&data);
    carrier->setData(buffer);
    const bool decrypted = security.decryptObject(id, *carrier, filter);
    // The bytes go back whether or not the decryption worked; without this a failure would leave
    // the caller an empty buffer.
    data.takeover(buffer.get());
    return decrypted;
}

} // namespace KwPDFNS
