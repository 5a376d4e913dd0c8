/*
 * Moves a cursor over the buffer: reads and skips go through take, which advances by the whole
 * request or sets the sticky error and stays put.
 */
#include "sfnt/FS_DataReader.h"

namespace KwFontService_NS {

void FS_DataReader::seek(size_t pos)
{
    if (!ok_)
        return;
    // A position equal to the size is accepted as the end, where only zero-byte reads succeed.
    if (pos > size_)
        ok_ = false;
    else
        pos_ = pos;
}

void FS_DataReader::skip(size_t n)
{
    take(n);
}

const uint8_t* FS_DataReader::take(size_t n)
{
    if (!has(n)) {
        ok_ = false;
        return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

uint8_t FS_DataReader::u8()
{
    const uint8_t* p = take(1);
    return p ? p[0] : 0;
}

uint16_t FS_DataReader::u16()
{
    const uint8_t* p = take(2);
    return p ? readBE16(p) : 0;
}

uint32_t FS_DataReader::u24()
{
    const uint8_t* p = take(3);
    return p ? readBE24(p) : 0;
}

uint32_t FS_DataReader::u32()
{
    const uint8_t* p = take(4);
    return p ? readBE32(p) : 0;
}

const uint8_t* FS_DataReader::bytes(size_t n)
{
    return take(n);
}

} // namespace KwFontService_NS
