#pragma once

// Raster images of the PDF writer: checks and size queries made before an
// image is placed. They read the data through the raster image service and
// write nothing to the document. Frames are numbered from 0.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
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

// Images placed on the page. An image is created, opened on a file or on
// the caller's stream (which must stay open and unchanged while the image
// is used), optionally given a frame, placed any number of times, closed
// and finished. Equal image data placed at the same written size share one
// image XObject in the whole document.
RYNPDFOUT_API PL_ERROR pl_InitImage(C_Pdf* doc, C_Image** image, bool canReprocess);
RYNPDFOUT_API bool pl_CanReprocessImage(C_Image* image);
RYNPDFOUT_API PL_ERROR pl_OpenImage(C_Pdf* doc, const char* path, C_Image* image);
RYNPDFOUT_API PL_ERROR pl_OpenImage_Stream(
    C_Pdf* doc, std::istream& in, C_Image* image, const char* name);
RYNPDFOUT_API PL_ERROR pl_GetImageFrameNum(
    C_Pdf* doc, C_Image* image, unsigned& frames, unsigned& maskFrames);
// Selects the frame (2008 for one the data lack) and prepares the image.
RYNPDFOUT_API PL_ERROR pl_SetImageFrameNo(
    C_Pdf* doc, C_Image* image, unsigned frame, unsigned maskFrame);
// Places the image with the matrix [w 0 0 h x y] or [a b c d e f].
RYNPDFOUT_API PL_ERROR pl_PutImage(C_Pdf* doc, C_Image* image, float x, float y, float w, float h);
RYNPDFOUT_API PL_ERROR pl_PutImageCM(
    C_Pdf* doc, C_Image* image, float a, float b, float c, float d, float e, float f);
// 3324 for a null image.
RYNPDFOUT_API PL_ERROR pl_CloseImage(C_Pdf* doc, C_Image* image);
// Destroys the image and clears the pointer; a null pointer is ignored.
RYNPDFOUT_API void pl_FinishImage(C_Pdf* doc, C_Image** image);

// Images loaded once and placed by handle (handles from 1, never reused
// while the document is open). An unknown handle gives 2007.
RYNPDFOUT_API PL_ERROR pl_LoadImage_Stream(
    C_Pdf* doc, std::istream& in, unsigned& handle, const char* name);
RYNPDFOUT_API PL_ERROR pl_PutImageByHandle(
    C_Pdf* doc, unsigned handle, float x, float y, float w, float h);
RYNPDFOUT_API PL_ERROR pl_PutImageByHandle(
    C_Pdf* doc, unsigned handle, float a, float b, float c, float d, float e, float f);
RYNPDFOUT_API PL_ERROR pl_GetImageWHByHandle(
    C_Pdf* doc, unsigned handle, float& width, float& height);
RYNPDFOUT_API PL_ERROR pl_RemoveImageByHandle(C_Pdf* doc, unsigned handle);

// Which samples of a mask image paint (in the fill colour): those of
// value 0, those of value 1, the black ones or the white ones.
enum PL_MaskValueE : int32_t {
    PL_MaskValue0 = 0,
    PL_MaskValue1 = 1,
    PL_MaskValueBlack = 2,
    PL_MaskValueWhite = 3,
};

// A mask image: 1-bit grey or palette data placed as a stencil that paints
// the fill colour where the mask value says (2004 for deeper data).
RYNPDFOUT_API PL_ERROR pl_InitImageMask(C_Pdf* doc, C_Image** image, PL_MaskValueE value);
// An image with a separate mask image: the image shows where the mask's 0
// samples are. The mask is opened first; its frame is the second of
// pl_SetImageFrameNo.
RYNPDFOUT_API PL_ERROR pl_OpenImageWithMask(
    C_Pdf* doc, const char* path, const char* maskPath, C_Image* image);
RYNPDFOUT_API PL_ERROR pl_OpenImageWithMask_Stream(C_Pdf* doc, std::istream& image,
    std::istream& mask, C_Image* target, const char* name, const char* maskName);
// Masks the pixels whose colour lies between two packed colours: grey or
// a palette index in the low byte, RGB as 0xRRGGBB, CMYK as 0xCCMMYYKK.
RYNPDFOUT_API PL_ERROR pl_SetImageColorKey(
    C_Pdf* doc, C_Image* image, unsigned low, unsigned high);
// Which transparency of an image opened in PDF/X or PDF/A mode becomes a
// stencil mask (elsewhere alpha becomes a soft mask).
enum PL_TransType4Mask : int32_t {
    PL_TransMaskAlpha = 2,
    PL_TransMaskOpaqueOrKey = 4,
};
// Stores the kinds and the key value (a percentage of transparency added
// before the levels are dithered to the mask); they take effect when the
// image is opened afterwards in PDF/X or PDF/A mode. A null image sets them
// for every image opened later that sets none itself. Always 0.
RYNPDFOUT_API PL_ERROR pl_SetImageMaskOpt(
    C_Pdf* doc, C_Image* image, PL_TransType4Mask kinds, unsigned char key);
// Paints a grey image in a Separation colour space of the document, its
// black at full tint (3350 for any other image or space).
RYNPDFOUT_API PL_ERROR pl_ColorizeImage(C_Pdf* doc, C_Image* image, int colorSpace);

// The same for images placed by handle.
RYNPDFOUT_API PL_ERROR pl_LoadImageMask_Stream(
    C_Pdf* doc, std::istream& in, unsigned& handle, const char* name);
RYNPDFOUT_API PL_ERROR pl_LoadImageWithMask_Stream(C_Pdf* doc, std::istream& image,
    std::istream& mask, unsigned& handle, const char* name, const char* maskName);
RYNPDFOUT_API PL_ERROR pl_SetImageColorKeyByHandle(
    C_Pdf* doc, unsigned handle, unsigned low, unsigned high);
RYNPDFOUT_API PL_ERROR pl_ColorizeImageByHandle(C_Pdf* doc, unsigned handle, int colorSpace);
RYNPDFOUT_API PL_ERROR pl_GetImageFrameNumByHandle(
    C_Pdf* doc, unsigned handle, unsigned& frames, unsigned& maskFrames);
RYNPDFOUT_API PL_ERROR pl_SetImageFrameNoByHandle(
    C_Pdf* doc, unsigned handle, unsigned frame, unsigned maskFrame);

// The ICC profile of images written in grey, RGB or CMYK: action 0 the
// profile the image file embeds (when it suits the samples), 1 or 3 the
// given profile (a handle of pl_LoadColorProfile), any other none. With
// invalidAction 0 a missing profile (3357) or one made for other samples
// (3358) fails the placement; else such images are written without one.
RYNPDFOUT_API void pl_SetImageColorProfileOpt(
    C_Pdf* doc, int action, unsigned profile, int invalidAction);
// The handle of the profile the image file embeds (0 for none, or before
// the frame is checked), and its bytes.
RYNPDFOUT_API unsigned pl_GetImageColorProfile(C_Pdf* doc, C_Image* image);
RYNPDFOUT_API PL_ERROR pl_GetImageColorProfile_Stream(
    C_Pdf* doc, C_Image* image, std::ostream& out);
// Writes those bytes to a new file (3301 when it cannot be created; a file
// whose writing failed is removed, 3304).
RYNPDFOUT_API PL_ERROR pl_GetImageColorProfileF(C_Pdf* doc, C_Image* image, const char* path);
// The same for images loaded by handle (2007 for an unknown handle).
RYNPDFOUT_API PL_ERROR pl_GetImageColorProfileByHandle(
    C_Pdf* doc, unsigned handle, unsigned& profile);
RYNPDFOUT_API PL_ERROR pl_GetImageColorProfileFByHandle_Stream(
    C_Pdf* doc, unsigned handle, std::ostream& out);
