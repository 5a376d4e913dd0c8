/*
 * Turns a stream's stored bytes into decoded ones and keeps the result in the stream.
 * KwPDFObjectStream::decode collects one parameter dictionary per filter, then passes a single
 * working copy through applyFilter for each filter in order. applyFilter picks the decoder by
 * name, and decoders that need parameters fill their structures with the read methods here. For a
 * stream already decoded, describeFilter supplies the image information that the decoders would
 * have left.
 */
#include "document/KwPDFCCITTFax.h"
#include "document/KwPDFImpl.h"
#include "document/KwPDFStreamFilters.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <algorithm>
#include <vector>

namespace KwPDFNS {

namespace {

using Parameters = std::vector<KwPtr<KwPDFObjectDictionary>>;

// One entry per filter position from /DecodeParms (or /DP): a dictionary
// is one entry; an array's elements are read as they stand, null giving no
// parameters, up to the first element of another kind (reported).
Parameters decodeParameters(KwPDFImpl& document, const KwPDFObjectStream& stream)
{
    Parameters list;
    const KwPDFObjectDictionary* dictionary = stream.getDictionary().get();
    KwPDFObjectPtr value = document.lookupResolved(dictionary, KPN_DecodeParms);
    // /DP is looked at only when /DecodeParms is absent; a /DecodeParms of a wrong kind does not
    // bring it in.
    if (!value)
        value = document.lookupResolved(dictionary, KPN_DP);
    if (!value)
        return list;
    if (auto* single = kw_cast<KwPDFObjectDictionary>(value.get())) {
        // The one dictionary belongs to filter 0; parametersAt gives any later filter null.
        list.emplace_back(single);
        return list;
    }
    if (auto* array = kw_cast<KwPDFObjectArray>(value.get())) {
        for (int i = 0; i < array->size(); ++i) {
            KwPDFObjectPtr element = array->getElement(i);
            if (element && element->isNull()) {
                // The empty entry holds the place: in [null << /Columns 4 >>] filter 0 has no
                // parameters and the dictionary stays with filter 1.
                list.emplace_back();
                continue;
            }
            auto* entry = element ? kw_cast<KwPDFObjectDictionary>(element.get()) : nullptr;
            if (!entry) {
                document.reportWithTexts(PDFW_InvalidArrayElement, array->getOffset(), decimalText(i),
                    UnicodeString());
                // Entries before the bad one are kept, and the filters from here on run with their
                // defaults.
                break;
            }
            list.emplace_back(entry);
        }
        return list;
    }
    document.reportMissingEntry(PDFW_MissingOrInvalidDictionaryEntry, dictionary ? dictionary->getOffset() : 0,
        KPN_DecodeParms);
    return list;
}

// The list may be shorter than the filters; a position past its end has no parameters.
const KwPDFObjectDictionary* parametersAt(const Parameters& list, size_t i)
{
    return i < list.size() ? list[i].get() : nullptr;
}

int32_t integerOf(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters, KwPDFNameEnum key,
    int32_t fallback)
{
    KwPDFObjectPtr value = document.lookupResolved(parameters, key);
    return value && value->isInteger() ? value->getInteger() : fallback;
}

bool flagOf(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters, KwPDFNameEnum key, bool fallback)
{
    KwPDFObjectPtr value = document.lookupResolved(parameters, key);
    return value && value->isBoolean() ? value->isTrue() : fallback;
}

} // namespace

// Each field's present value is its own fallback, so the defaults stand only in the structure.
// With /Predictor 12 and /Columns 4, colors stays 1 and bitsPerComponent stays 8.
void KwPDFPredictorParams::read(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters)
{
    predictor = integerOf(document, parameters, KPN_Predictor, predictor);
    colors = integerOf(document, parameters, KPN_Colors, colors);
    bitsPerComponent = integerOf(document, parameters, KPN_BitsPerComponent, bitsPerComponent);
    columns = integerOf(document, parameters, KPN_Columns, columns);
    earlyChange = integerOf(document, parameters, KPN_EarlyChange, earlyChange);
}

// Takes the values as they stand; decodeCCITTFax replaces columns or rows below 1 by the image's
// size.
void KwPDFCCITTParams::read(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters)
{
    k = integerOf(document, parameters, KPN_K, k);
    endOfLine = flagOf(document, parameters, KPN_EndOfLine, endOfLine);
    encodedByteAlign = flagOf(document, parameters, KPN_EncodedByteAlign, encodedByteAlign);
    columns = integerOf(document, parameters, KPN_Columns, columns);
    rows = integerOf(document, parameters, KPN_Rows, rows);
    endOfBlock = flagOf(document, parameters, KPN_EndOfBlock, endOfBlock);
    blackIs1 = flagOf(document, parameters, KPN_BlackIs1, blackIs1);
}

bool KwPDFImpl::applyFilter(KwPDFName filter, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info, const KwPDFObjectIdPair* id)
{
    bool decoded = false;
    switch (static_cast<KwPDFNameEnum>(filter)) {
    case KPN_ASCII85Decode: decoded = decodeASCII85(data); break;
    case KPN_ASCIIHexDecode: decoded = decodeASCIIHex(data); break;
    case KPN_CCITTFaxDecode: decoded = decodeCCITTFax(*this, data, parameters, info); break;
    case KPN_Crypt: decoded = decodeCrypt(*this, data, parameters, id); break;
    case KPN_DCTDecode: decoded = decodeDCT(data); break;
    case KPN_FlateDecode: decoded = decodeFlate(*this, data, parameters, info); break;
    case KPN_JBIG2Decode: decoded = decodeJBIG2(*this, data, parameters); break;
    case KPN_JPXDecode: decoded = decodeJPX(data); break;
    case KPN_LZWDecode: decoded = decodeLZW(*this, data, parameters, info); break;
    case KPN_RunLengthDecode: decoded = decodeRunLength(data); break;
    // An unknown filter leaves the buffer alone; decode reports it and runs no further filter.
    default: return false;
    }
    // Each decoder keeps to the cap; this holds for every filter alike.
    return decoded && data.size() >= 0 && static_cast<uint64_t>(data.size()) <= Limits::kMaxDecodedStreamBytes;
}

// Must leave the same marks in the image information as the decoders do. A decoder that starts to
// write another field needs its counterpart here, or an image read a second time would be
// described differently.
void KwPDFImpl::describeFilter(KwPDFName filter, const KwPDFObjectDictionary* parameters, KwPDFImageInfo& info)
{
    switch (static_cast<KwPDFNameEnum>(filter)) {
    case KPN_CCITTFaxDecode: {
        KwPDFCCITTParams p;
        p.read(*this, parameters);
        info.filterDecoded = true;
        info.blackIs1 = p.blackIs1;
        break;
    }
    case KPN_FlateDecode:
    case KPN_LZWDecode:
        info.filterDecoded = true;
        break;
    default:
        break;
    }
}

KwPtr<KwPDFBuffer> KwPDFObjectStream::decode(KwPDFImpl& document, KwPDFImageInfo* info)
{
    // From here on the callers get a buffer, empty if the stream never had data.
    if (!data_)
        data_ = KwCommonNS::makeKw<KwPDFBuffer>(0);
    if (decoded_) {
        if (info && data_->size() > 0) {
            const Parameters list = decodeParameters(document, *this);
            for (size_t i = 0; i < filters_.size(); ++i)
                document.describeFilter(filters_[i], parametersAt(list, i), *info);
        }
        return data_;
    }
    // The stored bytes are already the result, so nothing is charged to the document's decoded
    // bytes.
    if (filters_.empty()) {
        decoded_ = true;
        return data_;
    }
    // Marked decoded while the filters run, so that a stream reached again
    // from its own parameters answers its raw data instead of recursing.
    decoded_ = true;
    KwPtr<KwPDFBuffer> raw = data_;
    // The filters decode in place, so they work on a copy. data_ keeps the stored bytes until the
    // result is accepted.
    KwPtr<KwPDFBuffer> result = data_->clone();
    const Parameters list = decodeParameters(document, *this);
    for (size_t i = 0; i < filters_.size(); ++i) {
        if (!document.applyFilter(filters_[i], *result, parametersAt(list, i), info,
                getObjectId().isEmpty() ? nullptr : &getObjectId())) {
            document.reportWithPDFName(PDFW_InvalidStreamData, getOffset(), filters_[i]);
            // The result of the filters before the failed one is still kept as the decoded data.
            // With ASCIIHexDecode then FlateDecode, a Flate failure leaves the bytes that the hex
            // filter produced.
            break;
        }
    }
    // When the reservation is refused, the caller still gets this result but the stream does not
    // keep it. data_ is unchanged and decoded_ goes back to false, so a later call decodes again.
    if (!document.reserveDecodedBytes(static_cast<uint64_t>(std::max(result->size(), 0)))) {
        decoded_ = false;
        return result;
    }
    // An image also keeps its bytes from before the filters; for other streams they go once the
    // last reference to them does.
    KwPDFObjectPtr subtype = document.lookupResolved(dictionary_.get(), KPN_Subtype);
    if (subtype && subtype->isName() && subtype->getPDFName() == KPN_Image)
        rawData_ = raw;
    data_ = std::move(result);
    return data_;
}

} // namespace KwPDFNS
