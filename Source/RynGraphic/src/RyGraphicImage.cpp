/*
 * Holds what graphics of different formats share, then the size arithmetic that differs between
 * raster and vector ones. Stream, name and temporary-file calls go to the attached file info and
 * answer null or empty, or do nothing, while none is set. Raster sizes are pixel counts divided by
 * a resolution. Vector sizes start from a native number and its unit, which axisOf bundles with
 * the parameters so that three helpers can turn it into a length, a number in a given unit, or
 * pixels. Render objects are cached by type ID under cacheLock_.
 */
#include <RynGraphic/RyGraphicImage.h>

#include <cmath>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwGzipOStream.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUtil.h>

namespace RynGraphic {

using namespace KwCommonNS;

namespace {

// 0.75 pt: the size of a pixel where no parameters say otherwise.
const KwLength kDefaultPixel(0.75f);

// Relies on the order of the enumerators: whatever lies from KW_UNIT_CM to KW_UNIT_PC counts as
// absolute, so a relative unit must not be added between them.
bool isAbsolute(KwUnitType u) { return u >= KW_UNIT_CM && u <= KW_UNIT_PC; }

} // namespace

RyGraphicImage::RyGraphicImage() = default;

RyGraphicImage::~RyGraphicImage() = default;

void RyGraphicImage::setMimeType(const char* mimeType) { mimeType_ = UnicodeString(mimeType ? mimeType : ""); }

void RyGraphicImage::setFileInfo(RyGraphicFileInfo* info) { fileInfo_ = KwPtr<RyGraphicFileInfo>(info); }

// Keeps its own copy, so later changes to the caller's object do not reach the graphic. A second
// call destroys the earlier copy, and pointers to it must not be used afterwards.
void RyGraphicImage::setParam(const RYNParameters& params) { params_ = std::make_unique<RYNParameters>(params); }

// Without parameters 96 pixels make 72 pt, which is one inch.
KwLength RyGraphicImage::getPxUnitSizeX() const { return params_ ? params_->pixelWidth : kDefaultPixel; }

KwLength RyGraphicImage::getPxUnitSizeY() const { return params_ ? params_->pixelHeight : kDefaultPixel; }

std::istream* RyGraphicImage::getLocalStream() { return fileInfo_ ? fileInfo_->getLocalStream() : nullptr; }

void RyGraphicImage::releaseLocalStream()
{
    if (fileInfo_)
        fileInfo_->releaseLocalStream();
}

// Null when there is no file info, so callers test the result before locking, as toString does.
KwLock* RyGraphicImage::getLocalStreamLock() { return fileInfo_ ? &fileInfo_->getLocalStreamLock() : nullptr; }

UnicodeString RyGraphicImage::getOrgFileName() const { return fileInfo_ ? fileInfo_->getGivenName() : UnicodeString(); }

UnicodeString RyGraphicImage::getFragment() const { return fileInfo_ ? fileInfo_->getFragment() : UnicodeString(); }

UnicodeString RyGraphicImage::getBaseUri() const { return fileInfo_ ? fileInfo_->getBaseUri() : UnicodeString(); }

void RyGraphicImage::setBaseUri(const UnicodeString& base)
{
    if (fileInfo_)
        fileInfo_->setBaseUri(base);
}

std::string RyGraphicImage::getTempFile(const char* folder, const char* prefix, const char* extension)
{
    return fileInfo_ ? fileInfo_->getTempFile(folder, prefix, extension) : std::string();
}

std::string RyGraphicImage::getTempFileName() const { return fileInfo_ ? fileInfo_->getTempFileName() : std::string(); }

void RyGraphicImage::releaseTempFile()
{
    if (fileInfo_)
        fileInfo_->releaseTempFile();
}

// Encodes the stream from its first byte to its last, wherever it stood before. Failure of any
// kind gives an empty string, not an exception.
UnicodeString RyGraphicImage::fileToString(std::istream& stream, const UnicodeString& mimeType, int32_t page)
{
    try {
        // An earlier read to the end may have left the fail bit set, and seekg does nothing on a
        // failed stream.
        stream.clear();
        stream.seekg(0, std::ios::end);
        const std::streamoff length = stream.tellg();
        stream.seekg(0);
        // tellg answers -1 on failure, so a stream that cannot seek ends here.
        if (length < 0 || !stream)
            return UnicodeString();
        // Page 3 adds the parameter "page=3"; zero or a negative number adds none.
        UnicodeString params;
        if (page > 0)
            params = UnicodeString(u"page=") + KwUtil::toString(page);
        return KwUtil::encodeBase64(stream, length, mimeType, params);
    } catch (...) {
        return UnicodeString();
    }
}

// Gives the graphic's data as Base64 text, or an empty string when there is no file info, no
// stream or a failure on the way.
UnicodeString RyGraphicImage::toString()
{
    KwLock* lock = getLocalStreamLock();
    if (!lock)
        return UnicodeString();
    try {
        // Held while the stream is read, because its read position is shared by whoever uses the
        // same file info.
        KwMutex hold(*lock);
        std::istream* in = getLocalStream();
        if (!in)
            return UnicodeString();
        UnicodeString text;
        // Formats that may be stored gzip-compressed are packed first; data that is compressed
        // already goes out as it is, so it is not packed twice.
        if (isGzipPossible() && !KwUri::isGzip(*in)) {
            KwMemStream packed(nullptr, 8192);
            {
                // The compressor lives in its own block, so it is finished and destroyed before
                // packed is read back. The exception for a failed finish ends in the handler below
                // as an empty string.
                KwGzipOStream gz(packed);
                gz << in->rdbuf();
                if (!gz.finish())
                    throw std::ios_base::failure("gzip");
            }
            text = fileToString(packed, mimeType_, getPageNumber());
        } else {
            text = fileToString(*in, mimeType_, getPageNumber());
        }
        releaseLocalStream();
        return text;
    } catch (...) {
        releaseLocalStream();
        return UnicodeString();
    }
}

// Leaves by an exception whether or not there is a file info; the last statement serves a graphic
// that has none.
void RyGraphicImage::throwError(int32_t code, const UnicodeString& detail) const
{
    if (fileInfo_)
        fileInfo_->raiseGraphicError(code, detail);
    throw makeGraphicError(code, detail, UnicodeString(), UnicodeString());
}

// Replaces the whole list. Since pushError ignores code 0, passing such an error just empties it.
void RyGraphicImage::setError(const KwError& e)
{
    errors_.clear();
    pushError(e);
}

void RyGraphicImage::pushError(const KwError& e)
{
    if (e.getErrorCode() != 0)
        errors_.push_back(e);
}

// Keeps one object per type ID: a second object of the same type replaces the first. Null is
// ignored and does not clear an entry.
void RyGraphicImage::setRenderObject(KwRCObject* obj)
{
    if (!obj)
        return;
    KwMutex hold(cacheLock_);
    renderObjects_[obj->getTypeID()] = KwPtr<KwRCObject>(obj);
}

// Returns a plain pointer that adds no reference, so the object lasts only as long as the cache or
// another holder keeps it.
KwRCObject* RyGraphicImage::getRenderObject(uint32_t typeId)
{
    KwMutex hold(cacheLock_);
    auto it = renderObjects_.find(typeId);
    return it == renderObjects_.end() ? nullptr : it->second.get();
}

void RyGraphicImage::clearRenderObject(uint32_t typeId)
{
    KwMutex hold(cacheLock_);
    renderObjects_.erase(typeId);
}

void RyGraphicImage::clearRenderObject()
{
    KwMutex hold(cacheLock_);
    renderObjects_.clear();
}

// Works for different raster formats by going through a bitmap: the graphic writes itself into a
// memory stream and the BMP code edits that. False when no bitmap can be made, in which case out
// is not touched.
bool RyGraphicRaster::changeTransparentWithin(std::iostream& out, const KwColor& colour, int tolerance)
{
    KwMemStream bitmap(nullptr, 8192);
    if (!getBitmapStream(bitmap))
        return false;
    // Writing may leave state bits and a position at the end, so both are reset before the BMP
    // code reads.
    bitmap.clear();
    bitmap.seekg(0);
    return RyGraphicBMP::changeTransparent(bitmap, out, colour, tolerance);
}

bool RyGraphicRaster::changeTransparent(std::iostream& out, const KwColor& colour)
{
    return changeTransparentWithin(out, colour, 0);
}

// Same route as changeTransparentWithin, but it starts from the 32-bit bitmap.
bool RyGraphicRaster::shadowTransparent(std::iostream& out, const KwColor& colour)
{
    KwMemStream bitmap(nullptr, 8192);
    if (!getBitmap32Stream(bitmap))
        return false;
    bitmap.clear();
    bitmap.seekg(0);
    return RyGraphicBMP::shadowTransparent(bitmap, out, colour);
}

// The caller's dpi wins, then the graphic's own resolution, then the one implied by the pixel size
// in points. With neither dpi and 0.75 pt pixels the resolution is 72 / 0.75 = 96, so 192 pixels
// are 2 inches.
float RyGraphicRaster::inchesAt(float dpi, float ownDpi, int32_t pixels, KwLength pixelSize) const
{
    float resolution = dpi > 0 ? dpi : ownDpi > 0 ? ownDpi : 72.0f / pixelSize.getValue();
    return static_cast<float>(pixels) / resolution;
}

// The two unnamed lengths are the em and the percentage base, which matter to vector graphics
// only; getLengthX can therefore pass empty ones.
KwLength RyGraphicRaster::getWidth(float dpi, KwLength, KwLength) const
{
    return KwLength(inchesAt(dpi, resolutionX_, pixelWidth_, getPxUnitSizeX()), KW_UNIT_IN);
}

KwLength RyGraphicRaster::getHeight(float dpi, KwLength, KwLength) const
{
    return KwLength(inchesAt(dpi, resolutionY_, pixelHeight_, getPxUnitSizeY()), KW_UNIT_IN);
}

float RyGraphicRaster::getLengthX(float dpi, KwUnitType unit) const
{
    return getWidth(dpi, KwLength(), KwLength()).getRealValue(unit);
}

float RyGraphicRaster::getLengthY(float dpi, KwUnitType unit) const
{
    return getHeight(dpi, KwLength(), KwLength()).getRealValue(unit);
}

namespace {

// One dimension of a vector graphic with all that is needed to convert it, so that width and
// height share the same helpers.
struct Axis {
    float native;
    KwUnitType unit;
    KwLength pixel; // the parameters' pixel size on this axis
    KwLength percentBase; // the parameters' percentage base on this axis
    KwLength em;
    KwLength ex;
};

// Takes em and percentage base from the caller, not from the Axis. The x-height is not passed, so
// an ex counts as half an em: 3 ex at an em of 10 pt is 15 pt.
KwLength vectorLength(const Axis& a, KwLength em, KwLength base)
{
    switch (a.unit) {
    case KW_UNIT_PERCENT:
        return KwLength(a.native / 100 * base.getValue());
    case KW_UNIT_EM:
        return KwLength(a.native * em.getValue());
    case KW_UNIT_EX:
        return KwLength(a.native * em.getValue() * 0.5f);
    default:
        if (isAbsolute(a.unit))
            return KwLength(a.native, a.unit);
        // Units that are neither relative nor absolute count as pixels: 100 of them at 0.75 pt
        // give 75 pt.
        return KwLength(a.native * a.pixel.getValue());
    }
}

// Unlike vectorLength, uses the percentage base, em and x-height that the parameters supplied.
float vectorLengthIn(const Axis& a, KwUnitType unit)
{
    switch (a.unit) {
    case KW_UNIT_PERCENT:
        return a.percentBase.getRealValue(unit) * a.native / 100;
    case KW_UNIT_EM:
        return a.em.getRealValue(unit) * a.native;
    case KW_UNIT_EX:
        return a.ex.getRealValue(unit) * a.native;
    default:
        if (isAbsolute(a.unit))
            return KwLength(a.native, a.unit).getRealValue(unit);
        return a.pixel.getRealValue(unit) * a.native;
    }
}

// Turns v from a native number into a count of pixels. At 0.75 pt per pixel, 2 inches are 144 pt
// and so 192 pixels; 50 percent of a 300 pt base is 50 * (3 / 0.75) = 200. A size already in
// pixels passes through the default case unchanged.
int vectorPixels(const Axis& a)
{
    float px = a.pixel.getValue();
    float v = a.native;
    switch (a.unit) {
    case KW_UNIT_PERCENT:
        v *= (a.percentBase.getValue() / 100) / px;
        break;
    case KW_UNIT_EM:
        v *= a.em.getValue() / px;
        break;
    case KW_UNIT_EX:
        v *= a.ex.getValue() / px;
        break;
    default:
        if (isAbsolute(a.unit))
            v = KwLength(a.native, a.unit).getValue() / px;
        break;
    }
    // No pixel size (a record without one) or a size past the integers
    // gives no pixels.
    if (!std::isfinite(v) || std::fabs(v) >= 2.0e9f)
        return 0;
    // The cast cuts towards zero, so adding or subtracting a half rounds to nearest: 2.5 gives 3
    // and -2.5 gives -3.
    return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

// Without parameters the percentage base, em and ex stay 0, so relative sizes come out as 0 in
// vectorLengthIn and vectorPixels. The horizontal flag picks the reference width or the reference
// height.
Axis axisOf(float native, KwUnitType unit, KwLength pixel, const RYNParameters* p, bool horizontal)
{
    Axis a { native, unit, pixel, KwLength(0), KwLength(0), KwLength(0) };
    if (p) {
        a.percentBase = horizontal ? p->referenceWidth : p->referenceHeight;
        a.em = p->fontSize;
        a.ex = p->xHeight;
    }
    return a;
}

} // namespace

int RyGraphicVector::getPixelX() const
{
    return vectorPixels(axisOf(nativeWidth_, widthUnit_, getPxUnitSizeX(), getParam(), true));
}

int RyGraphicVector::getPixelY() const
{
    return vectorPixels(axisOf(nativeHeight_, heightUnit_, getPxUnitSizeY(), getParam(), false));
}

// The unnamed dpi has no effect, as a vector size does not depend on a resolution.
KwLength RyGraphicVector::getWidth(float, KwLength em, KwLength base) const
{
    return vectorLength(axisOf(nativeWidth_, widthUnit_, getPxUnitSizeX(), getParam(), true), em, base);
}

KwLength RyGraphicVector::getHeight(float, KwLength em, KwLength base) const
{
    return vectorLength(axisOf(nativeHeight_, heightUnit_, getPxUnitSizeY(), getParam(), false), em, base);
}

float RyGraphicVector::getLengthX(float, KwUnitType unit) const
{
    return vectorLengthIn(axisOf(nativeWidth_, widthUnit_, getPxUnitSizeX(), getParam(), true), unit);
}

float RyGraphicVector::getLengthY(float, KwUnitType unit) const
{
    return vectorLengthIn(axisOf(nativeHeight_, heightUnit_, getPxUnitSizeY(), getParam(), false), unit);
}

} // namespace RynGraphic
