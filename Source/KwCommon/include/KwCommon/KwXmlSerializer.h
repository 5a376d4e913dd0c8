#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <memory>

namespace KwCommonNS {

class KwNode;

// Writes XML text, either event by event (startElement, attribute,
// characters, endElement ...) or from a node tree (writeNode).
//
// Namespaces are fixed up as the output is written: an element or attribute
// whose namespace is not bound to its prefix at that point gets the
// declaration it needs (under a generated prefix "ns1", "ns2" ... when the
// prefix it asks for is taken), and explicit declarations (attributes in the
// xmlns namespace) are kept. Text is escaped as needed; characters that XML
// cannot carry are left out, so the output is always well formed.
class KWCOMMON_API KwXmlSerializer : public KwRCObject {
    KW_DECLARE_TYPE(KwXmlSerializer, KwRCObject, 0x5A1C0D02u)
public:
    KwXmlSerializer();
    ~KwXmlSerializer() override;

    // Opens the file at the path for writing; throws KwError (KWERR_IO).
    void open(const UnicodeString& path);
    // Writes to the stream, which the caller keeps alive until close().
    void setOutput(std::ostream* stream);
    // Flushes; closes a file opened by open(). Throws KwError (KWERR_IO)
    // when writing failed.
    void close();

    // The producer text, written as a comment after the XML declaration when
    // it is not empty.
    void setGenerator(const UnicodeString& text);
    const UnicodeString& getGenerator() const;

    // Writes the XML declaration (with the encoding, UTF-8 when empty; other
    // encodings are converted, with character references for what they
    // cannot hold), the producer comment, and then the extra text unchanged
    // when not empty (a document type declaration, say).
    void startDocument(const UnicodeString& encoding = UnicodeString(),
                       const UnicodeString& extra = UnicodeString());
    // Closes every open element and flushes.
    void endDocument();

    void startElement(KwName ns, KwName prefix, KwName localName);
    // An attribute of the element just started; allowed until its content
    // starts. An attribute in the xmlns namespace is a namespace declaration
    // (local name "xmlns" for the default namespace).
    void attribute(KwName ns, KwName prefix, KwName localName, const UnicodeString& value);
    void attribute(KwName ns, KwName localName, const UnicodeString& value)
    {
        attribute(ns, KwName(), localName, value);
    }
    void endElement();
    void characters(const UnicodeString& text);
    void comment(const UnicodeString& text);
    void processingInstruction(const UnicodeString& target, const UnicodeString& data);

    // Writes a node and its subtree. Each element's finishAttributes runs
    // before the element is written.
    void writeNode(KwNode* node);

    // The namespace of declarations ("http://www.w3.org/2000/xmlns/").
    static KwName getXmlnsNamespace();
    // The namespace bound to the prefix "xml".
    static KwName getXmlNamespace();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace KwCommonNS
