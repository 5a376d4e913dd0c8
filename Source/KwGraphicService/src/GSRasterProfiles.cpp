// The ICC profiles of an image live in its colour converter; the image's
// setters and getters forward to it.

#include <KwGraphicService/GSRasterImage.h>

#include <CSConvert/CSCMYConvert.h>

namespace KwGraphicService_NS {


// The path and stream setters of a profile address the same slot of the converter, and its answer
// is returned unchanged.
bool GS_RasterImage::setInRGBProfile(const char* path)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInRgb, path);
}
bool GS_RasterImage::setInRGBProfileS(std::istream* stream)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInRgb, stream);
}
bool GS_RasterImage::setInGRAYProfile(const char* path)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInGray, path);
}
bool GS_RasterImage::setInGRAYProfileS(std::istream* stream)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInGray, stream);
}
bool GS_RasterImage::setInCMYKProfile(const char* path)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInCmyk, path);
}
bool GS_RasterImage::setInCMYKProfileS(std::istream* stream)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotInCmyk, stream);
}
// CMYK has separate input and output slots, so setting the output profile does not touch the one
// for CMYK sources.
bool GS_RasterImage::setOutCMYKProfile(const char* path)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotOutCmyk, path);
}
bool GS_RasterImage::setOutCMYKProfileS(std::istream* stream)
{
    return cmyConvert->setProfile(CSConvertNS::kSlotOutCmyk, stream);
}

// The path comes from the current converter, so ask again after creatCMYConvert instead of keeping
// the pointer.
const char* GS_RasterImage::getInRGBProfile() const
{
    return cmyConvert->profilePath(CSConvertNS::kSlotInRgb);
}
const char* GS_RasterImage::getInGRAYProfile() const
{
    return cmyConvert->profilePath(CSConvertNS::kSlotInGray);
}
const char* GS_RasterImage::getInCMYKProfile() const
{
    return cmyConvert->profilePath(CSConvertNS::kSlotInCmyk);
}
const char* GS_RasterImage::getOutCMYKProfile() const
{
    return cmyConvert->profilePath(CSConvertNS::kSlotOutCmyk);
}
// This asks the same slot as getInRGBProfile, but for its stream rather than its path.
std::istream* GS_RasterImage::getInRGBProfileS() const
{
    return cmyConvert->profileStream(CSConvertNS::kSlotInRgb);
}
std::istream* GS_RasterImage::getInGRAYProfileS() const
{
    return cmyConvert->profileStream(CSConvertNS::kSlotInGray);
}
std::istream* GS_RasterImage::getInCMYKProfileS() const
{
    return cmyConvert->profileStream(CSConvertNS::kSlotInCmyk);
}
std::istream* GS_RasterImage::getOutCMYKProfileS() const
{
    return cmyConvert->profileStream(CSConvertNS::kSlotOutCmyk);
}

// Swaps the whole converter for one in the given mode. Profiles set earlier are not carried over,
// so choose the mode first and set the profiles afterwards. The image keeps ownership: the
// returned pointer must not be deleted and is dangling after the next call.
CSConvertNS::CSCMYConvert* GS_RasterImage::creatCMYConvert(CSConvertNS::CMY_ProcModeE mode)
{
    // Destroying the old converter first means that two of them never exist side by side.
    cmyConvert.reset();
    cmyConvert = std::make_unique<CSConvertNS::CSCMYConvert>(mode);
    return cmyConvert.get();
}

} // namespace KwGraphicService_NS
