#pragma once

#include <KwCommon/KwError.h>
#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace KwCommonNS {

class KwUri;
class KwXmlEntityPolicy;

// Receives the errors a parser reports instead of throwing them (warnings,
// and recoverable errors when feature FEATURE_RECOVERABLE_TO_CALLBACK is on).
// It may throw; the exception leaves next() unchanged.
using KwXmlErrorCallback = void (*)(const KwError& error, void* context);

// A pull parser over XML input. Each call of next() advances to the next
// event and returns its kind; the accessors describe the current event.
// Input is read in small steps as events are pulled, so a consumer may act
// on the start of a document before the end has been read.
//
// The input is outside input: external entities and DTDs are read as the
// parser's entity policy permits (see KwXmlEntityPolicy; never from the
// network), entity expansion and nesting depth are bounded, and a document
// that is not well formed or exceeds a bound throws a KwError (code
// KWERR_XML_SYNTAX, KWERR_XML_ENTITY_LIMIT or KWERR_XML_DEPTH_LIMIT)
// carrying the URI, line and column. Problems of validity (the parser does
// not validate) go to the error callback as warnings.
class KWCOMMON_API KwXmlParser : public KwRCObject {
    KW_DECLARE_TYPE(KwXmlParser, KwRCObject, 0x5A1C0D01u)
public:
    enum EventType : int32_t {
        EVENT_NONE = 0,      // before the first next()
        START_ELEMENT = 1,
        END_ELEMENT = 2,
        PROCESSING_INSTRUCTION = 3,
        TEXT = 4,            // character data, CDATA sections included
        COMMENT = 5,
        END_DOCUMENT = 6,
    };

    // Features switched with setFeature.
    enum Feature : int32_t {
        // Errors the parser can recover from (namespace errors and the like)
        // go to the error callback as warnings instead of being thrown.
        FEATURE_RECOVERABLE_TO_CALLBACK = 3,
    };

    KwXmlParser();
    ~KwXmlParser() override;

    // Reads the local file at the path (a "file:" URI text is accepted too,
    // with its %XX escapes).
    // The other two texts are not used; callers pass empty texts.
    void setInput(const UnicodeString& path, const UnicodeString& unused1 = UnicodeString(),
                  const UnicodeString& unused2 = UnicodeString());
    // Reads the resource the URI names: a local file as with a path; other
    // URIs through KwUri::getIStream. Throws KwError (KWERR_URI_OPEN,
    // KWERR_URI_SCHEME) when it cannot be opened.
    void setInput(const KwUri& uri);
    // Reads the stream; takes it over when owns is true. The base URI names
    // the document in errors and resolves relative DTD references.
    void setInput(std::istream* stream, bool owns, const UnicodeString& baseUri);
    // Reads a UTF-8 text held in memory (copied).
    void setInputText(const std::string& utf8, const UnicodeString& baseUri);

    // Advances to the next event and returns its kind. Throws KwError for a
    // malformed document; after the end (or closeStream) returns
    // END_DOCUMENT again.
    int32_t next();
    int32_t getEventType() const;

    // Current element (start and end events): namespace URI and local name
    // as names, the prefix it was written with (empty for none), and the
    // depth (1 for the root element). For other events the depth is that of
    // the node, one more than its parent element.
    KwName getNamespaceUri() const;
    KwName getLocalName() const;
    KwName getPrefix() const;
    int32_t getDepth() const;

    // Attributes of the current start tag, namespace declarations excluded.
    int32_t getAttributeCount() const;
    KwName getAttributeNamespace(int32_t index) const;
    KwName getAttributePrefix(int32_t index) const;
    KwName getAttributeLocalName(int32_t index) const;
    const UnicodeString& getAttributeValue(int32_t index) const;
    // The value of the attribute; the empty text when absent.
    UnicodeString getAttributeValue(KwName ns, KwName localName) const;

    // Namespace declarations of the current start tag, in source order. An
    // empty prefix is the default namespace; an empty URI undeclares it.
    int32_t getNamespaceCount() const;
    KwName getNamespaceDeclPrefix(int32_t index) const;
    KwName getNamespaceDeclUri(int32_t index) const;

    // Text of the current event: character data, the comment's text, or for
    // a processing instruction its whole text (target, space, data).
    const UnicodeString& getText() const;
    const UnicodeString& getPITarget() const;
    const UnicodeString& getPIData() const;

    // Position of the current event: the end of a start tag, of an end tag,
    // of a comment or processing instruction; for a text run, the end of its
    // first piece (runs arrive in pieces split at references, CDATA sections
    // and read steps), which is the end of the run when it has one piece.
    // Before the first event and after the end: the parser's position.
    int32_t getLineNumber() const;
    int32_t getColumnNumber() const;

    const UnicodeString& getBaseUri() const;
    // The name errors give for the input itself (not for an external entity
    // it reads): the document as the user named it, where the base URI
    // says something else (a base given for relative references, a
    // transformation's temporary result). Empty (the default): the base URI,
    // or the path. Kept across setInput.
    void setDocumentName(const UnicodeString& name);
    // The encoding of the input as declared or detected ("UTF-8" when none).
    UnicodeString getEncoding() const;

    // Starts reading again from the beginning. Works for paths, memory texts
    // and seekable streams; throws KWERR_IO otherwise.
    void rewind();
    // Stops parsing: the input is released and next() returns END_DOCUMENT.
    void closeStream();
    bool isClosed() const;
    // When on, the input is released as soon as it has been read to its
    // end, so that a document held open for a long run does not keep its
    // input; rewind then works only for a path. Off (the input stays open
    // for rewind) unless set.
    void setAutoClose(bool on);
    bool getAutoClose() const;

    // Which local files may be read as external entities and DTDs; a parser
    // given none follows KwXmlEntityPolicy::getDefault() as it is when
    // reading starts. Takes effect from the next setInput or rewind.
    void setEntityPolicy(const KwXmlEntityPolicy& policy);
    KwXmlEntityPolicy getEntityPolicy() const;

    // Bytes read from the input per parsing step (16 KB unless set; at least
    // 1). What the parser reports does not depend on it; tests use small
    // steps.
    void setReadStep(size_t bytes);

    // The kind of markup the input is read as, by name: "fo" and "xml" (and
    // a parser never told) read XML; "html", "xhtml" and "auto" (HTML or
    // XHTML, decided from the input, else the fallback) name the HTML modes,
    // which so far read XML as well. Stored for the next setInput.
    void setParserType(KwName type, KwName fallback);
    KwName getParserType() const { return parserType_; }
    KwName getParserFallbackType() const { return parserFallback_; }
    // The character set of an HTML input that declares none. Stored.
    void setHtmlDefaultCharset(const UnicodeString& charset) { htmlDefaultCharset_ = charset; }
    const UnicodeString& getHtmlDefaultCharset() const { return htmlDefaultCharset_; }

    // The text of a MathML 2.0 character entity ("Integral" gives U+222B);
    // the empty text for a name the MathML entity sets do not define.
    static UnicodeString getMathMLEntity(const UnicodeString& name);

    void setCallbackError(KwXmlErrorCallback callback, void* context);
    void setFeature(int32_t feature, bool on);
    bool getFeature(int32_t feature) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    KwName parserType_;
    KwName parserFallback_;
    UnicodeString htmlDefaultCharset_;
};

} // namespace KwCommonNS
