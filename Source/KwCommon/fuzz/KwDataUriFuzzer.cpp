// Reads outside text as a data URI and as a reference with PDF open
// parameters or fragment parameters.

#include "FuzzText.h"

#include <KwCommon/KwDataUri.h>
#include <KwCommon/KwParser.h>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    uint8_t flags = in.byte();
    UnicodeString text = in.rest(flags & 0x80);

    KwDataUri uri(text);
    uri.getData();
    uri.getMediaType();
    uri.isBase64();
    uri.getPageNumber();
    uri.getStringParam(KwName(u"charset"));
    uri.getIntegerParam(KwName(u"page"), -1);
    uri.getRealParam(KwName(u"resolution"), 0);

    KwParser::parsePDFOpenParameters(text, false).toString();
    KwParser::parsePDFOpenParameters(text, true).toString();
    KwParser::parseUriFragmentParameters(text).toString();
    return 0;
}
