#pragma once

namespace RynGraphic {

class RyGraphicImage;

// Throws the loader's "Graphic file is broken" error (0x4A05) for a raster
// graphic whose data cannot be read, so that the document shows the
// broken-graphic substitute with a warning instead of an image of no size,
// a failing writer or a damaged stream in the output: no pixel size in its
// header, or (PNG and TIFF) data that the raster image service finds
// damaged when it reads them through. Vector graphics pass unchecked.
void checkRasterData(RyGraphicImage& graphic);

} // namespace RynGraphic
