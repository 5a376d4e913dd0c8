/*
 * Decodes JPEG 2000 files and raw code streams into interleaved pixel buffers, reports their
 * properties, and encodes 8-bit pixels back, with OpenJPEG as the coder. Both read paths detect
 * the kind, take a colour code from the JP2 boxes, then rewind the same stream and open the coder
 * on it; decoding goes on through a size check, the full decode and the interleaving. Writing
 * splits the pixels into component planes, encodes them into a growing memory buffer and, for JP2,
 * completes the header boxes before copying the result out. The reading and writing entry points
 * return 0 or -1, and buffers they hand out come from FtAllocBuffer and belong to the caller.
 */
#include <Codec/Jpeg2000Adapter.h>

#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>
#include <Codec/StreamAdapter.h>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The coder's objects are held by owners that release them, and no coder
// type leaves this file.

namespace {

// Checked in headerFits before the count is used in the memory estimate. It only bounds what the
// coder is asked to decode; interleave later takes just one, three or four components.
constexpr int kMaxComponents = 64;

// unique_ptr runs its deleter only on a non-null pointer, so a return at whatever step releases
// exactly the objects made so far.
struct CodecCloser {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecCloser>;
using Stream = std::unique_ptr<opj_stream_t, StreamCloser>;
using Image = std::unique_ptr<opj_image_t, ImageCloser>;

void quiet(const char*, void*) {}

// Replaces all three message handlers. Failures reach the callers through the coder's return
// values instead.
void silence(opj_codec_t* codec)
{
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

// Reading through the stream adapters.
OPJ_SIZE_T readInput(void* buffer, OPJ_SIZE_T count, void* user)
{
    size_t read = streamRead(buffer, 1, count, static_cast<std::istream*>(user));
    // OpenJPEG takes -1, not 0, as the end of the input. A short read is passed on as its own
    // count.
    return read == 0 ? static_cast<OPJ_SIZE_T>(-1) : read;
}

OPJ_OFF_T skipInput(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<std::istream*>(user);
    // All or nothing: the coder gets the full count back or -1, never a partial skip. The fail
    // state is tested as well because a stream can be left failed by an earlier operation.
    return streamSeek(stream, count, 1) == 0 && !stream->fail() ? count : -1;
}

OPJ_BOOL seekInput(OPJ_OFF_T position, void* user)
{
    auto* stream = static_cast<std::istream*>(user);
    return streamSeek(stream, position, 0) == 0 && !stream->fail() ? OPJ_TRUE : OPJ_FALSE;
}

// Writing into memory, with the seeks the JP2 writer makes to fill in
// lengths.
struct Output {
    std::vector<uint8_t> bytes;
    // The next write goes here. It can lie before the end of bytes after a seek back, or past it
    // after a skip forward.
    size_t position = 0;
};

OPJ_SIZE_T writeOutput(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* out = static_cast<Output*>(user);
    // The exception has to stop here, since it must not unwind through the C frames of the coder
    // that called this function. The coder sees -1 as a failed write.
    try {
        // Grows only when the write passes the end, so filling in a length keeps what follows.
        // With 100 bytes held, a seek to 40 and a write of 4 leave the size at 100 and the
        // position at 44. If the position is past the end, resize fills the gap with zeros.
        if (out->position + count > out->bytes.size())
            out->bytes.resize(out->position + count);
    } catch (const std::bad_alloc&) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(out->bytes.data() + out->position, buffer, count);
    out->position += count;
    return count;
}

OPJ_OFF_T skipOutput(OPJ_OFF_T count, void* user)
{
    auto* out = static_cast<Output*>(user);
    // A backward skip may reach the start but not pass it: at position 10, -10 is accepted and -11
    // is refused with the position unchanged.
    if (count < 0 && static_cast<size_t>(-count) > out->position)
        return -1;
    out->position = static_cast<size_t>(static_cast<OPJ_OFF_T>(out->position) + count);
    return count;
}

OPJ_BOOL seekOutput(OPJ_OFF_T position, void* user)
{
    if (position < 0)
        return OPJ_FALSE;
    // The position may go past the end; the buffer itself grows at the next write.
    static_cast<Output*>(user)->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

int colorCodeOfImage(const opj_image_t& image)
{
    switch (image.color_space) {
    case OPJ_CLRSPC_SRGB:
        return FT_CS_RGB;
    case OPJ_CLRSPC_GRAY:
        return FT_CS_GRAY;
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC:
        return FT_CS_YCBCR;
    case OPJ_CLRSPC_CMYK:
        return FT_CS_CMYK;
    default:
        break;
    }
    // With no usable colour space from the coder, the component count decides: one is gray, four
    // is CMYK, and other counts are reported as RGB.
    return image.numcomps == 1 ? FT_CS_GRAY : image.numcomps == 4 ? FT_CS_CMYK : FT_CS_RGB;
}

// The colour code: what the colour specification box says, else a code
// stream of four components is CMYK, else what the coder reports.
int colorCodeFor(int boxColor, int kind, const opj_image_t& image)
{
    if (boxColor != 0)
        return boxColor;
    // Comes before the coder's own colour space, so a raw four-component stream is CMYK whatever
    // the coder reports.
    if (kind == JPEG2000_CODESTREAM && image.numcomps == 4)
        return FT_CS_CMYK;
    return colorCodeOfImage(image);
}

// A sample brought to 8 bits: deeper samples keep their top 8 bits (12-bit
// data divided by 16), shallower ones stay as they are.
inline uint8_t to8(int32_t value, uint32_t precision)
{
    if (precision > 8)
        value >>= precision - 8;
    // The clamp keeps the cast from wrapping: a decoded 8-bit sample of 260 becomes 255 and one of
    // -3 becomes 0.
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The samples of one component on the output grid, row by row: resampled
// by repetition where the component is coarser than the finest.
class ComponentReader {
public:
    // Signed samples are shifted up by half their range, so 8-bit values from -128 to 127 read as
    // 0 to 255. The precision must be 1 to 31 for the shift, which interleave checks first. The
    // component is held by reference, so the image must outlive the reader.
    ComponentReader(const opj_image_comp_t& comp, uint32_t stepX, uint32_t stepY)
        : comp_(comp)
        , stepX_(stepX)
        , stepY_(stepY)
        , offset_(comp.sgnd ? (1 << (comp.prec - 1)) : 0)
    {
    }

    int32_t at(uint32_t x, uint32_t y) const
    {
        // Fast path for a component on the finest grid: output and component coordinates are the
        // same there.
        if (comp_.dx == stepX_ && comp_.dy == stepY_ && x < comp_.w && y < comp_.h)
            return comp_.data[size_t(y) * comp_.w + x] + offset_;
        // Maps an output column to the component column covering it. With stepX 1 and dx 2,
        // columns 4 and 5 both read component column 2. The product is taken in 64 bits so that it
        // cannot wrap, and the limit to w - 1 repeats the last column where the output grid is
        // wider than the component. Rows work the same way.
        uint32_t cx = std::min<uint32_t>(static_cast<uint32_t>(uint64_t(x) * stepX_ / comp_.dx), comp_.w - 1);
        uint32_t cy = std::min<uint32_t>(static_cast<uint32_t>(uint64_t(y) * stepY_ / comp_.dy), comp_.h - 1);
        return comp_.data[size_t(cy) * comp_.w + cx] + offset_;
    }

private:
    const opj_image_comp_t& comp_;
    uint32_t stepX_;
    uint32_t stepY_;
    int32_t offset_;
};

bool headerFits(const opj_image_t& image)
{
    // The corner order is tested first because the coordinates are unsigned: with x1 below x0 the
    // subtraction further down would wrap to a huge width.
    if (image.numcomps < 1 || image.numcomps > kMaxComponents || image.x1 <= image.x0
        || image.y1 <= image.y0)
        return false;
    // The coder holds 4 bytes per sample of every component while decoding.
    return CodecLimits::imageFits(image.x1 - image.x0, image.y1 - image.y0,
                                  int64_t(image.numcomps) * 4);
}

// Returns 0 with the filled buffer, or -1. A failure can come before or after the allocation, so
// the caller frees and clears its outputs.
int interleave(const opj_image_t& image, uint8_t** bytes, int32_t* length)
{
    uint32_t stepX = UINT32_MAX;
    uint32_t stepY = UINT32_MAX;
    for (uint32_t c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        // Checked for every component before a reader is built: ComponentReader divides by dx and
        // dy, subtracts 1 from w and h, and shifts by prec - 1.
        if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0
            || comp.prec < 1 || comp.prec > 31)
            return -1;
        // The smallest steps set the output grid, so the finest component keeps its full
        // resolution and coarser ones are repeated. For steps of 1, 2 and 2 the grid step is 1.
        stepX = std::min(stepX, comp.dx);
        stepY = std::min(stepY, comp.dy);
    }
    // Rounded up so that a partial last step still gets a column: an extent of 5 with a step of 2
    // gives 3.
    const uint32_t width = (image.x1 - image.x0 + stepX - 1) / stepX;
    const uint32_t height = (image.y1 - image.y0 + stepY - 1) / stepY;
    const uint32_t precision = image.comps[0].prec;
    const uint32_t count = image.numcomps;
    // Two components (gray and alpha) and more than four have no layout;
    // they fail rather than decode to nothing.
    if (count == 2 || count > 4)
        return -1;
    // One byte per sample unless there are three components whose first is 16 or 4 bits deep. The
    // 16-bit layout takes 6 bytes per pixel; the 4-bit one packs two pixels into a byte, so a
    // width of 5 takes 3 bytes.
    size_t rowBytes = size_t(width) * count;
    if (count == 3 && precision == 16)
        rowBytes = size_t(width) * 6;
    else if (count == 3 && precision == 4)
        rowBytes = (size_t(width) + 1) / 2;
    // Multiplied in 64 bits so that the limit is compared with the true size and not a wrapped
    // one.
    const uint64_t total = uint64_t(rowBytes) * height;
    if (total == 0 || total > uint64_t(CodecLimits::kMaxDecodedBytes))
        return -1;
    if (FtAllocBuffer(bytes, static_cast<int32_t>(total)) != 0)
        return -1;
    // This can throw with the pixel buffer already allocated; jpxReadFromStream catches that and
    // frees the buffer.
    std::vector<ComponentReader> readers;
    readers.reserve(count);
    for (uint32_t c = 0; c < count; ++c)
        readers.emplace_back(image.comps[c], stepX, stepY);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = *bytes + size_t(y) * rowBytes;
        if (count == 3 && precision == 16) {
            auto* out = reinterpret_cast<uint16_t*>(row);
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t c = 0; c < 3; ++c) {
                    uint16_t v = static_cast<uint16_t>(std::clamp(readers[c].at(x, y), 0, 65535));
                    // Samples are stored in the machine's own byte order, copied from a 16-bit
                    // value.
                    std::memcpy(out + size_t(x) * 3 + c, &v, 2);
                }
        } else if (count == 3 && precision == 4) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t v = static_cast<uint8_t>(std::clamp(readers[0].at(x, y), 0, 15));
                // Even columns fill the high half of the byte and odd ones the low half: values 10
                // and 3 make 0xA3. The OR needs bytes that start at zero. Only the first component
                // is read in this layout.
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t c = 0; c < count; ++c)
                    row[size_t(x) * count + c] = to8(readers[c].at(x, y), image.comps[c].prec);
        }
    }
    *length = static_cast<int32_t>(total);
    return 0;
}

// The coder over a stream, once it has read the main header.
struct OpenDecoder {
    // Members are destroyed in reverse order, so the image and the stream go before the codec.
    Codec codec;
    Stream input;
    Image image;
};

// Opens the coder over the stream from its beginning and reads the header.
bool openDecoder(std::istream* stream, int kind, OpenDecoder& d)
{
    d.codec.reset(opj_create_decompress(kind == JPEG2000_JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!d.codec)
        return false;
    silence(d.codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(d.codec.get(), &parameters))
        return false;
    // Detection and the box readers work on the same stream, so it is put back to its start for
    // the coder.
    streamSeek(stream, 0, 0);
    const int64_t size = streamInSize(stream);
    d.input.reset(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!d.input || size <= 0)
        return false;
    // No free function is given: the coder's stream only borrows the istream, which stays with the
    // caller.
    opj_stream_set_user_data(d.input.get(), stream, nullptr);
    // OpenJPEG needs the total length to know how many bytes are left, as it cannot ask the
    // callbacks for it.
    opj_stream_set_user_data_length(d.input.get(), static_cast<OPJ_UINT64>(size));
    opj_stream_set_read_function(d.input.get(), readInput);
    opj_stream_set_skip_function(d.input.get(), skipInput);
    opj_stream_set_seek_function(d.input.get(), seekInput);
    opj_image_t* header = nullptr;
    if (!opj_read_header(d.input.get(), d.codec.get(), &header))
        return false;
    // The header image is owned from here on. It has sizes and component descriptions, while the
    // samples come only with opj_decode.
    d.image.reset(header);
    return d.image->numcomps >= 1;
}

Image decodeImage(std::istream* stream, int kind)
{
    OpenDecoder d;
    // The header is checked before the coder allocates anything for the
    // samples.
    if (!openDecoder(stream, kind, d) || !headerFits(*d.image))
        return nullptr;
    // Both calls must succeed, so an image whose decoding does not finish properly is dropped
    // rather than returned in part.
    if (!opj_decode(d.codec.get(), d.input.get(), d.image.get())
        || !opj_end_decompress(d.codec.get(), d.input.get()))
        return nullptr;
    // The move is required: the image is a member, not a local, and its owner cannot be copied.
    // The codec and the stream are closed on return while the image lives on.
    return std::move(d.image);
}

} // namespace

int jpxReadFromStream(std::istream* stream, uint8_t** bytes, int32_t* length, int* colorCode)
{
    if (stream == nullptr || bytes == nullptr || length == nullptr)
        return -1;
    *bytes = nullptr;
    *length = 0;
    // Outputs are already cleared at this point, so a failed call leaves a null pointer and a zero
    // length.
    int kind = 0;
    if (detectJpeg2000Kind(stream, &kind) != 0)
        return -1;
    // Stays 0 for a raw code stream, which has no boxes; colorCodeFor then falls back on the
    // coder's image.
    int boxColor = 0;
    if (kind == JPEG2000_JP2) {
        if (jp2BrandLevel(stream) == JP2_BRAND_NONE)
            return -1;
        int components = 0;
        jp2ReadImageHeader(stream, &components);
        boxColor = jp2ReadColorCode(stream);
    }
    // Covers the vectors used while interleaving as well as the decode, so running out of memory
    // becomes -1 instead of an exception for the caller.
    try {
        Image image = decodeImage(stream, kind);
        if (!image)
            return -1;
        if (interleave(*image, bytes, length) != 0) {
            FtFreeBuffer(bytes);
            *length = 0;
            return -1;
        }
        // Optional output, written only on success.
        if (colorCode != nullptr)
            *colorCode = colorCodeFor(boxColor, kind, *image);
        return 0;
    } catch (const std::bad_alloc&) {
        FtFreeBuffer(bytes);
        *length = 0;
        return -1;
    }
}

// Reads the main header without decoding samples and without the headerFits limit, so an image too
// large to decode can still be described. After a failure info may be partly filled, for example
// with the kind alone.
int jpxReadInfo(std::istream* stream, Jpeg2000Info* info)
{
    if (stream == nullptr || info == nullptr)
        return -1;
    *info = Jpeg2000Info();
    int kind = 0;
    if (detectJpeg2000Kind(stream, &kind) != 0)
        return -1;
    info->kind = kind;
    int boxColor = 0;
    if (kind == JPEG2000_JP2) {
        if (jp2BrandLevel(stream) == JP2_BRAND_NONE)
            return -1;
        double h = 0;
        double v = 0;
        // Both directions must be present and positive; otherwise the two fields keep their
        // defaults.
        if (jp2ReadCaptureResolution(stream, &h, &v) == 0 && h > 0 && v > 0) {
            info->horizontalResolution = static_cast<float>(h);
            info->verticalResolution = static_cast<float>(v);
        }
        boxColor = jp2ReadColorCode(stream);
    }
    OpenDecoder d;
    if (!openDecoder(stream, kind, d))
        return -1;
    const opj_image_t* image = d.image.get();
    const opj_image_comp_t& first = image->comps[0];
    info->components = static_cast<int32_t>(image->numcomps);
    // Depth 12 is reported as 8 because to8 brings such samples to 8 bits. The bits per pixel
    // below use the coded depth, so three 12-bit components give 36.
    info->bitsPerComponent = static_cast<int16_t>(first.prec == 12 ? 8 : first.prec);
    info->bitsPerPixel = static_cast<int16_t>(first.prec * image->numcomps);
    // Measured on the first component's grid and rounded up: an extent of 101 with a step of 2
    // gives 51. A step of 0 gives 0 instead of a division by zero.
    info->width = static_cast<int32_t>(first.dx ? (image->x1 - image->x0 + first.dx - 1) / first.dx : 0);
    info->height = static_cast<int32_t>(first.dy ? (image->y1 - image->y0 + first.dy - 1) / first.dy : 0);
    info->colorCode = colorCodeFor(boxColor, kind, *image);
    return 0;
}

// Gives the target size as a fraction of the uncompressed data, in steps. The writer passes the
// inverse to the coder: quality 80 gives 0.05, a ratio of 20 to 1, and quality 20 gives 0.0025, or
// 400 to 1. Values below 15, negative ones included, share the lowest step.
double jpxRateForQuality(int quality)
{
    if (quality < 15)
        return 0.001;
    if (quality < 25)
        return 0.0025;
    if (quality < 35)
        return 0.0033;
    if (quality < 45)
        return 0.005;
    if (quality < 55)
        return 0.01;
    if (quality < 65)
        return 0.025;
    if (quality < 75)
        return 0.033;
    if (quality < 85)
        return 0.05;
    if (quality < 100)
        return 0.1;
    return 1.0;
}

namespace {

// Box lengths and codes are big-endian in JP2, whatever the machine: 26 is stored as 0, 0, 0, 26.
void putUInt32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

uint32_t getUInt32(const uint8_t* at)
{
    // The bytes are widened before shifting; otherwise a top byte of 128 or more would be shifted
    // into the sign bit of an int.
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// A value in dots per metre as a 16-bit numerator and a decimal exponent.
void splitResolution(int value, uint16_t& numerator, int8_t& exponent)
{
    exponent = 0;
    // Each round divides by ten, rounding to nearest, until 16 bits suffice: 100000 becomes 10000
    // with exponent 1, and 65536 becomes 6554 with exponent 1, which reads back as 65540.
    while (value > 65535) {
        value = (value + 5) / 10;
        ++exponent;
    }
    numerator = static_cast<uint16_t>(value);
}

// What the coder does not write into its JP2 header box: the enumerated
// colour spaces it lacks (CMYK, YCCK, Lab) and the display resolution.
// The colour specification is rewritten in place; the resolution box goes
// after the image header, the header box growing by its length.
bool completeJp2Header(std::vector<uint8_t>& file, int enumerated, int valueA, int valueB)
{
    // Signature (12) and file type boxes come first, then the header box.
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t length = getUInt32(&file[at]);
        // A box counts its own 8-byte header, so a smaller length is malformed, and a length of 0
        // would keep this loop in place forever.
        if (length < 8 || at + length > file.size())
            return false;
        if (std::memcmp(&file[at + 4], "jp2h", 4) == 0)
            break;
        at += length;
    }
    // The loop also ends when no header box was found; the offset is then too close to the end to
    // hold one.
    if (at + 8 > file.size())
        return false;
    const size_t header = at;
    const size_t headerEnd = header + getUInt32(&file[header]);
    size_t afterImageHeader = 0;
    // Walks the boxes inside the header box, starting after its own length and type. The image
    // header's end is noted as the place for the resolution box.
    for (size_t box = header + 8; box + 8 <= headerEnd;) {
        const uint32_t length = getUInt32(&file[box]);
        if (length < 8 || box + length > headerEnd)
            return false;
        if (std::memcmp(&file[box + 4], "ihdr", 4) == 0)
            afterImageHeader = box + length;
        if (enumerated != 0 && std::memcmp(&file[box + 4], "colr", 4) == 0) {
            // Method 1 with an enumerated colour space: 15 bytes.
            if (length != 15)
                return false;
            file[box + 8] = 1;
            // The code follows the 8-byte box header and three single bytes, of which the method
            // is the first, hence offsets 8 and 11. The length does not change, so the offsets
            // found so far stay valid.
            putUInt32(&file[box + 11], static_cast<uint32_t>(enumerated));
        }
        box += length;
    }
    // Without two positive resolutions the header is complete as it stands, and the colour change
    // above is kept.
    if (valueA <= 0 || valueB <= 0)
        return true;
    if (afterImageHeader == 0)
        return false;
    uint16_t hn = 0;
    uint16_t vn = 0;
    int8_t he = 0;
    int8_t ve = 0;
    splitResolution(valueA, hn, he);
    splitResolution(valueB, vn, ve);
    // An outer box of 26 bytes, its 8-byte header plus an inner box of 18. The vertical values
    // come before the horizontal ones, each numerator is followed by a denominator of 1, and the
    // exponents close the box in the same order.
    const uint8_t resolution[] = {
        0, 0, 0, 26, 'r', 'e', 's', ' ',
        0, 0, 0, 18, 'r', 'e', 's', 'd',
        uint8_t(vn >> 8), uint8_t(vn), 0, 1, uint8_t(hn >> 8), uint8_t(hn), 0, 1,
        uint8_t(ve), uint8_t(he),
    };
    file.insert(file.begin() + static_cast<long>(afterImageHeader), std::begin(resolution),
                std::end(resolution));
    // The insertion lies behind the start of the header box, so its offset still holds. The outer
    // length must grow by the same 26 bytes or readers would lose track of the boxes that follow.
    putUInt32(&file[header], getUInt32(&file[header]) + sizeof resolution);
    return true;
}

} // namespace

int jpxWriteToBuffer(int width, int height, int bitsPerPixel, int bitsPerComponent, int colorCode,
                     const uint8_t* pixels, uint8_t** bytes, int32_t* length, bool codeStream,
                     int quality, int valueA, int valueB)
{
    if (bytes == nullptr || length == nullptr)
        return -1;
    *bytes = nullptr;
    *length = 0;
    if (quality > 100 || pixels == nullptr || width <= 0 || height <= 0 || bitsPerComponent != 8)
        return -1;
    // Only whole 8-bit samples of one, three or four components are taken;
    // anything else would be written as blank samples.
    const int components = bitsPerPixel == 8 ? 1 : bitsPerPixel / bitsPerComponent;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return -1;
    // The coder's working form is 4 bytes per sample, four times the size of the 8-bit input.
    if (!CodecLimits::imageFits(width, height, int64_t(components) * 4))
        return -1;

    try {
        std::vector<opj_image_cmptparm_t> parameters(static_cast<size_t>(components));
        for (opj_image_cmptparm_t& p : parameters) {
            std::memset(&p, 0, sizeof p);
            p.dx = 1;
            p.dy = 1;
            p.w = static_cast<OPJ_UINT32>(width);
            p.h = static_cast<OPJ_UINT32>(height);
            p.prec = 8;
            p.sgnd = 0;
        }
        OPJ_COLOR_SPACE space = OPJ_CLRSPC_UNSPECIFIED;
        // Stays 0 where the coder writes the colour box itself; otherwise completeJp2Header puts
        // this code into it. A raw code stream has no such box, so the value goes unused there.
        int enumerated = 0;
        switch (colorCode) {
        case FT_CS_GRAY:
            space = OPJ_CLRSPC_GRAY;
            break;
        case FT_CS_RGB:
            space = OPJ_CLRSPC_SRGB;
            break;
        case FT_CS_YCBCR:
            space = OPJ_CLRSPC_SYCC;
            break;
        case FT_CS_CMYK:
            space = OPJ_CLRSPC_CMYK;
            enumerated = 12;
            break;
        case FT_CS_YCCK:
            enumerated = 13;
            break;
        case FT_CS_LAB:
            enumerated = 14;
            break;
        default:
            break;
        }
        Image image(opj_image_create(static_cast<OPJ_UINT32>(components), parameters.data(), space));
        if (!image)
            return -1;
        image->x0 = 0;
        image->y0 = 0;
        // The image area has to be set by hand, since opj_image_create only sets up the
        // components.
        image->x1 = static_cast<OPJ_UINT32>(width);
        image->y1 = static_cast<OPJ_UINT32>(height);
        const size_t pixelsCount = size_t(width) * size_t(height);
        for (int c = 0; c < components; ++c) {
            OPJ_INT32* data = image->comps[c].data;
            // The input rows are packed without padding: in a 24-bit image, pixel 2 of component 1
            // is byte 7.
            for (size_t i = 0; i < pixelsCount; ++i)
                data[i] = pixels[i * size_t(components) + size_t(c)];
        }

        opj_cparameters_t settings;
        opj_set_default_encoder_parameters(&settings);
        settings.tcp_numlayers = 1;
        // Makes the coder share out bytes by the rates in tcp_rates, where 0 means no limit.
        settings.cp_disto_alloc = 1;
        if (quality >= 100) {
            settings.irreversible = 0;
            settings.tcp_rates[0] = 0; // lossless
        } else {
            settings.irreversible = 1;
            settings.tcp_rates[0] = static_cast<float>(1.0 / jpxRateForQuality(quality));
        }
        // Small images cannot take the default six resolution levels.
        int levels = 1;
        // Adds a level while the shorter side, halved that often, is still at least one pixel. A
        // side of 8 gives 4 levels, a side of 1 gives 1, and from 32 upwards all 6 are used.
        while (levels < 6 && (std::min(width, height) >> levels) > 0)
            ++levels;
        settings.numresolution = levels;

        Codec codec(opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
        if (!codec)
            return -1;
        silence(codec.get());
        if (!opj_setup_encoder(codec.get(), &settings, image.get()))
            return -1;
        // Declared before the stream that points to it, so it outlives the stream on every return.
        Output output;
        Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
        if (!stream)
            return -1;
        opj_stream_set_user_data(stream.get(), &output, nullptr);
        opj_stream_set_write_function(stream.get(), writeOutput);
        opj_stream_set_skip_function(stream.get(), skipOutput);
        opj_stream_set_seek_function(stream.get(), seekOutput);
        if (!opj_start_compress(codec.get(), image.get(), stream.get())
            || !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
            return -1;
        // Closes the stream before the bytes are edited, so nothing of the coder refers to the
        // buffer when the insertion moves it.
        stream.reset();
        if (!codeStream && !completeJp2Header(output.bytes, enumerated, valueA, valueB))
            return -1;
        // The length is handed back as a signed 32-bit value, so a larger result is refused before
        // the cast.
        if (output.bytes.size() > size_t(INT32_MAX)
            || FtAllocBuffer(bytes, static_cast<int32_t>(output.bytes.size())) != 0)
            return -1;
        std::memcpy(*bytes, output.bytes.data(), output.bytes.size());
        *length = static_cast<int32_t>(output.bytes.size());
        return 0;
    } catch (const std::bad_alloc&) {
        FtFreeBuffer(bytes);
        return -1;
    }
}
