#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>

namespace KwCommonNS {
class KwDocument;
}

namespace RynSvgOutNS {

using icu::UnicodeString;

class SVGConfig;
class SVGPageUri;

// Where the finished documents of a run go, from the options.
enum class SVGOutputMode {
    // The first finished document to the caller's stream.
    Stream,
    // The first finished document, holding every page, to the output path.
    SingleFile,
    // Each page document to a file of its own named by SVGPageUri.
    PerPage,
};

SVGOutputMode outputModeOf(const SVGConfig& config);

// Serialises the document into the stream with the options' creator text
// and encoding, gzip-compressed when the options ask for it. A save whose
// bytes did not all reach the stream (a compressor or write failure) is the
// error 16414 naming the target, never a cut document taken for written.
void saveDocument(const SVGConfig& config, KwCommonNS::KwDocument& document, std::ostream& out,
                  const UnicodeString& target);

// Opens the file through the options (16414 with the path when it cannot be
// opened), saves the document into it and closes the options' streams.
void saveDocumentFile(SVGConfig& config, KwCommonNS::KwDocument& document, const UnicodeString& path);

// The local path of a page's file.
UnicodeString pageFilePath(const SVGPageUri& pageUri, int32_t pageNumber);

// Saves a page document to its page file.
void savePageDocument(SVGConfig& config, const SVGPageUri& pageUri, int32_t pageNumber,
                      KwCommonNS::KwDocument& document);

// After the page files of a run are written: when the run started exactly
// one page and the options do not keep the number of a single page, that
// page's file is moved to the output name itself. A failed move is the
// error 16414 naming the output file; the numbered file stays.
void renameSinglePageFile(const SVGConfig& config, const SVGPageUri& pageUri, int32_t pageCount,
                          int32_t firstPage);

} // namespace RynSvgOutNS
