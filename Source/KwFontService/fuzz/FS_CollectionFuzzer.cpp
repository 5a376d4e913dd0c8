// Fuzz entry point: a TrueType collection header and its faces.
#include "FuzzInput.h"

#include "sfnt/FS_CollectionHeader.h"
#include "sfnt/FS_SfntFace.h"

#include <memory>
#include <vector>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_CollectionHeader header;
    FS_TableError err;
    if (!header.read(in, err))
        return 0;
    for (uint32_t offset : header.offsets()) {
        FS_SfntFace face;
        // Reading the previous face may have left the stream in a failed state, and seekg does
        // nothing on a failed stream.
        in.clear();
        in.seekg(offset);
        // The first face that fails ends the loop, so later offsets are tried only while the faces
        // before them load.
        if (!face.readFontFile(in, FS_FILETYPE_TTC, err) || !face.loadTables(in, err))
            break;
        face.getGlyphID(0x41, false);
    }
    return 0;
}
