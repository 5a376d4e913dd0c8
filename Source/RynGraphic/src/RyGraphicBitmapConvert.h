#pragma once

#include <iosfwd>

namespace RynGraphic {

// A Windows bitmap file of the image data in in, made by the raster image
// service at 72 dpi with the conversion type and quality 80; false when
// the data does not load as a raster or the conversion writes nothing.
bool convertToBitmapFile(std::istream& in, int conversion, std::iostream& out);

} // namespace RynGraphic
