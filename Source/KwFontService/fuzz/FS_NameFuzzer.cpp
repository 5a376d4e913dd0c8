// Fuzz entry point: the strings of a 'name' table.
#include "FuzzInput.h"

#include "sfnt/FS_TableDirectory.h"
#include "sfnt/SfntNameTable.h"

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    FS_TableEntry entry { 0, static_cast<uint32_t>(size) };
    // The same bytes are read once for each value of the flag, into a fresh table, and a failed
    // first read still lets the second one run.
    for (bool mac : { false, true }) {
        SfntNameTable names;
        FS_TableError err;
        if (!names.read(in, &entry, mac, err))
            continue;
        names.chooseDefault(0x411);
        for (int id : { 0, 1, 2, 4, 6, 20 })
            names.getString(id, 0);
    }
    return 0;
}
