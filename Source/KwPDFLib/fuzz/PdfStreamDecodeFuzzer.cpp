// Stream decoding with a filter chain and decode parameters chosen by the
// first bytes: byte 0 gives the number of filters (1 to 4) and whether the
// stream is an image, the next byte per filter its name, then eight bytes
// of parameters for every filter (predictor, colours, bits per component,
// columns, EarlyChange, K, rows and flags); the rest is the stream's data.
// The stream is decoded with and without an image information record.
// Nothing may crash, read outside its buffers or pass the decoded-bytes cap.

#include "document/KwPDFImpl.h"
#include "document/KwPDFStreamFilters.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cstdlib>
#include <cstring>

namespace {

bool ignoreError(const KwPDFNS::KwPDFError&, void*)
{
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwPDFNS;
    using KwCommonNS::makeKw;
    static const KwPDFNameEnum kFilters[] = {
        KPN_ASCII85Decode, KPN_ASCIIHexDecode, KPN_CCITTFaxDecode, KPN_Crypt, KPN_DCTDecode,
        KPN_FlateDecode, KPN_JBIG2Decode, KPN_JPXDecode, KPN_LZWDecode, KPN_RunLengthDecode,
    };
    if (size < 1 || size > 1 << 20)
        return 0;
    const size_t count = (data[0] & 3) + 1;
    const bool image = (data[0] & 4) != 0;
    size_t at = 1;
    if (size < at + count * 9)
        return 0;
    auto dictionary = makeKw<KwPDFObjectDictionary>();
    auto filterNames = makeKw<KwPDFObjectArray>();
    auto parameterList = makeKw<KwPDFObjectArray>();
    std::vector<KwPDFName> filters;
    for (size_t i = 0; i < count; ++i)
        filters.push_back(kFilters[data[at + i] % 10]);
    at += count;
    const auto integer = [](int value) { return KwPDFObjectPtr(makeKw<KwPDFObjectInteger>(value)); };
    for (size_t i = 0; i < count; ++i, at += 8) {
        const uint8_t* p = data + at;
        filterNames->append(makeKw<KwPDFObjectName>(KwPDFName(filters[i]).toKwName()));
        if (p[7] & 0x80) {
            parameterList->append(KwPDFObjectPtr(makeKw<KwPDFObjectNull>()));
            continue;
        }
        auto parameters = makeKw<KwPDFObjectDictionary>();
        static const int kPredictors[] = { 1, 2, 10, 11, 12, 13, 14, 15 };
        parameters->insert(KwPDFName(KPN_Predictor).toKwName(), integer(kPredictors[p[0] & 7]));
        parameters->insert(KwPDFName(KPN_Colors).toKwName(), integer(p[1] % 33));
        static const int kBits[] = { 1, 2, 4, 8, 16, 3, 0, 32 };
        parameters->insert(KwPDFName(KPN_BitsPerComponent).toKwName(), integer(kBits[p[2] & 7]));
        parameters->insert(KwPDFName(KPN_Columns).toKwName(), integer(p[3] | (p[7] & 0x0F) << 8));
        parameters->insert(KwPDFName(KPN_EarlyChange).toKwName(), integer(p[4] & 1));
        parameters->insert(KwPDFName(KPN_K).toKwName(), integer(static_cast<int8_t>(p[5]) % 3));
        parameters->insert(KwPDFName(KPN_Rows).toKwName(), integer(p[6]));
        parameters->insert(KwPDFName(KPN_EndOfBlock).toKwName(), KwPDFObjectPtr(makeKw<KwPDFObjectBool>((p[7] & 0x10) == 0)));
        parameters->insert(KwPDFName(KPN_EncodedByteAlign).toKwName(), KwPDFObjectPtr(makeKw<KwPDFObjectBool>((p[7] & 0x20) != 0)));
        parameters->insert(KwPDFName(KPN_BlackIs1).toKwName(), KwPDFObjectPtr(makeKw<KwPDFObjectBool>((p[7] & 0x40) != 0)));
        parameterList->append(parameters);
    }
    dictionary->insert(KwPDFName(KPN_Filter).toKwName(), filterNames);
    dictionary->insert(KwPDFName(KPN_DecodeParms).toKwName(), parameterList);
    if (image)
        dictionary->insert(KwPDFName(KPN_Subtype).toKwName(), makeKw<KwPDFObjectName>(KwPDFName(KPN_Image).toKwName()));

    KwPDFImpl document(ignoreError, nullptr);
    for (int withInfo = 0; withInfo < 2; ++withInfo) {
        const size_t length = size - at;
        auto stream = makeKw<KwPDFObjectStream>(dictionary, static_cast<int>(length));
        if (length)
            std::memcpy(stream->getData()->getBuffer(), data + at, length);
        stream->filters() = filters;
        KwPDFImageInfo info;
        info.width = data[0] >> 3;
        info.height = data[0] >> 4;
        const KwPtr<KwPDFBuffer>& decoded = stream->decode(document, withInfo ? &info : nullptr);
        if (!decoded || decoded->size() < 0 || static_cast<uint64_t>(decoded->size()) > Limits::kMaxDecodedStreamBytes)
            std::abort();
        // Read every byte through the sanitizer's memcmp check, which
        // reports any outside the buffer: a byte loop here took a minute
        // on a small input that decodes to many megabytes.
        if (decoded->size() > 0 && std::memcmp(decoded->getBuffer(), decoded->getBuffer(), size_t(decoded->size())) != 0)
            std::abort();
        if (stream->decode(document, withInfo ? &info : nullptr).get() != decoded.get())
            std::abort();
    }
    return 0;
}
