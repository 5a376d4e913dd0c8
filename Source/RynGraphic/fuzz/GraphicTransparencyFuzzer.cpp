// Re-encodes arbitrary bytes as a Windows bitmap file into a PNG: the first
// byte chooses the operation (colour key with tolerance 0 or 20, shadow)
// and the key colour's level; the rest is the file. A refused file answers
// false with nothing written; a written PNG must start with its signature.

#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwColor.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int op = data[0] % 3;
    const int level = data[0] & 0xF0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::stringstream out;
    const KwColor colour(level, 255 - level, level / 2);
    const bool ok = op == 2 ? RyGraphicBMP::shadowTransparent(in, out, colour)
                            : RyGraphicBMP::changeTransparent(in, out, colour, op == 0 ? 0 : 20);
    const std::string png = out.str();
    if (ok != !png.empty())
        std::abort();
    if (ok && png.compare(0, 8, "\x89PNG\r\n\x1A\n", 8) != 0)
        std::abort();
    return 0;
}
