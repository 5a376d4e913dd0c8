#pragma once

// ICC colour profiles of a document. A profile is loaded once per distinct
// content: equal bytes, from a file, a stream or a string, give the same
// handle (1-based; 0 for a failed load). Loading does not check the
// profile; the checks run when a colour space or output intent uses it.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <iosfwd>
#include <string>

// What pl_GetColorProfileInformation fills.
enum PL_CPInfoTypeE : uint32_t {
    PL_CPInfoVersion = 0x1,
    PL_CPInfoDeviceClass = 0x2,
    PL_CPInfoColorSpace = 0x4,
    PL_CPInfoComponents = 0x8,
    PL_CPInfoRange = 0x10,
};

// The header's version word (0x02100000 for 2.1), device class and colour
// space as four-character signatures, the component count and a
// (minimum, maximum) pair per component.
struct PL_ColorProfileInfoTD {
    int32_t version;
    int32_t deviceClass;
    int32_t colorSpace;
    int32_t components;
    float range[8];
};

RYNPDFOUT_API unsigned int pl_LoadColorProfile(C_Pdf* doc, const char* path);
RYNPDFOUT_API unsigned int pl_LoadColorProfile_Stream(C_Pdf* doc, std::istream& in);
RYNPDFOUT_API unsigned int pl_LoadColorProfile_Buffer(C_Pdf* doc, std::string& data);
// An sRGB profile (ICC version 2) made by the colour library, for an RGB
// output intent that names no profile; 0 when none can be made.
RYNPDFOUT_API unsigned int pl_LoadSRGBColorProfile(C_Pdf* doc);

// Load without recording messages (3301 for a file that cannot be opened,
// 3352 for unreadable data), then check; only a colour space other than
// gray, RGB, CMYK and Lab fails (3348). The profile stays loaded.
RYNPDFOUT_API PL_ERROR pl_CheckColorProfile(C_Pdf* doc, const char* path);
RYNPDFOUT_API PL_ERROR pl_CheckColorProfile_Stream(C_Pdf* doc, std::istream& in);
RYNPDFOUT_API PL_ERROR pl_CheckColorProfile_Buffer(C_Pdf* doc, std::string& data);

// Fills the parts chosen by what (PL_CPInfoTypeE bits); the range needs
// the component count asked too. info is written also on failure (3357 for
// a handle that names no profile), with version 0, class and space -1.
RYNPDFOUT_API PL_ERROR pl_GetColorProfileInformation(
    C_Pdf* doc, unsigned int handle, PL_CPInfoTypeE what, PL_ColorProfileInfoTD& info);
