#pragma once

#include <RynGraphic/RyGraphicType.h>
#include <RynGraphic/RynGraphicExport.h>

namespace RynGraphic {

class RyGraphicCheckBuff;

// What the loader asks of each raster format before a graphic exists: its
// file extension, its media type and whether data is of the format (the
// format's type, or 0). The checks read only the header bytes they need.
// The graphic classes of these formats grow from here with their readers.
#define RYGRAPHIC_RASTER_FORMAT(Name)                                                         \
    struct RYNGRAPHIC_API Name {                                                              \
        static const char* tellExt();                                                         \
        static const char* tellMimeType();                                                    \
        static RyGraphicType checkFormat(RyGraphicCheckBuff& buff);                           \
    };

RYGRAPHIC_RASTER_FORMAT(RyGraphicBMP)
RYGRAPHIC_RASTER_FORMAT(RyGraphicPNG)
RYGRAPHIC_RASTER_FORMAT(RyGraphicGIF)
RYGRAPHIC_RASTER_FORMAT(RyGraphicTIFF)
RYGRAPHIC_RASTER_FORMAT(RyGraphicJPEG)
RYGRAPHIC_RASTER_FORMAT(RyGraphicJP2)
RYGRAPHIC_RASTER_FORMAT(RyGraphicJPX)

#undef RYGRAPHIC_RASTER_FORMAT

} // namespace RynGraphic
