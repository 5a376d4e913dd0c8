// Bytes as a whole source file through the stream constructor: the header
// scan, the cross-reference chain with its trailers and streams, the
// password check, the information dictionary, the catalog, the page tree
// and the outline walk. The source may be refused with a state or a
// PDFLinearizeErr; nothing may crash, hang, leak or read past the bytes.

#include "LinearizerImpl.h"

#include "ByteView.h"

#include <RynLinearizer/LinearizerTypes.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace RynLinearizer;
    ByteViewStream in(data, size);
    if (!in.good())
        return 0;
    try {
        CLinearizerImpl impl(in, size > 0 && data[0] == '%' ? "user" : nullptr);
        SFileInfo info;
        impl.getSourceFileInfo(info);
        PdfInfoDic dic;
        impl.getSourceInfoDic(dic);
    } catch (PDFLinearizeErr) {
    }
    return 0;
}
