#pragma once

#include <Codec/FtMemBlock.h>

#include <cstdint>

// The codec library's filter interface: plain functions over plain records,
// at global scope. Every function reports failure by its integer result and
// never throws.

// The filter of a stream.
enum FILTER_TYPE : int32_t {
    FT_NONE = 0,
    FT_FLATE = 1,
    FT_LZW = 2,
    FT_ASCIIHEX = 3,
    FT_ASCII85 = 4,
    FT_RUNLENGTH = 5,
    FT_CCITTFAX = 6,
    FT_DCT = 7,
    FT_JBIG2 = 8,
    FT_JPX = 9,
    FT_UNSUPPORTED = 10,
};

// Parameters of one filter; each filter reads only the fields it needs.
struct FilterParaTD {
    int32_t columns = 0;          // samples per row; the image width
    int32_t rows = 0;             // rows; for predictors 0 = follows from the data
    int32_t quality = 0;          // 0 to 100 (DCT, JPX)
    int32_t colors = 0;           // colour components per sample
    int32_t k = 0;                // CCITT coding
    int32_t encodedByteAlign = 0; // CCITT: bit 0 = rows byte aligned
    int32_t predictor = 0;        // 1 none, 2 TIFF, 10 to 15 PNG
    int32_t bitsPerComponent = 0;
    const uint8_t* jbig2Globals = nullptr; // JBIG2Globals data, or null
    int32_t jbig2GlobalsLength = 0;
    int32_t lzwKind = 0;          // 0 PDF LZW data; non-zero GIF LZW data
    int32_t earlyChange = 0;      // PDF LZW EarlyChange
    int32_t gifInterlaced = 0;    // GIF LZW: interlaced rows
    int32_t dctColorFlag = 0;     // DCT encoding: always YCbCr
    int32_t jpxValueA = 0;        // JPX encoding: horizontal dots per metre
    int32_t jpxValueB = 0;        // JPX encoding: vertical dots per metre
    uint32_t ccittOptions = 0;    // CCITT decoding: 4 = rows may start with EOL
};

struct FilterPropTD {
    int32_t filterType = FT_NONE;
    FilterParaTD para;
};

// Colour codes of image filters.
enum FtColorCode : int32_t {
    FT_CS_GRAY = 1,
    FT_CS_RGB = 3,
    FT_CS_CMYK = 5,
    FT_CS_YCBCR = 6,
    FT_CS_LAB = 7,
    FT_CS_XYZ = 10,
    FT_CS_YCCK = 11,
    FT_CS_NONE = 10000,
};

struct FilterPropWithCSTD {
    int32_t filterType = FT_NONE;
    FilterParaTD para;
    int32_t colorCode = FT_CS_NONE;
};

// FT_BUF_COMPLETE marks encoded data as a complete stream (ASCII85 then
// ends with "~>").
enum Ft_BufType : int32_t {
    FT_BUF_PARTIAL = 0,
    FT_BUF_COMPLETE = 2,
};

// Results of the filter functions. Beyond these, a positive LZW decoding
// result is the count of input bytes consumed before decoding stopped.
enum FtResult : int {
    FT_OK = 0,
    FT_ERR_CCITT_MEMORY = 1,
    FT_ERR_MEMORY = 2,
    FT_ERR_UNSUPPORTED = 5,
    FT_ERR_DCT = 6,
    FT_ERR_JPX = 7,
    FT_ERR_FLATE = 8,
    FT_ERR_ASCII85 = 9,
    FT_ERR_ASCIIHEX = 10,
    FT_ERR_JBIG2 = 11,
    // CCITT: the data ended before the last row. Decoding leaves the rows
    // read so far (the last one white from where the data ended); encoding
    // leaves nothing, its source holding fewer rows than Rows.
    FT_ERR_CCITT_TRUNCATED = 12,
    FT_ERR_PREDICTOR = -1, // also: an LZW decoder rejected its input
};

// Decodes source into destination by the record, then undoes the predictor.
// Both blocks are rewound first. Never throws.
int FtDecodeStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                         FilterPropWithCSTD& prop);
int FtDecodeStream(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropTD& prop);
// Encodes the whole source by the record into destination.
int FtEncodeStream(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop,
                   int32_t bufType);
int FtEncodeStreamCS(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropTD& prop,
                     int32_t bufType);

// Replaces the block's contents by the data with its predictor undone.
// Result 0 or -1 (the block is then empty).
int FtPredictor(FtCMemBlockTD& block, FilterParaTD& para);

// Flate: decodes from the source position; encodes the whole source.
int FtDecodeFlate(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtEncodeFlate(FtCMemBlockTD& source, FtCMemBlockTD& destination);

// LZW data with EarlyChange 0.
int FtEncodeLZW(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtDecodeRunLength(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtEncodeRunLength(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtDecodeASCIIHex(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtEncodeASCIIHex(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtDecodeASCII85(FtCMemBlockTD& source, FtCMemBlockTD& destination);
int FtEncodeASCII85(FtCMemBlockTD& source, FtCMemBlockTD& destination, int32_t bufType);

// CCITT facsimile coding of bilevel rows, (Columns + 7) / 8 bytes each, a 1
// bit white. Decoding reads from the source position: K 0 one-dimensional,
// K > 0 mixed one- and two-dimensional (a tag bit after each row's EOL),
// K < 0 Group 4. Rows 0 or less decodes until the data holds nothing but
// end codes. Result 0, 1 when the image exceeds the codec limits or memory
// is missing, 12 when the data ends early (see FT_ERR_CCITT_TRUNCATED).
int FtDecodeCCITT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para);
// DCT (JPEG) data. Decoding writes the samples in the library's default
// output colour space and stores their colour code and the estimated
// quality into the record (RGB and 50 before anything is known); data that
// cannot be decoded gives 6. Encoding codes Columns x Rows pixels of Colors
// bytes in the colour space of the record's colour code (RGB for codes it
// does not know), YCbCr with the DCT colour flag, at Quality; result 0 or 6.
int FtDecodeDCT(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop);
int FtEncodeDCT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterPropWithCSTD& prop);

// JPEG 2000 data. Decoding stores the colour code of the samples (CIE XYZ
// leaves the record's) and converts CMYK (unless Colors is 4), YCbCr and
// YCCK samples to RGB; data that cannot be decoded gives 7. Encoding writes
// a JP2 file of Columns x Rows pixels of Colors bytes in the colour space
// of the record's code (gray, CMYK, YCbCr, Lab, YCCK; RGB otherwise) at
// Quality, with JPX values A and B as its display resolution; result 0,
// or 7.
int FtDecodeJPX(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop);
int FtEncodeJPX(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterPropWithCSTD& prop);
// Replaces the destination's contents by the samples, converted to RGB as
// the record's colour code asks, and updates the code. Result 0, or 2.
int FtConvertToRGB(FtCMemBlockTD& destination, const uint8_t* samples, int32_t length,
                   FilterPropWithCSTD& prop);

// Encodes Rows rows of the source, K 0 one-dimensional, any other K Group 4
// with an end-of-facsimile block, into the destination (which is cleared
// first). Result 0, 1 for bad dimensions, 12 when the source is short.
int FtEncodeCCITT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para);
