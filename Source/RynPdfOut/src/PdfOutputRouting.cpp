// Where written text goes: capture buffers, object-stream members, the
// Flate compressor, the encryption buffer, pending objects or the output.

#include "C_Pdf.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

#include <Codec/FtFilter.h>

#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// The Flate compressor works in fixed 4096-byte areas, so a stream of any
// length is compressed in constant memory.
struct PdfDeflater {
    // Both areas share this size. It is a multiple of four, so a full output area splits into
    // whole ASCII85 groups and can be encoded on its own in writeDeflatedBlock.
    static constexpr size_t kArea = 4096;
    z_stream zstream {};
    uint8_t in[kArea] {};
    uint8_t out[kArea] {};
    // Bytes gathered in the input area and not yet given to zlib.
    size_t inCount = 0;
    // True while zstream owns zlib state, from a successful deflateInit until the matching
    // deflateEnd.
    bool active = false;
    // A full output area whose pass-on waits, so that the block completing
    // the stream is the one passed on as the last.
    bool held = false;
};

void PdfDeflaterDeleter::operator()(PdfDeflater* deflater) const
{
    // A stream given up halfway still owns zlib memory, which deleting the struct alone would
    // leak.
    if (deflater->active)
        deflateEnd(&deflater->zstream);
    delete deflater;
}

namespace {

// Searches from the back, so of two members with the same number the later one is found. The
// pointer goes into the vector and is good only until the vector grows.
PdfPendingObject* memberOf(std::vector<PdfPendingObject>& list, int32_t number)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->number == number)
            return &*it;
    }
    return nullptr;
}

} // namespace

// The order of the tests is the precedence of the routes: capture beats object streams, these beat
// compression, and only text that no route takes reaches writeBytes. Text for a capture without a
// buffer, or for a member that is not found, is dropped with PL_OK.
PL_ERROR C_Pdf::emit(std::string_view text)
{
    if (text.empty())
        return PL_OK;
    if (flags & kPdfFlagCapture) {
        if (!captureStack.empty())
            captureStack.back()->append(text);
        return PL_OK;
    }
    // A group of 9 is not used as an index; such text goes on to the routes below.
    if ((flags & kPdfFlagObjectStream) && fileStructure().writer.objectStreamGroup != 9) {
        if (PdfPendingObject* member
            = memberOf(fileStructure().objectStreams[fileStructure().writer.objectStreamGroup], fileStructure().writer.objectNumber))
            member->text.append(text);
        return PL_OK;
    }
    if (flags & kPdfFlagDeflate)
        return deflateWrite(text);
    if (!fileStructure().pendingObjects.empty() || (flags & kPdfFlagEncrypt)) {
        emitQueued(text);
        return PL_OK;
    }
    return writeBytes(text);
}

// The encryption buffer comes before the pending objects. writeDeflatedBlock calls this directly,
// because emit would send the compressed bytes back into deflateWrite while kPdfFlagDeflate is
// set.
void C_Pdf::emitQueued(std::string_view text)
{
    if (flags & kPdfFlagEncrypt) {
        encryption().cipherBuffer.append(text);
        return;
    }
    if (!fileStructure().pendingObjects.empty())
        fileStructure().pendingObjects.back().text.append(text);
}

// Unlike emit, this looks at neither the capture, the Flate nor the encryption flag: text goes to
// an object-stream member, the last pending object or the output.
PL_ERROR C_Pdf::writePrintf(const char* format, ...)
{
    // Formatted on the stack; a longer text is formatted again whole rather
    // than cut.
    char local[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int needed = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    std::string heap;
    std::string_view text;
    if (needed < 0) {
        va_end(again);
        return PL_OK;
    }
    // vsnprintf returns the length without the terminator: 255 characters still fit here, 256 take
    // the heap path.
    if (static_cast<size_t>(needed) < sizeof local) {
        text = std::string_view(local, static_cast<size_t>(needed));
    } else {
        heap.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(heap.data(), heap.size(), format, again);
        heap.resize(static_cast<size_t>(needed));
        text = heap;
    }
    va_end(again);

    // Only the end of the text is looked at. "]\n" resets the count, while "<<\n/Type" adds all of
    // its 8 characters.
    if (text.size() >= 2 && (text.back() == '\r' || text.back() == '\n'))
        fileStructure().writer.lineLength = 0;
    else
        fileStructure().writer.lineLength += static_cast<int32_t>(text.size());

    if ((flags & kPdfFlagObjectStream) && fileStructure().writer.objectStreamGroup != 9) {
        if (PdfPendingObject* member
            = memberOf(fileStructure().objectStreams[fileStructure().writer.objectStreamGroup], fileStructure().writer.objectNumber))
            member->text.append(text);
        return PL_OK;
    }
    if (fileStructure().pendingObjects.empty())
        return writeBytes(text);
    fileStructure().pendingObjects.back().text.append(text);
    return PL_OK;
}

// The last stage of every direct route. bytesWritten grows only after a successful write, so it
// counts what the stream has accepted.
PL_ERROR C_Pdf::writeBytes(std::string_view bytes)
{
    if (bytes.empty())
        return PL_OK;
    // Cleared first, so that an error left by an earlier call is not recorded as the cause of this
    // failure.
    errno = 0;
    if (!outputStream || !outputStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        if (fileStream) {
            // A recorded cause is kept; later failures do not replace it.
            if (writeFailure == 0)
                writeFailure = errno;
            return raiseFileWrite();
        }
        return raise(PL_ERR_STREAM_WRITE);
    }
    bytesWritten += static_cast<int64_t>(bytes.size());
    return PL_OK;
}

PL_ERROR C_Pdf::deflateBegin()
{
    if (!deflater)
        deflater.reset(new PdfDeflater());
    PdfDeflater& d = *deflater;
    // The :: selects zlib's function, since a plain deflateEnd would name the member of this
    // class.
    if (d.active) {
        ::deflateEnd(&d.zstream);
        d.active = false;
    }
    // Zeroed allocator fields make zlib use its own allocation functions.
    d.zstream = z_stream {};
    if (deflateInit(&d.zstream, kDeflateLevel) != Z_OK)
        return raise(PL_ERR_FLATE);
    d.active = true;
    d.held = false;
    d.zstream.next_out = d.out;
    d.zstream.avail_out = PdfDeflater::kArea;
    d.inCount = 0;
    // Set only once deflateInit has succeeded, so a failed start does not turn emit towards the
    // compressor.
    flags |= kPdfFlagDeflate;
    return PL_OK;
}

namespace {

// Runs deflate over what is in the input area with the given flush mode;
// every full output area is passed on. A full area is held back until more
// output follows, so that the area completing the stream can be marked last.
PL_ERROR runDeflate(C_Pdf& doc, PdfDeflater& d, int flush)
{
    d.zstream.next_in = d.in;
    d.zstream.avail_in = static_cast<uInt>(d.inCount);
    for (;;) {
        // zlib needs room before it can go on, so the held area leaves now, marked as not the
        // last.
        if (d.held && d.zstream.avail_out == 0) {
            d.held = false;
            if (PL_ERROR e = doc.writeDeflatedBlock(d.out, PdfDeflater::kArea, false))
                return e;
            d.zstream.next_out = d.out;
            d.zstream.avail_out = PdfDeflater::kArea;
        }
        const int status = ::deflate(&d.zstream, flush);
        // Z_BUF_ERROR is no failure here: it comes up when the input ran out just as an area
        // filled, and the test below then ends the loop.
        if (status == Z_STREAM_ERROR)
            return doc.raise(PL_ERR_FLATE);
        if (d.zstream.avail_out == 0) {
            d.held = true;
            // The stream ended exactly at the end of an area. It stays held, and deflateEnd passes
            // it on as the last block.
            if (flush == Z_FINISH && status == Z_STREAM_END)
                break;
            continue;
        }
        // Finishing runs until zlib reports the end; otherwise it is enough that all input was
        // taken.
        if (flush == Z_FINISH ? status == Z_STREAM_END : d.zstream.avail_in == 0)
            break;
    }
    d.inCount = 0;
    return PL_OK;
}

} // namespace

// Needs a deflateBegin before it. With 4000 bytes gathered, a text of 5000 gives 96 to fill the
// area, then a full 4096, and leaves 808 waiting.
PL_ERROR C_Pdf::deflateWrite(std::string_view bytes)
{
    PdfDeflater& d = *deflater;
    while (!bytes.empty()) {
        const size_t take = std::min(bytes.size(), PdfDeflater::kArea - d.inCount);
        std::memcpy(d.in + d.inCount, bytes.data(), take);
        d.inCount += take;
        bytes.remove_prefix(take);
        if (d.inCount == PdfDeflater::kArea) {
            if (PL_ERROR e = runDeflate(*this, d, Z_NO_FLUSH))
                return e;
        }
    }
    return PL_OK;
}

PL_ERROR C_Pdf::deflateEnd()
{
    PdfDeflater& d = *deflater;
    if (PL_ERROR e = runDeflate(*this, d, Z_FINISH))
        return e;
    // A held full area has avail_out 0 and so counts as 4096 pending bytes.
    const size_t pending = PdfDeflater::kArea - d.zstream.avail_out;
    PL_ERROR result = PL_OK;
    if (pending > 0)
        result = writeDeflatedBlock(d.out, pending, true);
    d.held = false;
    // zlib's state is released before result is checked, so a failed last block does not leave it
    // behind.
    const int status = ::deflateEnd(&d.zstream);
    d.active = false;
    if (result != PL_OK)
        return result;
    if (status != Z_OK)
        return raise(PL_ERR_FLATE);
    flags &= ~static_cast<uint32_t>(kPdfFlagDeflate);
    return PL_OK;
}

PL_ERROR C_Pdf::writeDeflatedBlock(const uint8_t* bytes, size_t count, bool last)
{
    std::string_view block(reinterpret_cast<const char*>(bytes), count);
    FtCMemBlockTD encoded;
    if (options.asciiFilter) {
        FtCMemBlockTD source;
        // The source only borrows the caller's bytes, so it is not cleared; encoded owns its
        // buffer and is.
        source.buffer = const_cast<uint8_t*>(bytes);
        source.length = static_cast<int32_t>(count);
        source.capacity = static_cast<int32_t>(count);
        const int r = FtEncodeASCII85(source, encoded, last ? FT_BUF_COMPLETE : FT_BUF_PARTIAL);
        if (r != FT_OK) {
            FtMemClear(encoded);
            if (r == FT_ERR_MEMORY)
                return PL_ERR_OUT_OF_MEMORY;
            return raise(PL_ERR_FLATE);
        }
        block = std::string_view(reinterpret_cast<const char*>(encoded.buffer),
            static_cast<size_t>(encoded.length));
    }
    emitQueued(block);
    // Freed only after emitQueued, because block may point into this buffer.
    FtMemClear(encoded);
    return PL_OK;
}
