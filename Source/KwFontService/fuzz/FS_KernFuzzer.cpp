// Fuzz entry point: pair kerning from a 'kern' table.
#include "FuzzInput.h"

#include "sfnt/FS_KernTable.h"
#include "sfnt/FS_TableDirectory.h"

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_TableEntry entry { 0, static_cast<uint32_t>(size) };
    FS_KernTable kern;
    FS_TableError err;
    if (kern.read(in, &entry, err) && kern.hasPairs(false)) {
        // Asks for neighbouring pairs, from (0, 1) up to (7, 8). The sum is an int, hence the cast
        // back to a 16-bit glyph id.
        for (uint16_t g = 0; g < 8; ++g)
            kern.value(g, uint16_t(g + 1));
    }
    return 0;
}
