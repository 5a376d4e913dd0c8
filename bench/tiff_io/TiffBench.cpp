// TIFF through the raster image service beside libtiff's own tools, in one
// run: a 24-megapixel LZW picture decoded by the TIFF reader and by
// tiff2rgba, and a 100-page file built from 100 single-page files by the
// multi-page writer and by tiffcp. Each runs as a child process (this
// program again, or the tool) whose wall time, CPU time and peak memory
// are printed.
//
//   TiffBench [folder] [pages]   (default: a new folder under /tmp, 100)

#include <KwGraphicService/GSGraphic.h>

#include "ChildFigures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace KwGraphicService_NS;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

void report(const char* what, const ChildFigures& f)
{
    std::printf("%-36s %7.2f s wall %7.2f s CPU %7ld MB peak %s\n", what, f.wall, f.cpu,
                f.maxRssKb / 1024, f.exitCode == 0 ? "" : "(failed)");
}

// The child's work: decoding one file through the reader.
int decode(const char* path)
{
    GS_Graphic graphic(path, 72);
    if (!graphic.Loaded() || graphic.rasterImage->gl_DecodeImage(false) != 0)
        return 1;
    return graphic.rasterImage->getImageDataSize() >= kWidth * kHeight * 3 ? 0 : 1;
}

// The child's work: the pages into one file.
int buildPages(const char* out, int count, char** pages)
{
    return GS_RasterImage::gl_MultiImageConvert(out, pages, count, 0, nullptr);
}

int directoriesOf(const std::string& path)
{
    GS_Graphic graphic(path.c_str(), 72);
    return graphic.Loaded() ? graphic.rasterImage->GetNumberOfDirectories() : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--decode") == 0)
        return decode(argv[2]);
    if (argc > 3 && std::strcmp(argv[1], "--pages") == 0)
        return buildPages(argv[2], argc - 3, argv + 3);

    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        char name[] = "/tmp/tiffbenchXXXXXX";
        folder = mkdtemp(name);
    }
    const int pages = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string log = folder + "/child.log";

    const std::string picture = folder + "/picture.tif";
    if (!std::filesystem::exists(picture)
        && std::system(("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight)
                        + " gradient:orange-navy -swirl 120 -attenuate 0.4 +noise Gaussian "
                          "-depth 8 -compress LZW "
                        + picture)
                           .c_str())
            != 0)
        return 1;
    std::printf("%d x %d RGB, LZW: %.1f MB\n", kWidth, kHeight,
                std::filesystem::file_size(picture) / 1e6);
    report("TIFF decoding through the reader", measureChild({ self, "--decode", picture }, log));
    report("TIFF decoding, tiff2rgba",
           measureChild({ "tiff2rgba", picture, folder + "/rgba.tif" }, log));

    // Pages of an A4 scan at 150 dpi in gray, each a little different.
    std::vector<std::string> sources;
    for (int i = 0; i < pages; ++i) {
        const std::string page = folder + "/page" + std::to_string(i) + ".tif";
        if (!std::filesystem::exists(page)) {
            const std::string make = "convert -size 1240x1754 gradient:white-gray"
                + std::to_string(10 + i % 80) + " -colorspace gray -depth 8 -compress LZW " + page;
            if (std::system(make.c_str()) != 0)
                return 1;
        }
        sources.push_back(page);
    }
    const std::string ours = folder + "/pages-ours.tif";
    const std::string theirs = folder + "/pages-tiffcp.tif";
    std::vector<std::string> oursArgs { self, "--pages", ours };
    std::vector<std::string> theirsArgs { "tiffcp", "-c", "lzw:2" };
    oursArgs.insert(oursArgs.end(), sources.begin(), sources.end());
    theirsArgs.insert(theirsArgs.end(), sources.begin(), sources.end());
    theirsArgs.push_back(theirs);
    std::filesystem::remove(theirs);
    std::printf("%d pages of 1240 x 1754 gray\n", pages);
    report("multi-page TIFF, the writer", measureChild(oursArgs, log));
    report("multi-page TIFF, tiffcp", measureChild(theirsArgs, log));
    std::printf("directories: ours %d (%.1f MB), tiffcp %d (%.1f MB)\n", directoriesOf(ours),
                std::filesystem::file_size(ours) / 1e6, directoriesOf(theirs),
                std::filesystem::file_size(theirs) / 1e6);
    if (argc <= 1)
        std::filesystem::remove_all(folder);
    return 0;
}
