// Decoding a 24-megapixel JPEG and PNG picture through the raster image
// readers, beside libjpeg and libpng called directly and ImageMagick's
// convert, in one run. Each decoder runs in a child process of its own,
// whose CPU time and peak memory the parent takes from wait4.
//
//   ImageReadersBench [folder]   (default: a new folder under /tmp)

#include <KwGraphicService/GSGraphic.h>

#include <png.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace KwGraphicService_NS;

namespace {

// The size is used both to generate the pictures and to check the decoded ones: at three bytes a
// pixel, 72,000,000 bytes.
constexpr int kWidth = 6000, kHeight = 4000;

// Runs work in a child; prints its CPU time and peak memory.
void measure(const char* what, const std::function<bool()>& work)
{
    // Pending output is written before the fork, so the child does not inherit a copy of it in its
    // buffer.
    std::fflush(stdout);
    const pid_t child = fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the parent.
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    // User and system time are added: 1.25 s and 0.5 s print as 1.75.
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6
        + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    // Linux gives ru_maxrss in kilobytes, hence the division. A child ended by a signal is marked
    // failed too, and the later rows still run.
    std::printf("%-34s %7.2f s CPU %7ld MB peak %s\n", what, cpu, usage.ru_maxrss / 1024,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "(failed)");
}

bool throughReader(const std::string& path)
{
    GS_Graphic graphic(path.c_str(), 72);
    // The image is touched only once Loaded() holds, and a decode result of 0 counts as success.
    // The size may exceed the pixel bytes here, while the direct decoders must match them exactly.
    return graphic.Loaded() && graphic.rasterImage->gl_DecodeImage(false) == 0
        && graphic.rasterImage->getImageDataSize() >= kWidth * kHeight * 3;
}

bool libjpegDirect(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    // The standard handler exits the process on a fatal error, which ends just the child that
    // measure started.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size is set by jpeg_start_decompress, so the buffer can't be sized earlier. A row
    // of the RGB picture takes 6000 * 3 = 18000 bytes.
    const size_t row = size_t(info.output_width) * info.output_components;
    std::vector<uint8_t> samples(row * info.output_height);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row: row 10 starts at byte 180000.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rowPointer = samples.data() + info.output_scanline * row;
        jpeg_read_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return samples.size() == size_t(kWidth) * kHeight * 3;
}

bool libpngDirect(const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> samples(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps.
    const bool ok = png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok && samples.size() == size_t(kWidth) * kHeight * 3;
}

bool magick(const std::string& path)
{
    // On success convert replaces the child and its exit status reaches measure; the return is
    // reached only if it could not be started. Called outside measure, this would replace the
    // benchmark itself.
    execlp("convert", "convert", path.c_str(), "-depth", "8", "rgb:/dev/null", nullptr);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        // mkdtemp writes the final name into its argument, so this must be a writable array.
        char name[] = "/tmp/readersbenchXXXXXX";
        folder = mkdtemp(name);
    }
    const std::string jpeg = folder + "/picture.jpg";
    const std::string png = folder + "/picture.png";
    const std::string make = "convert -size " + std::to_string(kWidth) + "x"
        + std::to_string(kHeight) + " gradient:orange-navy -swirl 120 -attenuate 0.4 +noise "
                                    "Gaussian ";
    // Pictures already in a given folder are reused, so after a change of kWidth or kHeight old
    // ones must be deleted or the size checks misjudge them.
    if (!std::filesystem::exists(jpeg) && std::system((make + "-quality 90 " + jpeg).c_str()) != 0)
        return 1;
    if (!std::filesystem::exists(png) && std::system((make + "PNG24:" + png).c_str()) != 0)
        return 1;
    std::printf("%d x %d pixels; JPEG %.1f MB, PNG %.1f MB\n", kWidth, kHeight,
                std::filesystem::file_size(jpeg) / 1e6, std::filesystem::file_size(png) / 1e6);
    measure("JPEG through the reader", [&] { return throughReader(jpeg); });
    measure("JPEG, libjpeg directly", [&] { return libjpegDirect(jpeg); });
    measure("JPEG, ImageMagick convert", [&] { return magick(jpeg); });
    measure("PNG through the reader", [&] { return throughReader(png); });
    measure("PNG, libpng directly", [&] { return libpngDirect(png); });
    measure("PNG, ImageMagick convert", [&] { return magick(png); });
    // Only the temporary folder made above is removed; a folder named by the caller keeps its
    // pictures for the next run.
    if (argc <= 1)
        std::filesystem::remove_all(folder);
    return 0;
}
