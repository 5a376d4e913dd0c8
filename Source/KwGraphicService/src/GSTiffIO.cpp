/*
 * Lets libtiff work on C++ streams: client procedures turn its read, write, seek and size requests
 * into stream calls, and GS_TiffHandle opens a TIFF over them. The factory functions pick the
 * procedures for one direction and stub out the other. A procedure that fails clears the stream's
 * error state, so that one failed request does not block the next, and reports the failure through
 * its result. Error text travels from onError into the handle's Messages, whose count close()
 * compares to judge the last flush.
 */
#include "GSTiffIO.h"

#include <Codec/CodecLimits.h>

#include <cstdio>
#include <istream>
#include <ostream>

namespace KwGraphicService_NS {

namespace {

// A seek to this all-ones offset is turned away before the stream is touched.
constexpr toff_t kNoOffset = ~toff_t(0);

std::ios::seekdir directionOf(int origin)
{
    return origin == SEEK_CUR ? std::ios::cur : origin == SEEK_END ? std::ios::end : std::ios::beg;
}

tmsize_t tiffInRead(thandle_t client, void* buffer, tmsize_t size)
{
    auto& in = *static_cast<std::istream*>(client);
    if (size <= 0)
        return 0;
    // Reading past the end sets the fail state but still delivers what there was: 100 bytes asked
    // with 40 left give 40, and the clear lets the next seek work.
    in.read(static_cast<char*>(buffer), std::streamsize(size));
    const tmsize_t got = tmsize_t(in.gcount());
    if (!in)
        in.clear();
    return got;
}

tmsize_t tiffNoTransfer(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffInSeek(thandle_t client, toff_t offset, int origin)
{
    if (offset == kNoOffset)
        return kNoOffset;
    auto& in = *static_cast<std::istream*>(client);
    in.clear();
    in.seekg(std::streamoff(offset), directionOf(origin));
    if (!in) {
        in.clear();
        return 0;
    }
    return toff_t(std::streamoff(in.tellg()));
}

toff_t tiffInSize(thandle_t client)
{
    auto& in = *static_cast<std::istream*>(client);
    in.clear();
    const auto here = in.tellg();
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    in.clear();
    return end < 0 ? 0 : toff_t(std::streamoff(end));
}

tmsize_t tiffOutWrite(thandle_t client, void* buffer, tmsize_t size)
{
    auto& out = *static_cast<std::ostream*>(client);
    if (size <= 0)
        return 0;
    out.write(static_cast<const char*>(buffer), std::streamsize(size));
    // A write counts whole or not at all; a partly written block is reported as 0 bytes.
    if (!out) {
        out.clear();
        return 0;
    }
    return size;
}

toff_t tiffOutSize(thandle_t client);

// libtiff places data past the end it found (a directory on an even
// offset, tag data after the directory it writes later); streams that
// cannot seek past their end are filled with zeros up to the place.
toff_t tiffOutSeek(thandle_t client, toff_t offset, int origin)
{
    if (offset == kNoOffset)
        return kNoOffset;
    auto& out = *static_cast<std::ostream*>(client);
    out.clear();
    // tiffOutSize puts the write position back, so tellp below still gives the place SEEK_CUR
    // counts from.
    const toff_t end = tiffOutSize(client);
    toff_t target = offset;
    if (origin == SEEK_CUR) {
        const auto here = out.tellp();
        if (here < 0)
            return 0;
        target = toff_t(std::streamoff(here)) + offset;
    } else if (origin == SEEK_END) {
        target = end + offset;
    }
    // With the end at 1000 and a target of 1700, blocks of 512 and 188 zeros are appended; the
    // loop also stops once the stream fails.
    if (target > end) {
        out.seekp(0, std::ios::end);
        static const char zeros[512] = {};
        for (toff_t left = target - end; left > 0 && out;) {
            const toff_t n = left < sizeof zeros ? left : sizeof zeros;
            out.write(zeros, std::streamsize(n));
            left -= n;
        }
    } else {
        out.seekp(std::streamoff(target));
    }
    if (!out) {
        out.clear();
        return 0;
    }
    return toff_t(std::streamoff(out.tellp()));
}

toff_t tiffOutSize(thandle_t client)
{
    auto& out = *static_cast<std::ostream*>(client);
    out.clear();
    const auto here = out.tellp();
    out.seekp(0, std::ios::end);
    const auto end = out.tellp();
    out.seekp(here);
    out.clear();
    return end < 0 ? 0 : toff_t(std::streamoff(end));
}

int tiffKeepStream(thandle_t)
{
    return 0;
}

int tiffNoMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffNoUnmap(thandle_t, void*, toff_t) {}

} // namespace

GS_TiffHandle::GS_TiffHandle()
    : messages_(std::make_unique<Messages>())
{
}

GS_TiffHandle::GS_TiffHandle(GS_TiffHandle&& other) noexcept
    : tif_(other.tif_)
    , messages_(std::move(other.messages_))
{
    // Without this the moved-from handle would close the same TIFF again in its destructor. Its
    // messages_ is null from now on, so message() and errorCount() must not be called on it.
    other.tif_ = nullptr;
}

GS_TiffHandle::~GS_TiffHandle()
{
    close();
}

bool GS_TiffHandle::close()
{
    if (!tif_)
        return true;
    // Closing a writer flushes its last directory; a failure there shows
    // only as an error message.
    const int before = messages_->count;
    TIFFClose(tif_);
    tif_ = nullptr;
    return messages_->count == before;
}

int GS_TiffHandle::onError(TIFF*, void* user, const char* module, const char* format,
                           va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    auto& messages = *static_cast<Messages*>(user);
    // The module (the codec or routine) says where the data failed.
    messages.last = module && *module ? std::string(module) + ": " + text : std::string(text);
    ++messages.count;
    // A nonzero result tells libtiff that the error is handled, so its global handlers stay
    // silent.
    return 1;
}

void GS_TiffHandle::open(const char* mode, thandle_t client, TIFFReadWriteProc read,
                         TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(CodecLimits::kMaxDecodedBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, &GS_TiffHandle::onError, messages_.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, &GS_TiffHandle::onWarning, nullptr);
    // "m": never map the stream into memory.
    std::string modes = std::string(mode) + "m";
    // The options can be freed right after opening, as libtiff keeps its own copy of the settings;
    // messages_ must outlive tif_, because onError goes on writing to it.
    tif_ = TIFFClientOpenExt("", modes.c_str(), client, read, write, seek, tiffKeepStream, size,
                             tiffNoMap, tiffNoUnmap, options);
    TIFFOpenOptionsFree(options);
}

GS_TiffHandle GS_TiffHandle::forInput(std::istream& stream)
{
    GS_TiffHandle handle;
    stream.clear();
    // Noted before the rewind, because opening moves the position. It is -1 on a stream that
    // cannot tell, and then nothing is restored. Later calls through the handle move the position
    // again.
    const auto here = stream.tellg();
    stream.seekg(0);
    handle.open("r", &stream, tiffInRead, tiffNoTransfer, tiffInSeek, tiffInSize);
    stream.clear();
    if (here >= 0)
        stream.seekg(here);
    return handle;
}

GS_TiffHandle GS_TiffHandle::forOutput(std::ostream& stream, const char* mode)
{
    GS_TiffHandle handle;
    // A mode that neither writes nor appends gives an empty handle without a message.
    if (!mode || (mode[0] != 'w' && mode[0] != 'a'))
        return handle;
    stream.clear();
    handle.open(mode, &stream, tiffNoTransfer, tiffOutWrite, tiffOutSeek, tiffOutSize);
    return handle;
}

} // namespace KwGraphicService_NS
