// Fuzz entry point: vertical substitutes from a 'mort' table.
#include "FuzzInput.h"

#include "sfnt/FS_MortPairs.h"
#include "sfnt/FS_TableDirectory.h"

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_TableEntry entry { 0, static_cast<uint32_t>(size) };
    FS_MortPairs mort;
    FS_TableError err;
    // Glyphs are looked up only after a successful read; ids 0 to 7 are asked for whether or not
    // the table covers them.
    if (mort.read(in, entry, err)) {
        for (uint16_t g = 0; g < 8; ++g)
            mort.verticalGlyph(g);
    }
    return 0;
}
