// Multi-page TIFF files: each source is loaded, written as a TIFF of its
// own at the end of the output stream (libtiff puts a fresh header at the
// start each time) and let go, so that one page's data is held at a time;
// the directories are then linked in page order through the header and
// each page's next-directory field.

#include <KwGraphicService/GSGraphic.h>
#include <KwGraphicService/GSRasterImage.h>

#include <CSConvert/CSCMYConvert.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace KwGraphicService_NS {

namespace {

// Built by shifts, so the result does not depend on the host's byte order. Each byte is widened to
// unsigned first, which keeps the shift by 24 out of a sign bit.
uint32_t littleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The state is cleared before the seek, since a stream in a failed state ignores it, and again
// afterwards, so that a short read does not block the next write.
bool readBackAt(std::iostream& out, int64_t offset, uint8_t* bytes, std::streamsize count)
{
    out.clear();
    out.seekg(offset);
    out.read(reinterpret_cast<char*>(bytes), count);
    const bool ok = out.gcount() == count;
    out.clear();
    return ok;
}

void writeLittleEndian32At(std::iostream& out, int64_t offset, uint32_t value)
{
    const char bytes[4] = { char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
                            char(value >> 24 & 0xFF) };
    out.clear();
    out.seekp(offset);
    out.write(bytes, 4);
    out.clear();
}

// Leaves the write position at the end; -1 means that the stream cannot tell its position.
int64_t streamEnd(std::iostream& out)
{
    out.clear();
    out.seekp(0, std::ios::end);
    const auto end = out.tellp();
    out.clear();
    return end < 0 ? -1 : int64_t(end);
}

// A path wins over a stream when both are given; with neither, the image's profile stays as it is.
// The member pointers let one helper serve all four profiles.
void setProfileFrom(GS_RasterImage& image, const GS_ProfileRef* ref,
                    bool (GS_RasterImage::*byPath)(const char*),
                    bool (GS_RasterImage::*byStream)(std::istream*))
{
    if (!ref)
        return;
    if (ref->path)
        (image.*byPath)(ref->path);
    else if (ref->stream)
        (image.*byStream)(ref->stream);
}

} // namespace

void GS_RasterImage::applyMultiTiffOptions(const GS_OutMultiTiffOpt& options)
{
    if (options.resolutionUnit != GS_RES_NONE)
        gl_setResolution(options.resolutionX, options.resolutionY,
                         GS_ResolutionUnit(options.resolutionUnit));
    compressionType = tiffCompressionType = GS_CompressionType(options.compression);
    // This overrides the choice addTiffPage made just before the call, so a page written with
    // options does not ask for gray widening.
    expandGrayOpt = false;
    outputCMYKTiff = options.outputCMYK;
    if (!options.outputCMYK)
        return;
    creatCMYConvert(CSConvertNS::CMY_ProcModeE(options.cmyProcMode));
    // Without colour management the profiles are not handed over at all.
    if (options.cmyProcMode == CSConvertNS::kCmyNoColorManagement)
        return;
    setProfileFrom(*this, options.inCMYKProfile, &GS_RasterImage::setInCMYKProfile,
                   &GS_RasterImage::setInCMYKProfileS);
    setProfileFrom(*this, options.inRGBProfile, &GS_RasterImage::setInRGBProfile,
                   &GS_RasterImage::setInRGBProfileS);
    setProfileFrom(*this, options.inGrayProfile, &GS_RasterImage::setInGRAYProfile,
                   &GS_RasterImage::setInGRAYProfileS);
    setProfileFrom(*this, options.outCMYKProfile, &GS_RasterImage::setOutCMYKProfile,
                   &GS_RasterImage::setOutCMYKProfileS);
}

// Answers 0 only when a page was added. On a failure info is unchanged, so the linking later
// passes over whatever bytes the page may have left in the stream.
int GS_RasterImage::addTiffPage(OutMulTifInfo& info, std::istream& source, int pageNumber,
                                int pageCount, bool expandGray)
{
    std::iostream& out = *info.out;
    int64_t before = 0;
    {
        // The inner scope frees the loaded image before the written page is examined.
        GS_Graphic graphic(source, 72);
        if (!graphic.Loaded() || !graphic.rasterImage)
            return graphic.errCode() != 0 ? graphic.errCode() : 107;
        GS_RasterImage& image = *graphic.rasterImage;
        image.pageCount = pageCount;
        image.pageNumber = pageNumber;
        image.expandGrayOpt = expandGray;
        if (info.options)
            image.applyMultiTiffOptions(*info.options);
        // The old end is taken before writing; the checks below use it to tell a new page from an
        // earlier one.
        before = streamEnd(out);
        const int written = image.gl_ConvertToTIFF(out, info.param);
        if (written != 0)
            return written;
    }
    // The page's writer put a header at the start naming this page's
    // directory; a writer that wrote nothing added no page.
    uint8_t header[8];
    // Only little-endian files are accepted, because the offsets are read and patched in that
    // order.
    if (streamEnd(out) <= before || !readBackAt(out, 0, header, 8) || header[0] != 'I'
        || header[1] != 'I')
        return 2;
    const uint32_t directory = littleEndian32(header + 4);
    uint8_t count[2];
    // A directory before the old end belongs to an earlier page, which means the header was not
    // renewed.
    if (directory < uint64_t(before) || !readBackAt(out, directory, count, 2))
        return 2;
    const uint32_t entries = uint32_t(count[0]) | uint32_t(count[1]) << 8;
    info.directoryOffsets.push_back(directory);
    // A TIFF directory is a 2-byte count, 12 bytes an entry, then the 4-byte offset of the next
    // directory. At offset 1000 with 15 entries that field stands at 1000 + 2 + 180 = 1182.
    info.nextDirectoryFields.push_back(directory + 2 + 12 * entries);
    ++info.pagesAdded;
    return 0;
}

// Must run after the last page: until then the header names the directory written last. With no
// pages added the stream is left untouched and the answer is still 0.
int GS_RasterImage::gl_MultiImageConvertEnd(OutMulTifInfo& info)
{
    if (!info.out)
        return 7;
    const size_t pages = std::min(info.directoryOffsets.size(), info.nextDirectoryFields.size());
    if (pages == 0)
        return 0;
    // Bytes 4 to 7 of the header hold the first directory's offset, so readers start at page one
    // again.
    writeLittleEndian32At(*info.out, 4, info.directoryOffsets[0]);
    for (size_t k = 1; k < pages && info.out; ++k)
        writeLittleEndian32At(*info.out, info.nextDirectoryFields[k - 1], info.directoryOffsets[k]);
    // A zero offset ends the chain.
    writeLittleEndian32At(*info.out, info.nextDirectoryFields[pages - 1], 0);
    info.out->seekp(0, std::ios::end);
    info.out->flush();
    return 0;
}

int GS_RasterImage::gl_MultiImageConvertAddImage(OutMulTifInfo& info, std::iostream& source)
{
    if (!info.out)
        return 7;
    // The count grows when more pages come than expected: with 3 expected, the second page is 2 of
    // 3 and the fourth 4 of 4. A source that fails uses up no number here.
    const int pageCount = std::max(info.pagesExpected, info.pagesAdded + 1);
    return addTiffPage(info, source, info.pagesAdded + 1, pageCount, true);
}

// Each source is loaded twice from the same stream, first for its depth and then for its page, so
// a stream must allow a second reading.
int GS_RasterImage::gl_MultiImageConvert(std::iostream& out, std::istream** sources, int count,
                                         int param, const GS_OutMultiTiffOpt* options)
{
    if (count < 1 || !sources)
        return 1;
    // Gray is widened unless every loadable source has the same depth.
    int depth = -1;
    bool agree = true;
    for (int i = 0; i < count; ++i) {
        if (!sources[i])
            continue;
        GS_Graphic graphic(*sources[i], 72);
        if (!graphic.Loaded() || !graphic.rasterImage)
            continue;
        const int bits = graphic.rasterImage->BitsPerPixel();
        // Each depth is compared with the one before, and one difference settles it: 8, 8, 24
        // turns widening on for all pages.
        if (depth >= 0 && bits != depth)
            agree = false;
        depth = bits;
    }
    OutMulTifInfo info;
    info.out = &out;
    info.param = param;
    info.options = options;
    int firstFailure = 0;
    for (int i = 0; i < count; ++i) {
        // Pages are numbered by their place in the list, so if the second of three fails, the
        // others are still 1 of 3 and 3 of 3. A failure does not stop the loop; the first code is
        // kept for the answer.
        const int result = sources[i] ? addTiffPage(info, *sources[i], i + 1, count, !agree) : 2;
        if (result != 0 && firstFailure == 0)
            firstFailure = result;
    }
    // Linking runs even after failures, so the pages that were written form a readable chain.
    gl_MultiImageConvertEnd(info);
    return firstFailure;
}

int GS_RasterImage::gl_MultiImageConvert(const char* path, std::istream** sources, int count,
                                         int param, const GS_OutMultiTiffOpt* options)
{
    std::fstream file;
    // The file is opened for reading too, because each page's header and directory are read back;
    // an existing file is emptied.
    if (path)
        file.open(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return 2;
    return gl_MultiImageConvert(static_cast<std::iostream&>(file), sources, count, param, options);
}

int GS_RasterImage::gl_MultiImageConvert(const char* path, const char* const* sourcePaths,
                                         int count, int param, const GS_OutMultiTiffOpt* options)
{
    // Checked before the file is opened, so a call without sources leaves an existing file alone.
    if (count < 1 || !sourcePaths)
        return 1;
    std::fstream file;
    if (path)
        file.open(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return 2;
    OutMulTifInfo info;
    info.out = &file;
    info.param = param;
    info.options = options;
    int firstFailure = 0;
    for (int i = 0; i < count; ++i) {
        std::ifstream source;
        if (sourcePaths[i])
            source.open(sourcePaths[i], std::ios::in | std::ios::binary);
        // There is no depth pass here: widening is requested for each page, whatever the depths.
        // Each source file is open only during its own turn, and one that cannot be opened counts
        // as failure 2.
        const int result
            = source.is_open() ? addTiffPage(info, source, i + 1, count, true) : 2;
        if (result != 0 && firstFailure == 0)
            firstFailure = result;
    }
    gl_MultiImageConvertEnd(info);
    return firstFailure;
}

} // namespace KwGraphicService_NS
