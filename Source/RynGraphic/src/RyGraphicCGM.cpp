/*
 * Recognises CGM metafiles and works out the size of the first picture from the descriptor of a
 * binary one. encodingOf looks at the first bytes through the check buffer; checkFormat accepts
 * any encoding it names, while setInfo goes on only with the binary one. setInfo then copies the
 * head of the stream into memory, lets CgmDescriptor walk its elements up to the picture body, and
 * stores the result as millimetres. Data that cannot be measured ends in an unknown-format error.
 */
#include <RynGraphic/RyGraphicVectorFormats.h>

#include <RynGraphic/CgmElementReader.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicLimits.h>
#include <RynGraphic/RyGraphicError.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <string>

namespace RynGraphic {

using KwCommonNS::KwLength;

namespace {

// The first picture's size from the descriptor of a binary metafile, read
// up to the picture body.
struct CgmDescriptor {
    bool metric = false;
    double factor = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // False for unsupported values or data that ends before the picture
    // body.
    bool read(CgmElementReader& r)
    {
        // These record what the file itself stated; the default scale below applies only when both
        // are still true at the picture body.
        bool extentNotSeen = true, scalingNotSeen = true;
        for (;;) {
            if (!r.next())
                return false;
            const int cls = r.elementClass(), id = r.elementId();
            // Class 0 with id 4 begins the picture body and id 2 ends the metafile, so nothing
            // after the first picture's descriptor is read.
            if (cls == 0 && (id == 4 || id == 2))
                break;
            // Runs for each element before its values are read, because the width of later numbers
            // depends on the precisions declared so far.
            if (!r.applyPrecision())
                return false;
            int64_t v = 0;
            // Class and id share one key, class in the high byte: class 2 with id 6 gives 0x206.
            switch (cls << 8 | id) {
            case 0x003: // begin picture
                // The default extent depends on the coordinate type known by now, 0 to 1 for reals
                // and 0 to 32767 for integers; an extent element after this point overwrites it.
                x1 = y1 = 0;
                x2 = y2 = r.isVdcReal() ? 1 : 32767;
                break;
            case 0x101: // metafile version
                if (!r.integerValue(v))
                    return false;
                break;
            case 0x201: { // scaling mode
                if (!r.enumValue(v) || (v != 0 && v != 1))
                    return false;
                metric = v == 1;
                const int size = r.getRealPrecision().size;
                // The factor is read only for metric scaling (mode 1); with mode 0 it is left
                // alone, since width() and height() then use 1.0.
                if (metric && !r.real(CgmElementReader::Real { size, size == 8 ? 2 : 1 }, factor))
                    return false;
                scalingNotSeen = false;
                break;
            }
            case 0x206: // VDC extent
                if (!r.point(x1, y1) || !r.point(x2, y2))
                    return false;
                extentNotSeen = false;
                break;
            default:
                break;
            }
        }
        // With neither element given, the longer side becomes 190 mm: the integer default of 32767
        // by 32767 comes out as 190 by 190. The test for longer > 0 avoids a division by zero and
        // gives an empty extent the size 0.
        if (extentNotSeen && scalingNotSeen) {
            const double longer = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
            metric = true;
            factor = longer > 0 ? 190.0 / longer : 0;
        }
        return true;
    }
    // The corners may come in either order, so the absolute difference counts; without metric
    // scaling it is the bare extent.
    double width() const { return std::fabs(x1 - x2) * (metric ? factor : 1.0); }
    double height() const { return std::fabs(y1 - y2) * (metric ? factor : 1.0); }
};

} // namespace

RyGraphicCGM::RyGraphicCGM() { setMimeType(tellMimeType()); }

RyGraphicCGM::~RyGraphicCGM() = default;

// Tells the encoding from the first bytes, or CGM_NONE when fewer than five can be buffered. A
// binary file must open with an element of class 0 and id 1, followed by one of class 1 with an id
// from 1 to 13.
RyGraphicCGM::CGMENCODING RyGraphicCGM::encodingOf(RyGraphicCheckBuff& b)
{
    if (!b.ensure(5))
        return CGM_NONE;
    const int b0 = b.getByte(0), b1 = b.getByte(1);
    if (b0 == 0x30 && b1 == 0x20)
        return CGM_CHARACTER;
    if (b0 == 'B' && b1 == 'E' && b.getByte(2) == 'G' && b.getByte(3) == 'M' && b.getByte(4) == 'F')
        return CGM_CLEAR_TEXT;
    if (b0 != 0 || (b1 >> 5) != 1)
        return CGM_NONE;
    // The low five bits hold the parameter length; 31 means that the length follows in a word of
    // its own, so the parameters start at byte 4 instead of 2.
    int64_t length = b1 & 0x1F;
    int64_t next = 2;
    if (length == 31) {
        length = b.getWordBE(2);
        next = 4;
    }
    // Parameters are padded to an even length: with a length of 5 the next header is at 2 + 5 + 1
    // = 8.
    next += length + (length & 1);
    if (!b.ensure(next + 2))
        return CGM_NONE;
    const int e0 = b.getByte(next), e1 = b.getByte(next + 1);
    // The id straddles the two header bytes: 0x10 0x22 gives class 1 and 0 * 8 + 1 = 1.
    const int id = (e0 & 0x0F) * 8 + (e1 >> 5);
    return e0 >= 0x10 && e0 <= 0x1F && id >= 1 && id <= 13 ? CGM_BINARY : CGM_NONE;
}

// Every encoding is recognised, so that a character or clear-text file is
// refused as CGM, naming its encoding, rather than as an unknown format.
RyGraphicType RyGraphicCGM::checkFormat(RyGraphicCheckBuff& b)
{
    return encodingOf(b) != CGM_NONE ? RYGRAPHIC_CGM : RYGRAPHIC_NONE;
}

void RyGraphicCGM::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    encoding_ = encodingOf(b);
    if (encoding_ == CGM_CHARACTER)
        throwError(RYGRAPHIC_UNKNOWN_FORMAT, u"CGM in the character encoding (only the binary encoding is read)");
    if (encoding_ == CGM_CLEAR_TEXT)
        throwError(RYGRAPHIC_UNKNOWN_FORMAT, u"CGM in the clear-text encoding (only the binary encoding is read)");
    // Data of no known encoding leaves the size fields untouched and raises no error here.
    if (encoding_ != CGM_BINARY)
        return;
    std::string bytes;
    if (std::istream* in = b.rewind()) {
        // The format checks have moved the stream, hence the rewind before this loop. The gcount
        // test keeps a short last chunk, and the size is tested before each append, so bytes may
        // pass the limit by up to one chunk.
        char chunk[65536];
        while ((in->read(chunk, sizeof chunk) || in->gcount() > 0)
            && int64_t(bytes.size()) <= RyGraphicLimits::MAX_HEADER_BYTES)
            bytes.append(chunk, size_t(in->gcount()));
        b.rewind();
    }
    CgmElementReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    CgmDescriptor descriptor;
    if (!descriptor.read(reader))
        throwError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString());
    const float width = float(descriptor.width()), height = float(descriptor.height());
    // Tested after narrowing to float, since a finite double can still become infinite there.
    if (!std::isfinite(width) || !std::isfinite(height))
        throwError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString());
    nativeWidth_ = width;
    nativeHeight_ = height;
    widthUnit_ = heightUnit_ = KwCommonNS::KW_UNIT_MM;
    nativeRect_ = KwCommonNS::KwRectT<KwLength>(
        KwLength(0), KwLength(0), KwLength(width, KwCommonNS::KW_UNIT_MM), KwLength(height, KwCommonNS::KW_UNIT_MM));
    // Also 1 when the 190 mm default was applied, as that sets metric too.
    scalingMode_ = descriptor.metric ? 1 : 0;
}

} // namespace RynGraphic
