#pragma once

// Colour spaces of a document beyond the device families: calibrated, Lab,
// ICC-based, Separation and Pattern spaces. A space is loaded once and
// addressed by its handle (1-based); equal definitions share one handle and
// one object, written at document close when some content stream used it.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <cstdint>

// Colour-space families; a positive number is a colour-space handle.
enum PL_ColorKindE : int32_t {
    PL_CS_DeviceRGB = -100,
    PL_CS_DeviceGray = -99,
    PL_CS_DeviceCMYK = -98,
    PL_CS_Pattern = -97,
    PL_CS_Separation = -96,
    PL_CS_CalGray = -95,
    PL_CS_CalRGB = -94,
    PL_CS_Lab = -93,
    PL_CS_ICCBased = -92,
};

enum PL_DefaultColorTypeE : int32_t {
    PL_DefaultGray = 0,
    PL_DefaultRGB = 1,
    PL_DefaultCMYK = 2,
};

// A colour-space definition; only the members of its kind are read.
struct PL_ColorSpaceTD {
    int32_t kind; // PL_ColorKindE
    // Pattern: the base family (0 none) and base handle (0 none).
    int32_t patternBaseKind;
    int32_t patternBaseHandle;
    // CalGray.
    float grayWhitePoint[3];
    float grayBlackPoint[3];
    float grayGamma;
    // CalRGB.
    float rgbWhitePoint[3];
    float rgbBlackPoint[3];
    float rgbGamma[3];
    float rgbMatrix[9];
    // Lab: useDefaults 1 takes the D50 white point [0.9642 1 0.8249] and
    // range [-128 127 -128 127] and reads nothing else.
    int32_t labUseDefaults;
    float labWhitePoint[3];
    float labBlackPoint[3];
    float labRange[4]; // a minimum, a maximum, b minimum, b maximum
    // ICCBased: a handle of pl_LoadColorProfile.
    uint32_t iccProfile;
    // Separation: the colorant, its alternate space (a family, or a handle
    // above 0) and either a tint function (handle above 0) or the colour at
    // full tint in the alternate space.
    const char16_t* colorant;
    int32_t alternateKind;
    int32_t alternateHandle;
    const float* alternateColor;
    int32_t reserved[3];
    int32_t tintFunction;
};

// Registers a space (also without a content stream) and gives its handle.
RYNPDFOUT_API PL_ERROR pl_LoadColorSpace(C_Pdf* doc, PL_ColorSpaceTD* space, int& handle);
// Makes a loaded space current for filling (PL_Op_cs) or stroking
// (PL_Op_CS); "cs" or "CS" is written only when the space changes.
RYNPDFOUT_API PL_ERROR pl_SetColorSpace(C_Pdf* doc, int handle, PL_OperatorE op);
// Names a loaded space DefaultGray, DefaultRGB or DefaultCMYK of the
// current content stream; 3349 when its component count does not fit.
RYNPDFOUT_API PL_ERROR pl_SetDefaultColorSpace(
    C_Pdf* doc, PL_DefaultColorTypeE type, int handle);
