#pragma once

// Raster images of the PDF writer: checks and size queries made before an
// image is placed. They read the data through the raster image service and
// write nothing to the document. Frames are numbered from 0.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

#include <iosfwd>

// Whether the data would be accepted as an image: 3301 for a file that
// cannot be opened, 2003 for data the service cannot load, 2004 for data
// it does not take as a raster image (or an alpha channel in a PDF 1.3
// document that keeps no transparent images), 2008 for a frame the data do
// not have. No message is recorded.
RYNPDFOUT_API PL_ERROR pl_CheckImage(C_Pdf* doc, const char* path, unsigned frame);
RYNPDFOUT_API PL_ERROR pl_CheckImage_Stream(C_Pdf* doc, std::istream& in, unsigned frame);
// The same as a mask image: only 1-bit gray or palette data pass.
RYNPDFOUT_API PL_ERROR pl_CheckImageMask(C_Pdf* doc, const char* path, unsigned frame);
RYNPDFOUT_API PL_ERROR pl_CheckImageMask_Stream(C_Pdf* doc, std::istream& in, unsigned frame);
// The pixel width and height of a frame (both 0 once the data are opened
// and the query fails), with messages that name the file.
RYNPDFOUT_API PL_ERROR pl_GetImageWH(
    C_Pdf* doc, const char* path, float& width, float& height, unsigned frame);
RYNPDFOUT_API PL_ERROR pl_GetImageWH_Stream(C_Pdf* doc, std::istream& in, float& width,
    float& height, unsigned frame, const char* name);
