#pragma once

// The base of the readers whose images are written out in other formats
// by their own converters (BMP, GIF, JPEG and JPEG 2000): the preparation
// of the decoded record for a target, the output resolution as each
// target states it, and one writer per target format. A writer that
// fails is reported with an error code, never as success.

#include "GSReaderImage.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <vector>

namespace KwGraphicService_NS {

class GS_ConvertibleImage : public GS_ReaderImage {
protected:
    using GS_ReaderImage::GS_ReaderImage;

    // The density fields of a JFIF header.
    struct JpegDensity {
        int x = 0;
        int y = 0;
        int unit = 0;
    };

    // The form of a PNG file written from the record.
    struct PngForm {
        int colorType = 0;
        int bitDepth = 8;
        // The alpha values of the first palette entries (a tRNS chunk).
        std::vector<uint8_t> transparency;
        bool memLevel9 = false;
    };

    // Runs a converter as guarded does. Decoding clears zeroIsWhite once it
    // has inverted the samples; the converter leaves the image as it found
    // it, so that a later decode inverts them again.
    int converting(const std::function<int()>& converter);
    // Decodes for a converter (not for output), 16-bit samples cut to 8
    // bits whatever the 16-bit option says.
    int decodeForConvert();
    // Gray samples below 8 bits widened to bytes.
    int widenGray();
    // Palette indices replaced by R G B triples.
    int expandPalette();
    // The record converted to RGB when its colour space is one of spaces.
    int convertToRgb(std::initializer_list<GS_ColorSpace> spaces);
    // Samples a pixel of the record: 1 for gray, 3 for RGB, else the
    // record's bytes over its pixels.
    int recordComponents() const;

    // The output resolution set by gl_setResolution, else the source's,
    // for a JPEG header; unknownUnitZero gives densities 0 for a unit the
    // table does not know (else the source's).
    JpegDensity jpegDensity(bool unknownUnitZero) const;
    // The same in dots per metre for JPEG 2000, PNG and BMP targets.
    int dotsPerMetreX() const;
    int dotsPerMetreY() const;

    // The JPEG coder's colour space of the record: gray, YCbCr, CMYK and
    // YCCK as they are, anything else RGB.
    int jpegColorCode() const;
    // Encodes the record's 8-bit samples as JPEG.
    int writeJpegTarget(std::ostream& out, int components, int colorCode, int quality,
                        const JpegDensity& density);
    // Encodes the record's 8-bit samples as a JP2 file through the codec's
    // JPX filter.
    int writeJp2Target(std::ostream& out, int components, int colorCode, int quality, int dpmX,
                       int dpmY);
    // A BMP file of the record: the 32-bit form keeping the alpha data
    // when keepAlpha and there is alpha, else the plain form, alpha (when
    // given) composed onto white.
    int writeBmpTarget(std::ostream& out, const uint8_t* alpha, bool keepAlpha, int components,
                       int dpmX, int dpmY);
    // A PNG file of the record's rows in the given form.
    int writePngTarget(std::ostream& out, const PngForm& form, int dpmX, int dpmY);
    // Every conversion to TIFF goes through here: the shared TIFF writer
    // takes the decoded samples the caller has just made.
    int writeTiffTarget(std::iostream& out, int param);
    // The source stream from from to its end, copied unchanged.
    int copySource(std::ostream& out, int64_t from);
    int writeBytes(std::ostream& out, const uint8_t* bytes, size_t count);
};

} // namespace KwGraphicService_NS
