#pragma once

// libtiff over the service's streams. A handle reads from the read side of
// an input stream or writes to the write side of an output stream through
// client procedures (no file of its own, never memory-mapped, closing
// leaves the stream to its owner). Each handle has its own error and
// warning handlers: errors are kept in the handle's message (the last
// one), warnings are dropped, and nothing reaches a console, so images read
// on two threads keep their messages apart. A single allocation inside
// libtiff is capped at the decoded-data limit.

#include <tiffio.h>

#include <cstdarg>
#include <iosfwd>
#include <memory>
#include <string>

namespace KwGraphicService_NS {

class GS_TiffHandle {
public:
    // Opens on the input stream for reading; get() is null when libtiff
    // refuses (message() tells why). The stream's read position is kept.
    static GS_TiffHandle forInput(std::istream& stream);
    // Opens on the output stream for writing with a libtiff mode ("w" or
    // "a"): the 8-byte header goes to offset 0, strips and directories to
    // the stream's end.
    static GS_TiffHandle forOutput(std::ostream& stream, const char* mode);

    GS_TiffHandle(GS_TiffHandle&& other) noexcept;
    GS_TiffHandle& operator=(GS_TiffHandle&&) = delete;
    GS_TiffHandle(const GS_TiffHandle&) = delete;
    GS_TiffHandle& operator=(const GS_TiffHandle&) = delete;
    ~GS_TiffHandle();

    TIFF* get() const { return tif_; }
    explicit operator bool() const { return tif_ != nullptr; }
    // The last error libtiff reported on this handle.
    const std::string& message() const { return messages_->last; }
    // Errors reported so far.
    int errorCount() const { return messages_->count; }
    // Closes the handle (for a writer: completes the file); false when the
    // last directory could not be written.
    bool close();

private:
    GS_TiffHandle();
    static int onError(TIFF*, void* user, const char* module, const char* format, va_list args);
    static int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
    void open(const char* mode, thandle_t client, TIFFReadWriteProc read,
              TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size);

    TIFF* tif_ = nullptr;
    struct Messages {
        std::string last;
        int count = 0;
    };
    // Lives apart from the handle object, so that libtiff's pointer to it
    // stays valid when the handle is moved.
    std::unique_ptr<Messages> messages_;
};

} // namespace KwGraphicService_NS
