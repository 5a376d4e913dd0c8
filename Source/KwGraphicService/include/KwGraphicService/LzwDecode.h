#pragma once

// Decoders of LZW data: GIF image data (LSB-first codes in length-prefixed
// sub-blocks) and the data of PDF LZWDecode streams (MSB-first codes).
// Buffers they hand out come from the C heap and are released with freeMem,
// whatever the result.

#include <KwGraphicService/GSExport.h>

namespace KwGraphicService_NS {

// Decodes the GIF image data in the file at path, whose LZW minimum code size
// byte lies at offset, into dst (width x height bytes, provided by the
// caller). Returns offset plus the bytes read from the file, or -1 when the
// file cannot be read, the data is corrupt, or interlaced data is shorter
// than the image.
KWGRAPHICSERVICE_API int DecodeGifData(void* dst, const char* path, int offset, int width,
                                       int height, int interlaced);

// Decodes GIF image data held in memory (the minimum code size byte, then
// the sub-blocks). Returns -1 when src is null or len <= 0 (out and outLen
// untouched), and -1 with *outLen 0 when the image is too large or its
// buffer cannot be allocated. Otherwise *out receives a buffer of
// *outLen = width x height bytes and the result is the count of bytes read
// from src, or -1 for corrupt data or interlaced data shorter than the image
// (the buffer is then still set and must be released).
KWGRAPHICSERVICE_API int DecodeGifDataBuf(const void* src, int len, int width, int height,
                                          int interlaced, void** out, int* outLen);

// Decodes PDF LZW data. Sets *outLen to 0 first; -1 when src is null or
// len <= 0. Otherwise *outLen receives the decoded length and, when it is
// above 0, *out a buffer of the decoded bytes; the result is the count of
// bytes read from src, which is read in chunks of 1024 bytes, or -1 for
// corrupt data (what was decoded before it is still handed out). Callers
// take a result equal to len as success.
KWGRAPHICSERVICE_API int DecodePdfData2(const char* src, int len, void** out, int* outLen,
                                        int earlyChange);

// Frees *p when it is not null and sets it to null.
KWGRAPHICSERVICE_API void freeMem(char** p);

} // namespace KwGraphicService_NS
