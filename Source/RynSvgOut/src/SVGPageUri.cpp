/*
 * Builds the file name and address of a page by putting the formatted page number between the
 * initial address's base name and its extension.
 */
#include <RynSvgOut/SVGPageUri.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

namespace RynSvgOutNS {

SVGPageUri::~SVGPageUri() = default;

void SVGPageUri::setInitialUrl(const UnicodeString& text)
{
    initialUri_ = RynCommon::RyUri(text, KwCommonNS::KwUri::URISTR_URI);
}

void SVGPageUri::setFormat(const UnicodeString& format)
{
    // An empty format falls back to plain decimal numbers.
    format_ = format.isEmpty() ? UnicodeString(u"1") : format;
}

UnicodeString SVGPageUri::getPageFile(int32_t pageNumber) const
{
    // With the format 1 and the extension .svg, page 3 of out.svg becomes out3.svg; an initial
    // address without a file name gives the number alone.
    UnicodeString name = initialUri_.getFileName();
    UnicodeString extension;
    if (!name.isEmpty()) {
        extension = initialUri_.getExtension();
        if (!extension.isEmpty() && name.endsWith(extension))
            name.truncate(name.length() - extension.length());
    }
    name.append(KwCommonNS::KwUtil::formatNumber(pageNumber, format_, UnicodeString(), 0, KwCommonNS::KwLang(),
                                                 KwCommonNS::KwName(KwCommonNS::KN_auto)));
    return name.append(extension);
}

RynCommon::RyUri SVGPageUri::getPageUri(int32_t pageNumber) const
{
    return RynCommon::RyUri(initialUri_, getPageFile(pageNumber), KwCommonNS::KwUri::URISTR_FILEPATH);
}

} // namespace RynSvgOutNS
