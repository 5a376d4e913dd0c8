// A graphic file given where a document is expected: its kind and the size
// to show it at, and the one-page XSL-FO document that shows it.
#include <RynEngine/Settings/RySettings.h>

#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/PDFSettings.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine {

namespace {

// Sizes between 0.001 mm and 100000 mm, in points.
constexpr float kSmallestGraphicSide = 0.001f * 72.0f / 25.4f;
constexpr float kLargestGraphicSide = 100000.0f * 72.0f / 25.4f;

// Text escaped for an attribute in double quotes, ampersands first.
UnicodeString escapedAttribute(const UnicodeString& text)
{
    // The order matters because each replacement adds an ampersand of its own. With the ampersand
    // step last, "a<b" would first become "a&lt;b" and then "a&amp;lt;b", which a parser reads
    // back as the literal text "&lt;".
    UnicodeString out(text);
    out.findAndReplace(u"&", u"&amp;");
    out.findAndReplace(u"<", u"&lt;");
    out.findAndReplace(u">", u"&gt;");
    out.findAndReplace(u"\"", u"&quot;");
    return out;
}

UnicodeString graphicPageLengthText(const KwLength& length)
{
    return KwValue(length).toString();
}

} // namespace

// Builds the document by plain concatenation, with the page exactly as large as size and no
// margins set, so the graphic, at 100% of both sides, fills the page. The size that getGraphicInfo
// stores has the form expected here.
UnicodeString RySettings::makeGraphicFO(const RyUri& uri, const KwSizeT<KwLength>& size, bool fontSize) const
{
    UnicodeString fo(u"<?xml version=\"1.0\"?>");
    fo += u"<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:kwr=\"";
    fo += KwName(KN_ns_extension).toString();
    fo += u"\"><fo:layout-master-set><fo:simple-page-master master-name=\"main\" page-width=\"";
    fo += graphicPageLengthText(size.width);
    fo += u"\" page-height=\"";
    fo += graphicPageLengthText(size.height);
    // The zero font size keeps the line from adding text height of its own, since a graphic as
    // tall as the page leaves no room for any.
    fo += u"\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
          u"<fo:page-sequence master-reference=\"main\"><fo:flow flow-name=\"xsl-region-body\">"
          u"<fo:block line-height=\"1\" font-size=\"0pt\" orphans=\"1\" widows=\"1\">"
          u"<fo:external-graphic width=\"100%\" content-width=\"scale-to-fit\" height=\"100%\" "
          u"content-height=\"scale-to-fit\"";
    // Font size is inherited in XSL-FO, so without this attribute the graphic would take the
    // block's 0pt.
    if (fontSize) {
        fo += u" font-size=\"";
        fo += graphicPageLengthText(getDefaultFontSize());
        fo += u"\"";
    }
    fo += u" src=\"";
    // A URI may hold an ampersand, as in "a.svg?x=1&y=2", which would make the XML malformed if
    // written unescaped.
    fo += escapedAttribute(uri.toString());
    fo += u"\"/></fo:block></fo:flow></fo:page-sequence></fo:root>";
    return fo;
}

// Returns the graphic's type, or 0 when there is no loader or the file doesn't load. In both of
// those cases size is left untouched, so check the result before using it.
int32_t RySettings::getGraphicInfo(const UnicodeString& path, KwSizeT<KwLength>& size, const UnicodeString& baseUri) const
{
    RynGraphic::RyGraphicLoader* loader = getGraphicLoader();
    if (!loader)
        return 0;
    const KwLength pageWidth = getDefaultPageWidth();
    const KwLength pageHeight = getDefaultPageHeight();
    const KwLength font = getDefaultFontSize();
    const float pxpi = getPxpi();
    // One pixel in points: 96 pixels per inch gives 72 / 96 = 0.75, which is also the fallback
    // when the setting is zero or negative.
    const KwLength pixel = KwLength::fromPoints(pxpi > 0 ? 72.0f / pxpi : 0.75f);
    const PDFSettings* pdf = getPDFSettings();
    const MathMLSettings* math = getMathMLSettings();
    const FormatterSettings* fs = getFormatterSettings();
    const RynGraphic::RYNParameters params(loader, baseUri, pageWidth, pageHeight, font, font * 0.5f, pixel,
        pixel, pageWidth, pageHeight, KwColor::getTransparent(), getDefaultFontFamily(), 400,
        KwName(KN_normal), KwName(getDefaultLang().getISO3Language()), KwName(),
        math ? math->getSettingMap() : nullptr,
        static_cast<RynGraphic::EPSPROCESSOR>(pdf ? pdf->getEPSProcessor() : 0),
        pdf ? pdf->getGhostscript() : UnicodeString(), pdf ? pdf->getGsAddOptions() : UnicodeString(),
        pdf ? pdf->getJoboptions() : UnicodeString(), getFontManager(), getBarcodeTextFont(),
        fs ? &fs->getAIMap() : nullptr);
    const KwPtr<RynGraphic::RyGraphicImage> graphic = loader->loadFromFile(path, &params);
    if (!graphic)
        return 0;
    float width = graphic->getWidth(0.0f, font, pageWidth).getValue();
    float height = graphic->getHeight(0.0f, font, pageHeight).getValue();
    if (const auto* vector = kw_cast<const RynGraphic::RyGraphicVector>(graphic.get())) {
        // A percentage size takes the graphic's own rectangle.
        const float ownWidth = (vector->getBoundingRight() - vector->getBoundingLeft()).getValue();
        const float ownHeight = (vector->getBoundingBottom() - vector->getBoundingTop()).getValue();
        // Each side is replaced on its own, and only if the rectangle has a usable value. The
        // negated comparison also catches NaN, which a plain "<=" would let through.
        if (ownWidth > kSmallestGraphicSide && !(width > kSmallestGraphicSide))
            width = ownWidth;
        if (ownHeight > kSmallestGraphicSide && !(height > kSmallestGraphicSide))
            height = ownHeight;
    }
    // If either side is still unusable, both take the page size: 200 by 0 points becomes the full
    // default page, not 200 by the page height.
    if (!(width >= kSmallestGraphicSide) || !(height >= kSmallestGraphicSide)) {
        width = pageWidth.getValue();
        height = pageHeight.getValue();
    }
    // Only the upper limit, about 283465 points, is left to apply here. Each side is capped
    // separately, so an oversized graphic can change its proportions.
    size.width = KwLength::fromPoints(std::min(width, kLargestGraphicSide));
    size.height = KwLength::fromPoints(std::min(height, kLargestGraphicSide));
    return graphic->getGraphicType();
}

} // namespace RynEngine
