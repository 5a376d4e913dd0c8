#include "RyGraphicJp2Header.h"

#include <Codec/Jpeg2000Adapter.h>

namespace RynGraphic {

bool readJp2HeaderInfo(std::istream& in, Jp2HeaderInfo& info)
{
    try {
        const std::istream::pos_type at = in.tellg();
        Jpeg2000Info read;
        if (jpxReadInfo(&in, &read) != 0)
            return false;
        info.width = read.width;
        info.height = read.height;
        info.bitsPerPixel = read.bitsPerComponent * read.components;
        // The reader answers a default where the file has no resolution box;
        // the box itself tells whether there is one.
        in.clear();
        in.seekg(at);
        double h = 0, v = 0;
        if (jp2ReadCaptureResolution(&in, &h, &v) == 0 && h > 0 && v > 0) {
            info.xPerMetre = h;
            info.yPerMetre = v;
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace RynGraphic
