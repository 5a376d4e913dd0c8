/*
 * Recognises SVG by its root element and takes the native size, view unit and rectangle from that
 * element's attributes. The width and height fields keep the number and unit of the attributes,
 * whereas the rectangle is worked out in points. setInfo reads x, y, width and height first, lets
 * a viewBox override the rectangle and fill gaps in the size, and then parses the remaining
 * document only to find out whether it is well formed. The root test takes namespace and element
 * name as arguments, so it can also serve other XML formats.
 */
#include <RynGraphic/RyGraphicVectorFormats.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicError.h>
#include <RynGraphic/RyGraphicFileInfo.h>

#include "RyGraphicXmlRoot.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

namespace RynGraphic {

using KwCommonNS::KwError;
using KwCommonNS::KwLength;
using KwCommonNS::KwName;
using KwCommonNS::KwParser;
using KwCommonNS::KwUnitType;
using KwCommonNS::KwValue;
using KwCommonNS::KwXmlParser;

namespace {

// Built on the first call, so it doesn't depend on the order in which static objects of different
// source files are initialised.
const KwName& svgNamespace()
{
    static const KwName ns(KwCommonNS::KN_ns_svg);
    return ns;
}

// Pixels, percentages and font-relative units are not absolute, so converted() multiplies their
// number by the pixel size.
bool isAbsolute(const KwValue& v)
{
    switch (v.getUnitType()) {
    case KwCommonNS::KW_UNIT_CM:
    case KwCommonNS::KW_UNIT_MM:
    case KwCommonNS::KW_UNIT_IN:
    case KwCommonNS::KW_UNIT_PT:
    case KwCommonNS::KW_UNIT_PC:
        return true;
    default:
        return false;
    }
}

// An absolute length in points; any other number as pixels of the size
// given.
float converted(const KwValue& v, KwLength pixel)
{
    // 1in gives 72. A plain 200 with a pixel of 0.75 points gives 150.
    if (isAbsolute(v))
        return v.getRealValue(KwCommonNS::KW_UNIT_PT);
    return v.getRealValue() * pixel.getValue();
}

// The attribute in the SVG namespace, else without one.
UnicodeString attribute(const KwXmlParser& parser, const char16_t* name)
{
    const KwName local(name);
    UnicodeString value = parser.getAttributeValue(svgNamespace(), local);
    if (value.isEmpty())
        value = parser.getAttributeValue(KwName(), local);
    return value;
}

// Works on a copy because trim() changes the string in place. The result need not be a number, so
// callers test isNumeric() before using it.
KwValue numberOf(const UnicodeString& text)
{
    UnicodeString trimmed(text);
    trimmed.trim();
    return KwParser::parse(trimmed, KwCommonNS::KwTokenizer::TYPE_CSS);
}

} // namespace

RyGraphicSVG::RyGraphicSVG() { setMimeType(tellMimeType()); }

RyGraphicSVG::~RyGraphicSVG() = default;

RyGraphicType RyGraphicSVG::checkFormat(RyGraphicCheckBuff& buff)
{
    return typeOfXmlRoot(buff, svgNamespace(), u"svg", RYGRAPHIC_SVG);
}

RyGraphicType typeOfXmlRoot(RyGraphicCheckBuff& buff, const KwName& ns, const char16_t* local, RyGraphicType type)
{
    // Any exception, such as one for data that isn't XML, simply means that this is not the type
    // asked for.
    try {
        std::istream* stream = buff.rewind();
        if (!stream)
            return RYGRAPHIC_NONE;
        KwName root;
        // The return value is the root's namespace, while the local name comes back through root.
        // Both must match.
        const KwName rootNs = KwCommonNS::KwXmlUtil::getRootName(stream, UnicodeString(), root);
        buff.rewind();
        return rootNs == ns && root.toString() == local ? type : RYGRAPHIC_NONE;
    } catch (...) {
        // Rewinds on this path as well, so the next format check starts at the first byte again.
        buff.rewind();
        return RYGRAPHIC_NONE;
    }
}

void RyGraphicSVG::setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader*)
{
    // The size of one pixel per axis, used for every length without an absolute unit.
    const KwLength pixelX = getPxUnitSizeX(), pixelY = getPxUnitSizeY();
    std::istream* stream = buff.rewind();
    if (!stream)
        throwError(RYGRAPHIC_FILE_BROKEN, UnicodeString());
    KwCommonNS::KwPtr<KwXmlParser> parser = KwCommonNS::KwXmlUtil::createXmlParser();
    parser->setInput(stream, false, getBaseUri());
    // Up to the root's start tag, errors belong to the load.
    while (parser->next() != KwXmlParser::START_ELEMENT) {
        if (parser->getEventType() == KwXmlParser::END_DOCUMENT)
            throwError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString());
    }

    // A missing or non-numeric x or y leaves the origin at 0.
    float left = 0, top = 0;
    const KwValue x = numberOf(attribute(*parser, u"x"));
    if (x.isNumeric())
        left = converted(x, pixelX);
    const KwValue y = numberOf(attribute(*parser, u"y"));
    if (y.isNumeric())
        top = converted(y, pixelY);
    float right = 0, bottom = 0;
    const KwValue width = numberOf(attribute(*parser, u"width"));
    const KwValue height = numberOf(attribute(*parser, u"height"));
    // A dimension that is missing, not a number or a percentage is treated the same way: it
    // becomes 100 percent, and the percentage's own number is not used.
    const bool sizeFromPercent[2] = { !width.isNumeric() || width.isPercentage(), !height.isNumeric()
            || height.isPercentage() };
    if (sizeFromPercent[0]) {
        nativeWidth_ = 100;
        widthUnit_ = KwCommonNS::KW_UNIT_PERCENT;
        // A provisional extent of 100 pixels, which stands unless the view box replaces it.
        right = left + 100 * pixelX.getValue();
    } else {
        // Number and unit are kept as written and only the rectangle is converted: width 2in
        // stores 2 and inches, and puts right 144 points beyond left.
        nativeWidth_ = width.getRealValue();
        widthUnit_ = width.getUnitType();
        right = left + converted(width, pixelX);
    }
    if (sizeFromPercent[1]) {
        nativeHeight_ = 100;
        heightUnit_ = KwCommonNS::KW_UNIT_PERCENT;
        bottom = top + 100 * pixelY.getValue();
    } else {
        nativeHeight_ = height.getRealValue();
        heightUnit_ = height.getUnitType();
        bottom = top + converted(height, pixelY);
    }
    // Must follow the width handling, since it copies the unit just chosen. A view box may replace
    // it below.
    viewUnit_ = widthUnit_;

    const UnicodeString viewBox = attribute(*parser, u"viewBox");
    if (!viewBox.isEmpty()) {
        KwCommonNS::KwTokenizer tokens(viewBox, KwCommonNS::KwTokenizer::TYPE_CSS);
        int read = 0;
        // Values are applied as they are read, so a list that breaks off early keeps the effect of
        // the numbers before the break.
        while (read < 4) {
            const KwValue v = tokens.nextTokenValueSigned();
            // Commas are optional separators and don't count towards the four numbers.
            if (v.isDelimiter() && v.getStringValue() == u",")
                continue;
            if (!v.isNumeric())
                break;
            const bool absolute = isAbsolute(v);
            // The order matters because the extents are added to the origin just read. "10 10 200
            // 100" with a pixel of 0.75 points gives left 7.5 and right 7.5 + 150 = 157.5.
            switch (read) {
            case 0:
                left = converted(v, pixelX);
                viewUnit_ = absolute ? v.getUnitType() : KwCommonNS::KW_UNIT_PT;
                break;
            case 1:
                top = converted(v, pixelY);
                break;
            case 2:
                right = left + converted(v, pixelX);
                // A width attribute of zero or less gives way to the view box's number. Written as
                // a negation, the test would also catch a NaN.
                if (!(nativeWidth_ > 0)) {
                    nativeWidth_ = v.getRealValue();
                    widthUnit_ = v.getUnitType();
                }
                break;
            default:
                bottom = top + converted(v, pixelY);
                if (!(nativeHeight_ > 0)) {
                    nativeHeight_ = v.getRealValue();
                    heightUnit_ = v.getUnitType();
                }
                break;
            }
            // If the first number had no absolute unit, viewUnit_ is points for now, and the first
            // later number with such a unit replaces it.
            if (read > 0 && absolute && viewUnit_ == KwCommonNS::KW_UNIT_PT)
                viewUnit_ = v.getUnitType();
            ++read;
        }
        // Negative extents are refused. Zero extents pass here but are left out of the size
        // calculation below.
        if (read >= 3 && (right < left || bottom < top))
            throwError(RYGRAPHIC_UNKNOWN_FORMAT, UnicodeString());
        // Neither width nor height given: the view box's extent (in
        // pixels) is the size, so that the picture keeps its proportions
        // wherever it is placed rather than taking the reference area's.
        if (read == 4 && sizeFromPercent[0] && sizeFromPercent[1] && right > left && bottom > top
            && pixelX.getValue() > 0 && pixelY.getValue() > 0) {
            // Dividing by the pixel size undoes the scaling of converted(): 200 became 150 points
            // and is 200 pixels again. This is why both pixel sizes must be above zero.
            nativeWidth_ = (right - left) / pixelX.getValue();
            nativeHeight_ = (bottom - top) / pixelY.getValue();
            widthUnit_ = heightUnit_ = KwCommonNS::KW_UNIT_PX;
        }
    }
    nativeRect_ = KwCommonNS::KwRectT<KwLength>(KwLength(left), KwLength(top), KwLength(right), KwLength(bottom));

    // The rest of the document must be well formed; a fault marks the
    // graphic, which stays usable.
    try {
        // The loop needs no body, since next() raises the error itself. Only KwError is caught,
        // and any other exception leaves setInfo.
        while (parser->next() != KwXmlParser::END_DOCUMENT) {
        }
    } catch (const KwError& e) {
        // Without file information the error is built directly, with the parser's message but no
        // file details.
        setError(getFileInfo() ? getFileInfo()->makeGraphicError(RYGRAPHIC_SVG_PARSE_ERROR, e.getMessage(),
                                                                 UnicodeString())
                               : KwError(RYGRAPHIC_SVG_PARSE_ERROR, u"SVG parse error: " + e.getMessage()));
    }
    // The parser has consumed the stream, so it is set back to the start for whoever reads the
    // data next.
    buff.rewind();
}

} // namespace RynGraphic
