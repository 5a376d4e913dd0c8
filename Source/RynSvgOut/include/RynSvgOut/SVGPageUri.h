#pragma once

#include <RynSvgOut/SvgExport.h>

#include <RynCommon/RyUri.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynSvgOutNS {

using icu::UnicodeString;

// The naming of the files of a run with one file per page: the output URI
// as the caller gave it and the number format of the page numbers put into
// its file name (out/doc.svg and page 3 give out/doc3.svg).
class RYNSVGOUT_API SVGPageUri {
public:
    SVGPageUri() = default;
    SVGPageUri(const SVGPageUri&) = default;
    SVGPageUri& operator=(const SVGPageUri&) = default;
    virtual ~SVGPageUri();

    void setInitialUrl(const UnicodeString& text);
    const RynCommon::RyUri& getInitialUri() const { return initialUri_; }
    // An empty format is stored as "1".
    void setFormat(const UnicodeString& format);
    const UnicodeString& getFormat() const { return format_; }

    // The file name of a page, without a folder: the output file name with
    // the formatted number put before its extension.
    UnicodeString getPageFile(int32_t pageNumber) const;
    // That file in the folder of the output URI.
    RynCommon::RyUri getPageUri(int32_t pageNumber) const;

private:
    RynCommon::RyUri initialUri_;
    UnicodeString format_ = u"1";
};

} // namespace RynSvgOutNS
