// Decoding a 12-megapixel JPEG 2000 picture (lossy at 10:1 and lossless,
// as opj_compress writes them) through the raster image reader, beside
// opj_decompress writing the same samples as PPM, in one run. Each decoder
// runs in a child process of its own, whose CPU time and peak memory the
// parent takes from wait4.
//
//   Jpeg2000Bench [folder]   (default: a new folder under /tmp)

#include <KwGraphicService/GSGraphic.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace KwGraphicService_NS;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Runs work in a child; prints its CPU time and peak memory.
void measure(const std::string& what, const std::function<bool()>& work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6
        + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    std::printf("%-40s %7.2f s CPU %7ld MB peak %s\n", what.c_str(), cpu, usage.ru_maxrss / 1024,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "(failed)");
}

bool throughReader(const std::string& path)
{
    GS_Graphic graphic(path.c_str(), 72);
    return graphic.Loaded() && graphic.rasterImage->gl_DecodeImage(false) == 0
        && graphic.rasterImage->getImageDataSize() >= kWidth * kHeight * 3;
}

bool opjDecompress(const std::string& path, const std::string& out)
{
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("opj_decompress", "opj_decompress", "-i", path.c_str(), "-o", out.c_str(), nullptr);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        char name[] = "/tmp/jp2benchXXXXXX";
        folder = mkdtemp(name);
    }
    const std::string ppm = folder + "/picture.ppm";
    const std::string lossy = folder + "/lossy.jp2";
    const std::string lossless = folder + "/lossless.j2k";
    const std::string make = "convert -size " + std::to_string(kWidth) + "x"
        + std::to_string(kHeight)
        + " gradient:orange-navy -swirl 120 -attenuate 0.4 +noise Gaussian " + ppm;
    if (!std::filesystem::exists(ppm) && std::system(make.c_str()) != 0)
        return 1;
    const std::string quiet = " >/dev/null";
    if (!std::filesystem::exists(lossy)
        && std::system(("opj_compress -i " + ppm + " -o " + lossy + " -r 10" + quiet).c_str()) != 0)
        return 1;
    if (!std::filesystem::exists(lossless)
        && std::system(("opj_compress -i " + ppm + " -o " + lossless + quiet).c_str()) != 0)
        return 1;
    std::printf("%d x %d pixels; lossy JP2 %.1f MB, lossless code stream %.1f MB\n", kWidth,
                kHeight, std::filesystem::file_size(lossy) / 1e6,
                std::filesystem::file_size(lossless) / 1e6);
    for (const auto& [name, path] : { std::pair<std::string, std::string> { "lossy", lossy },
                                      { "lossless", lossless } }) {
        measure(name + " through the reader", [&] { return throughReader(path); });
        measure(name + ", opj_decompress to PPM",
                [&] { return opjDecompress(path, folder + "/out.ppm"); });
    }
    if (argc <= 1)
        std::filesystem::remove_all(folder);
    return 0;
}
