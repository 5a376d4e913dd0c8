// Files and streams of the PDF writer and the messages that name them.

#include "PdfFileAccess.h"

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfTextEncoding.h"

#include <memory>
#include <new>
#include <string>

namespace {

constexpr char16_t kFileNameIs[] = u"File name is : ";

// The name is added by its length rather than up to a null character. The parts follow one another
// without further spacing, so separator and label bring their own.
std::u16string joined(std::u16string_view text, std::u16string_view separator,
    std::u16string_view label, const UnicodeString& name, std::u16string_view end = {})
{
    std::u16string out(text);
    out += separator;
    out += label;
    out.append(name.getBuffer(), static_cast<size_t>(name.length()));
    out += end;
    return out;
}

std::string utf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

void PdfSeekEnd(std::ostream& stream)
{
    stream.seekp(0, std::ios::end);
}

// A failure always returns the code; report only decides whether an error naming the file is
// raised too, so a caller can probe a path quietly. The stream held before is given up even if the
// new one does not open.
PL_ERROR C_Pdf::openInputFile(
    const UnicodeString& path, std::unique_ptr<std::ifstream>& stream, bool report)
{
    stream = std::make_unique<std::ifstream>(utf8(path), std::ios::in | std::ios::binary);
    if (!stream->is_open() || !*stream) {
        stream.reset();
        if (report)
            raiseFile(PL_ERR_FILE_OPEN, path);
        return PL_ERR_FILE_OPEN;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::openFileStream(
    const UnicodeString& path, std::unique_ptr<std::ofstream>& stream, bool readWrite)
{
    // Opening for reading and writing keeps the file's contents and fails if it does not exist;
    // the other mode creates the file or empties it.
    const auto mode = readWrite ? std::ios::in | std::ios::out | std::ios::binary
                                : std::ios::out | std::ios::trunc | std::ios::binary;
    // The stream held so far is replaced only by one that opened: the
    // document's output may still point at it.
    auto opened = std::make_unique<std::ofstream>(utf8(path), mode);
    if (!opened->is_open() || !*opened)
        return raiseFile(PL_ERR_FILE_OPEN, path);
    stream = std::move(opened);
    return PL_OK;
}

// A length of 0 succeeds before the stream is even looked at. With fromEnd the offset counts from
// the end, so -1024 with length 1024 copies the last 1024 bytes. The read position is put back
// after a successful copy.
PL_ERROR C_Pdf::copyStreamRange(
    std::istream& in, KwCommonNS::KwMemStream& out, int64_t offset, int64_t length, bool fromEnd)
{
    if (length == 0)
        return PL_OK;
    if (!in || length < 0)
        return raise(PL_ERR_STREAM_READ);
    const std::streampos kept = in.tellg();
    in.seekg(offset, fromEnd ? std::ios::end : std::ios::beg);
    // The non-throwing allocation turns a length too large for memory into an error code instead
    // of an exception.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(length)]);
    if (!buffer)
        return PL_ERR_OUT_OF_MEMORY;
    in.read(buffer.get(), length);
    if (!in || in.gcount() != length)
        return raise(PL_ERR_STREAM_READ);
    out.writeStr(std::string_view(buffer.get(), static_cast<size_t>(length)));
    in.seekg(kept);
    return PL_OK;
}

// Reads from the current position to the end and then returns to where it started: a stream of 100
// bytes standing at 40 gives 60 bytes and stays at 40. With nothing left to read, out is untouched
// and the result is PL_OK.
PL_ERROR C_Pdf::readStreamInto(std::istream& in, std::string& out)
{
    // A stream that was read to its end has nothing more to give; only a
    // failed one is an error.
    if (in.rdstate() == std::ios::eofbit)
        in.clear();
    const std::streampos at = in ? in.tellg() : std::streampos(-1);
    if (at == std::streampos(-1))
        return raise(PL_ERR_STREAM_READ);
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(at);
    if (end == std::streampos(-1) || !in)
        return raise(PL_ERR_STREAM_READ);
    const std::streamoff length = end - at;
    if (length <= 0)
        return PL_OK;
    KwCommonNS::KwMemStream bytes(nullptr, 8192);
    if (PL_ERROR e = copyStreamRange(in, bytes, at, length, false))
        return e;
    bytes.rdbuf()->appendToString(out);
    return PL_OK;
}

void C_Pdf::reportImageError(std::u16string_view text, const UnicodeString& fileName)
{
    if (fileName.isEmpty())
        setErrorMessage(text);
    else
        setErrorMessage(joined(text, u"\n", kFileNameIs, fileName));
}

// Unlike reportImageError, this puts a comma before the file name and ends the message with a line
// break, with or without a name.
void C_Pdf::reportImageLoadError(std::u16string_view text, const UnicodeString& fileName)
{
    if (fileName.isEmpty())
        setErrorMessage(std::u16string(text) + u"\n");
    else
        setErrorMessage(joined(text, u",", kFileNameIs, fileName, u"\n"));
}

void C_Pdf::reportFontError(const UnicodeString& fontName, std::u16string_view text)
{
    setErrorMessage(joined(text, u"\n", u"Font name is : ", fontName));
}

bool C_Pdf::winAnsiByteOf(char16_t value, uint8_t& byte) const
{
    return PdfUnicodeToWinAnsi(value, byte);
}
