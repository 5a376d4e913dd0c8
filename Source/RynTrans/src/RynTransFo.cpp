#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Formatter/StyleSheetPI.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwXmlUtil.h>

namespace RynTrans {

using namespace KwCommonNS;

RynTransFo::RynTransFo()
    : RynTransFo(MSXML_4)
{
}

RynTransFo::RynTransFo(MSXMLTYPE kind)
    : kind_(checkMSXML(kind))
{
}

RynTransFo::~RynTransFo() = default;

RynTransFo* RynTransFo::createInstance(MSXMLTYPE kind)
{
    return new RynTransFo(kind);
}

void RynTransFo::deleteInstance(RynTransFo* filter)
{
    delete filter;
}

void RynTransFo::setFormatter(RynEngine::Formatter* formatter)
{
    formatter_ = formatter;
    settings_ = formatter ? formatter->getSettings() : nullptr;
}

UnicodeString RynTransFo::getExternalXslt() const
{
    // The XSLT settings hold no command yet: the platform processor is used.
    return UnicodeString();
}

MSXMLTYPE RynTransFo::checkMSXML(MSXMLTYPE requested)
{
    return requested == MSXML_NONE ? MSXML_4 : requested;
}

bool RynTransFo::xslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
    const UnicodeString& output, const UnicodeString& title)
{
    if (styleSheet.isEmpty()) {
        // A style sheet the document names would go to the platform
        // processor, which is not available.
        if (namesStyleSheet(document, title))
            issueError(XSLTERR_NO_MSXML, UnicodeString());
        issueError(XSLTERR_NO_STYLESHEET, UnicodeString());
        return true;
    }
    KwName root;
    const KwName ns = KwXmlUtil::getXSLStylesheetNamespace(styleSheet, root);
    if (ns != KwName(KN_ns_xslt)) {
        noxslTransform(document, styleSheet, output, ns);
        return true;
    }
    issueError(XSLTERR_NO_MSXML, UnicodeString());
    return true;
}

KwPtr<KwDocument> RynTransFo::xslTransform(KwDocument*, KwDocument*)
{
    issueError(XSLTERR_NO_MSXML, UnicodeString());
    return nullptr;
}

void RynTransFo::exxslTransform(const UnicodeString&, const UnicodeString&, const UnicodeString&,
    const UnicodeString&)
{
    if (getExternalXslt().isEmpty())
        issueError(XSLTERR_NO_PROCESSOR, UnicodeString());
}

void RynTransFo::noxslTransform(
    const UnicodeString&, const UnicodeString&, const UnicodeString&, KwName)
{
    // Templates need the template-design command, which is not available.
    issueError(XSLTERR_INVALID_XSL, UnicodeString());
}

bool RynTransFo::namesStyleSheet(const UnicodeString& document, const UnicodeString& title) const
{
    if (document.isEmpty())
        return false;
    const RynCommon::RyUri uri(document, KwUri::URISTR_URI);
    std::unique_ptr<std::istream> in = uri.getStream(nullptr, nullptr, true);
    if (!in)
        return false;
    return RynEngine::StyleSheetPI::getPriorStyleSheetPIs(in.get(), nullptr, uri.getExtension(),
               RynEngine::StyleSheetPI::SortParam::NOT_CSS, title, nullptr,
               baseUri_.isEmpty() ? uri.toString() : baseUri_, formatter_)
        != nullptr;
}

namespace {

bool isFoRoot(KwName ns, KwName localName)
{
    return ns == KwName(KN_ns_xslfo) && localName == KwName(KN_root);
}

} // namespace

bool RynTransFo::parseXmlisFo(const UnicodeString& uri, KwName* ns)
{
    KwName local;
    const KwName rootNs = KwXmlUtil::getRootName(uri, local);
    if (ns)
        *ns = rootNs;
    return isFoRoot(rootNs, local);
}

bool RynTransFo::parseXmlisFo(std::istream* stream, KwName* ns)
{
    KwName local;
    const KwName rootNs = KwXmlUtil::getRootName(stream, UnicodeString(), local);
    if (ns)
        *ns = rootNs;
    return isFoRoot(rootNs, local);
}

bool RynTransFo::parseXmlisFo(KwDocument* document, KwName* ns)
{
    KwElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        throw KwError(XSLTERR_NO_FO_ROOT, getErrorMessage(XSLTERR_NO_FO_ROOT));
    if (ns)
        *ns = root->getNamespaceUri();
    return isFoRoot(root->getNamespaceUri(), root->getLocalName());
}

UnicodeString RynTransFo::getErrorMessage(int32_t code)
{
    switch (code) {
    case XSLTERR_NO_PROCESSOR: return u"XSLT Processor is not given.";
    case XSLTERR_NO_STYLESHEET: return u"No XSL Stylesheet is specified.";
    case XSLTERR_TRANSFORM_FAILED: return u"FO transformation is failed.";
    case XSLTERR_NO_MSXML: return u"Cannot find MSXML.";
    case XSLTERR_CANNOT_LOAD_FILE: return u"Cannot load file to XMLDomDocument.";
    case XSLTERR_CANNOT_LOAD_XSL: return u"Cannot load XSL Stylesheet.";
    case XSLTERR_INVALID_XSL: return u"Invalid XSL Stylesheet.";
    case XSLTERR_NO_FO_ROOT: return u"Cannot find <fo:root> in FO.";
    case XSLTERR_INVALID_FO_NS: return u"Invalid name space in FO.";
    case XSLTERR_CANNOT_EXECUTE: return u"Cannot execute external XSLT processor.";
    case XSLTERR_CANNOT_ANALYZE: return u"Cannot analyze XML Document.";
    case XSLTERR_INVALID_FO: return u"Transformed FO is invalid.";
    case XSLTERR_EXTERNAL_FAILED: return u"FO transformation is failed.";
    case XSLTERR_NO_WORDML_XSL: return u"Stylesheet for WordML is not found.";
    case XSLTERR_DOM_FAILED: return u"FO transformation by MSXML DOM is failed.";
    case XSLTERR_CANNOT_CREATE_PIPE: return u"Cannot create the pipe for XSLT processor.";
    case XSLTERR_CANNOT_READ_PIPE: return u"Cannot read from the pipe for XSLT processor.";
    default: break;
    }
    return UnicodeString(u"RyntTrans unknown error ") + KwUtil::toString(code) + u".";
}

void RynTransFo::issueError(int32_t code, const UnicodeString& detail) const
{
    UnicodeString message;
    if (code == XSLTERR_PROCESSOR_MESSAGE) {
        message = detail;
        message.trim();
    } else {
        message = getErrorMessage(code);
    }
    KwError error(code, message);
    if (code != XSLTERR_PROCESSOR_MESSAGE)
        error.appendMessage(detail);
    error.throwFatalError();
    if (formatter_)
        formatter_->pushError(error);
}

} // namespace RynTrans
