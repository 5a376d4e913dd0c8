/*
 * Gives format readers their error boundary and their buffers. The allocating and loading helpers
 * throw GS_Error, so they are meant to run inside guarded, which turns exceptions into recorded
 * codes; passThrough adds the conditions for handing out source data unchanged. Sample, alpha and
 * palette buffers end up owned by grafData.
 */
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
    // A failed header is final: its code comes back and the operation is not run.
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

int GS_ReaderImage::passThrough(int32_t noPassBit, const std::function<int()>& load)
{
    // Clearing first ensures that a refusal leaves no data of an earlier call behind.
    grafData.clear();
    if (headerFailed())
        return headerCode_;
    if (downsample || (noPassThroughOpt & noPassBit))
        return 101;
    const int result = guarded(load);
    if (result != 0)
        grafData.clear();
    return result;
}

// An entry mapping the image's space to itself does not count; RGB to CMYK does for an RGB image.
bool GS_ReaderImage::tableConvertsColorSpace() const
{
    for (const auto& entry : csConvTable) {
        if (entry.source == colorSpace && entry.destination != colorSpace)
            return true;
    }
    return false;
}

uint8_t* GS_ReaderImage::allocInto(uint8_t*& field, int32_t& size, int64_t bytes)
{
    // The new buffer is obtained before the old one is freed, so a failed allocation throws with
    // field and size unchanged.
    auto buffer = newSampleBuffer(bytes);
    if (!buffer)
        throw GS_Error(1);
    delete[] field;
    field = buffer.release();
    size = int32_t(bytes);
    return field;
}

uint8_t* GS_ReaderImage::allocImageData(int64_t size)
{
    return allocInto(grafData.imageData, grafData.imageDataSize, size);
}

uint8_t* GS_ReaderImage::allocAlphaData(int64_t size)
{
    return allocInto(grafData.alphaData, grafData.alphaDataSize, size);
}

void GS_ReaderImage::setColorMap(const uint8_t* rgb, uint32_t entries)
{
    // Here the old map goes first, so null or empty input simply removes the palette.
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
    // A position exactly at the end is accepted and means zero bytes.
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

void GS_ReaderImage::copyProfile(tag_CPBlockTD& block, const uint8_t* profile,
                                 int32_t length) const
{
    // A rejected profile leaves block as it was, so the caller has to set its length to 0
    // beforehand.
    if (!profile || length <= 0 || length > CodecLimits::kMaxProfileBytes
        || !IsValidProfile(profile))
        return;
    block.data = new uint8_t[size_t(length)];
    std::memcpy(block.data, profile, size_t(length));
    block.length = length;
}

int64_t GS_ReaderImage::position()
{
    streamReader->seek(0, 1);
    return streamReader->tell();
}

void GS_ReaderImage::setContentSize()
{
    // Pixels divided by dots per inch give inches: 144 columns at 72 make 2.
    contentWidth = hDpi > 0 ? float(columns) / hDpi : 0;
    contentHeight = wDpi > 0 ? float(rows) / wDpi : 0;
}

} // namespace KwGraphicService_NS
