/*
 * Decides which formatter type a document gets and turns the type codes into text and back. The
 * overload taking two URIs reads the document into a memory copy, the next one does the same for
 * the style sheet, and the one taking both streams makes the decision. The style sheet, given or
 * named by the document itself, is asked first; the document's root element counts only when that
 * has not settled on XSL-FO. The document stream must be seekable, because it is read and rewound
 * several times.
 */
#include <RynEngine/Formatter/Formatter.h>

#include <RynEngine/Formatter/StyleSheetPI.h>

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwXmlUtil.h>

#include <istream>

namespace RynEngine {

namespace {

int32_t typeOfRoot(KwName ns, KwName localName)
{
    // Without a root name the namespace proves nothing, so the type stays undecided.
    if (localName.isEmpty())
        return Formatter::FORMATTER_AUTO;
    switch (static_cast<KwNameEnum>(ns)) {
    case KN_ns_area_tree:
    case KN_ns_mathml:
    case KN_ns_xslfo:
    case KN_ns_svg:
        return Formatter::FORMATTER_XSLFO;
    case KN_ns_xhtml:
        return Formatter::FORMATTER_HTML;
    default:
        return Formatter::FORMATTER_XMLCSS;
    }
}

void rewind(std::istream& s)
{
    // The state is cleared first because seekg does nothing while a fail bit left by an earlier
    // read is set.
    s.clear();
    s.seekg(0);
}

} // namespace

// Reads from the stream's current position and does not rewind, so the caller must do that before
// and after. A KwError from reading the root passes through to the caller.
int32_t Formatter::readFormatterType(
    std::istream* stream, const KwUri::ContentInfo*, const UnicodeString&)
{
    // The content information and the extension choose between HTML and XML
    // readers; only the XML reader exists so far.
    KwName localName;
    const KwName ns = KwXmlUtil::getRootName(stream, UnicodeString(), localName);
    return typeOfRoot(ns, localName);
}

int32_t Formatter::readFormatterType(const UnicodeString& uri)
{
    KwName localName;
    const KwName ns = KwXmlUtil::getRootName(uri, localName);
    return typeOfRoot(ns, localName);
}

int32_t Formatter::decideFormatterType(std::istream* document, const KwUri::ContentInfo* docInfo,
    const UnicodeString& docExtension, const UnicodeString& docUri, std::istream* styleSheet,
    const KwUri::ContentInfo*, const UnicodeString&, const UnicodeString& ssUri)
{
    // Without a document there is nothing to read, as for one that cannot
    // be opened.
    if (!document)
        return FORMATTER_XSLFO;
    rewind(*document);
    int32_t result = FORMATTER_AUTO;
    if (styleSheet) {
        try {
            KwName localName;
            const KwName ns = KwXmlUtil::getRootName(styleSheet, ssUri, localName);
            if (ns == KN_ns_xslt || ns == KN_ns_formwright_template)
                result = FORMATTER_XSLFO;
        } catch (const KwError&) {
            // An unreadable style sheet decides nothing.
        }
    } else {
        KwPtr<StyleSheetPI> pi = StyleSheetPI::getPriorStyleSheetPIs(document, docInfo,
            docExtension, StyleSheetPI::SortParam::ANY, UnicodeString(), nullptr, docUri, nullptr);
        // The search returns the sheet of highest priority. One whose type is not CSS, which
        // includes one with no known type, settles on XSL-FO without a look at the document's
        // root.
        if (pi && !pi->isCSS())
            result = FORMATTER_XSLFO;
    }
    rewind(*document);
    // A document that names a CSS sheet still arrives here as AUTO: an XHTML root then gives HTML,
    // an XSL-FO root gives XSL-FO, and a root that cannot be read gives HTML.
    if (result != FORMATTER_XSLFO) {
        try {
            const int32_t t = readFormatterType(document, docInfo, docExtension);
            if (t != FORMATTER_AUTO)
                result = t;
        } catch (const KwError&) {
            // No readable root element: left to the HTML reader.
        }
        if (result == FORMATTER_AUTO)
            result = FORMATTER_HTML;
    }
    rewind(*document);
    return result;
}

int32_t Formatter::decideFormatterType(std::istream* document, const KwUri::ContentInfo* docInfo,
    const UnicodeString& docExtension, const UnicodeString& ssUri, const UnicodeString& docUri)
{
    // The source is declared before its copy so that it is destroyed after it; the copy may still
    // read from the source.
    std::unique_ptr<std::istream> ssStream;
    std::unique_ptr<KwMemStream> ssCopy;
    KwUri::ContentInfo ssInfo;
    UnicodeString ssExtension;
    if (!ssUri.isEmpty()) {
        const RyUri uri(ssUri, KwUri::URISTR_URI);
        ssExtension = uri.getExtension();
        try {
            ssStream = uri.getStream(&ssInfo, nullptr, false);
        } catch (const KwError&) {
            // A style sheet that cannot be opened is no style sheet.
        }
        if (ssStream)
            ssCopy
                = std::make_unique<KwMemStream>(ssStream.get(), KwMemStreamBuf::DEFAULT_BLOCK_SIZE);
    }
    // The two URIs change places here: this overload takes the style sheet's first, the called one
    // the document's. Both are strings, so the compiler would not notice a swap.
    return decideFormatterType(document, docInfo, docExtension, docUri, ssCopy.get(),
        ssCopy ? &ssInfo : nullptr, ssExtension, ssUri);
}

int32_t Formatter::decideFormatterType(const UnicodeString& docUri, const UnicodeString& ssUri)
{
    const RyUri uri(docUri, KwUri::URISTR_URI);
    KwUri::ContentInfo info;
    std::unique_ptr<std::istream> stream;
    try {
        stream = uri.getStream(&info, nullptr, false);
    } catch (const KwError&) {
        // Handled below like a document that gives no stream.
    }
    if (!stream)
        return FORMATTER_XSLFO;
    KwMemStream copy(stream.get(), KwMemStreamBuf::DEFAULT_BLOCK_SIZE);
    return decideFormatterType(&copy, &info, uri.getExtension(), ssUri, docUri);
}

UnicodeString Formatter::getFormatterTypeString(int32_t type)
{
    switch (type) {
    case FORMATTER_HTML:
        return u"HTML";
    case FORMATTER_XHTML:
        return u"XHTML";
    case FORMATTER_XMLCSS:
        return u"XML+CSS";
    case FORMATTER_XSLFO:
        return u"XSL-FO";
    default:
        return u"AUTO";
    }
}

// The comparison is exact and case-sensitive: "XML+CSS" is known, while "html" gives AUTO like any
// unknown text.
int32_t Formatter::getFormatterTypeFromString(const UnicodeString& text)
{
    if (text == u"XML+CSS")
        return FORMATTER_XMLCSS;
    if (text == u"HTML")
        return FORMATTER_HTML;
    if (text == u"XHTML")
        return FORMATTER_XHTML;
    if (text == u"XSL-FO")
        return FORMATTER_XSLFO;
    return FORMATTER_AUTO;
}

UnicodeString Formatter::getGenerator()
{
    UnicodeString s(u"Loomset V6.0");
    s.append(u" QX3").append(u" (6,0,2012,0206").append(u") for Linux");
    s.append(u" Copyright (c) Corvane. All rights reserved.");
    return s;
}

} // namespace RynEngine
