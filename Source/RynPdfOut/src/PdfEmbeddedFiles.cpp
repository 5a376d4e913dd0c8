// Embedded files: the file specification of an attached file and the
// embedded file stream that carries its bytes, size, MD5 checksum and
// dates.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <Codec/Pcrypt.h>

#include <cstdint>
#include <fstream>
#include <limits>

namespace {

// Never in an object stream: a stream object.
constexpr int32_t kEmbeddedFileKind = 5;

} // namespace

PL_ERROR C_Pdf::writeFileSpec(const PdfAttachedFile& file)
{
    // The path is the file's name as it stands: on this system ':' and '\'
    // are ordinary characters of a name, and rewriting them would name
    // another file.
    std::string name;
    file.path.toUTF8String(name);
    PL_ERROR e;
    if ((e = writeToken("<<", 'r')) || (e = writeName("F")) || (e = writeStringValue(name))
        || (e = writeLineFeed()) || (e = writeTextString(file.path, "UF", 'r'))
        || (e = writeRaw("/Type /Filespec\n")) || (e = writeRaw("/EF << /F ")))
        return e;
    const int32_t number = newObjectNumber();
    PdfWriterState save;
    beginObject(kEmbeddedFileKind, number, save);
    e = writeEmbeddedFileStream(file);
    const PL_ERROR ended = endObject(save);
    if (e || (e = ended))
        return e;
    if ((e = writeObjectRef(number, 0)) || (e = writeRaw(" >>\n")))
        return e;
    return writeToken(">>", 'r');
}

PL_ERROR C_Pdf::writeEmbeddedFileStream(const PdfAttachedFile& file)
{
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeRaw("/Type /EmbeddedFile \n")))
        return e;
    // One read gives the size, the checksum and the data.
    std::unique_ptr<std::ifstream> in;
    if ((e = openInputFile(file.path, in, true)))
        return e;
    std::string bytes;
    if ((e = readWholeStream(*in, bytes)))
        return e;
    in.reset();
    // /Size is a 32-bit count.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return raiseFile(PL_ERR_FILE_TOO_LARGE, file.path);
    PdfEmbeddedFileParams params;
    params.size = static_cast<uint32_t>(bytes.size());
    pcrypt::md5String(bytes, params.checksum, 16);
    params.creationDate = file.creationDate;
    params.modDate = file.modDate;
    if ((e = writeEmbeddedFileParams(params)))
        return e;
    const std::vector<int32_t> filters = documentFilters();
    return writeStream(bytes, &filters);
}

PL_ERROR C_Pdf::writeEmbeddedFileParams(const PdfEmbeddedFileParams& params)
{
    PL_ERROR e;
    if ((e = writeName("Params")) || (e = writeToken("<<", 'r')) || (e = writeName("Size"))
        || (e = writeUInt(params.size)) || (e = writeName("CheckSum"))
        || (e = writeStringValue(params.checksum)))
        return e;
    const std::pair<const char*, const std::string*> dates[]
        = {{"CreationDate", &params.creationDate}, {"ModDate", &params.modDate}};
    for (const auto& [key, value] : dates) {
        if (!value->empty()
            && ((e = writeName(key)) || (e = writeStringValue(*value)) || (e = writeLineFeed())))
            return e;
    }
    return writeToken(">>", 'r');
}
