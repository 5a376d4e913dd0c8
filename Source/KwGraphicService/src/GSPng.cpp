/*
 * Owns a pair of libpng structures, made for reading or writing as the constructor's flag says and
 * freed by the matching call. To write, bind the stream with init, then call writeBegin, writeRow
 * for the rows in order, and writeEnd; filter and compression settings belong before writeBegin.
 * If creation failed, the write steps return false and the setters do nothing.
 */
#include <KwGraphicService/GSPng.h>

#include "GSPngLib.h"

namespace KwGraphicService_NS {

GS_PNG::GS_PNG(bool write)
    : write_(write)
{
    png_ = pngCreate(write);
    if (png_)
        info_ = png_create_info_struct(png_);
}

GS_PNG::~GS_PNG()
{
    if (!png_)
        return;
    // info_ is null if only the second structure could not be made.
    if (write_)
        png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    else
        png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

bool GS_PNG::init(std::ostream& stream)
{
    if (!write_ || !png_ || !info_)
        return false;
    pngBindOutput(png_, &stream);
    return true;
}

bool GS_PNG::writeBegin()
{
    return write_ && png_ && info_ && pngWriteInfo(png_, info_);
}

bool GS_PNG::writeRow(const unsigned char* row)
{
    return write_ && png_ && row && pngWriteRow(png_, row);
}

bool GS_PNG::writeEnd()
{
    return write_ && png_ && info_ && pngWriteEnd(png_, info_);
}

void GS_PNG::setFilter(int method, int filters)
{
    if (png_)
        png_set_filter(png_, method, filters);
}

void GS_PNG::setCompressionLevel(int level)
{
    if (png_)
        png_set_compression_level(png_, level);
}

void GS_PNG::setCompressionMemLevel(int level)
{
    if (png_)
        png_set_compression_mem_level(png_, level);
}

void GS_PNG::setCompressionStrategy(int strategy)
{
    if (png_)
        png_set_compression_strategy(png_, strategy);
}

} // namespace KwGraphicService_NS
