/*
 * Passes stream compression, prediction and memory-block work on to the Codec library, one library
 * call per method, and hands back the library's int result unchanged where there is one. No state
 * is kept between calls: the data travel in blocks the caller passes by reference, so checking
 * results and the order of initialising, writing, rewinding and clearing a block rest with the
 * caller.
 */
#include <KwGraphicService/GSPcompress.h>

#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>

namespace KwGraphicService_NS {

int GS_Pcompress::DeflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                FilterPropTD& prop, Ft_BufType bufType)
{
    return FtEncodeStreamCS(source, destination, prop, bufType);
}

int GS_Pcompress::DeflateStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                      FilterPropWithCSTD& prop, Ft_BufType bufType)
{
    return FtEncodeStream(source, destination, prop, bufType);
}

int GS_Pcompress::InflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                FilterPropTD& prop)
{
    return FtDecodeStream(source, destination, prop);
}

int GS_Pcompress::InflateStream(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                FILTER_TYPE type)
{
    // Serves callers that have nothing to set but the filter. Only filterType is assigned here, so
    // the other fields hold whatever the construction of FilterPropTD gives them.
    FilterPropTD prop;
    prop.filterType = type;
    return FtDecodeStream(source, destination, prop);
}

int GS_Pcompress::InflateStreamWithCS(FtCMemBlockTD& source, FtCMemBlockTD& destination,
                                      FilterPropWithCSTD& prop)
{
    return FtDecodeStreamWithCS(source, destination, prop);
}

int GS_Pcompress::PdfPredictor(FtCMemBlockTD& block, const FilterParaTD& para)
{
    // The codec takes the parameters by reference without changing them.
    FilterParaTD copy = para;
    return FtPredictor(block, copy);
}

void GS_Pcompress::MemInit(FtCMemBlockTD& block)
{
    FtMemInit(block, 0);
}

int GS_Pcompress::MemWriteData(FtCMemBlockTD& block, const uint8_t* bytes, int32_t count)
{
    return FtMemWriteData(block, bytes, count);
}

void GS_Pcompress::MemRewind(FtCMemBlockTD& block, Ft_WriteMode mode)
{
    FtMemRewind(block, mode);
}

void GS_Pcompress::MemExchange(FtCMemBlockTD& a, FtCMemBlockTD& b)
{
    FtMemExchange(a, b);
}

void GS_Pcompress::MemClear(FtCMemBlockTD& block)
{
    FtMemClear(block);
}

} // namespace KwGraphicService_NS
