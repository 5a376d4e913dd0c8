// Input type, transformation and loading: the stream road for a document
// that arrives as bytes, and the DOM road for a document the caller hands
// over as a parsed document or as text. Both end in doRender.
#include <RynInterface/RynIfObject.h>

#include "TextBuffers.h"

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyUri.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynTrans/RynTransFo.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwTempFile.h>
#include <KwCommon/KwXmlUtil.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace RynInterface {

using namespace KwCommonNS;
using RynCommon::RyUri;

namespace {

// The state is cleared first because a seek on a stream in a failed state does nothing, and a
// parser may leave it so.
void rewind(std::istream* input)
{
    input->clear();
    input->seekg(0, std::ios::beg);
}

// A text that begins with a byte-order mark loses it.
void dropByteOrderMark(UnicodeString& text)
{
    if (text.length() >= 2 && text.charAt(0) == 0xFEFF)
        text.remove(0, 1);
}

KwPtr<KwDocument> parseText(const UnicodeString& text)
{
    KwPtr<KwDocument> document(new KwDocument());
    document->loadXml(toNarrow(text));
    return document;
}

// Does nothing when the formatter, its settings or the loader is absent, so the cleanup in runRoad
// can call it without checks.
void clearGraphicCaches(Formatter* formatter)
{
    if (RynEngine::RySettings* settings = formatter ? formatter->getSettings() : nullptr)
        if (RynGraphic::RyGraphicLoader* loader = settings->getGraphicLoader())
            loader->clear(true);
}

} // namespace

// A document set here goes before the text in document_: executeV4 parses the text only when this
// pointer is null.
void RynIfObject::setXmlDomDocument(KwDocument* document)
{
    xmlDomDocument_ = KwPtr<KwDocument>(document);
}

// Likewise goes before the text in stylesheet_.
void RynIfObject::setXmlDomStylesheet(KwDocument* styleSheet)
{
    xmlDomStylesheet_ = KwPtr<KwDocument>(styleSheet);
}

// The base given to the transformer wins, and the document's own URI serves when that is empty.
UnicodeString RynIfObject::getBaseUri4Formatting() const
{
    const UnicodeString& base = transformer_->getBaseUri();
    return base.isEmpty() ? documentURI_ : base;
}

// Prefers the two names in the reverse order of getBaseUri4Formatting. With the base "res/" and
// the document "in/a.xml", references resolve against "res/" while messages speak of "in/a.xml".
void RynIfObject::nameDocument(KwDocument* tree) const
{
    // Messages name the input as the caller named it: neither the base URI
    // given for its relative references nor the temporary file an XSLT
    // step wrote.
    tree->setDocumentUri(documentURI_.isEmpty() ? getBaseUri4Formatting() : documentURI_);
}

// Replaces the formatter by one of the given type over the same settings. User style sheets
// attached to the old formatter are not carried over here, and pointers taken from it, such as its
// trees, must be fetched again.
void RynIfObject::recreateFormatter(int32_t type)
{
    KwPtr<Formatter> created = Formatter::create(type, formatter_->getSettings());
    // A type whose formatter is not available stops the run; the current
    // formatter stays in place.
    if (!created)
        issueError(ERR_FORMATTING_FAILED,
            UnicodeString(u"no formatter for the input type ") + Formatter::getFormatterTypeString(type),
            true);
    formatter_ = created;
    // The transformer was given a plain pointer to the old formatter, so it has to be pointed at
    // the new one.
    transformer_->setFormatter(formatter_.get());
}

// Aborts, records and throws; it does not return. The operation becomes the parameter, so
// u"execute" reads "Formatting failed: execute".
void RynIfObject::failRun(const char16_t* operation)
{
    if (formatter_)
        formatter_->abortFormatting();
    issueError(ERR_FORMATTING_FAILED, operation, true);
}

namespace {

// The one-page document that shows a graphic file given as the document:
// only for a document that is no XML, or a MathML formula, and that the
// graphic loader reads; otherwise nothing, and the document's own error
// stands.
std::optional<std::string> graphicDocumentText(
    RynEngine::RySettings* settings, std::istream* input, const UnicodeString& documentURI)
{
    if (documentURI.isEmpty() || !input)
        return std::nullopt;
    // A failed root lookup marks the input as no XML. XML passes on only with the root math in the
    // MathML namespace; a root of another kind ends the attempt.
    bool parses = true;
    bool formula = false;
    try {
        KwName local;
        const KwName ns = KwXmlUtil::getRootName(input, UnicodeString(), local);
        formula = ns == KwName(KN_ns_mathml) && local.toString() == u"math";
    } catch (const KwError&) {
        parses = false;
    }
    // The root lookup has read from the stream, and the callers parse the same stream afterwards,
    // so it goes back to the start on every outcome.
    input->clear();
    input->seekg(0);
    if (parses && !formula)
        return std::nullopt;
    KwSizeT<KwLength> size;
    int32_t type = 0;
    try {
        // The loader gets the URI, not the stream. Its error is turned into type 0, so a file it
        // cannot read counts as no graphic instead of stopping the run here.
        type = settings->getGraphicInfo(documentURI, size, UnicodeString());
    } catch (const KwError&) {
        type = 0;
    }
    if (type == 0)
        return std::nullopt;
    std::string text;
    // A formula is measured in ems of the default font size.
    settings->makeGraphicFO(RyUri(documentURI, KwUri::URISTR_URI), size, formula).toUTF8String(text);
    return text;
}

} // namespace

// Settles the formatter type once per decision flag: the graphic case first, then the general
// decision with the style sheet's content and extension. The DOM road passes no stream, which
// rules the graphic case out.
void RynIfObject::decideFormatterType(std::istream* document, const KwUri::ContentInfo* info,
    const UnicodeString& extension, const UnicodeString& uri)
{
    if (typeDecided_)
        return;
    // A document that is no XML but a graphic the loader reads is shown on
    // a page of its own.
    if (stylesheetURI_.isEmpty() && document
        && graphicDocumentText(formatter_->getSettings(), document, uri.isEmpty() ? documentURI_ : uri)) {
        recreateFormatter(Formatter::FORMATTER_GRAPHIC);
        typeDecided_ = true;
        return;
    }
    std::unique_ptr<KwMemStream> styleSheet;
    KwUri::ContentInfo ssInfo;
    UnicodeString ssExtension;
    if (!stylesheetURI_.isEmpty()) {
        const RyUri ssUri(stylesheetURI_, KwUri::URISTR_URI);
        // The style sheet is opened so that the decision can look into it. If no stream comes
        // back, the null pointer is passed on and the decision has only the type information,
        // extension and URI.
        std::unique_ptr<std::istream> stream = ssUri.getStream(&ssInfo, nullptr, true);
        if (stream)
            styleSheet = std::make_unique<KwMemStream>(stream.release(), 8192, true);
        ssExtension = ssUri.getExtension();
    }
    decideFormatterTypeFull(
        document, info, extension, uri, styleSheet.get(), &ssInfo, ssExtension, stylesheetURI_);
    // For a type other than XSL-FO the style sheet is attached to the formatter instead of being
    // run as a transformation. This must follow the decision, which replaces the formatter and
    // would lose an earlier attachment.
    if (formatter_->getFormatterType() != Formatter::FORMATTER_XSLFO && !stylesheetURI_.isEmpty())
        formatter_->attachUserCSS(RyUri(stylesheetURI_, KwUri::URISTR_URI), false);
}

// A type the caller chose is taken as it is; only FORMATTER_AUTO asks the engine to look at the
// document and style sheet.
void RynIfObject::decideFormatterTypeFull(std::istream* document, const KwUri::ContentInfo* info,
    const UnicodeString& extension, const UnicodeString& uri, std::istream* styleSheet,
    const KwUri::ContentInfo* ssInfo, const UnicodeString& ssExtension, const UnicodeString& ssUri)
{
    if (typeDecided_)
        return;
    int32_t type = formatterType_;
    if (type == Formatter::FORMATTER_AUTO) {
        type = Formatter::decideFormatterType(
            document, info, extension, uri, styleSheet, ssInfo, ssExtension, ssUri);
        // A detected HTML type goes back to FORMATTER_AUTO, so FORMATTER_HTML itself is created
        // only when the caller asked for it.
        if (type == Formatter::FORMATTER_HTML)
            type = Formatter::FORMATTER_AUTO;
    }
    recreateFormatter(type);
    if (type != Formatter::FORMATTER_XSLFO) {
        RynEngine::RySettings* settings = formatter_->getSettings();
        // The style sheets from the settings are attached in their order, ahead of the run's own
        // one, which decideFormatterType adds after this returns.
        for (int32_t i = 0; i < settings->getUserStylesheetsCount(); ++i)
            formatter_->attachUserCSS(
                RyUri(settings->getUserStylesheet(i), KwUri::URISTR_URI), true);
    }
    // Set last, so that a failure to create the formatter leaves the decision open.
    typeDecided_ = true;
}

// Stops the run before any output is written over the document or the style sheet. Without an
// output path, or for an input without a URI, there is nothing to compare.
void RynIfObject::checkSameFile()
{
    if (outputFilePath_.isEmpty())
        return;
    const RyUri output(outputFilePath_, KwUri::URISTR_URI);
    if ((!documentURI_.isEmpty() && output.isSameFile(RyUri(documentURI_, KwUri::URISTR_URI)))
        || (!stylesheetURI_.isEmpty() && output.isSameFile(RyUri(stylesheetURI_, KwUri::URISTR_URI))))
        issueError(ERR_OUTPUT_IS_INPUT, outputFilePath_, true);
}

// Runs the load step of either road and then renders. An error in loading aborts the formatter and
// is recorded before it goes on to the caller; an exception of another type becomes
// ERR_FORMATTING_FAILED. The flag areaTreeInput is a reference because load may set it: a copy
// taken at the call would still hold false.
void RynIfObject::runRoad(std::ostream* output, bool startFlag, const bool& areaTreeInput,
    const std::function<void()>& load)
{
    try {
        load();
    } catch (const KwError& e) {
        formatter_->abortFormatting();
        setErrorParameter(e);
        throw;
    } catch (...) {
        failRun(u"execute");
    }
    // The graphic loader's caches are emptied however the output ends.
    struct ClearGraphics {
        // Taken after the load, which may have replaced the formatter; a pointer from before it
        // could be stale. The destructor also runs when doRender throws.
        Formatter* formatter;
        ~ClearGraphics() { clearGraphicCaches(formatter); }
    } clearGraphics { formatter_.get() };
    doRender(nullptr, output, startFlag, areaTreeInput);
}


// The stream road. The input is read more than once, so it must be able to seek, and it must stay
// alive until this returns, because formatting may still read from it after the load step.
void RynIfObject::executeV5(
    std::istream* input, KwMemStream* inputBuffer, std::ostream* output, bool startFlag)
{
    // A graphic given as the document (the type decision made the graphic
    // formatter): the run goes over the document that shows it.
    if (formatter_->getCreateFormatterType() == Formatter::FORMATTER_GRAPHIC) {
        if (std::optional<std::string> shown
            = graphicDocumentText(formatter_->getSettings(), input, documentURI_)) {
            // The nested call ends the recursion when the generated text is XML with a root other
            // than a formula, as graphicDocumentText then returns nothing. No buffer is passed,
            // since inputBuffer belongs to the original input and not to this text.
            std::istringstream generated(*shown);
            executeV5(&generated, nullptr, output, startFlag);
            return;
        }
    }
    decideFormatterType(input, nullptr, UnicodeString(), documentURI_);
    // Starts the run afresh: with a page number left from the previous run, the first page could
    // be taken for a repeat and not be reported.
    xsltParamCursor_ = 0;
    lastFormatPage_ = 0;
    lastRenderPage_ = 0;
    UnicodeString workPath = documentURI_;
    UnicodeString resultPath;
    checkSameFile();

    // Both files are declared outside the load step because the tree loads progressively: doRender
    // may still read the result after the step has returned.
    KwTempFile copyFile;
    KwTempFile resultFile;
    bool areaTreeInput = false;
    runRoad(output, startFlag, areaTreeInput, [&] {
        // A document that already is XSL-FO counts as such only without a style sheet; with one it
        // still goes through the transformation.
        KwName rootNs;
        // A document that is not XML and no graphic: its parse error stands.
        const bool isFo = RynTrans::RynTransFo::parseXmlisFo(input, &rootNs) && stylesheetURI_.isEmpty();
        areaTreeInput = rootNs == KwName(KN_ns_area_tree);
        rewind(input);
        RynEngine::RySettings* settings = formatter_->getSettings();
        // Comes after the rewind, the last time this road goes back in the input. Two-pass
        // formatting and objects made by the factory leave the buffer as it is.
        if (!createdByFactory_ && !settings->isTwoPassFormatting() && inputBuffer)
            inputBuffer->setKeepMemory(false);

        const bool xslfo = formatter_->getFormatterType() == Formatter::FORMATTER_XSLFO;
        // The transformer takes a path, so input that has no file of its own is written to one.
        // Formatting objects and area trees skip this, as they are read from the stream directly.
        if (!isFo && !areaTreeInput && xslfo
            && (documentURI_.isEmpty() || !RyUri(documentURI_, KwUri::URISTR_URI).isFile())) {
            copyFile.setFileName(nullptr, "xif2", ".xml");
            // The stream is closed at the end of this block, so the copy is complete before the
            // transformer opens it by name.
            std::ofstream copy(copyFile.getFileName(), std::ios::binary);
            copy << input->rdbuf();
            workPath = UnicodeString::fromUTF8(copyFile.getFileName());
        }

        if (xslfo && !isFo && !areaTreeInput) {
            // The XSLT step.
            transformer_->setFormatter(formatter_.get());
            // A base set by the caller is kept; only an empty one is filled with the document's
            // URI.
            if (transformer_->getBaseUri().isEmpty())
                transformer_->setBaseUri(documentURI_);
            bool transformed = false;
            if (!stylesheetURI_.isEmpty()) {
                KwName root;
                const KwName ns = KwXmlUtil::getXSLStylesheetNamespace(stylesheetURI_, root);
                // The namespace of the style sheet's root picks the tool: anything but XSLT goes
                // to noxslTransform, and the flag then keeps the XSLT processor from running as
                // well.
                if (ns != KwName(KN_ns_xslt)) {
                    resultPath = UnicodeString::fromUTF8(resultFile.setFileName(nullptr, "xifa", ".xml"));
                    transformer_->noxslTransform(workPath, stylesheetURI_, resultPath, ns);
                    transformed = true;
                }
            }
            if (!transformed) {
                resultPath = UnicodeString::fromUTF8(resultFile.setFileName(nullptr, "xif0", ".xml"));
                transformer_->xslTransform(workPath, stylesheetURI_, resultPath, stylesheetTitle_);
            }
            if (!outputFOPath_.isEmpty() && !resultPath.isEmpty())
                streamFile(outputFOPath_, resultPath);
            // The first decision saw the source, not what the transformation made of it, so an
            // automatic type is decided again from the result. This has to come before the tree is
            // fetched below, because a new formatter has its own tree.
            if (!resultPath.isEmpty() && formatterType_ == Formatter::FORMATTER_AUTO) {
                int32_t type = Formatter::decideFormatterType(resultPath, UnicodeString());
                if (type == Formatter::FORMATTER_HTML)
                    type = Formatter::FORMATTER_AUTO;
                if (type != formatter_->getFormatterType())
                    recreateFormatter(type);
            }
        }

        // An area tree is already laid out, so it is loaded straight into the formatter's area
        // tree and the formatting object tree is left alone. doRender learns of it through the
        // flag.
        if (areaTreeInput && xslfo) {
            formatter_->releaseCurrentPage();
            formatter_->getAreaTree()->load(input, workPath);
        } else {
            RynEngine::FOTree* tree = formatter_->getFOTree();
            // The base comes from the caller's URIs and is set before loading, so relative
            // references do not resolve against the temporary result file.
            tree->setBaseUri(getBaseUri4Formatting());
            nameDocument(tree);
            // The load flag: the tree grows while formatting reads it.
            tree->setProgressiveLoad(true);
            if (!resultPath.isEmpty())
                tree->load(resultPath);
            else
                tree->load(input, false, getBaseUri4Formatting());
        }
    });
}

// The DOM road. The document comes from the DOM pointer or else from the text, is transformed if
// needed, and is then written out as text for the engine to parse. The first parameter is not
// used.
void RynIfObject::executeV4(KwMemStream*, std::ostream* output, bool startFlag)
{
    xsltParamCursor_ = 0;
    lastFormatPage_ = 0;
    lastRenderPage_ = 0;
    UnicodeString workPath = documentURI_;
    checkSameFile();

    // Local pointers, so that parsing or transforming replaces the document for this run only and
    // the members keep what the caller set.
    KwPtr<KwDocument> document = xmlDomDocument_;
    KwPtr<KwDocument> styleSheet = xmlDomStylesheet_;
    KwTempFile copyFile;
    KwTempFile resultFile;
    // This road loads no area tree, so the flag stays false; it is a named variable because
    // runRoad takes a reference.
    const bool noAreaTree = false;
    runRoad(output, startFlag, noAreaTree, [&] {
        if (!document && !document_.isEmpty()) {
            dropByteOrderMark(document_);
            document = parseText(document_);
        }
        if (!styleSheet && !stylesheet_.isEmpty()) {
            dropByteOrderMark(stylesheet_);
            styleSheet = parseText(stylesheet_);
        }
        // With neither a DOM document nor a text the run stops here: the URI only names the
        // document on this road and is not opened.
        if (!document)
            issueError(ERR_INPUT_OPEN, documentURI_, true);
        decideFormatterType(nullptr, nullptr, UnicodeString(), documentURI_);
        const bool isFo = RynTrans::RynTransFo::parseXmlisFo(document.get(), nullptr);
        if (formatter_->getFormatterType() == Formatter::FORMATTER_XSLFO && !isFo) {
            transformer_->setFormatter(formatter_.get());
            if (transformer_->getBaseUri().isEmpty())
                transformer_->setBaseUri(documentURI_);
            KwName ns;
            // The namespace is looked up only when there is a style sheet URI; it stays empty
            // otherwise, and the test below does not use it in that case.
            if (!stylesheetURI_.isEmpty()) {
                KwName root;
                ns = KwXmlUtil::getXSLStylesheetNamespace(stylesheetURI_, root);
            }
            if (!stylesheetURI_.isEmpty() && ns != KwName(KN_ns_xslt)) {
                // The template tool reads a file: a document held only in
                // memory is written to one first.
                if (workPath.isEmpty() || !RyUri(workPath, KwUri::URISTR_URI).isFile()) {
                    copyFile.setFileName(nullptr, "xif2", ".xml");
                    document->save(UnicodeString::fromUTF8(copyFile.getFileName()));
                    workPath = UnicodeString::fromUTF8(copyFile.getFileName());
                }
                const UnicodeString resultPath =
                    UnicodeString::fromUTF8(resultFile.setFileName(nullptr, "xifa", ".xml"));
                transformer_->noxslTransform(workPath, stylesheetURI_, resultPath, ns);
                // What the tool wrote is what gets formatted.
                KwPtr<KwDocument> result(new KwDocument());
                // Read back as a document because the steps below, the saved copy and the
                // hand-over to the engine, work on one.
                result->load(resultPath);
                document = result;
            } else {
                document = transformer_->xslTransform(document.get(), styleSheet.get());
            }
        }
        if (!outputFOPath_.isEmpty()) {
            if (outputFOPath_ == u"@STDOUT") {
                // Saving needs a path, so for the standard output the document goes through a
                // temporary file, which lasts until streamFile has returned.
                KwTempFile copy;
                copy.setFileName(nullptr, "xifb", ".xml");
                document->save(UnicodeString::fromUTF8(copy.getFileName()));
                streamFile(outputFOPath_, UnicodeString::fromUTF8(copy.getFileName()));
            } else {
                document->save(outputFOPath_);
            }
        }
        // The document reaches the engine through the common parser.
        std::ostringstream text;
        document->save(text);
        RynEngine::FOTree* tree = formatter_->getFOTree();
        tree->setBaseUri(getBaseUri4Formatting());
        nameDocument(tree);
        tree->setProgressiveLoad(true);
        // The stream is created on the heap and released to the tree because progressive loading
        // reads on after this step has ended, when a local stream would be gone. The stream road
        // passes false instead, as its input belongs to the caller.
        auto in = std::make_unique<std::istringstream>(text.str());
        tree->load(in.release(), true, getBaseUri4Formatting());
    });
}

} // namespace RynInterface
