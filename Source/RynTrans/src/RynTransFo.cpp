/*
 * Chooses the style sheet and the processor for a transformation and reports what came of it. The
 * sheet is the caller's, else one named by the document's xml-stylesheet instructions, else the
 * one registered for the root's namespace. A command in the settings selects the external
 * processor; without one XsltRun works in process. The file and DOM entry points share these
 * choices, and their failures mostly meet in issueError. The settings come from the formatter, so
 * setFormatter has to be called before a transformation that depends on them.
 */
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwTempFile.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwXmlUtil.h>

#include "FilterOptions.h"
#include "XsltRun.h"

#include <fstream>
#include <mutex>
#include <sstream>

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

// The caller owns the instance and gives it back through deleteInstance, which pairs this new with
// its delete.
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
    // Without a formatter there are no settings, hence no external command, no parameters and no
    // registered style sheets.
    settings_ = formatter ? formatter->getSettings() : nullptr;
}

UnicodeString RynTransFo::getExternalXslt() const
{
    return readFilterOptions(settings_).command;
}

namespace {

// The process-wide record of the processor kind, under its lock.
std::mutex recordLock;
// MSXML_NONE lasts only until the first checkMSXML call, which records MSXML_4 when asked for
// MSXML_NONE. So isMSXMLInstalled gives true once an instance has been built.
MSXMLTYPE recordKind = MSXML_NONE;

} // namespace

MSXMLTYPE RynTransFo::checkMSXML(MSXMLTYPE requested)
{
    const std::lock_guard<std::mutex> lock(recordLock);
    XsltRun::initialize();
    recordKind = requested == MSXML_NONE ? MSXML_4 : requested;
    return recordKind;
}

bool RynTransFo::isMSXMLInstalled() const
{
    const std::lock_guard<std::mutex> lock(recordLock);
    return recordKind != MSXML_NONE;
}

// Every path returns true, including those that report an error, so a caller learns of failure
// only from a thrown KwError or from the formatter. The title serves only to pick among the
// document's own instructions.
bool RynTransFo::xslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
    const UnicodeString& output, const UnicodeString& title)
{
    if (styleSheet.isEmpty() && applyXSLStyleSheetPI(document, output, title))
        return true;
    const UnicodeString command = getExternalXslt();
    if (styleSheet.isEmpty()) {
        const UnicodeString registered = findDefaultStylesheet(document);
        if (!registered.isEmpty()) {
            // The second call gets a sheet that is not empty, so it skips the search and the
            // recursion stops after one level.
            xslTransform(document, registered, output, UnicodeString());
            return true;
        }
        issueError(XSLTERR_NO_STYLESHEET, UnicodeString());
        return true;
    }
    KwName root;
    const KwName ns = KwXmlUtil::getXSLStylesheetNamespace(styleSheet, root);
    // A sheet whose root is outside the XSLT namespace may still be a template for another tool,
    // which noxslTransform decides.
    if (ns != KwName(KN_ns_xslt)) {
        noxslTransform(document, styleSheet, output, ns);
        return true;
    }
    if (!command.isEmpty())
        executeExternalXsltProcessor(document, styleSheet, output, command);
    else
        transformInProcess(document, styleSheet, output);
    return true;
}

// The parameters go to the processor as name and value pairs, so the command-line pattern in
// paramTemplate plays no part here.
void RynTransFo::transformInProcess(
    const UnicodeString& document, const UnicodeString& styleSheet, const UnicodeString& output)
{
    const XsltOutcome outcome
        = XsltRun::transformFiles(document, styleSheet, output, readFilterOptions(settings_).params);
    reportOutcome(outcome, document, styleSheet);
}

// Turns the status of an in-process run into an error. The two unreadable cases name the file
// concerned; the others carry only the processor's messages.
void RynTransFo::reportOutcome(const XsltOutcome& outcome, const UnicodeString& document,
    const UnicodeString& styleSheet) const
{
    switch (outcome.status) {
    case XsltOutcome::DOCUMENT_UNREADABLE:
        issueError(XSLTERR_CANNOT_LOAD_FILE, outcome.messages + u"\n" + document);
        break;
    case XsltOutcome::STYLESHEET_UNREADABLE:
        issueError(XSLTERR_CANNOT_LOAD_FILE, outcome.messages + u"\n" + styleSheet);
        break;
    case XsltOutcome::STYLESHEET_INVALID:
        issueError(XSLTERR_TRANSFORM_FAILED, outcome.messages);
        break;
    case XsltOutcome::FAILED:
        issueError(XSLTERR_DOM_FAILED, outcome.messages);
        break;
    // This case bypasses issueError: the error has its own code and names the asking file as its
    // place, and it is not pushed to the formatter.
    case XsltOutcome::REFUSED:
        // Said as the XML reader says it of an entity outside what it may
        // read.
        KwError(KWERR_URI_OPEN, u"Cannot read the external entity \"" + outcome.refused + u"\".",
            UnicodeString(), -1, -1, outcome.refusedIn)
            .throwFatalError();
        break;
    case XsltOutcome::DONE:
        // A successful run may still have said something, for example through xsl:message.
        if (!outcome.messages.isEmpty())
            issueError(XSLTERR_PROCESSOR_MESSAGE, outcome.messages);
        break;
    }
}

namespace {

std::string serialize(KwDocument& document)
{
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// Writes the text to a new temporary file named by the prefix; its path.
UnicodeString writeTemporary(
    KwTempFile& file, const char* prefix, const char* extension, const std::string& text)
{
    // The stream is a temporary that ends with this statement, so the text is flushed and the file
    // closed before its name reaches another process.
    std::ofstream(file.setFileName(nullptr, prefix, extension), std::ios::binary) << text;
    return UnicodeString::fromUTF8(file.getFileName());
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file; the caller
    // treats both as no result.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Works on the documents as text: each is serialised, transformed, and the result parsed into a
// new document. Without a usable style sheet it tries the document's own instructions, then the
// registered sheet, for which it calls itself once more with that sheet loaded.
KwPtr<KwDocument> RynTransFo::xslTransform(KwDocument* document, KwDocument* styleSheet)
{
    if (!document || !document->getDocumentElement())
        issueError(XSLTERR_CANNOT_LOAD_FILE, UnicodeString());
    const std::string documentText = serialize(*document);
    // A base URI set on this object takes precedence over the document's own.
    const UnicodeString base = baseUri_.isEmpty() ? document->getBaseUri() : baseUri_;
    std::string result;
    // The external processor reads files: the documents are written to
    // temporary ones.
    const UnicodeString command = getExternalXslt();
    KwTempFile documentFile;
    KwTempFile resultFile;
    // The name must exist before the run, because the external processor gets it as its output
    // argument.
    if (!command.isEmpty())
        resultFile.setFileName(nullptr, "xifr", ".xml");
    if (styleSheet && styleSheet->getDocumentElement()) {
        const std::string styleText = serialize(*styleSheet);
        if (!command.isEmpty()) {
            KwTempFile styleFile;
            executeExternalXsltProcessor(writeTemporary(documentFile, "xifd", ".xml", documentText),
                writeTemporary(styleFile, "xifs", ".xsl", styleText),
                UnicodeString::fromUTF8(resultFile.getFileName()), command);
            result = readFile(resultFile.getFileName());
        } else {
            // Relative imports and includes start from the sheet's own place; a sheet without one
            // borrows the document's base.
            const UnicodeString styleUri
                = styleSheet->getBaseUri().isEmpty() ? base : styleSheet->getBaseUri();
            const XsltOutcome outcome = XsltRun::transformTexts(documentText, base, styleText,
                styleUri, readFilterOptions(settings_).params);
            reportOutcome(outcome, base, styleUri);
            result = outcome.result;
        }
    } else {
        if (!command.isEmpty()) {
            // The document's own instructions, each through the external
            // processor (or the template tool).
            if (searchEmbeddedStylesheet(writeTemporary(documentFile, "xifd", ".xml", documentText),
                    UnicodeString::fromUTF8(resultFile.getFileName()), base))
                result = readFile(resultFile.getFileName());
        } else {
            result = searchEmbeddedStylesheet(documentText, base);
        }
        // Empty stands both for no suitable instruction and for a sheet that produced nothing, so
        // either leads to the registered style sheet.
        if (result.empty()) {
            KwElement* root = document->getDocumentElement();
            const UnicodeString registered = findDefaultStylesheet(root->getNamespaceUri());
            if (registered.isEmpty()) {
                issueError(XSLTERR_NO_STYLESHEET, UnicodeString());
                return nullptr;
            }
            KwPtr<KwDocument> sheet(new KwDocument());
            sheet->load(resolveHref(registered, base));
            // The nested call takes styleUri from here, so the sheet's relative modules resolve
            // from its own location and not from the document's.
            sheet->setBaseUri(resolveHref(registered, base));
            return xslTransform(document, sheet.get());
        }
    }
    KwPtr<KwDocument> out(new KwDocument());
    try {
        out->loadXml(result);
    } catch (const KwError&) {
        // Dropping the document lets a result that does not parse and one without a root element
        // end in the same error. Plain text from a sheet with the text output method is such a
        // result.
        out = nullptr;
    }
    if (!out || !out->getDocumentElement())
        issueError(XSLTERR_DOM_FAILED, UnicodeString());
    return out;
}

// Insists on the external processor: without a command it reports an error and does not fall back
// to the in-process one. A given style sheet goes to the command without a look at its root
// namespace.
void RynTransFo::exxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
    const UnicodeString& output, const UnicodeString& title)
{
    const UnicodeString command = getExternalXslt();
    if (command.isEmpty()) {
        issueError(XSLTERR_NO_PROCESSOR, UnicodeString());
        return;
    }
    if (!styleSheet.isEmpty()) {
        executeExternalXsltProcessor(document, styleSheet, output, command);
        return;
    }
    // This goes through xslTransform, which reads the same settings and so also picks the external
    // command for an XSLT sheet.
    if (applyXSLStyleSheetPI(document, output, title))
        return;
    const UnicodeString registered = findDefaultStylesheet(document);
    if (registered.isEmpty())
        issueError(XSLTERR_NO_STYLESHEET, UnicodeString());
    else
        exxslTransform(document, registered, output, UnicodeString());
}

void RynTransFo::noxslTransform(const UnicodeString& document, const UnicodeString& styleSheet,
    const UnicodeString& output, KwName ns)
{
    // The command held by this object wins over the one in the settings. Either is used only for a
    // sheet in the template namespace; anything else is reported as an invalid style sheet.
    UnicodeString command = formwright_;
    if (command.isEmpty())
        command = readFilterOptions(settings_).templateCommand;
    if (ns == KwName(KN_ns_formwright_template) && !command.isEmpty())
        executeExternalXsltProcessor(document, styleSheet, output, command);
    else
        issueError(XSLTERR_INVALID_XSL, UnicodeString());
}

namespace {

bool isFoRoot(KwName ns, KwName localName)
{
    return ns == KwName(KN_ns_xslfo) && localName == KwName(KN_root);
}

} // namespace

// The root's namespace is stored even when the answer is false, so a caller can go on to look up a
// style sheet for it. Pass null when it is not wanted.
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
    // The DOM form throws straight away for a null document or one without a root, as there is no
    // name to compare.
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
    // Codes without a case end here, XSLTERR_PROCESSOR_MESSAGE among them; issueError therefore
    // takes that message from the detail and does not ask for one.
    return UnicodeString(u"RyntTrans unknown error ") + KwUtil::toString(code) + u".";
}

// The common exit for errors. Callers must still return or clean up after it, since control comes
// back whenever throwFatalError does not throw.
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
    // For a processor message the detail already is the whole text, and appending it would say it
    // twice.
    if (code != XSLTERR_PROCESSOR_MESSAGE)
        error.appendMessage(detail);
    // Comes before the push, so the formatter receives only errors that were not thrown; without a
    // formatter those are dropped.
    error.throwFatalError();
    if (formatter_)
        formatter_->pushError(error);
}

} // namespace RynTrans
