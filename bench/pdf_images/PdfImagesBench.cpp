// The PDF writer's images against cairo's PDF surface: 200 JPEG photos
// (their data passed through) and 200 PNG images (decoded and compressed
// again with Flate), one a page, in one PDF. Each case runs in its own
// child process, so that its peak memory is its own.
//
//   pdf_images_bench            makes the images, runs both cases, prints
//   pdf_images_bench ours|cairo FOLDER OUT   one case (what a child runs)

#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Started without a case, main writes the image files to a temporary folder, then has runChild
// start this same program once for each writer and prints the ratio of their figures. Started with
// three arguments, the program is such a child and hands over to runOurs or runCairo. Parent and
// child share only the folder, the names that benchName builds and these constants, so both
// writers read the same files in the same order: pages 1 to 200 hold the photos, 201 to 400 the
// PNG images.
constexpr int kImages = 200;
// Both sizes have the 4:3 shape of the 640 by 480 page, so filling the page scales an image
// evenly.
constexpr int kJpegWidth = 640, kJpegHeight = 480;
constexpr int kPngWidth = 320, kPngHeight = 240;

// A photo-like picture: smooth gradients with a little texture.
std::vector<uint8_t> benchPicture(int width, int height, int seed)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Everything random derives from the seed, so each run measures the same pictures. The
    // unsigned arithmetic may wrap without harm.
    unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345;
            // The remainder 0 to 8 less 4 gives -4 to 4. The upper bits are taken because the low
            // bits of such a generator repeat after short periods.
            const int noise = static_cast<int>((state >> 16) % 9) - 4;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            // Without the clamp, x = 0 with noise -4 would wrap to 252, a bright dot at the dark
            // edge.
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((x + y + seed * 7) % 256 + noise, 0, 255));
        }
    }
    return rgb;
}

void benchWriteJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    // libjpeg reports through info.err, so it must be set before the create call. The standard
    // handler ends the process on a fatal error, which is why no call below is checked.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the memory and enlarges it as needed. Buffer and size
    // are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the
        // row. The cast is needed only because JSAMPROW is not const; the samples are just read.
        JSAMPROW row = const_cast<uint8_t*>(&rgb[info.next_scanline * static_cast<size_t>(width) * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the memory destination's buffer to the caller.
    std::free(buffer);
}

// Appends one PNG chunk. The length counts the data alone, while the CRC covers type and data:
// IEND has length 0 but a CRC over its four letters. The type must have at least four characters.
void benchChunk(std::string& out, const char* type, const std::string& data)
{
    auto be32 = [&out](uint32_t v) {
        // Most significant byte first, as PNG requires: 320 becomes 00 00 01 40.
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>((v >> s) & 0xFF);
    };
    be32(static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

void benchWritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type, 0 for unfiltered, so a 320-pixel row takes 961
        // bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]),
            static_cast<size_t>(width) * 3);
    }
    // On input to compress2 packed is the room available, on return the bytes used; hence the
    // resize afterwards.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string idat(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(idat.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()),
        static_cast<uLong>(raw.size()), 6);
    idat.resize(packed);
    std::string head;
    for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        for (int s = 24; s >= 0; s -= 8)
            head += static_cast<char>((v >> s) & 0xFF);
    // The explicit length keeps the zero bytes, at the first of which a plain C string would end.
    head += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    benchChunk(png, "IHDR", head);
    benchChunk(png, "IDAT", idat);
    benchChunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

std::string benchName(const std::string& folder, int n, bool jpeg)
{
    return folder + "/" + (jpeg ? "photo-" : "image-") + std::to_string(n) + (jpeg ? ".jpg" : ".png");
}

int runOurs(const std::string& folder, const char* out)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    // PNG data decoded and compressed again, as cairo does.
    pl_PutCompressOpt2(doc, PL_CompressOption2TD {2, 80, 2, 80, 0, true});
    int status = pl_OpenPdf(doc, out, PL_CoordBottomUp, 640, 480);
    pl_SetNoPassOpt(doc, PL_GSTypeE {4});
    // The first nonzero status skips the remaining steps and ends the loop. n = 200 is the first
    // PNG page and reads image-0.png.
    for (int n = 0; n < 2 * kImages && !status; ++n) {
        const bool jpeg = n < kImages;
        status = pl_CreatePage(doc);
        C_Image* image = nullptr;
        if (!status)
            status = pl_InitImage(doc, &image, false);
        if (!status)
            status = pl_OpenImage(doc, benchName(folder, n % kImages, jpeg).c_str(), image);
        if (!status)
            status = pl_PutImage(doc, image, 0, 0, 640, 480);
        // Runs after a failed step too, so that each pl_InitImage has its matching call.
        pl_FinishImage(doc, &image);
        if (!status)
            status = pl_ClosePage(doc, false, false);
    }
    if (!status)
        status = pl_ClosePdf(doc);
    pl_Finish(&doc);
    if (status)
        std::fprintf(stderr, "writer error %d\n", status);
    return status ? 1 : 0;
}

// A JPEG file decoded into a cairo surface that carries the file's bytes,
// which the PDF surface embeds as they are.
cairo_surface_t* cairoJpeg(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    jpeg_decompress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header sets a default here and jpeg_start_decompress acts on it, so the choice
    // belongs between them. The output size read below is valid only after the start.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, static_cast<int>(info.output_height));
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and need not equal four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows = row.data();
        jpeg_read_scanlines(&info, &rows, 1);
        auto* pixel = reinterpret_cast<uint32_t*>(data + y * stride);
        // CAIRO_FORMAT_RGB24 holds a pixel in a native 32-bit word: red 12, green 34, blue 56 in
        // hex give FF123456.
        for (int x = 0; x < width; ++x)
            pixel[x] = 0xFF000000u | uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8
                | row[size_t(x) * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    // The surface outlives bytes, so it gets its own copy, which cairo releases through std::free.
    auto* kept = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(kept, bytes.data(), bytes.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, kept, bytes.size(), std::free, kept);
    return surface;
}

int runCairo(const std::string& folder, const char* out)
{
    cairo_surface_t* pdf = cairo_pdf_surface_create(out, 640, 480);
    cairo_t* cr = cairo_create(pdf);
    for (int n = 0; n < 2 * kImages; ++n) {
        const bool jpeg = n < kImages;
        const std::string path = benchName(folder, n % kImages, jpeg);
        cairo_surface_t* image = jpeg ? cairoJpeg(path) : cairo_image_surface_create_from_png(path.c_str());
        // A 320-pixel PNG gives 2.0, a 640-pixel photo 1.0.
        const double sx = 640.0 / cairo_image_surface_get_width(image);
        const double sy = 480.0 / cairo_image_surface_get_height(image);
        // Without save and restore the scales would multiply from page to page. The scale must
        // precede the source, whose placement is fixed by the matrix in force when it is set.
        cairo_save(cr);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_show_page(cr);
        cairo_surface_destroy(image);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF, so the status is read afterwards to include errors
    // from that.
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 0 : 1;
}

struct BenchFigures {
    double wall = 0, cpu = 0;
    long peakKiB = 0;
    uintmax_t bytes = 0;
    bool ok = false;
};

// Runs one case and waits for it, so the cases never compete. The four arguments passed to execl
// are what main recognises as a child's call.
BenchFigures runChild(const char* self, const char* which, const std::string& folder, uintmax_t input)
{
    BenchFigures f;
    const std::string out = folder + "/" + which + ".pdf";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, which, folder.c_str(), out.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves alone the output buffers copied from the
        // parent, which exit would print a second time.
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this one child, not a total over all children.
    wait4(pid, &status, 0, &usage);
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    f.peakKiB = usage.ru_maxrss;
    // A child ended by a signal counts as failed too.
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    // With an error code, a missing file gives the largest uintmax_t instead of an exception.
    f.bytes = std::filesystem::file_size(out, ec);
    // The rate is image file bytes read, not PDF bytes written, per second of wall time.
    std::printf("%-6s wall %7.3f s  cpu %7.3f s  %7.1f MB/s  peak %8ld KiB  file %10ju bytes%s\n", which, f.wall,
        f.cpu, static_cast<double>(input) / 1e6 / f.wall, f.peakKiB, f.bytes, f.ok ? "" : "  FAILED");
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4)
        return std::strcmp(argv[1], "ours") == 0 ? runOurs(argv[2], argv[3]) : runCairo(argv[2], argv[3]);
    // The process number keeps runs at the same time apart. Children are told the folder, since
    // their own number differs.
    const std::string folder
        = (std::filesystem::temp_directory_path() / ("pdf-images-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    uintmax_t input = 0;
    for (int n = 0; n < kImages; ++n) {
        benchWriteJpeg(benchName(folder, n, true), benchPicture(kJpegWidth, kJpegHeight, n), kJpegWidth, kJpegHeight);
        benchWritePng(benchName(folder, n, false), benchPicture(kPngWidth, kPngHeight, n), kPngWidth, kPngHeight);
        input += std::filesystem::file_size(benchName(folder, n, true)) + std::filesystem::file_size(benchName(folder, n, false));
    }
    std::printf("%d JPEG photos %dx%d and %d PNG images %dx%d: %.1f MB of image files\n", kImages, kJpegWidth,
        kJpegHeight, kImages, kPngWidth, kPngHeight, static_cast<double>(input) / 1e6);
    const BenchFigures ours = runChild(argv[0], "ours", folder, input);
    const BenchFigures cairo = runChild(argv[0], "cairo", folder, input);
    // Values below 1 mean that the library used less than cairo.
    std::printf("ours / cairo: wall %.2f, cpu %.2f, peak memory %.2f, file size %.2f\n", ours.wall / cairo.wall,
        ours.cpu / cairo.cpu, static_cast<double>(ours.peakKiB) / static_cast<double>(cairo.peakKiB),
        static_cast<double>(ours.bytes) / static_cast<double>(cairo.bytes));
    std::filesystem::remove_all(folder);
    return ours.ok && cairo.ok ? 0 : 1;
}
