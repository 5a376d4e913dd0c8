#pragma once

#include <RynTrans/RynTransExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace KwCommonNS {
class KwDocument;
class KwXmlParser;
}
namespace RynEngine {
class Formatter;
class RySettings;
}

namespace RynTrans {

struct XsltOutcome;
using icu::UnicodeString;
using KwCommonNS::KwName;

// The kind of XSLT processor asked for: 0 not specified (taken as 2), 1 to
// 4 for versions 3 to 6 of the platform processor.
enum MSXMLTYPE : int32_t { MSXML_NONE = 0, MSXML_3 = 1, MSXML_4 = 2, MSXML_5 = 3, MSXML_6 = 4 };

// The filter's error codes.
enum RynTransError : int32_t {
    XSLTERR_NO_PROCESSOR = 8193, // "XSLT Processor is not given."
    XSLTERR_NO_STYLESHEET = 8194, // "No XSL Stylesheet is specified."
    XSLTERR_TRANSFORM_FAILED = 8195,
    XSLTERR_NO_MSXML = 8196, // "Cannot find MSXML."
    XSLTERR_CANNOT_LOAD_FILE = 8197,
    XSLTERR_CANNOT_LOAD_XSL = 8198,
    XSLTERR_INVALID_XSL = 8199, // "Invalid XSL Stylesheet."
    XSLTERR_NO_FO_ROOT = 8200,
    XSLTERR_INVALID_FO_NS = 8201,
    XSLTERR_CANNOT_EXECUTE = 8202,
    XSLTERR_8203 = 8203,
    XSLTERR_CANNOT_ANALYZE = 8204,
    XSLTERR_INVALID_FO = 8205,
    XSLTERR_EXTERNAL_FAILED = 8206,
    XSLTERR_NO_WORDML_XSL = 8207,
    XSLTERR_DOM_FAILED = 8208,
    XSLTERR_CANNOT_CREATE_PIPE = 8209,
    XSLTERR_CANNOT_READ_PIPE = 8210,
    XSLTERR_PROCESSOR_MESSAGE = 9103, // what the external processor wrote
};

// The XSLT filter object. It holds a base URI, the template-design command,
// the settings and the formatter it reports to (neither owned) and the
// processor kind. A transformation runs in process (libxslt and libexslt,
// with the safety limits of the filter), through the external processor
// whose command the XSLT settings name, or through the template tool for a
// template given as style sheet. Failures are reported as error records:
// codes 8193 to 8210 stop the operation, 9103 (what a processor said about
// an accepted result) is queued on the formatter. Used by one thread at a
// time; several objects may transform on several threads.
class RYNTRANS_API RynTransFo {
public:
    RynTransFo();
    explicit RynTransFo(MSXMLTYPE kind);
    RynTransFo(const RynTransFo&) = default;
    RynTransFo& operator=(const RynTransFo&) = default;
    ~RynTransFo();

    // For callers in other modules: allocation and release in this module.
    static RynTransFo* createInstance(MSXMLTYPE kind);
    static void deleteInstance(RynTransFo* filter);

    void setFormatterSettings(const RynEngine::RySettings* settings) { settings_ = settings; }
    // The formatter and its settings.
    void setFormatter(RynEngine::Formatter* formatter);
    RynEngine::Formatter* getFormatter() const { return formatter_; }
    void setBaseUri(const UnicodeString& uri) { baseUri_ = uri; }
    const UnicodeString& getBaseUri() const { return baseUri_; }
    void setFormwright(const UnicodeString& command) { formwright_ = command; }
    const UnicodeString& getFormwright() const { return formwright_; }
    MSXMLTYPE getMSXMLver() const { return kind_; }
    // The external processor's command: empty while the settings choose the
    // in-process processor.
    UnicodeString getExternalXslt() const;

    // Prepares the in-process processor (once per process) and answers the
    // kind asked for (0 stands for 2): every kind maps to it.
    static MSXMLTYPE checkMSXML(MSXMLTYPE requested);
    bool isMSXMLInstalled() const;

    // Transforms document with styleSheet (or the style sheet the document
    // names, selected by title, or the one registered for its namespace)
    // into the FO file output. Answers true when it returns.
    bool xslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, const UnicodeString& title);
    // Transforms parsed documents in process; a missing style sheet (null
    // or without root) is the one the document names, else the one
    // registered for the namespace of its root.
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> xslTransform(
        KwCommonNS::KwDocument* document, KwCommonNS::KwDocument* styleSheet);
    // The same through the external processor only: 8193 without one.
    void exxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, const UnicodeString& title);
    // Runs a template of the template tool (ns: the namespace of the file's
    // root): 8199 unless it is a template and a command is set.
    void noxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, KwName ns);

    // Whether the document's root is fo:root; its namespace goes to ns
    // (when given) either way. The stream form reads from the current
    // position; the caller rewinds. Errors of reading pass through.
    static bool parseXmlisFo(const UnicodeString& uri, KwName* ns);
    static bool parseXmlisFo(std::istream* stream, KwName* ns);
    static bool parseXmlisFo(KwCommonNS::KwDocument* document, KwName* ns);

    // The href of an xml-stylesheet instruction's text when its alternate
    // flag is the one asked for and it is not CSS; else empty.
    static UnicodeString parseXmlStylesheetPI(const UnicodeString& text, bool alternate);
    // Transforms with the document's own xml-stylesheet instructions, most
    // preferred first, while the formatter takes XSL-FO: true when one
    // succeeded. When all fail, the first failure is raised.
    bool applyXSLStyleSheetPI(
        const UnicodeString& document, const UnicodeString& output, const UnicodeString& title);
    // The style sheet registered for a namespace, or for the namespace of
    // the document's root, in its stored form; empty when none.
    UnicodeString findDefaultStylesheet(KwName ns) const;
    UnicodeString findDefaultStylesheet(const UnicodeString& document) const;

    // The message of a code ("RyntTrans unknown error N." for a code
    // without its own text).
    static UnicodeString getErrorMessage(int32_t code);

private:
    // Reports an error: thrown when its level is fatal, else queued on the
    // formatter (dropped without one).
    void issueError(int32_t code, const UnicodeString& detail) const;
    // Reports what an in-process run gave.
    void reportOutcome(const XsltOutcome& outcome, const UnicodeString& document,
        const UnicodeString& styleSheet) const;
    // The in-process transformation of files.
    void transformInProcess(
        const UnicodeString& document, const UnicodeString& styleSheet, const UnicodeString& output);
    // Runs the command template (the external processor or the template
    // tool) and accepts a non-empty output.
    void executeExternalXsltProcessor(const UnicodeString& document,
        const UnicodeString& styleSheet, const UnicodeString& output,
        const UnicodeString& command) const;
    // The candidates of the xml-stylesheet instructions in a prolog that
    // open gives to the parser: not alternates first, then alternates, each
    // resolved (against base when the filter has no base URI) and handed to
    // apply until it answers true. When none succeeds, the first failure is
    // raised; false when there was none.
    bool scanStyleSheetPIs(const std::function<void(KwCommonNS::KwXmlParser&)>& open,
        const UnicodeString& base, const std::function<bool(const UnicodeString&)>& apply) const;
    // The scan over a parsed document (its text, named by base), in
    // process: the result text, or empty.
    std::string searchEmbeddedStylesheet(const std::string& document, const UnicodeString& base) const;
    // The scan over a document file, each candidate through the general
    // entry (the external processor when one is set): true when one wrote
    // the output. An empty document reports 8194.
    bool searchEmbeddedStylesheet(
        const UnicodeString& document, const UnicodeString& output, const UnicodeString& base);
    // Resolves an href against the base URI (fallbackBase while the filter
    // has none): a local path or a URI text.
    UnicodeString resolveHref(const UnicodeString& href, const UnicodeString& fallbackBase) const;

    UnicodeString baseUri_;
    UnicodeString formwright_;
    const RynEngine::RySettings* settings_ = nullptr;
    RynEngine::Formatter* formatter_ = nullptr;
    MSXMLTYPE kind_;
};

} // namespace RynTrans
