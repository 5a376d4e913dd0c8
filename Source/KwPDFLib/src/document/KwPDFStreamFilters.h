#pragma once

#include <cstdint>

namespace KwPDFNS {

class KwPDFBuffer;
class KwPDFImpl;
class KwPDFObjectDictionary;
class KwPDFObjectIdPair;

// What the image reader tells the stream decoder of an image, and learns
// back from it.
struct KwPDFImageInfo {
    int32_t width = 0;
    int32_t height = 0;
    // Written by the decoders: FlateDecode, LZWDecode and CCITTFaxDecode
    // set the first, CCITTFaxDecode the second from /BlackIs1.
    bool filterDecoded = false;
    bool blackIs1 = false;
};

// The predictor entries of a parameter dictionary, the defaults where an
// entry is absent or not an integer.
struct KwPDFPredictorParams {
    int32_t predictor = 1;
    int32_t colors = 1;
    int32_t bitsPerComponent = 8;
    int32_t columns = 1;
    int32_t earlyChange = 1;
    void read(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters);
};

// The facsimile entries of a parameter dictionary, the defaults where an
// entry is absent or of another kind.
struct KwPDFCCITTParams {
    int32_t k = 0;
    bool endOfLine = false;
    bool encodedByteAlign = false;
    int32_t columns = 1728;
    int32_t rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = false;
    void read(const KwPDFImpl& document, const KwPDFObjectDictionary* parameters);
};

// One decoder per filter: each decodes the buffer in place (the data
// buffer of a stream, or any buffer) and answers success. Empty data
// succeeds at once, except for DCTDecode (no image) and Crypt. Every
// output is bounded by the decoded-bytes cap of KwPDFLimits.h.
bool decodeASCIIHex(KwPDFBuffer& data);
bool decodeASCII85(KwPDFBuffer& data);
bool decodeFlate(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info);
bool decodeLZW(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info);
bool decodeRunLength(KwPDFBuffer& data);
bool decodeCCITTFax(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    KwPDFImageInfo* info);
bool decodeDCT(KwPDFBuffer& data);
bool decodeJPX(KwPDFBuffer& data);
bool decodeJBIG2(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters);
// Decrypts with the crypt filter that /Name names (Identity without one)
// under the object key of id.
bool decodeCrypt(KwPDFImpl& document, KwPDFBuffer& data, const KwPDFObjectDictionary* parameters,
    const KwPDFObjectIdPair* id);

} // namespace KwPDFNS
