#include "XsltRun.h"

#include "XsltLimits.h"

#include <KwCommon/KwUri.h>
#include <KwCommon/KwXmlEntityPolicy.h>
#include <KwCommon/KwXmlEntityScope.h>
#include <KwCommon/KwXmlUtil.h>

#include <libexslt/exslt.h>
#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace RynTrans {

using KwCommonNS::KwUri;
using KwCommonNS::KwXmlEntityPolicy;
using KwCommonNS::KwXmlEntityScope;

namespace {

std::string utf8(const UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

// A path or URI as the libraries take it: local files as plain paths.
std::string libraryName(const UnicodeString& pathOrUri)
{
    const KwUri uri(pathOrUri, KwUri::URISTR_URI);
    return uri.isFile() ? utf8(uri.getLocalPath()) : utf8(pathOrUri);
}

std::string localFile(const UnicodeString& pathOrUri)
{
    const KwUri uri(pathOrUri, KwUri::URISTR_URI);
    return uri.isFile() ? utf8(uri.getLocalPath()) : std::string();
}

// The state of the run on this thread, which the libraries' callbacks
// (process-wide functions) report to.
struct RunState {
    const KwXmlEntityScope* scope = nullptr;
    std::string messages;
    bool refused = false;
    // The first resource a read was refused for (empty for none, and for
    // refused writes).
    std::string refusedResource;
    bool truncated = false;

    void refuseRead(const char* resource)
    {
        refused = true;
        if (refusedResource.empty() && resource)
            refusedResource = resource;
    }

    void add(const char* text)
    {
        if (truncated)
            return;
        const size_t room = XsltLimits::MAX_MESSAGE_BYTES - std::min(messages.size(), XsltLimits::MAX_MESSAGE_BYTES);
        const std::string piece(text);
        if (piece.size() > room) {
            messages.append(piece, 0, room);
            messages.append("\n[further messages dropped]\n");
            truncated = true;
            return;
        }
        messages += piece;
    }
};

thread_local RunState* currentRun = nullptr;

void collect(void* context, const char* format, ...)
{
    RunState* run = context ? static_cast<RunState*>(context) : currentRun;
    if (!run)
        return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    run->add(buffer);
}

void collectStructured(void*, xmlErrorPtr error)
{
    if (!currentRun || !error || !error->message)
        return;
    std::string text;
    if (error->file) {
        text += error->file;
        text += ':' + std::to_string(error->line) + ": ";
    }
    text += error->message;
    currentRun->add(text.c_str());
}

int refuse(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char*)
{
    if (currentRun)
        currentRun->refused = true;
    return 0;
}

// Only what the system catalogs map; nothing is fetched.
int checkNetworkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url)
{
    if (currentRun && url && KwCommonNS::KwXmlUtil::catalogMaps(url))
        return 1;
    if (currentRun)
        currentRun->refuseRead(url);
    return 0;
}

// Modules (xsl:include, xsl:import) while the style sheet compiles and
// documents (document()) while it runs: the scope of the moment says which
// local files may be read.
int checkFileRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path)
{
    if (currentRun && currentRun->scope && path
        && (currentRun->scope->permitsFile(path) || KwCommonNS::KwXmlUtil::catalogMaps(path)))
        return 1;
    if (currentRun)
        currentRun->refuseRead(path);
    return 0;
}

// Routes the libraries' messages on this thread to the run and makes the
// run the one the security checks consult.
class RunScope {
public:
    RunScope(RunState& run)
        : previousRun_(currentRun)
        , generic_(xmlGenericError)
        , genericContext_(xmlGenericErrorContext)
        , structured_(xmlStructuredError)
        , structuredContext_(xmlStructuredErrorContext)
    {
        currentRun = &run;
        xmlSetGenericErrorFunc(nullptr, collect);
        xmlSetStructuredErrorFunc(nullptr, collectStructured);
    }
    ~RunScope()
    {
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        xmlSetGenericErrorFunc(genericContext_, generic_);
        currentRun = previousRun_;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    RunState* previousRun_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

// What the transformation on this thread has built so far, as the XML
// library's node callbacks and the processor's text buffer show it. The
// processor appends adjacent text to one node's buffer without making
// nodes: that growth is read from the context.
struct ResultBudget {
    xsltTransformContextPtr ctxt = nullptr;
    RunState* run = nullptr;
    int64_t limit = 0;
    int64_t bytes = 0; // nodes and text made, less those freed
    const xmlChar* mergedText = nullptr; // the text buffer appended to
    int64_t mergedBytes = 0; // its length counted so far
    bool exceeded = false;

    void check()
    {
        if (ctxt->lasttext != mergedText) {
            mergedText = ctxt->lasttext;
            mergedBytes = ctxt->lasttuse;
        } else if (ctxt->lasttuse > mergedBytes) {
            bytes += ctxt->lasttuse - mergedBytes;
            mergedBytes = ctxt->lasttuse;
        }
        if (bytes <= limit || exceeded)
            return;
        exceeded = true;
        ctxt->state = XSLT_STATE_STOPPED;
        run->add(("The result of the transformation grew beyond "
            + std::to_string(limit >> 20) + " MB; the style sheet was stopped.\n")
                     .c_str());
    }
};

thread_local ResultBudget* currentBudget = nullptr;

int64_t nodeBytes(xmlNodePtr node)
{
    int64_t bytes = sizeof(xmlNode);
    // Only these kinds are xmlNode records with text; attributes, documents
    // and declarations are other records.
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        if (node->content)
            bytes += xmlStrlen(node->content);
        break;
    default:
        break;
    }
    return bytes;
}

void nodeMade(xmlNodePtr node)
{
    if (!currentBudget || !node)
        return;
    currentBudget->bytes += nodeBytes(node);
    currentBudget->check();
}

void nodeFreed(xmlNodePtr node)
{
    if (currentBudget && node)
        currentBudget->bytes -= nodeBytes(node);
}

// Called by the processor before each instruction of a run whose context
// asks for it: text appended without new nodes is checked there too.
void beforeInstruction(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr ctxt)
{
    if (currentBudget && currentBudget->ctxt == ctxt)
        currentBudget->check();
}
int templateCalled(xsltTemplatePtr, xmlNodePtr) { return 1; }
void templateLeft() { }

// Counts what the transformation builds on this thread while it lives.
class BudgetScope {
public:
    BudgetScope(ResultBudget& budget)
        : previous_(currentBudget)
        , made_(*__xmlRegisterNodeDefaultValue())
        , freed_(*__xmlDeregisterNodeDefaultValue())
    {
        currentBudget = &budget;
        // This thread's callbacks only; the library's switch for them was
        // turned on before any thread made a node (KwXmlUtil).
        *__xmlRegisterNodeDefaultValue() = nodeMade;
        *__xmlDeregisterNodeDefaultValue() = nodeFreed;
        budget.ctxt->debugStatus = XSLT_DEBUG_RUN;
    }
    ~BudgetScope()
    {
        *__xmlDeregisterNodeDefaultValue() = freed_;
        *__xmlRegisterNodeDefaultValue() = made_;
        currentBudget = previous_;
    }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    ResultBudget* previous_;
    xmlRegisterNodeFunc made_;
    xmlDeregisterNodeFunc freed_;
};

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct StyleFree {
    void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct ParserFree {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using Style = std::unique_ptr<xsltStylesheet, StyleFree>;
using Context = std::unique_ptr<xsltTransformContext, ContextFree>;

// Not validated, white space kept; DTDs and external entities read (through
// the catalogs and the entity policy) for their defaults and replacement
// text, as the common command-line processor reads documents.
constexpr int WITH_EXTERNALS
    = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_NOCDATA | XML_PARSE_NONET;
constexpr int WITHOUT_EXTERNALS = XML_PARSE_NOCDATA | XML_PARSE_NONET;

// Parses a document, again without externals when the first attempt fails
// or a DTD or external entity cannot be read; what the first attempt said
// is then dropped.
template <typename Read>
Doc parseTwice(RunState& run, Read read)
{
    const size_t mark = run.messages.size();
    const size_t failures = run.scope ? run.scope->getFailures().size() : 0;
    for (int options : { WITH_EXTERNALS, WITHOUT_EXTERNALS }) {
        std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
        if (!ctxt)
            return nullptr;
        Doc doc(read(ctxt.get(), options));
        const bool complete = options == WITHOUT_EXTERNALS || !run.scope
            || run.scope->getFailures().size() == failures;
        if (doc && ctxt->wellFormed && xmlDocGetRootElement(doc.get()) && complete)
            return doc;
        if (options == WITH_EXTERNALS)
            run.messages.resize(mark);
    }
    return nullptr;
}

void allowFolderOf(const std::string& file, KwXmlEntityPolicy& policy)
{
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos)
        policy.allowFolder(UnicodeString::fromUTF8(slash == 0 ? "/" : file.substr(0, slash)));
}

// The policy of the run: the common parser's, with the style sheet's folder.
KwXmlEntityPolicy policyFor(const UnicodeString& styleSheet)
{
    KwXmlEntityPolicy policy = KwXmlEntityPolicy::getDefault();
    allowFolderOf(localFile(styleSheet), policy);
    return policy;
}

void allowModuleFolder(xmlDocPtr doc, KwXmlEntityPolicy& policy)
{
    if (doc && doc->URL)
        allowFolderOf(localFile(UnicodeString::fromUTF8(reinterpret_cast<const char*>(doc->URL))), policy);
}

// Permits the folders of the style sheet's modules (imports and includes,
// read while compiling), so that their own data files can be read by
// document() at run time.
void allowModuleFolders(xsltStylesheetPtr style, KwXmlEntityPolicy& policy, int depth = 0)
{
    // Imports cannot nest deeper than libxslt's cycle check lets them; the
    // bound only keeps this walk's stack small.
    if (depth > 256)
        return;
    for (xsltStylesheetPtr s = style; s; s = s->next) {
        allowModuleFolder(s->doc, policy);
        for (xsltDocumentPtr d = s->docList; d; d = d->next)
            allowModuleFolder(d->doc, policy);
        allowModuleFolders(s->imports, policy, depth + 1);
    }
}

// An external entity that a parse under the scope had to leave out, other
// than the file being parsed itself (that one is unreadable, not refused).
void noteRefusedEntity(RunState& run, const KwXmlEntityScope& scope, const std::string& self)
{
    for (const std::string& uri : scope.getEntityFailures()) {
        if (uri != self) {
            run.refuseRead(uri.c_str());
            return;
        }
    }
}

// Compiles the style sheet. Its modules, their DTDs and entities come from
// the folders the run permits (the document's, the style sheet's, those the
// policy allows) and from the system's catalogs, with the folders those map
// into, so that an installed collection named by its path reads its own
// modules; anything else is refused.
template <typename Compile>
xsltStylesheetPtr compile(RunState& run, const KwXmlEntityPolicy& policy,
    const std::string& documentFile, const std::string& styleName, Compile make)
{
    KwXmlEntityPolicy modules = policy;
    for (const UnicodeString& folder : KwCommonNS::KwXmlUtil::getCatalogFolders())
        modules.allowFolder(folder);
    const KwXmlEntityScope entities(modules, UnicodeString::fromUTF8(documentFile));
    run.scope = &entities;
    xsltStylesheetPtr style = make();
    run.scope = nullptr;
    noteRefusedEntity(run, entities, styleName);
    return style;
}

// The outcome of a run that asked for a resource it may not read.
XsltOutcome refusal(const RunState& run, const UnicodeString& asker)
{
    XsltOutcome outcome;
    outcome.status = XsltOutcome::REFUSED;
    outcome.refused = UnicodeString::fromUTF8(run.refusedResource);
    outcome.refusedIn = asker;
    outcome.messages = UnicodeString::fromUTF8(run.messages);
    outcome.messages.trim();
    return outcome;
}

// The name the processor takes for a parameter: "p:x" in the namespace p,
// in its "{p}x" form.
std::string paramName(const UnicodeString& name)
{
    const int32_t colon = name.indexOf(u':');
    if (colon < 0)
        return utf8(name);
    UnicodeString ns(name, 0, colon);
    UnicodeString local(name, colon + 1);
    return "{" + utf8(ns) + "}" + utf8(local);
}

// Runs the style sheet over the document; the result document, or null
// with the outcome's status set.
Doc apply(xsltStylesheetPtr style, xmlDocPtr doc, const std::vector<XsltParam>& params,
    const XsltBounds& bounds, RunState& run, XsltOutcome& outcome)
{
    Context ctxt(xsltNewTransformContext(style, doc));
    if (!ctxt) {
        outcome.status = XsltOutcome::FAILED;
        return nullptr;
    }
    ctxt->maxTemplateDepth = XsltLimits::MAX_TEMPLATE_DEPTH;
    ctxt->maxTemplateVars = XsltLimits::MAX_TEMPLATE_VARIABLES;
    xsltSetTransformErrorFunc(ctxt.get(), &run, collect);
    for (const XsltParam& p : params) {
        if (p.first.startsWith(u"xmlns:") || p.first.isEmpty())
            continue;
        const std::string name = paramName(p.first);
        const std::string value = utf8(p.second);
        xsltQuoteOneUserParam(ctxt.get(), reinterpret_cast<const xmlChar*>(name.c_str()),
            reinterpret_cast<const xmlChar*>(value.c_str()));
    }
    ResultBudget budget;
    budget.ctxt = ctxt.get();
    budget.run = &run;
    budget.limit = bounds.maxResultBytes;
    Doc result;
    {
        const BudgetScope counting(budget);
        result.reset(xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctxt.get()));
    }
    const bool stopped
        = ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED || run.refused;
    if (!result || stopped) {
        outcome.status = XsltOutcome::FAILED;
        return nullptr;
    }
    outcome.status = XsltOutcome::DONE;
    return result;
}

UnicodeString trimmed(const std::string& text)
{
    UnicodeString s = UnicodeString::fromUTF8(text);
    s.trim();
    return s;
}

} // namespace

void XsltRun::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
        // Style sheets write nothing: no file, no folder, nothing over the
        // network; what they read is checked against the run's policy. These
        // are the preferences of every transformation and of every style
        // sheet load (imports, includes).
        xsltSecurityPrefsPtr sec = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(sec, XSLT_SECPREF_WRITE_FILE, refuse);
        xsltSetSecurityPrefs(sec, XSLT_SECPREF_CREATE_DIRECTORY, refuse);
        xsltSetSecurityPrefs(sec, XSLT_SECPREF_WRITE_NETWORK, refuse);
        xsltSetSecurityPrefs(sec, XSLT_SECPREF_READ_NETWORK, checkNetworkRead);
        xsltSetSecurityPrefs(sec, XSLT_SECPREF_READ_FILE, checkFileRead);
        xsltSetDefaultSecurityPrefs(sec);
        // The hooks a run's context calls before each instruction, through
        // which its result is bounded (the context of each run turns them
        // on; the process-wide status stays off).
        // The three callbacks in the order the library reads them.
        struct Hooks {
            xsltHandleDebuggerCallback handler;
            xsltAddCallCallback add;
            xsltDropCallCallback drop;
        };
        static Hooks hooks { beforeInstruction, templateCalled, templateLeft };
        xsltSetDebuggerCallbacks(3, &hooks);
        // Turns the XML library's node callbacks on before this thread
        // transforms (and loads the catalogs' folders).
        KwCommonNS::KwXmlUtil::getCatalogFolders();
        // xsl:message and the processor's own complaints go to the run of
        // the calling thread.
        xsltSetGenericErrorFunc(nullptr, collect);
    });
}

bool XsltRun::mayReadStyleSheet(const UnicodeString& styleSheet, const UnicodeString& document)
{
    initialize();
    const std::string name = libraryName(styleSheet);
    if (KwCommonNS::KwXmlUtil::catalogMaps(name.c_str()))
        return true;
    if (localFile(styleSheet).empty())
        return false;
    const KwXmlEntityScope entities(
        KwXmlEntityPolicy::getDefault(), UnicodeString::fromUTF8(localFile(document)));
    return entities.permitsFile(name);
}

XsltOutcome XsltRun::transformFiles(const UnicodeString& document, const UnicodeString& styleSheet,
    const UnicodeString& output, const std::vector<XsltParam>& params, const XsltBounds& bounds)
{
    initialize();
    XsltOutcome outcome;
    RunState run;
    RunScope scope(run);
    KwXmlEntityPolicy policy = policyFor(styleSheet);
    const std::string documentFile = localFile(document);
    const std::string styleName = libraryName(styleSheet);
    Style style(compile(run, policy, documentFile, styleName, [&] {
        return xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(styleName.c_str()));
    }));
    if (!run.refusedResource.empty())
        return refusal(run, styleSheet);
    if (!style) {
        // A file that is XML but no style sheet, or that does not parse.
        outcome.status = run.refused ? XsltOutcome::FAILED : XsltOutcome::STYLESHEET_INVALID;
        outcome.messages = trimmed(run.messages);
        return outcome;
    }
    allowModuleFolders(style.get(), policy);
    const KwXmlEntityScope entities(policy, UnicodeString::fromUTF8(documentFile));
    run.scope = &entities;
    const std::string docName = libraryName(document);
    Doc doc = parseTwice(run, [&](xmlParserCtxtPtr ctxt, int options) {
        return xmlCtxtReadFile(ctxt, docName.c_str(), nullptr, options);
    });
    noteRefusedEntity(run, entities, docName);
    if (!run.refusedResource.empty())
        return refusal(run, document);
    if (!doc) {
        outcome.status = XsltOutcome::DOCUMENT_UNREADABLE;
        outcome.messages = trimmed(run.messages);
        return outcome;
    }
    Doc result = apply(style.get(), doc.get(), params, bounds, run, outcome);
    noteRefusedEntity(run, entities, docName);
    if (!run.refusedResource.empty())
        return refusal(run, styleSheet);
    if (result) {
        const std::string path = libraryName(output);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && xsltSaveResultToFd(fd, result.get(), style.get()) >= 0;
        if (fd >= 0 && ::close(fd) != 0)
            outcome.status = XsltOutcome::FAILED;
        if (!written) {
            outcome.status = XsltOutcome::FAILED;
            run.add(("Cannot write " + path + "\n").c_str());
        }
    }
    outcome.messages = trimmed(run.messages);
    return outcome;
}

XsltOutcome XsltRun::transformTexts(const std::string& document, const UnicodeString& baseUri,
    const std::string& styleSheet, const UnicodeString& styleSheetUri,
    const std::vector<XsltParam>& params, const XsltBounds& bounds)
{
    initialize();
    XsltOutcome outcome;
    RunState run;
    RunScope scope(run);
    KwXmlEntityPolicy policy = policyFor(styleSheetUri);
    const std::string documentFile = localFile(baseUri);
    const std::string styleName = libraryName(styleSheetUri);
    Doc styleDoc;
    Style style(compile(run, policy, documentFile, styleName, [&]() -> xsltStylesheetPtr {
        styleDoc = parseTwice(run, [&](xmlParserCtxtPtr ctxt, int options) {
            return xmlCtxtReadMemory(ctxt, styleSheet.data(), static_cast<int>(styleSheet.size()),
                styleName.empty() ? nullptr : styleName.c_str(), nullptr, options);
        });
        return styleDoc ? xsltParseStylesheetDoc(styleDoc.get()) : nullptr;
    }));
    if (!run.refusedResource.empty()) {
        if (style)
            styleDoc.release(); // freed with the style sheet
        return refusal(run, styleSheetUri);
    }
    if (!styleDoc) {
        outcome.status = XsltOutcome::STYLESHEET_UNREADABLE;
        outcome.messages = trimmed(run.messages);
        return outcome;
    }
    if (!style) {
        outcome.status = run.refused ? XsltOutcome::FAILED : XsltOutcome::STYLESHEET_INVALID;
        outcome.messages = trimmed(run.messages);
        return outcome;
    }
    styleDoc.release(); // the style sheet owns it now
    allowModuleFolders(style.get(), policy);
    const KwXmlEntityScope entities(policy, UnicodeString::fromUTF8(documentFile));
    run.scope = &entities;
    const std::string docName = libraryName(baseUri);
    Doc doc = parseTwice(run, [&](xmlParserCtxtPtr ctxt, int options) {
        return xmlCtxtReadMemory(ctxt, document.data(), static_cast<int>(document.size()),
            docName.empty() ? nullptr : docName.c_str(), nullptr, options);
    });
    noteRefusedEntity(run, entities, docName);
    if (!run.refusedResource.empty())
        return refusal(run, baseUri);
    if (!doc) {
        outcome.status = XsltOutcome::DOCUMENT_UNREADABLE;
        outcome.messages = trimmed(run.messages);
        return outcome;
    }
    Doc result = apply(style.get(), doc.get(), params, bounds, run, outcome);
    noteRefusedEntity(run, entities, docName);
    if (!run.refusedResource.empty())
        return refusal(run, styleSheetUri);
    if (result) {
        xmlChar* text = nullptr;
        int length = 0;
        if (xsltSaveResultToString(&text, &length, result.get(), style.get()) == 0 && text) {
            outcome.result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        } else {
            outcome.status = XsltOutcome::FAILED;
        }
        xmlFree(text);
    }
    outcome.messages = trimmed(run.messages);
    return outcome;
}

} // namespace RynTrans
