#pragma once

// The raster images of the six formats, each with its reader: PNG, JPEG,
// GIF, BMP, TIFF and JPEG 2000.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBmpImage.h"
#include "GSGifImage.h"
#include "GSJpeg2kImage.h"
#include "GSJpegImage.h"
#include "GSPngImage.h"
#include "GSTiffImage.h"
