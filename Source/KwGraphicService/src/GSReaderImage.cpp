#include "GSReaderImage.h"

#include "GSBuffers.h"
#include "GSStreamReader.h"

#include <Codec/FtMemBlock.h>

namespace KwGraphicService_NS {

void FtBufferFree::operator()(uint8_t* p) const
{
    FtFreeBuffer(&p);
}

int GS_ReaderImage::guarded(const std::function<int()>& operation)
{
    if (headerFailed())
        return headerCode_;
    try {
        return operation();
    } catch (const GS_Error& e) {
        return MakeErrCode(e.errCode(), e.addMessage());
    } catch (...) {
        return MakeErrCode(115);
    }
}

uint8_t* GS_ReaderImage::allocImageData(int64_t size)
{
    auto buffer = newSampleBuffer(size);
    if (!buffer)
        throw GS_Error(1);
    delete[] grafData.imageData;
    grafData.imageData = buffer.release();
    grafData.imageDataSize = int32_t(size);
    return grafData.imageData;
}

uint8_t* GS_ReaderImage::allocAlphaData(int64_t size)
{
    auto buffer = newSampleBuffer(size);
    if (!buffer)
        throw GS_Error(1);
    delete[] grafData.alphaData;
    grafData.alphaData = buffer.release();
    grafData.alphaDataSize = int32_t(size);
    return grafData.alphaData;
}

void GS_ReaderImage::setColorMap(const uint8_t* rgb, uint32_t entries)
{
    delete[] grafData.colorMap;
    grafData.colorMap = nullptr;
    grafData.colorMapSize = 0;
    grafData.paletteEntryCount = 0;
    if (!rgb || entries == 0)
        return;
    auto buffer = newSampleBuffer(int64_t(entries) * 3);
    if (!buffer)
        throw GS_Error(1);
    std::memcpy(buffer.get(), rgb, size_t(entries) * 3);
    grafData.colorMap = buffer.release();
    grafData.colorMapSize = entries * 3;
    grafData.paletteEntryCount = entries;
}

void GS_ReaderImage::loadSourceBytes(int64_t position)
{
    const int64_t end = streamReader->size();
    if (end < 0 || position < 0 || position > end)
        throw GS_Error(3);
    if (end - position > CodecLimits::kMaxDecodedBytes)
        throw GS_Error(1, "source data beyond the size limit");
    uint8_t* data = allocImageData(end - position);
    if (!data)
        return;
    streamReader->seek(position, 0);
    streamReader->read(data, 1, size_t(end - position));
}

int64_t GS_ReaderImage::position()
{
    streamReader->seek(0, 1);
    return streamReader->tell();
}

void GS_ReaderImage::setContentSize()
{
    contentWidth = hDpi > 0 ? float(columns) / hDpi : 0;
    contentHeight = wDpi > 0 ? float(rows) / wDpi : 0;
}

} // namespace KwGraphicService_NS
