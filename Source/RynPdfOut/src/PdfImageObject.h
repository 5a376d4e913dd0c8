#pragma once

// The caller's handle on one raster image and the steps that open, prepare
// and place it. Opening only identifies the data; preparing selects the
// frame and computes the identity by which written images are found again;
// placing writes the image XObject when no equal one was written.

#include "PdfDocumentRecords.h"
#include "PdfTableRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <KwGraphicService/GSGraphic.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <string>

class C_Image {
public:
    std::string fileName; // UTF-8, for messages and the identity
    std::istream* stream = nullptr; // the data; ownFile's or the caller's
    std::unique_ptr<std::ifstream> ownFile;
    std::unique_ptr<KwGraphicService_NS::GS_Graphic> graphic;
    int32_t graphicType = 10000;
    uint32_t frameCount = 0;
    uint32_t frame = 0;
    bool prepared = false;
    int32_t width = 0, height = 0; // pixels of the selected frame
    int32_t imageNumber = 0; // tells images apart in comparison mode 0
    PdfImageIdentity key;
    bool canReprocess = false;
    int32_t serial = 0;
    int32_t bits = 8; // bits per component of the selected frame
    int32_t category = 0; // 0 colour, 1 grey, 2 monochrome
    // A colour key given by the caller (packed colours, see the interface).
    bool callerKey = false;
    uint32_t keyLow = 0, keyHigh = 0;
    int32_t colorizeSpace = 0; // a Separation painting a grey image
    // A mask image is a stencil painted in the fill colour; maskValue says
    // which samples paint (0 value 0, 1 value 1, 2 black, 3 white).
    bool isMask = false;
    int32_t maskValue = 0;
    // The separate mask image of an image opened with one.
    std::unique_ptr<C_Image> mask;
    bool zeroIsWhiteOpened = false; // as the frame check read it
    int32_t embeddedProfile = 0; // handle of the profile the file embeds
    // Transparency the raster image service turns into a stencil mask
    // (PL_TransType4Mask bits) and its key value; what was set is taken
    // when the image is opened in PDF/X or PDF/A mode.
    int32_t maskKinds = 0;
    uint8_t maskKeyValue = 0;
    int32_t openedMaskKinds = 0;
};

namespace PdfImageSteps {

// Opens the file (3301) and identifies its data.
PL_ERROR openImageFile(C_Pdf& doc, const char* path, C_Image& image);
// Identifies the data on the stream (2003, 2004 with the file name).
PL_ERROR openImage(C_Pdf& doc, std::istream& in, C_Image& image);
// Checks and selects the frame (2008), reads the size and computes the
// identity; the image takes the next serial.
PL_ERROR prepareImage(C_Pdf& doc, C_Image& image, uint32_t frame);
// The identity of the data under the document's comparison mode: the
// whole data digested (mode 2, or mode 1 up to 2500 bytes), 50 samples of
// 50 bytes (mode 1 above that), or the file name, frame and image number
// (mode 0). 3303 when a read fails.
PL_ERROR computeIdentity(C_Pdf& doc, C_Image& image);
// Writes q, cm, Do and Q, and the image XObject when no equal one exists.
PL_ERROR placeImage(C_Pdf& doc, C_Image& image, const CmTD& matrix);
// The entry of a loaded image's handle, or 2007.
PL_ERROR imageEntry(C_Pdf& doc, unsigned handle, PdfImageEntry*& entry);
// Loads an image that open opens on a new image object and prepares it
// (frame 0); equal data loaded before give their handle outside
// comparison mode 0.
PL_ERROR loadImage(C_Pdf* doc, unsigned& handle, const std::function<PL_ERROR(C_Image&)>& open);
// Writes the XObject of a separate mask image under the given number
// unless an equal one was written; gives the number used.
PL_ERROR writeMaskImage(C_Pdf& doc, C_Image& mask, int32_t& number);

} // namespace PdfImageSteps

// Largest frame the writer decodes, in pixels (a 16384 x 16384 image);
// checked before the samples are allocated.
inline constexpr int64_t kPdfImageMaxPixels = int64_t(16384) * 16384;
