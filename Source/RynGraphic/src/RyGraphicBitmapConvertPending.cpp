#include "RyGraphicBitmapConvert.h"

namespace RynGraphic {

// TIFF (conversion 16) and JPEG 2000 (conversion 19) through the raster
// image service; they give a bitmap once the service converts these formats.
bool tiffToBitmapFile(std::istream& in, std::iostream& out) { return convertToBitmapFile(in, 16, out); }

bool jp2ToBitmapFile(std::istream& in, std::iostream& out) { return convertToBitmapFile(in, 19, out); }

} // namespace RynGraphic
