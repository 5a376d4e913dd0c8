// Fuzz entry point: a 'cmap' table and look-ups through every subtable.
#include "FuzzInput.h"

#include "sfnt/FS_CmapTable.h"
#include "sfnt/FS_TableDirectory.h"

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_CmapTable cmap;
    FS_TableError err;
    // The entry spans the whole input, so the fuzzer's bytes are the table itself with no font
    // directory before it.
    FS_TableEntry entry { 0, static_cast<uint32_t>(size) };
    bool mac = false;
    if (!cmap.read(in, &entry, mac, err))
        return 0;
    // The code points run from zero past the 16-bit range; 0x1F600 can be found only through a
    // subtable that maps supplementary characters.
    for (int c : { 0, 0x20, 0x41, 0xB7, 0x2014, 0xF041, 0x3042, 0x4E00, 0xFFFF, 0x1F600 }) {
        cmap.lookup(c, false);
        cmap.variationSequence(c, 0xFE00, true);
        cmap.variationSequence(c, 0xE0100, false);
    }
    return 0;
}
