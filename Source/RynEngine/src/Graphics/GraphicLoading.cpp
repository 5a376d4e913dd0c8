// Loading the graphic of an area: the source (src, background image, data
// kept in a saved area tree, the foreign object's markup), the loader's
// parameter record, load errors and the broken-graphic substitute, the
// intrinsic size, then the sizing and where its results go.
#include <RynEngine/Graphics/GraphicSize.h>

#include "GraphicKinds.h"
#include "GraphicLimits.h"
#include "MathMLGraphics.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Graphics/GraphicArea.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyUri.h>
#include <RynFont/RyFont.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwDataUri.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

#include <unicode/uchar.h>

#include <optional>
#include <vector>

namespace RynEngine {

using RynGraphic::RyGraphicImage;
using RynGraphic::RyGraphicLoader;
using RynGraphic::RYNParameters;

namespace {

UnicodeString traitText(const Area* area, KwNameEnum name)
{
    const KwValue v = area->getTrait(FPName(name));
    return v.isNull() ? UnicodeString() : v.getStringValue();
}

// A URI property's text without its url(...) wrapper and quotes.
UnicodeString sourceText(const KwValue& v)
{
    if (v.isNull())
        return UnicodeString();
    UnicodeString text = KwUtil::unquoteUri(v.getStringValue());
    return text.trim();
}

// The parameter record of one load (the argument order is the loader's).
std::unique_ptr<RYNParameters> makeParameters(const Area* area, RySettings* settings,
    RyGraphicLoader* loader, const UnicodeString& contentType, const GraphicSize& size,
    float resolution)
{
    const KwLength fontSize = area->getFontSizeOrg();
    float xRatio = 0.5f;
    if (const RynFont::RyFont* font = area->getFont(false))
        if (font->getXHeight() > 0)
            xRatio = font->getXHeight();
    KwLength pixel = KwLength::fromPoints(72.0f / 96.0f);
    if (const FormatterSettings* fs = settings->getFormatterSettings())
        if (fs->getPxpi() > 0)
            pixel = KwLength::fromPoints(72.0f / fs->getPxpi());
    if (resolution >= 1.0f && resolution <= GraphicLimits::MAX_RESOLUTION)
        pixel = KwLength::fromPoints(72.0f / resolution);
    int weight = area->getTrait(FPName(KN_font_weight)).getIntegerValue();
    if (weight <= 0)
        weight = 400;
    const PDFSettings* pdf = settings->getPDFSettings();
    const MathMLSettings* math = settings->getMathMLSettings();
    const FormatterSettings* fs = settings->getFormatterSettings();
    const auto* gs1 = fs ? &fs->getAIMap() : nullptr;
    return std::make_unique<RYNParameters>(loader, contentType, size.width, size.height, fontSize,
        fontSize * xRatio, pixel, pixel, area->getReferenceWidth(false, false),
        area->getReferenceHeight(false, false), area->getResultantBackgroundColor(),
        traitText(area, KN_font_family), weight, area->getTrait(FPName(KN_font_style)).getNameValue(),
        area->getTrait(FPName(KN_language)).getNameValue(), area->getTrait(FPName(KN_script)).getNameValue(),
        math ? math->getSettingMap() : nullptr,
        static_cast<RynGraphic::EPSPROCESSOR>(pdf ? pdf->getEPSProcessor() : 0),
        pdf ? pdf->getGhostscript() : UnicodeString(), pdf ? pdf->getGsAddOptions() : UnicodeString(),
        pdf ? pdf->getJoboptions() : UnicodeString(), settings->getFontManager(),
        settings->getBarcodeTextFont(), gs1);
}

// The rules of the sizing, read from the object that set the area up.
GraphicSizingRules sizingRules(const Area* area, const FObject* setup, bool background)
{
    GraphicSizingRules r;
    const auto computed = [&](KwNameEnum name) { return setup->getComputedProperty(FPName(name)); };
    r.contentWidth = computed(background ? KN_kwr_background_content_width : KN_content_width);
    r.contentHeight = computed(background ? KN_kwr_background_content_height : KN_content_height);
    const KwValue scaling = computed(background ? KN_kwr_background_scaling : KN_scaling);
    r.uniform = scaling.isNull() || scaling.getNameValue() != KwName(KN_non_uniform);
    r.allowedWidthScale = computed(KN_allowed_width_scale);
    r.allowedHeightScale = computed(KN_allowed_height_scale);
    const bool vertical = area->isBpIpSwapped();
    r.widthRange = vertical ? area->getBPDimRange() : area->getIPDimRange();
    r.heightRange = vertical ? area->getIPDimRange() : area->getBPDimRange();
    return r;
}

void setAbsoluteExtent(Area* area, bool horizontal, KwLength length)
{
    if (horizontal != area->isBpIpSwapped())
        area->setIPDim(length);
    else
        area->setBPDim(length);
}

} // namespace

KwPtr<RyGraphicImage> GraphicSize::loadGraphic(Area* area, FPName property)
{
    *this = GraphicSize();
    RySettings* settings = area ? area->getSettings() : nullptr;
    RyGraphicLoader* loader = settings ? settings->getGraphicLoader() : nullptr;
    if (!loader)
        return nullptr;
    const bool reload = area->isLoaded() || !area->getGeneratedBy();
    const bool background = property.getLocalName() == KN_background_image;
    FObject* setup = background && !reload ? area->getBackgroundSetupBy() : area->getSetupBy();
    auto* graphicArea = kw_cast<GraphicArea>(area);
    const bool instream = !reload && graphicArea && setup
        && setup->getFOName() == KwName(KN_instream_foreign_object);

    // Where the graphic comes from.
    UnicodeString kept;
    UnicodeString source;
    if (reload) {
        kept = traitText(area, KN_kwr_graphic_uri);
        if (kept.isEmpty())
            source = sourceText(area->getTrait(property));
    } else if (!setup) {
        return nullptr;
    } else if (graphicArea && !instream) {
        source = graphicArea->getSourceOverride();
        // A src written empty asks for no graphic; one not written at all
        // is reported as missing.
        if (source.isEmpty())
            source = sourceText(setup->hasExplicitProperty(property) ? setup->getComputedProperty(property)
                                                                    : setup->getRequiredProperty(property));
    } else if (!instream) {
        source = sourceText(setup->getComputedProperty(property));
        // An area framed by another element than the one that set it up
        // (the notes in a kwr:footnote-region's box) holds the image as
        // its own trait, and that one is drawn.
        if (background && area->hasAttribute(property.getLocalName())
            && (source.isEmpty() || source == u"none" || FootnoteRegionBox::frameOf(area)))
            source = sourceText(area->getTrait(property));
    }
    if (!instream && kept.isEmpty() && (source.isEmpty() || source == u"none"))
        return nullptr;
    const UnicodeString base = area->getBaseUri();
    const RynCommon::RyUri uri(RynCommon::RyUri(base, KwUri::URISTR_URI), source, KwUri::URISTR_URI);

    // The content type; a namespace prefix becomes its namespace.
    // (Backgrounds have no content type of their own.)
    UnicodeString contentType = background ? UnicodeString() : traitText(area, KN_content_type);
    if (!reload && !contentType.isEmpty() && contentType != u"auto") {
        static const UnicodeString kPrefix(u"namespace-prefix:");
        if (contentType.startsWith(kPrefix)) {
            UnicodeString prefix(contentType, kPrefix.length());
            prefix.trim();
            const KwName ns = setup->lookupNamespaceUri(KwName(prefix));
            if (!ns.isEmpty())
                contentType = UnicodeString(u"namespace-uri:") + ns.toString();
        }
        area->setTrait(FPName(KN_content_type), KwValue(contentType, KW_UNIT_TEXT));
    }

    GraphicSizingRules rules;
    if (reload) {
        width = area->getWidth();
        height = area->getHeight();
    } else {
        rules = sizingRules(area, setup, background);
        beginSizing(rules, area->getWidth(), area->getHeight());
        if (graphicArea) {
            if (!widthFromGraphic_ && !width.isAuto())
                setAbsoluteExtent(area, true, width);
            if (!heightFromGraphic_ && !height.isAuto())
                setAbsoluteExtent(area, false, height);
        }
    }
    // normal is computed as the pixel density, a number without a unit:
    // it asks for no resolution of its own.
    const KwValue resolution
        = area->getTrait(FPName(background ? KN_background_image_resolution : KN_image_resolution));
    UnicodeString resolutionText = resolution.isNull() ? UnicodeString() : resolution.toString();
    bool unitless = true;
    for (int32_t i = 0; i < resolutionText.length() && unitless; ++i)
        unitless = !u_isalpha(resolutionText[i]);
    if (unitless)
        resolutionText = u"normal";
    float resX = 0, resY = 0;
    const bool fromImage = parseImageResolution(nullptr, resolutionText, resX, resY);
    const std::unique_ptr<RYNParameters> params
        = makeParameters(area, settings, loader, contentType, *this, resX);

    // Kinds whose loaders are not built yet show the substitute at once.
    KwNode* markup = nullptr;
    if (instream)
        for (markup = setup->getFirstChild(); markup && !markup->isElementNode();)
            markup = markup->getNextSibling();
    const int32_t unbuilt = reload ? 0
        : instream ? GraphicKinds::ofNamespace(markup ? markup->getNamespaceUri() : KwName())
                   : GraphicKinds::unbuiltKindOf(contentType, uri);

    KwPtr<RyGraphicImage> graphic;
    std::optional<KwError> failure;
    try {
        if (unbuilt != 0) {
            GraphicKinds::reportUnbuilt(area->getFOTree(), unbuilt, setup, source);
            graphic = loader->getBrokenImage(params.get());
        } else if (instream) {
            // Markup of a kind no loader reads: no graphic, the content is
            // reported as unbuilt above when its kind is known.
            if (markup)
                graphic = loader->loadFromNode(markup, base, params.get());
        } else if (!kept.isEmpty()) {
            const KwDataUri data(kept);
            if (data.getDataPos() < 0)
                graphic = loader->loadFromBase64(kept.getBuffer(), kept.length(), base, params.get(),
                    UnicodeString(), 0);
            else
                graphic = loader->loadFromBase64(kept.getBuffer() + data.getDataPos(),
                    kept.length() - data.getDataPos(), base, params.get(), data.getMediaType(),
                    data.getPageNumber());
        } else {
            // A data URI is taken as written; anything else as resolved.
            const UnicodeString text = source.startsWith(u"data:") ? source : uri.toString();
            const KwDataUri data(text);
            UnicodeString media = data.getDataPos() < 0 ? UnicodeString() : data.getMediaType();
            media.toLower();
            if (data.getDataPos() < 0) {
                graphic = loader->loadFromFile(text, params.get());
            } else if (GraphicKinds::isBarcodeMediaType(media)) {
                if (!reload)
                    area->setTrait(FPName(KN_kwr_barcode_rendering), KwValue(false));
                try {
                    graphic = loader->makeBarcode(text, params.get());
                } catch (const KwError& e) {
                    // A barcode drawn as SVG waits for the SVG loader: the
                    // run is told once and the substitute shown.
                    if (e.getErrorCode() != RynGraphic::RYGRAPHIC_UNKNOWN_FORMAT)
                        throw;
                    if (!reload)
                        GraphicKinds::reportUnbuiltSvgBarcode(area->getFOTree(), setup);
                    graphic = loader->getBrokenImage(params.get());
                }
            } else if (data.isBase64()) {
                graphic = loader->loadFromBase64(text.getBuffer() + data.getDataPos(),
                    text.length() - data.getDataPos(), base, params.get(), media, data.getPageNumber());
                // The data stays once: in the graphic, not in the trait.
                if (!reload)
                    area->setTrait(property, KwValue(UnicodeString(), KW_UNIT_URI));
            }
        }
        // A graphic recognised by its content alone may be of a kind the
        // engine cannot place yet: it is told and shown as the others are.
        if (graphic && unbuilt == 0 && !loader->isBrokenImage(graphic.get()))
            if (const int32_t kind = GraphicKinds::unbuiltKindOfLoaded(graphic->getGraphicType())) {
                if (!reload)
                    GraphicKinds::reportUnbuilt(area->getFOTree(), kind, setup, source);
                graphic = loader->getBrokenImage(params.get());
            }
    } catch (const KwError& e) {
        failure = e;
        graphic = graphicArea ? loader->getBrokenImage(params.get()) : nullptr;
    }
    // Backgrounds never show the substitute.
    if (!failure && !graphicArea && graphic && loader->isBrokenImage(graphic.get()))
        graphic = nullptr;

    std::vector<KwError> collected;
    if (graphic) {
        float dpi = resX;
        if (fromImage && graphic->isRaster())
            if (const auto* raster = kw_cast<RynGraphic::RyGraphicRaster>(graphic.get()))
                if (raster->getResolutionX() >= 0)
                    dpi = raster->getResolutionX();
        const KwLength fontSize = area->getFontSizeOrg();
        intrinsicWidth = graphic->getWidth(dpi, fontSize, area->getReferenceWidth(false, false));
        intrinsicHeight = graphic->getHeight(dpi, fontSize, area->getReferenceHeight(false, false));
        for (KwLength* l : { &intrinsicWidth, &intrinsicHeight }) {
            if (l->isAuto() || l->getValue() <= kGraphicAlmostZero)
                *l = KwLength(0);
            else if (l->getValue() > GraphicLimits::MAX_EXTENT)
                *l = KwLength::fromPoints(GraphicLimits::MAX_EXTENT);
        }
        if (!loader->isBrokenImage(graphic.get()))
            collected = graphic->getErrors();
    }
    if (reload)
        return graphic;

    if (failure)
        setup->issueError(*failure);
    for (const KwError& e : collected)
        setup->issueError(e);

    finishSizing(rules);
    // The text of an SVG or MathML graphic starts in the area's font.
    if (graphicArea && graphic && !loader->isBrokenImage(graphic.get())
        && (graphic->getGraphicType() == RynGraphic::RYGRAPHIC_SVG
            || graphic->getGraphicType() == RynGraphic::RYGRAPHIC_MATHML)) {
        area->setTrait(FPName(KN_font_size), KwValue(params->fontSize));
        if (!params->fontStyle.isEmpty() && params->fontStyle != KwName(KN_normal))
            area->setTrait(FPName(KN_font_style), KwValue(params->fontStyle));
        if (params->fontWeight != 0 && params->fontWeight != 400)
            area->setTrait(FPName(KN_font_weight), KwValue(int32_t(params->fontWeight)));
        area->setTrait(FPName(KN_font_family), KwValue(params->fontFamily, KW_UNIT_TEXT));
    }
    if (graphic && graphicArea)
        MathMLGraphics::noteLoaded(area, graphic.get(), setup, source, *params);
    if (graphicArea) {
        setAbsoluteExtent(area, true, width);
        setAbsoluteExtent(area, false, height);
        if (auto* viewport = kw_cast<GraphicViewportArea>(area->getParentArea())) {
            viewport->setScale(scaleX, scaleY);
            // A formula stands on its own baseline; other graphics on
            // their bottom edge.
            if (graphic)
                viewport->setBaselineAfter(graphic->getDepth(height));
        }
    } else {
        area->setTrait(FPName(background ? KN_kwr_background_content_width : KN_content_width), KwValue(width));
        area->setTrait(FPName(background ? KN_kwr_background_content_height : KN_content_height), KwValue(height));
    }
    return graphic;
}

bool hasValidImage(const Area* area)
{
    const RyGraphicImage* graphic = area ? area->getGraphicImage() : nullptr;
    if (!graphic)
        return false;
    const RySettings* settings = area->getSettings();
    const RyGraphicLoader* loader = settings ? settings->getGraphicLoader() : nullptr;
    return !loader || !loader->isBrokenImage(graphic);
}

} // namespace RynEngine
