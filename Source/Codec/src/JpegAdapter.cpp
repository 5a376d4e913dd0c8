/*
 * Reads and writes JPEG images with the libjpeg interface over standard streams. The public
 * functions check their arguments, allocate a zeroed record, hand it to runRead, runHeader or
 * runWrite, and free it again. Inside those, source and destination managers pass the bytes
 * through a fixed buffer. A library error jumps back to the setjmp of the running function, which
 * destroys the library object and returns 1. Each record must therefore have its error manager
 * installed and its recovery point set before the first library call.
 */
#include <Codec/JpegAdapter.h>

#include <Codec/CodecLimits.h>
#include <Codec/FtMemBlock.h>
#include <Codec/StreamAdapter.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

// Every function that drives the library keeps its library object, its
// error manager and its recovery point in one plain record, so that
// nothing with a destructor lives between setjmp and the library calls
// that may jump back to it.

namespace {

constexpr size_t kBufferSize = 4096;

// pub has to stay the first member: the library hands back a pointer to it, and errorExit casts
// that to the whole record.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf recovery;
    char message[JMSG_LENGTH_MAX < 200 ? 200 : JMSG_LENGTH_MAX];
};

// The library expects this handler not to return. The message is formatted before the jump because
// the library object is destroyed on the other side.
void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->recovery, 1);
}

// Warnings (corrupt data the library can go on with) stay silent.
void outputMessage(j_common_ptr) {}

// jpeg_std_error fills in the whole table, so the two replacements must come after it.
void installErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = outputMessage;
    err.message[0] = '\0';
}

// Source manager over a standard stream.
struct StreamSource {
    // First for the same reason as in ErrorManager: the callbacks cast cinfo->src back to
    // StreamSource.
    jpeg_source_mgr pub;
    std::istream* stream;
    JOCTET* buffer;
    // Tells a stream with no data at all, which is an error, from one that ends early.
    bool startOfFile;
};

void initSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<StreamSource*>(cinfo->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    size_t count = streamRead(src->buffer, 1, kBufferSize, src->stream);
    if (count == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Data cut short ends the image rather than failing it.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // Supplies an end-of-image marker, so the decoder finishes with the rows it could make
        // instead of waiting for more. Each further call at the end of the stream supplies the
        // marker again.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    src->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* src = cinfo->src;
    if (count <= 0)
        return;
    // Uses up whole buffers until the rest lies within the current one. Skipping 5000 bytes with
    // 1000 buffered leaves 4000, and after a refill of 4096 the pointer moves on by 4000 and 96
    // remain. The loop also ends on short data, since each refill yields at least two bytes.
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release, as the buffer belongs to the library's pool. Bytes read ahead are not given
// back, so the stream may stand beyond the end of the image.
void termSource(j_decompress_ptr) {}

void useStreamSource(j_decompress_ptr cinfo, std::istream* stream)
{
    // The permanent pool lives until the library object is destroyed, so neither the manager nor
    // its buffer is freed by hand, on success or after a jump.
    if (cinfo->src == nullptr) {
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamSource)));
        auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
        src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferSize));
    }
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    src->pub.init_source = initSource;
    src->pub.fill_input_buffer = fillInputBuffer;
    src->pub.skip_input_data = skipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termSource;
    // An empty buffer makes the library call fillInputBuffer for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->stream = stream;
}

// Destination manager over a standard stream.
struct StreamDestination {
    // First member, since the callbacks cast cinfo->dest back to StreamDestination.
    jpeg_destination_mgr pub;
    std::ostream* stream;
    JOCTET* buffer;
};

// Called by jpeg_start_compress. The buffer comes from the image pool, which the library releases
// when the image is finished or the object destroyed.
void initDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    // Writes the full buffer whatever free_in_buffer says: the library calls this when the buffer
    // is full, and its counters need not be up to date then.
    streamWrite(dest->buffer, 1, kBufferSize, dest->stream);
    if (streamIsBad(dest->stream))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    // What is left in the last, partly filled buffer: with 4000 bytes free, 96 are written. The
    // flush comes before the state test so that errors it brings out are also reported.
    size_t count = kBufferSize - dest->pub.free_in_buffer;
    if (count > 0)
        streamWrite(dest->buffer, 1, count, dest->stream);
    streamFlush(dest->stream);
    if (streamIsBad(dest->stream))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void useStreamDestination(j_compress_ptr cinfo, std::ostream* stream)
{
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamDestination)));
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    dest->pub.init_destination = initDestination;
    dest->pub.empty_output_buffer = emptyOutputBuffer;
    dest->pub.term_destination = termDestination;
    dest->stream = stream;
}

// Stops progressive data with more scans than any real file has: each
// scan costs a pass over the whole coefficient buffer.
void progressMonitor(j_common_ptr cinfo)
{
    // The callback type is shared with compression, and the scan number below exists just in the
    // decompressor.
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Raising the error leaves through errorExit, so the scan loop inside the library is abandoned
    // at once.
    if (d->input_scan_number > CodecLimits::kMaxJpegScans) {
        cinfo->err->msg_code = JERR_NOTIMPL;
        (*cinfo->err->error_exit)(cinfo);
    }
}

// image is kept here and not in a local of runRead, because a local changed after setjmp has no
// dependable value after the jump, and the recovery branch must free the pixels.
struct Reader {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    uint8_t* image;
    int32_t length;
    int quality;
};

// Sets the reader up to read the header: the library object, the limits
// on its memory and scans, and the source over the stream.
void startReader(Reader& r, std::istream* stream)
{
    jpeg_create_decompress(&r.cinfo);
    // Beyond this the library would need a backing store, which it lacks:
    // the frame then fails instead of exhausting memory.
    r.cinfo.mem->max_memory_to_use = static_cast<long>(CodecLimits::kMaxDecodedBytes);
    r.progress.progress_monitor = progressMonitor;
    r.cinfo.progress = &r.progress;
    useStreamSource(&r.cinfo, stream);
}

bool frameFits(const jpeg_decompress_struct& cinfo)
{
    return CodecLimits::imageFits(cinfo.image_width, cinfo.image_height, cinfo.num_components);
}

int estimateFromTables(const jpeg_decompress_struct& cinfo)
{
    // Without a table 0 there is nothing to judge by, so a middle value is returned.
    if (cinfo.quant_tbl_ptrs[0] == nullptr)
        return 50;
    return jpegEstimateQuality(cinfo.quant_tbl_ptrs[0]->quantval[0]);
}

// Decodes the whole image into r.image. Only plain data lives here.
int runRead(Reader& r, std::istream* stream, int* dims)
{
    // Cleared before the recovery point is set, so an error before the allocation frees a null
    // pointer, which does nothing.
    r.image = nullptr;
    installErrors(r.err);
    r.cinfo.err = &r.err.pub;
    if (setjmp(r.err.recovery) != 0) {
        std::free(r.image);
        r.image = nullptr;
        jpeg_destroy_decompress(&r.cinfo);
        return 1;
    }
    startReader(r, stream);
    jpeg_read_header(&r.cinfo, TRUE);
    // Tested on the header's size, before jpeg_start_decompress allocates its working memory for
    // the frame.
    if (!frameFits(r.cinfo))
        ERREXIT(&r.cinfo, JERR_IMAGE_TOO_BIG);
    r.quality = estimateFromTables(r.cinfo);
    jpeg_start_decompress(&r.cinfo);
    const size_t rowBytes = static_cast<size_t>(r.cinfo.output_width) * r.cinfo.output_components;
    const size_t total = rowBytes * r.cinfo.output_height;
    // Tested again on the output, whose number of components can differ from that of the file,
    // before the pixels are allocated.
    if (!CodecLimits::imageFits(r.cinfo.output_width, r.cinfo.output_height,
                                r.cinfo.output_components))
        ERREXIT(&r.cinfo, JERR_IMAGE_TOO_BIG);
    r.image = static_cast<uint8_t*>(std::calloc(total, 1));
    if (r.image == nullptr)
        ERREXIT1(&r.cinfo, JERR_OUT_OF_MEMORY, 0);
    // The library advances output_scanline with each row it delivers. The rows are packed without
    // padding, so the row number times rowBytes is the offset.
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = r.image + rowBytes * r.cinfo.output_scanline;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r.cinfo);
    r.length = static_cast<int32_t>(total);
    dims[0] = static_cast<int>(r.cinfo.output_width);
    dims[1] = static_cast<int>(r.cinfo.output_height);
    dims[2] = r.cinfo.output_components;
    dims[3] = r.cinfo.out_color_space;
    // The pixels come from calloc and not from a library pool, so they outlive this call and go on
    // to the caller.
    jpeg_destroy_decompress(&r.cinfo);
    return 0;
}

struct HeaderReader {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
};

enum class HeaderQuery { Quality, ColorSpaces, IccProfile };

// One APP2 chunk of an ICC profile: "ICC_PROFILE\0", sequence, count.
constexpr unsigned kIccOverhead = 14;

// The length is tested first, so the twelve-byte name, with its closing zero, and the sequence and
// count bytes after it can be read.
bool isIccChunk(const jpeg_saved_marker_ptr m)
{
    return m->marker == JPEG_APP0 + 2 && m->data_length >= kIccOverhead
        && std::memcmp(m->data, "ICC_PROFILE", 12) == 0;
}

// Joins the chunks in sequence order; all must be there exactly once.
void gatherIcc(const jpeg_decompress_struct& cinfo, uint8_t** bytes, int32_t* length)
{
    // The first pass settles the number of chunks, on which all of them must agree. On any
    // mismatch the function returns without touching the outputs, and the caller sees success with
    // no profile.
    unsigned count = 0;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (!isIccChunk(m))
            continue;
        if (count == 0)
            count = m->data[13];
        if (count == 0 || m->data[13] != count)
            return;
    }
    if (count == 0)
        return;
    // A sequence number is one byte and starts at 1, so 256 entries cover all of them and entry 0
    // stays unused.
    unsigned sizes[256] = {};
    bool seen[256] = {};
    size_t total = 0;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (!isIccChunk(m))
            continue;
        unsigned sequence = m->data[12];
        if (sequence == 0 || sequence > count || seen[sequence])
            return;
        seen[sequence] = true;
        sizes[sequence] = m->data_length - kIccOverhead;
        total += sizes[sequence];
    }
    for (unsigned i = 1; i <= count; ++i) {
        if (!seen[i])
            return;
    }
    // At most 255 chunks of less than 64 KB each come to under 17 million bytes, so the casts to
    // int32_t lose nothing.
    if (total == 0 || FtAllocBuffer(bytes, static_cast<int32_t>(total)) != 0)
        return;
    // Each chunk starts where the one before it in sequence ends: sizes of 100, 50 and 70 give
    // offsets 0, 100 and 150. The copy can then follow the order of the markers in the file,
    // whatever it is.
    size_t offsets[256] = {};
    for (unsigned i = 2; i <= count; ++i)
        offsets[i] = offsets[i - 1] + sizes[i - 1];
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (isIccChunk(m))
            std::memcpy(*bytes + offsets[m->data[12]], m->data + kIccOverhead,
                        sizes[m->data[12]]);
    }
    *length = static_cast<int32_t>(total);
}

// Reads up to the end of the header and decodes no pixels. The quality and colour space queries
// fill values, the profile query fills bytes and length, and what a query does not use may be
// null.
int runHeader(HeaderReader& r, std::istream* stream, HeaderQuery query, int* values,
              uint8_t** bytes, int32_t* length)
{
    installErrors(r.err);
    r.cinfo.err = &r.err.pub;
    if (setjmp(r.err.recovery) != 0) {
        jpeg_destroy_decompress(&r.cinfo);
        return 1;
    }
    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = static_cast<long>(CodecLimits::kMaxDecodedBytes);
    useStreamSource(&r.cinfo, stream);
    // The library drops application markers unless it is told to keep them before the header is
    // read; the limit of 0xFFFF keeps each one whole.
    if (query == HeaderQuery::IccProfile) {
        for (int m = 0; m < 16; ++m)
            jpeg_save_markers(&r.cinfo, JPEG_APP0 + m, 0xFFFF);
    }
    jpeg_read_header(&r.cinfo, TRUE);
    switch (query) {
    case HeaderQuery::Quality:
        values[0] = estimateFromTables(r.cinfo);
        break;
    case HeaderQuery::ColorSpaces:
        values[0] = r.cinfo.jpeg_color_space;
        values[1] = r.cinfo.out_color_space;
        break;
    case HeaderQuery::IccProfile:
        gatherIcc(r.cinfo, bytes, length);
        break;
    }
    // The saved markers go with the library object, which is why gatherIcc copies the profile out
    // before this.
    jpeg_destroy_decompress(&r.cinfo);
    return 0;
}

struct Writer {
    jpeg_compress_struct cinfo;
    ErrorManager err;
};

struct WriteRequest {
    const uint8_t* pixels;
    int width;
    int height;
    int components;
    int colorSpace;
    int quality;
    std::ostream* stream;
    int xDensity;
    int yDensity;
    int densityUnit;
    bool forceYCbCr;
    bool progressive;
};

int runWrite(Writer& w, const WriteRequest& q)
{
    installErrors(w.err);
    w.cinfo.err = &w.err.pub;
    if (setjmp(w.err.recovery) != 0) {
        jpeg_destroy_compress(&w.cinfo);
        return 1;
    }
    jpeg_create_compress(&w.cinfo);
    useStreamDestination(&w.cinfo, q.stream);
    w.cinfo.image_width = static_cast<JDIMENSION>(q.width);
    w.cinfo.image_height = static_cast<JDIMENSION>(q.height);
    w.cinfo.input_components = q.components;
    // jpeg_set_defaults chooses the file's colour space from this one, so it has to be set first.
    w.cinfo.in_color_space = static_cast<J_COLOR_SPACE>(q.colorSpace);
    jpeg_set_defaults(&w.cinfo);
    // Comes after the defaults, which would overwrite the density. With a unit of 0 or less the
    // library's own values stay.
    if (q.densityUnit > 0) {
        w.cinfo.density_unit = static_cast<UINT8>(q.densityUnit);
        w.cinfo.X_density = static_cast<UINT16>(q.xDensity);
        w.cinfo.Y_density = static_cast<UINT16>(q.yDensity);
    }
    w.cinfo.write_JFIF_header = TRUE;
    // Choosing YCbCr makes the library turn the JFIF header on itself, so the setting above still
    // holds.
    if (q.forceYCbCr || q.colorSpace == JCS_RGB)
        jpeg_set_colorspace(&w.cinfo, JCS_YCbCr);
    // Limits the quality to 0 to 100; the last argument keeps the quantization values within the 8
    // bits of baseline files.
    jpeg_set_quality(&w.cinfo, q.quality < 0 ? 0 : q.quality > 100 ? 100 : q.quality, TRUE);
    // The scan script depends on the number of components and the colour space, so it is built
    // after both are settled.
    if (q.progressive)
        jpeg_simple_progression(&w.cinfo);
    jpeg_start_compress(&w.cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(q.width) * static_cast<size_t>(q.components);
    while (w.cinfo.next_scanline < w.cinfo.image_height) {
        // The library's row type is not const, but compression just reads from it. Rows must be
        // packed, width times components bytes each.
        JSAMPROW row = const_cast<JSAMPROW>(q.pixels + rowBytes * w.cinfo.next_scanline);
        jpeg_write_scanlines(&w.cinfo, &row, 1);
    }
    // Writes out the rest of the buffer through termDestination, so a write error can still jump
    // back from here.
    jpeg_finish_compress(&w.cinfo);
    jpeg_destroy_compress(&w.cinfo);
    return 0;
}

} // namespace

int jpegEstimateQuality(int firstQuantValue)
{
    // Undoes the library's scaling of the first luminance value, 16 at quality 50. A value of 8
    // gives s = 750 / 16 = 46 and a quality of 77; 32 gives s = 196 and 25. The divisions drop
    // fractions, so the result is an estimate.
    const int s = (firstQuantValue * 100 - 50) / 16;
    if (s > 5000)
        return 1;
    if (s <= 0)
        return 100;
    if (s <= 100)
        return (200 - s) / 2;
    return 5000 / s;
}

int jpegReadImage(std::istream* stream, int* colorSpace, uint8_t** bytes, int32_t* length,
                  int* quality, int* width, int* height, int* components)
{
    if (stream == nullptr || bytes == nullptr || length == nullptr)
        return 1;
    // Heap-allocated: the library object is large, and the reader must
    // outlive nothing but this call.
    auto* r = static_cast<Reader*>(std::calloc(1, sizeof(Reader)));
    if (r == nullptr)
        return 1;
    int dims[4] = {};
    int result = runRead(*r, stream, dims);
    // The outputs are set on success alone, so after a failure the caller's variables keep their
    // old values. Freeing the record below does not free the pixels, which the caller now owns.
    if (result == 0) {
        *bytes = r->image;
        *length = r->length;
        if (quality != nullptr)
            *quality = r->quality;
        if (colorSpace != nullptr)
            *colorSpace = dims[3];
        if (width != nullptr)
            *width = dims[0];
        if (height != nullptr)
            *height = dims[1];
        if (components != nullptr)
            *components = dims[2];
    }
    std::free(r);
    return result;
}

int jpegReadFromStream(std::istream* stream, int* colorSpace, uint8_t** bytes, int32_t* length,
                       int* quality)
{
    return jpegReadImage(stream, colorSpace, bytes, length, quality, nullptr, nullptr, nullptr);
}

namespace {

// The record starts zeroed, and it is freed here whether the header was read or the library jumped
// out.
int readHeader(std::istream* stream, HeaderQuery query, int* values, uint8_t** bytes,
               int32_t* length)
{
    if (stream == nullptr)
        return 1;
    auto* r = static_cast<HeaderReader*>(std::calloc(1, sizeof(HeaderReader)));
    if (r == nullptr)
        return 1;
    int result = runHeader(*r, stream, query, values, bytes, length);
    std::free(r);
    return result;
}

} // namespace

int jpegReadQuality(std::istream* stream, int* quality)
{
    int values[2] = {};
    int result = readHeader(stream, HeaderQuery::Quality, values, nullptr, nullptr);
    if (result == 0 && quality != nullptr)
        *quality = values[0];
    return result;
}

int jpegReadColorSpaces(std::istream* stream, int* jpegColorSpace, int* outColorSpace)
{
    int values[2] = {};
    int result = readHeader(stream, HeaderQuery::ColorSpaces, values, nullptr, nullptr);
    if (result == 0) {
        if (jpegColorSpace != nullptr)
            *jpegColorSpace = values[0];
        if (outColorSpace != nullptr)
            *outColorSpace = values[1];
    }
    return result;
}

int jpegReadIccProfile(std::istream* stream, uint8_t** bytes, int32_t* length)
{
    if (bytes == nullptr || length == nullptr)
        return 1;
    *bytes = nullptr;
    *length = 0;
    int values[2] = {};
    // A result of 0 with null bytes means the header was read but held no complete profile; that
    // is not reported as an error.
    int result = readHeader(stream, HeaderQuery::IccProfile, values, bytes, length);
    if (result != 0)
        FtFreeBuffer(bytes);
    return result;
}

int jpegWriteToStream(const uint8_t* pixels, int width, int height, int components,
                      int colorSpace, int quality, std::ostream* stream, int xDensity,
                      int yDensity, int densityUnit, bool forceYCbCr, bool progressive)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || components <= 0 || stream == nullptr)
        return 1;
    // Allocated zeroed, like the readers, and freed below on both outcomes of runWrite. After a
    // failure, part of the image may already have been written to the stream.
    auto* w = static_cast<Writer*>(std::calloc(1, sizeof(Writer)));
    if (w == nullptr)
        return 1;
    WriteRequest q {pixels, width, height, components, colorSpace, quality, stream,
                    xDensity, yDensity, densityUnit, forceYCbCr, progressive};
    int result = runWrite(*w, q);
    std::free(w);
    return result;
}
