#pragma once

#include <RynSvgOut/SVGConfig.h>
#include <RynSvgOut/SvgExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>

#include <vector>

namespace RynSvgOutNS {

// Fills the options from the engine's SVG settings section (a template, so
// that the writer does not link the engine; Settings is
// RynEngine::SVGSettings). The enumerations differ and are translated by
// name: version 0/1/2 is the SVG type 0/1/2; image processing 0 embed-all,
// 1 copy-all, 2 link, 3 copy; image conversion 0 auto, 1 jpeg, 2 png,
// 3 jpg-all. Single-file output is setMultiplePage(true). The output
// target (stream, local file, SVG file) is the caller's to set.
template <class Settings>
void fillSVGConfig(SVGConfig& config, const Settings& s)
{
    static const char16_t* const kProcessing[] = {u"embed-all", u"copy-all", u"link", u"copy"};
    static const char16_t* const kConversion[] = {u"auto", u"jpeg", u"png", u"jpg-all"};
    const auto pick = [](const char16_t* const* names, int n, int v) {
        return KwCommonNS::KwName(names[v >= 0 && v < n ? v : 0]);
    };
    config.setSVGType(static_cast<SVGConfig::SVGTYPE>(static_cast<int32_t>(s.getSVGVersion())));
    config.setGzipCompression(s.isGzipCompression());
    config.setImageProcessingType(pick(kProcessing, 4, static_cast<int>(s.getImageProcessingType())));
    config.setBaseUriInput(s.getBaseUri());
    config.setImageCopyPath(s.getImageCopyPath());
    config.setMultiplePage(s.isSingleFile());
    config.setFormat(s.getFormat());
    config.setEmbedAllFonts(s.isEmbedAllFonts());
    config.setEmbedFonts(s.getEmbedFonts());
    config.setErrorOnEmbedFault(s.isErrorOnEmbedFault());
    config.setImageConversion(pick(kConversion, 4, static_cast<int>(s.getImageConversion())));
    config.setJPEGQuality(s.getJPEGQuality());
    config.setRasterizeResolution(s.getRasterizeResolution());
    config.setImageRename(s.isImageRename());
    config.setImagePrefix(s.getImagePrefix());
    config.setSinglePageNumber(s.isSinglePageNumber());
    config.setSinglefileMaxHeight(s.getSingleFileMaxHeight());
    config.setSingleFileMaxPages(s.getSingleFileMaxPages());
    config.setEncoding(s.getEncoding());
    config.setDmX(s.getDmX(), s.getDmxParams());
    config.setImageDownsamplingDPI(s.getImageDownsamplingDPI());
    config.setImageDownsamplingMaxPixel(s.getImageDownsamplingMaxPixel());
    config.setImageDownsamplingMethod(static_cast<int32_t>(s.getImageDownsamplingMethod()));
}

// Empties the error queue and answers its errors oldest first (popError
// gives the newest first).
RYNSVGOUT_API std::vector<KwCommonNS::KwError> drainErrors(SVGConfig& config);

} // namespace RynSvgOutNS
