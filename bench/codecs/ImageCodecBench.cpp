// Throughput of the codec library's image codecs beside the libraries they
// stand next to or over, on the same data, in MB/s of decoded samples:
// Group 4 decoding and encoding against libtiff's own Group 4 codec, DCT
// decoding against libjpeg called directly and JPX decoding against
// OpenJPEG called directly (the adapters' overhead). Run by hand on a
// release build:
//   ImageCodecBench [repetitions]

#include <Codec/FtFilter.h>
#include <Codec/Jpeg2000Adapter.h>
#include <Codec/JpegAdapter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <openjpeg.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Counts the CPU time of the calling thread only, so waiting for the disk or for other processes
// does not enter the figures, and neither would work done on another thread.
double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The best of several runs, in seconds.
double best(int repetitions, const std::function<void()>& work)
{
    // Any real run is shorter than this start value, so the first one replaces it. The minimum is
    // kept because interference from the rest of the system can only add time. With no repetitions
    // 1e30 itself would come back, so main passes at least 1.
    double fastest = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        double start = cpuSeconds();
        work();
        fastest = std::min(fastest, cpuSeconds() - start);
    }
    return fastest;
}

// A linear congruential generator whose state wraps modulo 2^32. The low bits of such a state
// repeat after very few steps (the lowest simply alternates), so they are shifted out and 24 bits
// returned. The callers start from fixed seeds, which gives the same test data in every run.
uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// A 300 dpi A4 page of text-like lines: words as black blocks of letter
// height with gaps, margins white. 1 bits white.
Bytes makePage(int width, int height)
{
    // Rows are padded to whole bytes: 2480 pixels take 310 bytes, so a page of 3508 rows is
    // 1,087,480 bytes.
    const int rowBytes = (width + 7) / 8;
    Bytes page(size_t(rowBytes) * height, 0xFF);
    uint32_t seed = 7;
    for (int line = 300; line + 40 < height - 300; line += 50) {
        int x = 250;
        while (x < width - 250) {
            int word = 40 + int(nextRandom(seed) % 200);
            // About one pixel in three inside a word stays white, which breaks the rows into many
            // short runs. The leftmost pixel is the highest bit of its byte: pixel 250 is in byte
            // 31 at bit position 2, so the mask 0x20 is cleared there.
            for (int y = line; y < line + 30; ++y)
                for (int px = x; px < std::min(x + word, width - 250); ++px)
                    if (nextRandom(seed) % 3 != 0)
                        page[size_t(y) * rowBytes + px / 8] &= uint8_t(~(0x80 >> (px % 8)));
            x += word + 25;
        }
    }
    return page;
}

// The copy into out is part of the timed work here, unlike in filterDecode, which copies only on
// request.
int g4Decode(const Bytes& coded, int width, int height, Bytes& out)
{
    FtCMemBlockTD in;
    in.buffer = const_cast<uint8_t*>(coded.data());
    in.length = in.capacity = int32_t(coded.size());
    FtCMemBlockTD dest;
    FilterPropTD prop;
    prop.filterType = FT_CCITTFAX;
    prop.para.columns = width;
    prop.para.rows = height;
    // A negative K selects pure two-dimensional coding, that is Group 4. The encoder and the
    // decoder must be given the same K, width and height, since the raw coded data has no header
    // to hold them.
    prop.para.k = -1;
    int r = FtDecodeStream(in, dest, prop);
    out.assign(dest.buffer, dest.buffer + dest.length);
    FtMemClear(dest);
    return r;
}

Bytes g4Encode(const Bytes& page, int width, int height)
{
    FtCMemBlockTD in;
    in.buffer = const_cast<uint8_t*>(page.data());
    in.length = in.capacity = int32_t(page.size());
    FtCMemBlockTD dest;
    FilterPropWithCSTD prop;
    prop.filterType = FT_CCITTFAX;
    prop.para.columns = width;
    prop.para.rows = height;
    prop.para.k = -1;
    FtEncodeStream(in, dest, prop, FT_BUF_COMPLETE);
    // The coded bytes are copied while dest still holds them; FtMemClear comes after.
    Bytes out(dest.buffer, dest.buffer + dest.length);
    FtMemClear(dest);
    return out;
}

// libtiff's Group 4 codec through a file of one strip (libtiff data has
// 0 bits white, hence min-is-white with inverted samples).
std::string tiffPath()
{
    // The process id keeps two benchmarks running at once from sharing a file. The name is the
    // same at each call within a run, which is how libtiffDecode finds what libtiffEncode wrote.
    return "/tmp/image-codec-bench-" + std::to_string(getpid()) + ".tif";
}

void libtiffEncode(const Bytes& inverted, int width, int height)
{
    TIFF* tif = TIFFOpen(tiffPath().c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    // One strip as high as the page lets a single call write, and later read, all of it as strip
    // 0.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFWriteEncodedStrip(tif, 0, const_cast<uint8_t*>(inverted.data()), tmsize_t(inverted.size()));
    TIFFClose(tif);
}

// The caller must size out to the whole decoded strip beforehand, since its size is the limit
// passed to libtiff.
void libtiffDecode(Bytes& out)
{
    TIFF* tif = TIFFOpen(tiffPath().c_str(), "r");
    TIFFReadEncodedStrip(tif, 0, out.data(), tmsize_t(out.size()));
    TIFFClose(tif);
}

Bytes makePicture(int width, int height)
{
    Bytes p(size_t(width) * height * 3);
    uint32_t seed = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &p[(size_t(y) * width + x) * 3];
            px[0] = uint8_t(x * 255 / width);
            px[1] = uint8_t(y * 255 / height);
            // The blue channel is a chequerboard of 40-pixel squares, 0 or 160, plus noise of 0 to
            // 31. It reaches 191 at most, so the byte cannot overflow.
            px[2] = uint8_t(((x / 40 + y / 40) % 2) * 160 + nextRandom(seed) % 32);
        }
    return p;
}

void libjpegDecode(const Bytes& data, Bytes& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal error, so no return codes are checked
    // below. err must live as long as cinfo, which points to it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output sizes are read only after jpeg_start_decompress, which settles them.
    const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
    out.resize(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is worked out anew each
        // time and the loop needs no counter.
        JSAMPROW row = out.data() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// The read state behind OpenJPEG's stream callbacks. It does not own the data, which must outlive
// the stream.
struct MemoryInput {
    const Bytes* data;
    size_t position;
};

OPJ_SIZE_T memRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* in = static_cast<MemoryInput*>(user);
    size_t left = in->data->size() - in->position;
    // OpenJPEG expects -1 at the end of the data, not 0. With 1000 bytes left and a larger
    // request, one call returns 1000 and the next -1.
    if (left == 0)
        return OPJ_SIZE_T(-1);
    count = std::min(count, left);
    std::memcpy(buffer, in->data->data() + in->position, count);
    in->position += count;
    return count;
}

OPJ_OFF_T memSkip(OPJ_OFF_T count, void* user)
{
    static_cast<MemoryInput*>(user)->position += size_t(count);
    return count;
}

OPJ_BOOL memSeek(OPJ_OFF_T position, void* user)
{
    static_cast<MemoryInput*>(user)->position = size_t(position);
    return OPJ_TRUE;
}

void openjpegDecode(const Bytes& data, Bytes& out)
{
    MemoryInput in {&data, 0};
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_user_data(stream, &in, nullptr);
    // OpenJPEG cannot learn the length from the callbacks, so it has to be told.
    opj_stream_set_user_data_length(stream, data.size());
    opj_stream_set_read_function(stream, memRead);
    opj_stream_set_skip_function(stream, memSkip);
    opj_stream_set_seek_function(stream, memSeek);
    opj_image_t* image = nullptr;
    opj_read_header(stream, codec, &image);
    opj_decode(codec, stream, image);
    opj_end_decompress(codec, stream);
    // The same interleaving to bytes as the adapter does.
    const size_t pixels = size_t(image->comps[0].w) * image->comps[0].h;
    // OpenJPEG keeps each component in its own plane of 32-bit integers. The loop interleaves
    // them: component 2 of pixel 1 goes to byte 1 * 3 + 2 = 5. The size of the first component is
    // used for all of them.
    out.resize(pixels * image->numcomps);
    for (size_t i = 0; i < pixels; ++i)
        for (uint32_t c = 0; c < image->numcomps; ++c)
            out[i * image->numcomps + c] = uint8_t(image->comps[c].data[i]);
    opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
}

// Decodes through the filter interface; with keep the samples are copied
// out for comparison (not while timing).
Bytes filterDecode(int filterType, const Bytes& data, bool keep = false)
{
    FtCMemBlockTD in;
    in.buffer = const_cast<uint8_t*>(data.data());
    in.length = in.capacity = int32_t(data.size());
    FtCMemBlockTD dest;
    FilterPropWithCSTD prop;
    prop.filterType = filterType;
    // Both coded pictures given to this function have three components.
    prop.para.colors = 3;
    FtDecodeStreamWithCS(in, dest, prop);
    Bytes out = keep ? Bytes(dest.buffer, dest.buffer + dest.length) : Bytes();
    FtMemClear(dest);
    return out;
}

// Takes seconds for ours and theirs. The ratio is of times, so above 1 ours is faster: 9 MB in
// 0.05 s against 0.10 s prints 180 and 90 MB/s and a ratio of 2.00.
void report(const char* what, double megabytes, double ours, double theirs, const char* other)
{
    std::printf("%-22s ours %8.1f MB/s   %-9s %8.1f MB/s   ratio %.2f\n", what, megabytes / ours,
                other, megabytes / theirs, theirs / ours);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, which is raised to 1 here.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    // Group 4 on an A4 page at 300 dpi.
    const int width = 2480;
    const int height = 3508;
    const Bytes page = makePage(width, height);
    Bytes inverted = page;
    for (uint8_t& b : inverted)
        b = uint8_t(~b);
    // The size of the raw page serves for encoding too, so both directions are in MB/s of samples,
    // not of coded data.
    const double pageMB = double(page.size()) / 1e6;
    Bytes coded;
    // The encoding runs also prepare the input of the decoding runs: this one leaves coded, the
    // next one the TIFF file. They must come first.
    double encodeOurs = best(repetitions, [&] { coded = g4Encode(page, width, height); });
    double encodeTheirs = best(repetitions, [&] { libtiffEncode(inverted, width, height); });
    Bytes decoded;
    double decodeOurs = best(repetitions, [&] { g4Decode(coded, width, height, decoded); });
    Bytes theirs(page.size());
    double decodeTheirs = best(repetitions, [&] { libtiffDecode(theirs); });
    std::remove(tiffPath().c_str());
    // Turns libtiff's samples back to 1 bits white, so that they can be compared with page.
    for (uint8_t& b : theirs)
        b = uint8_t(~b);
    // Group 4 is lossless, so both decodings must equal the page itself.
    std::printf("Group 4: %d x %d page, %zu coded bytes; decodings %s\n", width, height, coded.size(),
                decoded == page && theirs == page ? "agree" : "DIFFER");
    report("Group 4 encode", pageMB, encodeOurs, encodeTheirs, "libtiff");
    report("Group 4 decode", pageMB, decodeOurs, decodeTheirs, "libtiff");

    // DCT and JPX on a 2000 x 1500 RGB picture.
    const int pw = 2000;
    const int ph = 1500;
    const Bytes picture = makePicture(pw, ph);
    const double pictureMB = double(picture.size()) / 1e6;
    std::ostringstream jpeg;
    jpegWriteToStream(picture.data(), pw, ph, 3, JPEG_CS_RGB, 75, &jpeg, 0, 0, 0, false, false);
    const std::string jpegText = jpeg.str();
    const Bytes jpegData(jpegText.begin(), jpegText.end());
    Bytes a;
    Bytes b;
    double dctOurs = best(repetitions, [&] { filterDecode(FT_DCT, jpegData); });
    // An extra decoding outside the timing, only to get samples to compare.
    a = filterDecode(FT_DCT, jpegData, true);
    double dctTheirs = best(repetitions, [&] { libjpegDecode(jpegData, b); });
    // JPEG is lossy, so the two decoders are compared with each other and not with the picture.
    std::printf("DCT: %zu coded bytes; decodings %s\n", jpegData.size(), a == b ? "agree" : "DIFFER");
    report("DCT decode", pictureMB, dctOurs, dctTheirs, "libjpeg");

    uint8_t* jp2 = nullptr;
    int32_t jp2Length = 0;
    jpxWriteToBuffer(pw, ph, 24, 8, FT_CS_RGB, picture.data(), &jp2, &jp2Length, false, 50, 0, 0);
    // The coded picture is copied into a vector so that the buffer from jpxWriteToBuffer can be
    // given back at once.
    const Bytes jp2Data(jp2, jp2 + jp2Length);
    FtFreeBuffer(&jp2);
    double jpxOurs = best(repetitions, [&] { filterDecode(FT_JPX, jp2Data); });
    a = filterDecode(FT_JPX, jp2Data, true);
    double jpxTheirs = best(repetitions, [&] { openjpegDecode(jp2Data, b); });
    std::printf("JPX: %zu coded bytes; decodings %s\n", jp2Data.size(), a == b ? "agree" : "DIFFER");
    report("JPX decode", pictureMB, jpxOurs, jpxTheirs, "OpenJPEG");
    return 0;
}
