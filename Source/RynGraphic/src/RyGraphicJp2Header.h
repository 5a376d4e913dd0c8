#pragma once

#include <cstdint>
#include <istream>

namespace RynGraphic {

// What the JPEG 2000 information reader tells of a JP2 file.
struct Jp2HeaderInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0; // bits per component x components, 12 counted as 8
    double xPerMetre = 0; // capture or display resolution; 0 when none
    double yPerMetre = 0;
};

// Reads the header of the JP2 data at the stream's current position; false
// when the reader cannot. The position afterwards is unspecified.
bool readJp2HeaderInfo(std::istream& in, Jp2HeaderInfo& info);

} // namespace RynGraphic
