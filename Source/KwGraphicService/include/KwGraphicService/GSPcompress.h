#pragma once

// The codec library's stream filters and memory blocks for modules that do
// not link the codec themselves (the PDF library decodes stream filters and
// undoes predictors through it). Every function forwards to the codec's
// operation of the same purpose inside the service and answers its result
// (0 success). The records are the codec's (Codec/FtFilter.h,
// Codec/FtMemBlock.h); the caller owns the blocks and their buffers and
// releases them with MemClear.

#include <KwGraphicService/GSExport.h>

#include <cstdint>

struct FtCMemBlockTD;
struct FilterParaTD;
struct FilterPropTD;
struct FilterPropWithCSTD;
enum FILTER_TYPE : int32_t;
enum Ft_BufType : int32_t;
enum Ft_WriteMode : int32_t;

namespace KwGraphicService_NS {

class KWGRAPHICSERVICE_API GS_Pcompress {
public:
    GS_Pcompress() = delete;

    // Encodes the whole source; the colour code follows from Colors.
    static int DeflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                             FilterPropTD& prop, Ft_BufType bufType);
    static int DeflateStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                   FilterPropWithCSTD& prop, Ft_BufType bufType);
    // Decodes and undoes the record's predictor, without a colour code.
    static int InflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                             FilterPropTD& prop);
    // Decodes with a record of that filter type whose parameters are all 0.
    static int InflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                             FILTER_TYPE type);
    static int InflateStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                   FilterPropWithCSTD& prop);
    // Replaces the block's contents by the data with the predictor undone.
    static int PdfPredictor(FtCMemBlockTD& block, const FilterParaTD& para);

    // An empty block without a buffer.
    static void MemInit(FtCMemBlockTD& block);
    static int MemWriteData(FtCMemBlockTD& block, const uint8_t* bytes, int32_t count);
    static void MemRewind(FtCMemBlockTD& block, Ft_WriteMode mode);
    static void MemExchange(FtCMemBlockTD& a, FtCMemBlockTD& b);
    static void MemClear(FtCMemBlockTD& block);
};

} // namespace KwGraphicService_NS
