// Reads arbitrary bytes as an option setting file into fresh settings with
// reset, saves them, reads the saved file into other fresh settings and
// saves again: whatever a file sets, the settings written must read back
// to the same file.

#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwError.h>

#include "FuzzFonts.h"
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>

using namespace RynEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useFuzzFontConfig();
    auto first = makeKw<RySettings>(nullptr);
    FuzzInput buffer(data, size);
    std::istream in(&buffer);
    try {
        first->loadSettings(in, true);
    } catch (const KwError&) {
        // Refused or malformed: what was read before the fault stays read.
    }
    std::ostringstream saved;
    first->saveSettings(saved);

    auto second = makeKw<RySettings>(nullptr);
    std::istringstream again(saved.str());
    // A file the settings wrote is always read without an error.
    second->loadSettings(again, true);
    std::ostringstream resaved;
    second->saveSettings(resaved);
    if (saved.str() != resaved.str()) {
        std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", saved.str().c_str(),
            resaved.str().c_str());
        std::abort();
    }
    return 0;
}
