#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace RynTrans {

using icu::UnicodeString;

// A style-sheet parameter: always handed to the processor as a string.
using XsltParam = std::pair<UnicodeString, UnicodeString>;

// What one in-process transformation gave.
struct XsltOutcome {
    enum Status {
        DONE, // the result was written
        DOCUMENT_UNREADABLE, // the document does not parse, also without externals
        STYLESHEET_UNREADABLE, // the style sheet does not parse
        STYLESHEET_INVALID, // the style sheet parses but does not compile
        FAILED, // the transformation stopped (error, refusal, xsl:message terminate)
        REFUSED, // a resource outside what the run may read was asked for
    };
    Status status = FAILED;
    // Messages of the run in order (xsl:message texts, warnings, errors).
    UnicodeString messages;
    // For REFUSED: the first resource refused (an external entity, a module
    // the style sheet includes or imports, a document document() reads) as
    // it was asked for, and the file that asked for it.
    UnicodeString refused;
    UnicodeString refusedIn;
    // The serialized result (only for transformTexts).
    std::string result;
};

// Bounds of one run beyond those fixed in XsltLimits.h; tests lower them.
struct XsltBounds {
    // Bytes the result may take while it is built: its nodes (as the XML
    // library holds them) and their text. A run that goes beyond is
    // stopped (FAILED, with a message); 1 GB lies far above the result of
    // a book of thousands of pages.
    int64_t maxResultBytes = int64_t(1) << 30;
};

// The in-process XSLT processor over libxslt and libexslt. Documents and
// style sheets are outside input: no file is written and no folder made by
// a style sheet, nothing is read over the network (catalog entries are
// read from where the catalog maps them), local files only below the
// document's and the style sheet's folders and the folders the common
// parser's entity policy allows (modules also below the folders the
// catalogs map into, and documents beside the modules read); a read
// outside them ends the run as REFUSED. Template depth and variables are
// bounded (XsltLimits.h), the result by XsltBounds. Safe to call from
// several threads at once.
class XsltRun {
public:
    // Prepares the libraries once per process.
    static void initialize();

    // Whether a document may name the style sheet (a path or URI): a local
    // file that the entity policy lets the document read, or what the
    // system catalogs map.
    static bool mayReadStyleSheet(const UnicodeString& styleSheet, const UnicodeString& document);

    // Transforms the document file with the style sheet file and writes the
    // result, serialized as the style sheet's xsl:output says, to output.
    // Paths or URIs. Nothing is written unless the run succeeds.
    static XsltOutcome transformFiles(const UnicodeString& document,
        const UnicodeString& styleSheet, const UnicodeString& output,
        const std::vector<XsltParam>& params, const XsltBounds& bounds = {});

    // The same over documents held as UTF-8 texts; baseUri names the
    // document (for its relative references and its folder), styleSheetUri
    // the style sheet. The result goes to the outcome.
    static XsltOutcome transformTexts(const std::string& document, const UnicodeString& baseUri,
        const std::string& styleSheet, const UnicodeString& styleSheetUri,
        const std::vector<XsltParam>& params, const XsltBounds& bounds = {});
};

} // namespace RynTrans
