#pragma once

#include <RynTrans/RynTransExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>

namespace KwCommonNS {
class KwDocument;
}
namespace RynEngine {
class Formatter;
class RySettings;
}

namespace RynTrans {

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
// processor kind. No processor is available on this platform yet: every
// transformation ends in its "not found" error; the test whether a document
// already is XSL-FO is complete. Used by one thread at a time.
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
    // The external processor's command: none is configured here.
    UnicodeString getExternalXslt() const;

    // The kind that the platform reports for a request (0 stands for 2).
    static MSXMLTYPE checkMSXML(MSXMLTYPE requested);

    // Transforms document with styleSheet (or the style sheet the document
    // names, selected by title) into the FO file output. Reports 8194 when
    // no style sheet is given or named, 8199 for a style sheet that is not
    // XSLT and 8196 for an XSLT style sheet (no processor). Answers true
    // when it returns.
    bool xslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, const UnicodeString& title);
    // Transforms parsed documents (a missing style sheet is the one the
    // document names): the platform processor is not available (8196).
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> xslTransform(
        KwCommonNS::KwDocument* document, KwCommonNS::KwDocument* styleSheet);
    // The same through the external processor only: 8193 without one.
    void exxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, const UnicodeString& title);
    // A template of the template-design program: 8199 without a command.
    void noxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
        const UnicodeString& output, KwName ns);

    // Whether the document's root is fo:root; its namespace goes to ns
    // (when given) either way. The stream form reads from the current
    // position; the caller rewinds. Errors of reading pass through.
    static bool parseXmlisFo(const UnicodeString& uri, KwName* ns);
    static bool parseXmlisFo(std::istream* stream, KwName* ns);
    static bool parseXmlisFo(KwCommonNS::KwDocument* document, KwName* ns);

    // The message of a code ("RyntTrans unknown error N." for a code
    // without its own text).
    static UnicodeString getErrorMessage(int32_t code);

private:
    // Reports an error: thrown when its level is fatal, else queued on the
    // formatter (dropped without one).
    void issueError(int32_t code, const UnicodeString& detail) const;
    // Whether the document names a style sheet that is not CSS.
    bool namesStyleSheet(const UnicodeString& document, const UnicodeString& title) const;

    UnicodeString baseUri_;
    UnicodeString formwright_;
    const RynEngine::RySettings* settings_ = nullptr;
    RynEngine::Formatter* formatter_ = nullptr;
    MSXMLTYPE kind_;
};

} // namespace RynTrans
