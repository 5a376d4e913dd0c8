// The end of a stream object: Length and Filter, the data through
// compression, and the indirect object that holds the length.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"

namespace {

// Object kind of length objects (never in an object stream).
constexpr int32_t kLengthKind = 12;

// Null marks a code without a PDF filter name; writeFilterEntry writes no name for it.
const char* filterName(int32_t code)
{
    switch (code) {
    case kPdfFilterLZW:
        return "LZWDecode";
    case kPdfFilterRunLength:
        return "RunLengthDecode";
    case kPdfFilterCCITT:
    case kPdfFilterCCITT2:
        return "CCITTFaxDecode";
    case kPdfFilterDCT:
        return "DCTDecode";
    case kPdfFilterFlate:
        return "FlateDecode";
    case kPdfFilterASCII85:
        return "ASCII85Decode";
    case kPdfFilterJPX:
        return "JPXDecode";
    default:
        return nullptr;
    }
}

} // namespace

PL_ERROR C_Pdf::writeFilterEntry(const std::vector<int32_t>& filters)
{
    if (filters.empty())
        return PL_OK;
    if (PL_ERROR e = writeName("Filter"))
        return e;
    if (filters.size() == 1) {
        const char* name = filterName(filters.front());
        return name ? writeName(name) : PL_OK;
    }
    if (PL_ERROR e = writeToken("["))
        return e;
    // The list holds filters in the order they are applied, while PDF wants the order of decoding.
    // Flate followed by ASCII85 is therefore written as ASCII85Decode, FlateDecode.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (const char* name = filterName(*it)) {
            if (PL_ERROR e = writeName(name))
                return e;
        }
    }
    return writeToken("]");
}

// The caller must have opened the dictionary and left it open, since Length and Filter are its
// last entries. Length is a reference because the size after compression and encryption is not
// known yet.
PL_ERROR C_Pdf::writeStream(std::string_view data, const std::vector<int32_t>* filters)
{
    const int32_t lengthNumber = newObjectNumber();
    PL_ERROR e;
    if ((e = writeName("Length")) || (e = writeObjectRef(lengthNumber, 0)) || (e = writeLineFeed()))
        return e;
    bool flate = false;
    if (filters && !filters->empty()) {
        if ((e = writeFilterEntry(*filters)))
            return e;
        for (int32_t f : *filters)
            flate = flate || f == kPdfFilterFlate;
    }
    if ((e = writeToken(">>", 'r')) || (e = writeToken("stream", 'r')))
        return e;
    // Taken before encryption starts, so that whatever the encryption puts in front of the data
    // counts towards the length.
    const size_t start = fileStructure().pendingObjects.empty() ? 0 : fileStructure().pendingObjects.back().text.size();
    // The data after compression, encrypted as a whole.
    const bool sealed = encrypting();
    // Encryption starts before compression and ends after it, so the last bytes that deflateEnd
    // flushes are still encrypted.
    if (sealed)
        beginEncryptedStream();
    if (flate && (e = deflateBegin()))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(data.size());
    if ((e = emit(data)))
        return e;
    if ((flags & kPdfFlagDeflate) && (e = deflateEnd()))
        return e;
    if (sealed && (e = endEncryptedStream()))
        return e;
    // Read after both endings, but before the line feed, which is not part of the data.
    const size_t end = fileStructure().pendingObjects.empty() ? 0 : fileStructure().pendingObjects.back().text.size();
    streamLength = static_cast<int64_t>(end - start);
    if ((e = writeLineFeed()) || (e = writeToken("endstream", 'r')))
        return e;

    // In writeShadings the stream's own object is still open at this point and is ended only after
    // the return.
    PdfWriterState save;
    beginObject(kLengthKind, lengthNumber, save);
    if ((e = writeInt(static_cast<int32_t>(streamLength))) || (e = writeLineFeed()))
        return e;
    return endObject(save);
}

// Lists filters in the order of application. ASCII85 is added only on top of Flate, so without
// compression the list is empty.
std::vector<int32_t> C_Pdf::documentFilters() const
{
    std::vector<int32_t> filters;
    if (options.compress.flag) {
        filters.push_back(kPdfFilterFlate);
        if (options.asciiFilter)
            filters.push_back(kPdfFilterASCII85);
    }
    return filters;
}

PL_ERROR C_Pdf::writeContentStream(std::string& content)
{
    const std::vector<int32_t> filters = documentFilters();
    PL_ERROR e = writeToken("<<");
    if (!e)
        e = writeStream(content, &filters);
    // The buffer is emptied on failure too, so the content cannot be written a second time.
    content.clear();
    return e;
}

