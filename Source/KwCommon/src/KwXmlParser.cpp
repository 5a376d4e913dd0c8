#include <KwCommon/KwXmlParser.h>

#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwXmlEntityPolicy.h>

#include "KwCommonLimits.h"
#include "KwXmlEntityLoader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KwCommonNS {

namespace {

constexpr int32_t EVENT_ERROR = 100;

enum ErrorSeverity { SEVERITY_WARNING, SEVERITY_RECOVERABLE, SEVERITY_FATAL };

struct Attr {
    KwName ns;
    KwName prefix;
    KwName local;
    UnicodeString value;
};

struct NsDecl {
    KwName prefix;
    KwName uri;
};

struct Event {
    int32_t type = KwXmlParser::EVENT_NONE;
    KwName ns;
    KwName local;
    KwName prefix;
    int32_t depth = 0;
    int32_t line = -1;
    int32_t column = -1;
    std::vector<Attr> attrs;
    std::vector<NsDecl> nsDecls;
    // Character data as it arrives (UTF-8); turned into text once, when the
    // event is pulled, so that a run split into pieces costs one
    // conversion and one allocation.
    std::string raw;
    UnicodeString text;
    UnicodeString target;
    UnicodeString data;
    int32_t severity = SEVERITY_WARNING;
    std::unique_ptr<KwError> error;

    // Makes the slot ready for another event, keeping its allocations.
    void clear()
    {
        type = KwXmlParser::EVENT_NONE;
        ns = local = prefix = KwName();
        depth = 0;
        line = column = -1;
        attrs.clear();
        nsDecls.clear();
        raw.clear();
        text.remove();
        target.remove();
        data.remove();
        severity = SEVERITY_WARNING;
        error.reset();
    }
};

// The most character data (in bytes) a recycled event slot keeps room for.
constexpr size_t kKeptTextBytesAtMost = 64 * 1024;

// Events parsed but not yet pulled. Slots are reused from one parsing step
// to the next, so that steady parsing allocates little.
class EventQueue {
public:
    bool empty() const { return head_ == count_; }
    size_t size() const { return count_ - head_; }
    Event& front() { return slots_[head_]; }
    Event& back() { return slots_[count_ - 1]; }
    // The event i places behind the front.
    Event& at(size_t i) { return slots_[head_ + i]; }
    // Keeps the first n events only.
    void truncate(size_t n)
    {
        if (n < size())
            count_ = head_ + n;
        if (head_ == count_)
            head_ = count_ = 0;
    }
    Event& push()
    {
        if (count_ == slots_.size())
            slots_.emplace_back();
        Event& e = slots_[count_++];
        e.clear();
        return e;
    }
    // Moves the front event into the target (whose old content is recycled).
    void popInto(Event& target)
    {
        std::swap(target, slots_[head_++]);
        if (head_ == count_)
            head_ = count_ = 0;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::vector<Event> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

UnicodeString fromUtf8(const xmlChar* s, size_t len)
{
    return UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(s), static_cast<int32_t>(len)));
}

UnicodeString fromUtf8(const xmlChar* s)
{
    return s ? fromUtf8(s, std::strlen(reinterpret_cast<const char*>(s))) : UnicodeString();
}

std::string toUtf8(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

void ignoreMessage(void*, const char*, ...) {}

// Keeps the messages that the XML library raises outside any parser (a
// refused network entity, say) off the process's standard error while a
// parsing step runs; the parser reports its own errors.
class QuietLibraryMessages {
public:
    QuietLibraryMessages() : func_(xmlGenericError), context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    }
    ~QuietLibraryMessages() { xmlSetGenericErrorFunc(context_, func_); }
    QuietLibraryMessages(const QuietLibraryMessages&) = delete;
    QuietLibraryMessages& operator=(const QuietLibraryMessages&) = delete;

private:
    xmlGenericErrorFunc func_;
    void* context_;
};

} // namespace

class KwXmlParser::Impl {
public:
    ~Impl() { freeContext(); }

    // Input.
    enum InputKind { INPUT_NONE, INPUT_PATH, INPUT_STREAM, INPUT_TEXT };
    InputKind kind = INPUT_NONE;
    std::string path; // UTF-8 local path
    std::string text;
    std::unique_ptr<std::istream> owned;
    std::istream* in = nullptr;
    UnicodeString baseUri;
    // What errors in the input itself name (empty: baseUri), and the name
    // the XML library was given for it, which its errors carry.
    UnicodeString documentName;
    UnicodeString libraryName;

    // Bytes read per parsing step, and the bytes of a step held back for the
    // next one (see holdBack).
    size_t readStep = KwXmlLimits::READ_CHUNK;
    std::string chunk;
    std::string carry;
    // Bytes handed to the XML library so far, and the width of a code unit
    // of the input's encoding (0 until known).
    uint64_t fed = 0;
    size_t unitWidth = 0;
    bool bigEndian = false;
    // A CDATA piece ended with a carriage return turned into a line feed; a
    // line feed that starts the next piece belongs to it.
    bool cdataCR = false;
    std::string cdataText;

    // External entities and DTDs.
    std::optional<KwXmlEntityPolicy> policy;
    std::unique_ptr<KwXmlEntityLoader> entityLoader;

    // Parsing state.
    xmlParserCtxtPtr ctxt = nullptr;
    bool started = false;
    bool finished = false; // no more input will be parsed
    bool closed = false;
    // Release the input once it has been read to its end.
    bool autoClose = false;
    uint64_t bytesRead = 0;
    uint64_t produced = 0;
    int32_t depth = 0;
    EventQueue queue;
    Event current;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, KwName, TextHash, std::equal_to<>> names;

    UnicodeString encoding;

    // Remembers the input encoding while the context still knows it.
    void noteEncoding()
    {
        if (ctxt && ctxt->encoding)
            encoding = fromUtf8(ctxt->encoding);
        else if (ctxt && ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder)
            encoding = UnicodeString::fromUTF8(ctxt->input->buf->encoder->name);
        else
            encoding = u"UTF-8";
    }

    KwXmlErrorCallback callback = nullptr;
    void* callbackContext = nullptr;
    bool recoverableToCallback = false;

    void reset()
    {
        freeContext();
        started = finished = closed = false;
        bytesRead = produced = fed = 0;
        chunk.clear();
        carry.clear();
        unitWidth = 0;
        bigEndian = cdataCR = false;
        entityLoader.reset();
        depth = 0;
        queue.clear();
        current = Event();
        encoding.remove();
    }

    void freeContext()
    {
        if (!ctxt)
            return;
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
        ctxt = nullptr;
    }

    KwName name(const xmlChar* s)
    {
        if (!s || !*s)
            return KwName();
        std::string_view key(reinterpret_cast<const char*>(s));
        auto it = names.find(key);
        if (it != names.end())
            return it->second;
        KwName n(reinterpret_cast<const char*>(s));
        names.emplace(std::string(key), n);
        return n;
    }

    int32_t line() const { return ctxt && ctxt->input ? ctxt->input->line : -1; }
    int32_t column() const { return ctxt && ctxt->input ? ctxt->input->col : -1; }

    Event& push(int32_t type)
    {
        Event& e = queue.push();
        e.type = type;
        e.line = line();
        e.column = column();
        return e;
    }

    void pushError(int32_t severity, int32_t code, const UnicodeString& message, int32_t line,
                   int32_t column, const UnicodeString& uri)
    {
        Event& e = push(EVENT_ERROR);
        e.severity = severity;
        const bool own = uri.isEmpty() || uri == libraryName;
        const UnicodeString& name = documentName.isEmpty() ? baseUri : documentName;
        e.error = std::make_unique<KwError>(code, message, UnicodeString(), line, column,
                                            own ? name : uri);
        if (severity == SEVERITY_FATAL)
            finished = true;
    }

    // Counts characters produced; refuses a document whose output grows far
    // beyond its input, which only entity expansion and attributes that the
    // DTD adds with their defaults can cause.
    void countProduced(size_t n)
    {
        produced += n;
        if (produced > KwXmlLimits::EXPANSION_ALLOWANCE
                && produced > bytesRead * KwXmlLimits::MAX_EXPANSION_RATIO && !finished) {
            pushError(SEVERITY_FATAL, KWERR_XML_ENTITY_LIMIT,
                      u"Entity expansion exceeds its limit.", line(), column(), UnicodeString());
            xmlStopParser(ctxt);
        }
    }

    void start();
    void detectUnitWidth();
    void holdBack();
    void releaseInput();
    bool feed();
    void fill();
    void readAheadWhileDeep();
    void entityFailed(const std::string& uri, const void* context);
};

namespace {

KwXmlParser::Impl* implOf(void* ctx)
{
    return static_cast<KwXmlParser::Impl*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int nbNamespaces, const xmlChar** namespaces, int nbAttributes,
                    int nbDefaulted, const xmlChar** attributes)
{
    KwXmlParser::Impl* p = implOf(ctx);
    if (p->finished)
        return;
    if (nbAttributes > KwXmlLimits::MAX_ATTRIBUTES - nbNamespaces) {
        p->pushError(SEVERITY_FATAL, KWERR_XML_SYNTAX, u"Too many attributes on one element.",
                     p->line(), p->column(), UnicodeString());
        xmlStopParser(p->ctxt);
        return;
    }
    if (p->depth >= KwXmlLimits::MAX_DEPTH) {
        p->pushError(SEVERITY_FATAL, KWERR_XML_DEPTH_LIMIT,
                     u"Elements are nested deeper than " + KwUtil::toString(KwXmlLimits::MAX_DEPTH)
                         + u" levels.",
                     p->line(), p->column(), UnicodeString());
        xmlStopParser(p->ctxt);
        return;
    }
    if (p->encoding.isEmpty())
        p->noteEncoding();
    Event& e = p->push(KwXmlParser::START_ELEMENT);
    e.local = p->name(localname);
    e.prefix = p->name(prefix);
    e.ns = p->name(uri);
    e.depth = ++p->depth;
    e.nsDecls.reserve(nbNamespaces);
    for (int i = 0; i < nbNamespaces; ++i)
        e.nsDecls.push_back({p->name(namespaces[2 * i]), p->name(namespaces[2 * i + 1])});
    e.attrs.reserve(nbAttributes);
    size_t total = 0;
    for (int i = 0; i < nbAttributes; ++i) {
        const xmlChar** a = attributes + 5 * i;
        size_t len = static_cast<size_t>(a[4] - a[3]);
        total += len;
        e.attrs.push_back({p->name(a[2]), p->name(a[1]), p->name(a[0]), fromUtf8(a[3], len)});
    }
    // Attributes added from DTD defaults, declared once, would otherwise let
    // a short document fill the tree with attributes.
    total += static_cast<size_t>(nbDefaulted) * KwXmlLimits::DEFAULTED_ATTRIBUTE_COST;
    p->countProduced(total);
}

void onEndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
{
    KwXmlParser::Impl* p = implOf(ctx);
    if (p->finished)
        return;
    Event& e = p->push(KwXmlParser::END_ELEMENT);
    e.local = p->name(localname);
    e.prefix = p->name(prefix);
    e.ns = p->name(uri);
    e.depth = p->depth--;
}

void onCharacters(void* ctx, const xmlChar* ch, int len)
{
    KwXmlParser::Impl* p = implOf(ctx);
    if (p->finished || len <= 0)
        return;
    // Adjacent pieces of character data form one text event.
    const char* bytes = reinterpret_cast<const char*>(ch);
    if (!p->queue.empty() && p->queue.back().type == KwXmlParser::TEXT)
        p->queue.back().raw.append(bytes, static_cast<size_t>(len));
    else {
        Event& e = p->push(KwXmlParser::TEXT);
        e.depth = p->depth + 1;
        e.raw.assign(bytes, static_cast<size_t>(len));
    }
    p->countProduced(static_cast<size_t>(len));
}

// The push parser hands CDATA sections over as written, carriage returns
// included, in pieces when a section spans read steps; their line ends are
// normalised here as the parser does for other text (CR LF and a lone CR
// become LF), a pair split between two pieces included.
void onCdata(void* ctx, const xmlChar* ch, int len)
{
    KwXmlParser::Impl* p = implOf(ctx);
    xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
    if (p->finished || len < 0)
        return;
    if (c != p->ctxt) {
        // Contexts made for external entities read whole sections and
        // normalise line ends themselves.
        onCharacters(ctx, ch, len);
        return;
    }
    std::string& text = p->cdataText;
    text.clear();
    for (int i = 0; i < len; ++i) {
        char b = static_cast<char>(ch[i]);
        if (b == '\n' && p->cdataCR) {
            p->cdataCR = false;
            continue;
        }
        p->cdataCR = b == '\r';
        text += p->cdataCR ? '\n' : b;
    }
    // The last piece of a section is followed by its "]]>" in the input.
    const xmlParserInput* in = c->input;
    uintptr_t after = reinterpret_cast<uintptr_t>(ch) + static_cast<size_t>(len);
    if (in && in->base && after >= reinterpret_cast<uintptr_t>(in->base)
            && after + 3 <= reinterpret_cast<uintptr_t>(in->end)
            && std::memcmp(reinterpret_cast<const void*>(after), "]]>", 3) == 0)
        p->cdataCR = false;
    onCharacters(ctx, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
}

// Problems that do not make a document ill-formed: validity constraints
// (checked although the parser does not validate) and namespace names that
// are no URIs. An undeclared entity is not among them: its text would be
// missing.
bool isOnlyWarning(const xmlError* err)
{
    if (err->domain == XML_FROM_VALID || err->domain == XML_FROM_DTD)
        return true;
    switch (err->code) {
    case XML_WAR_CATALOG_PI:
    case XML_WAR_UNKNOWN_VERSION:
    case XML_WAR_LANG_VALUE:
    case XML_WAR_NS_URI:
    case XML_WAR_NS_URI_RELATIVE:
    case XML_WAR_SPACE_VALUE:
    case XML_WAR_NS_COLUMN:
    case XML_WAR_ENTITY_REDEFINED:
        return true;
    default:
        return false;
    }
}

void onComment(void* ctx, const xmlChar* value)
{
    KwXmlParser::Impl* p = implOf(ctx);
    xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
    if (p->finished || c->inSubset)
        return;
    Event& e = p->push(KwXmlParser::COMMENT);
    e.depth = p->depth + 1;
    e.text = fromUtf8(value);
}

void onProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data)
{
    KwXmlParser::Impl* p = implOf(ctx);
    xmlParserCtxtPtr c = static_cast<xmlParserCtxtPtr>(ctx);
    if (p->finished || c->inSubset)
        return;
    Event& e = p->push(KwXmlParser::PROCESSING_INSTRUCTION);
    e.depth = p->depth + 1;
    e.target = fromUtf8(target);
    e.data = fromUtf8(data);
    e.text = e.target;
    if (!e.data.isEmpty())
        e.text.append(u' ').append(e.data);
}

// Attribute names that the DTD declares meet the checks of names in start
// tags: a name with an empty prefix or local part, or more than one colon,
// is an error there, and a default the DTD gave such a name would be
// written out as an attribute that does not read back.
void onAttributeDecl(void* ctx, const xmlChar* element, const xmlChar* name, int type, int def,
                     const xmlChar* defaultValue, xmlEnumerationPtr tree)
{
    KwXmlParser::Impl* p = implOf(ctx);
    if (!p->finished && name && xmlValidateQName(name, 0) != 0)
        p->pushError(SEVERITY_RECOVERABLE, KWERR_XML_SYNTAX,
                     u"Failed to parse QName '" + fromUtf8(name) + u"'", p->line(), p->column(),
                     UnicodeString());
    xmlSAX2AttributeDecl(ctx, element, name, type, def, defaultValue, tree);
}

void onError(void* ctx, xmlErrorPtr err)
{
    if (!ctx || !err)
        return;
    KwXmlParser::Impl* p = implOf(ctx);
    if (!p || p->finished)
        return;
    int32_t severity = err->level == XML_ERR_WARNING ? SEVERITY_WARNING
                     : err->level == XML_ERR_ERROR   ? SEVERITY_RECOVERABLE
                                                     : SEVERITY_FATAL;
    if (severity == SEVERITY_RECOVERABLE && isOnlyWarning(err))
        severity = SEVERITY_WARNING;
    if (err->code == XML_WAR_UNDECLARED_ENTITY && severity == SEVERITY_RECOVERABLE)
        severity = SEVERITY_FATAL;
    UnicodeString message = fromUtf8(reinterpret_cast<const xmlChar*>(err->message));
    message.trim();
    int32_t code = KWERR_XML_SYNTAX;
    if (err->code == XML_ERR_ENTITY_LOOP)
        code = KWERR_XML_ENTITY_LIMIT;
    if (severity == SEVERITY_WARNING)
        code = KWERR_WARNING_XML;
    p->pushError(severity, code, message, err->line > 0 ? err->line : p->line(),
                 err->int2 > 0 ? err->int2 : p->column(),
                 fromUtf8(reinterpret_cast<const xmlChar*>(err->file)));
}

} // namespace

void KwXmlParser::Impl::start()
{
    started = true;
    if (kind == INPUT_NONE || !in) {
        pushError(SEVERITY_FATAL, KWERR_IO, u"No input to parse.", -1, -1, UnicodeString());
        return;
    }
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    sax.cdataBlock = onCdata;
    sax.ignorableWhitespace = onCharacters;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    sax.attributeDecl = onAttributeDecl;
    sax.serror = onError;
    sax.warning = ignoreMessage;
    sax.error = ignoreMessage;
    sax.fatalError = ignoreMessage;
    // Callbacks receive the context itself; this object hangs off _private,
    // which libxml2 also hands to the contexts it makes for entity content.
    std::string name = path.empty() ? toUtf8(baseUri) : path;
    libraryName = UnicodeString::fromUTF8(name);
    std::string documentFile = path;
    if (documentFile.empty() && !baseUri.isEmpty()) {
        KwUri base(baseUri, KwUri::URISTR_URI);
        if (base.isFile())
            documentFile = toUtf8(base.getLocalPath());
    }
    entityLoader = std::make_unique<KwXmlEntityLoader>(
        policy ? *policy : KwXmlEntityPolicy::getDefault(), documentFile);
    entityLoader->setFailureHandler(
        [this](const std::string& uri, const void* context) { entityFailed(uri, context); });
    ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, name.empty() ? nullptr : name.c_str());
    if (!ctxt) {
        pushError(SEVERITY_FATAL, KWERR_IO, u"Cannot create the XML parser.", -1, -1,
                  UnicodeString());
        return;
    }
    ctxt->_private = this;
    // Entities are replaced and the external DTD subset read, as the entity
    // loader permits (never over the network). XML_PARSE_HUGE stays off so
    // that libxml2 keeps its own bounds on name length and entity
    // amplification; nesting is bounded in onStartElement.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NONET);
}

// The width of a code unit, from the first bytes as the XML library detects
// the encoding: 2 for UTF-16, 4 for UCS-4, 1 for the rest.
void KwXmlParser::Impl::detectUnitWidth()
{
    const auto* b = reinterpret_cast<const unsigned char*>(chunk.data());
    auto starts = [b](unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
        return b[0] == b0 && b[1] == b1 && b[2] == b2 && b[3] == b3;
    };
    unitWidth = 1;
    if (starts(0, 0, 0xFE, 0xFF) || starts(0, 0, 0, 0x3C))
        unitWidth = 4, bigEndian = true;
    else if (starts(0xFF, 0xFE, 0, 0) || starts(0x3C, 0, 0, 0))
        unitWidth = 4;
    else if ((b[0] == 0xFE && b[1] == 0xFF) || starts(0, 0x3C, 0, 0x3F))
        unitWidth = 2, bigEndian = true;
    else if ((b[0] == 0xFF && b[1] == 0xFE) || starts(0x3C, 0, 0x3F, 0))
        unitWidth = 2;
}

// Holds back the end of a step that the push parser would misread if the
// rest came with the next step: an incomplete code unit, and trailing
// carriage returns and "]" (a CR LF pair split between steps of UTF-16
// input gives two line feeds, and a "]]>" split between steps in character
// data goes unnoticed). The step then ends on a unit that is neither.
void KwXmlParser::Impl::holdBack()
{
    if (unitWidth == 0) {
        if (chunk.size() < 4) {
            carry.swap(chunk);
            chunk.clear();
            return;
        }
        detectUnitWidth();
    }
    size_t keep = chunk.size() - chunk.size() % unitWidth;
    while (keep >= unitWidth) {
        const auto* u = reinterpret_cast<const unsigned char*>(chunk.data()) + keep - unitWidth;
        uint32_t value = 0;
        for (size_t i = 0; i < unitWidth; ++i)
            value |= uint32_t(u[bigEndian ? unitWidth - 1 - i : i]) << (8 * i);
        if (value != '\r' && value != ']')
            break;
        keep -= unitWidth;
    }
    carry.assign(chunk, keep, std::string::npos);
    chunk.resize(keep);
}

bool KwXmlParser::Impl::feed()
{
    if (finished || closed)
        return false;
    if (!started) {
        start();
        if (finished)
            return true;
    }
    chunk.swap(carry);
    carry.clear();
    size_t held = chunk.size();
    chunk.resize(held + readStep);
    in->read(chunk.data() + held, static_cast<std::streamsize>(readStep));
    std::streamsize n = in->gcount();
    chunk.resize(held + static_cast<size_t>(n));
    bool end = n < static_cast<std::streamsize>(readStep) || in->eof();
    if (in->bad()) {
        pushError(SEVERITY_FATAL, KWERR_IO, u"Reading the XML input failed.", line(), column(),
                  UnicodeString());
        return true;
    }
    bytesRead += static_cast<uint64_t>(n);
    if (!end)
        holdBack();
    if (!chunk.empty() || end) {
        QuietLibraryMessages quiet;
        KwXmlEntityLoader::Scope entities(*entityLoader);
        int status = xmlParseChunk(ctxt, chunk.data(), static_cast<int>(chunk.size()), end ? 1 : 0);
        fed += chunk.size();
        // Bytes that cannot be decoded stop the parser without an error of
        // its own (the answer is XML_ERR_INVALID_ENCODING or negative); the
        // document must not look complete.
        if (!finished && (status < 0 || status == XML_ERR_INVALID_ENCODING
                          || (!end && ctxt->instate == XML_PARSER_EOF)))
            pushError(SEVERITY_FATAL, KWERR_XML_SYNTAX,
                      u"The input is not valid in its encoding.", line(), column(),
                      UnicodeString());
    }
    if (end) {
        finished = true;
        if (autoClose)
            releaseInput();
    }
    return true;
}

// The input is let go: a stream and a memory text can no longer be read
// again (rewind reports that); a path can, by opening it anew.
void KwXmlParser::Impl::releaseInput()
{
    owned.reset();
    in = nullptr;
    std::string().swap(text);
    if (kind == INPUT_TEXT)
        kind = INPUT_STREAM;
}

// A resource the entity loader refused or could not read. Text from an
// external general entity would be missing: that ends the parse. A DTD or
// parameter entity that cannot be read is reported as a warning (the parser
// does not validate); an entity it should have declared is then undeclared,
// which ends the parse where it is used.
void KwXmlParser::Impl::entityFailed(const std::string& uri, const void* context)
{
    if (finished)
        return;
    UnicodeString message = u"Cannot read the external entity \"" + UnicodeString::fromUTF8(uri)
                          + u"\".";
    UnicodeString where;
    if (ctxt && ctxt->input && ctxt->inputNr > 1 && ctxt->input->filename)
        where = UnicodeString::fromUTF8(ctxt->input->filename);
    if (context == ctxt)
        pushError(SEVERITY_WARNING, KWERR_WARNING_XML, message, line(), column(), where);
    else
        pushError(SEVERITY_FATAL, KWERR_URI_OPEN, message, line(), column(), where);
}

// Parses until the queue holds a complete event: a text event is complete
// only when another event follows it or the input has ended.
void KwXmlParser::Impl::fill()
{
    while (queue.empty() || (queue.size() == 1 && queue.front().type == TEXT && !finished)) {
        if (!feed())
            break;
    }
    readAheadWhileDeep();
}

// Reads ahead while the nesting is deep (see KwXmlLimits::READ_AHEAD_DEPTH).
// A fatal error met on the way replaces the deep events before it: the
// reader meets it right after the levels above the read-ahead depth (the
// root among them, which tells what the document is).
void KwXmlParser::Impl::readAheadWhileDeep()
{
    if (depth < KwXmlLimits::READ_AHEAD_DEPTH)
        return;
    while (!finished && depth >= KwXmlLimits::READ_AHEAD_DEPTH
           && queue.size() < KwXmlLimits::READ_AHEAD_EVENTS) {
        if (!feed())
            break;
    }
    if (!finished || queue.empty())
        return;
    for (size_t i = queue.size(); i-- > 0;) {
        Event& e = queue.at(i);
        if (e.type != EVENT_ERROR || e.severity != SEVERITY_FATAL)
            continue;
        size_t shallow = 0;
        while (shallow < i && queue.at(shallow).depth < KwXmlLimits::READ_AHEAD_DEPTH)
            ++shallow;
        Event error = std::move(e);
        queue.truncate(shallow);
        queue.push() = std::move(error);
        return;
    }
}

KwXmlParser::KwXmlParser() : impl_(std::make_unique<Impl>()) {}

KwXmlParser::~KwXmlParser() = default;

void KwXmlParser::setInput(const UnicodeString& path, const UnicodeString&, const UnicodeString&)
{
    impl_->reset();
    UnicodeString local = path;
    if (local.startsWith(u"file:"))
        local = KwUri(path, KwUri::URISTR_URI).getLocalPath();
    impl_->kind = Impl::INPUT_PATH;
    impl_->path = toUtf8(local);
    impl_->baseUri = path;
    auto file = std::make_unique<std::ifstream>(impl_->path, std::ios::binary);
    if (!file->is_open()) {
        impl_->in = nullptr;
        impl_->owned.reset();
        // Not a file but an address (a style sheet named by its published
        // URI): read as a URI, which takes what the XML catalogs map.
        const KwUri uri(path, KwUri::URISTR_URI);
        if (uri.isAbsolute() && !uri.isFile()) {
            setInput(uri);
            return;
        }
        throw KwError(KWERR_URI_OPEN, UnicodeString(u"Cannot open the file."), UnicodeString(), -1,
                      -1, path);
    }
    impl_->in = file.get();
    impl_->owned = std::move(file);
}

void KwXmlParser::setInput(const KwUri& uri)
{
    if (uri.isFile()) {
        setInput(uri.getLocalPath());
        return;
    }
    UnicodeString error;
    std::unique_ptr<std::istream> stream = uri.getIStream(nullptr, &error, false);
    if (!stream)
        throw KwError(KWERR_URI_SCHEME, error, UnicodeString(), -1, -1, uri.toString());
    setInput(stream.release(), true, uri.toString());
}

void KwXmlParser::setInput(std::istream* stream, bool owns, const UnicodeString& baseUri)
{
    impl_->reset();
    impl_->kind = Impl::INPUT_STREAM;
    impl_->path.clear();
    impl_->baseUri = baseUri;
    impl_->owned.reset(owns ? stream : nullptr);
    impl_->in = stream;
}

void KwXmlParser::setInputText(const std::string& utf8, const UnicodeString& baseUri)
{
    impl_->reset();
    impl_->kind = Impl::INPUT_TEXT;
    impl_->path.clear();
    impl_->text = utf8;
    impl_->baseUri = baseUri;
    auto s = std::make_unique<std::istringstream>(impl_->text);
    impl_->in = s.get();
    impl_->owned = std::move(s);
}

int32_t KwXmlParser::next()
{
    Impl& p = *impl_;
    for (;;) {
        if (p.closed) {
            p.current = Event();
            p.current.type = END_DOCUMENT;
            return END_DOCUMENT;
        }
        p.fill();
        if (p.queue.empty()) {
            Event end;
            end.type = END_DOCUMENT;
            end.line = p.line();
            end.column = p.column();
            p.current = std::move(end);
            p.freeContext();
            return END_DOCUMENT;
        }
        if (p.queue.front().type != EVENT_ERROR) {
            p.queue.popInto(p.current);
            if (p.current.type == TEXT) {
                p.current.text = UnicodeString::fromUTF8(p.current.raw);
                // The bytes of a long text are let go once converted: a
                // recycled slot would hold them for the rest of the
                // document.
                if (p.current.raw.capacity() > kKeptTextBytesAtMost)
                    std::string().swap(p.current.raw);
            }
            return p.current.type;
        }
        Event e;
        p.queue.popInto(e);
        if (e.severity == SEVERITY_WARNING
                || (e.severity == SEVERITY_RECOVERABLE && p.recoverableToCallback)) {
            if (e.severity == SEVERITY_RECOVERABLE)
                e.error->setErrorCode(KWERR_WARNING_XML);
            if (p.callback)
                p.callback(*e.error, p.callbackContext);
            continue;
        }
        // A document that is not well formed ends here.
        p.finished = true;
        p.queue.clear();
        p.freeContext();
        throw KwError(*e.error);
    }
}

void KwXmlParser::setDocumentName(const UnicodeString& name)
{
    impl_->documentName = name;
}

int32_t KwXmlParser::getEventType() const
{
    return impl_->current.type;
}

KwName KwXmlParser::getNamespaceUri() const
{
    return impl_->current.ns;
}

KwName KwXmlParser::getLocalName() const
{
    return impl_->current.local;
}

KwName KwXmlParser::getPrefix() const
{
    return impl_->current.prefix;
}

int32_t KwXmlParser::getDepth() const
{
    return impl_->current.depth;
}

int32_t KwXmlParser::getAttributeCount() const
{
    return static_cast<int32_t>(impl_->current.attrs.size());
}

KwName KwXmlParser::getAttributeNamespace(int32_t index) const
{
    return impl_->current.attrs.at(static_cast<size_t>(index)).ns;
}

KwName KwXmlParser::getAttributePrefix(int32_t index) const
{
    return impl_->current.attrs.at(static_cast<size_t>(index)).prefix;
}

KwName KwXmlParser::getAttributeLocalName(int32_t index) const
{
    return impl_->current.attrs.at(static_cast<size_t>(index)).local;
}

const UnicodeString& KwXmlParser::getAttributeValue(int32_t index) const
{
    return impl_->current.attrs.at(static_cast<size_t>(index)).value;
}

UnicodeString KwXmlParser::getAttributeValue(KwName ns, KwName localName) const
{
    for (const Attr& a : impl_->current.attrs) {
        if (a.ns == ns && a.local == localName)
            return a.value;
    }
    return UnicodeString();
}

int32_t KwXmlParser::getNamespaceCount() const
{
    return static_cast<int32_t>(impl_->current.nsDecls.size());
}

KwName KwXmlParser::getNamespaceDeclPrefix(int32_t index) const
{
    return impl_->current.nsDecls.at(static_cast<size_t>(index)).prefix;
}

KwName KwXmlParser::getNamespaceDeclUri(int32_t index) const
{
    return impl_->current.nsDecls.at(static_cast<size_t>(index)).uri;
}

const UnicodeString& KwXmlParser::getText() const
{
    return impl_->current.text;
}

const UnicodeString& KwXmlParser::getPITarget() const
{
    return impl_->current.target;
}

const UnicodeString& KwXmlParser::getPIData() const
{
    return impl_->current.data;
}

int32_t KwXmlParser::getLineNumber() const
{
    const Event& e = impl_->current;
    if (e.type == EVENT_NONE || e.type == END_DOCUMENT)
        return impl_->ctxt ? impl_->line() : e.line;
    return e.line;
}

int32_t KwXmlParser::getColumnNumber() const
{
    const Event& e = impl_->current;
    if (e.type == EVENT_NONE || e.type == END_DOCUMENT)
        return impl_->ctxt ? impl_->column() : e.column;
    return e.column;
}

const UnicodeString& KwXmlParser::getBaseUri() const
{
    return impl_->baseUri;
}

UnicodeString KwXmlParser::getEncoding() const
{
    if (impl_->encoding.isEmpty())
        impl_->noteEncoding();
    return impl_->encoding;
}

void KwXmlParser::rewind()
{
    Impl& p = *impl_;
    if (p.kind == Impl::INPUT_NONE)
        return;
    if (p.kind == Impl::INPUT_PATH) {
        UnicodeString uri = p.baseUri;
        setInput(uri);
        return;
    }
    if (p.kind == Impl::INPUT_TEXT) {
        std::string text = std::move(p.text);
        UnicodeString uri = p.baseUri;
        setInputText(text, uri);
        return;
    }
    std::istream* s = p.in;
    if (!s)
        throw KwError(KWERR_IO, u"The XML input cannot be read again.", UnicodeString(), -1, -1,
                      p.baseUri);
    s->clear();
    s->seekg(0);
    if (s->fail())
        throw KwError(KWERR_IO, u"The XML input cannot be read again.", UnicodeString(), -1, -1,
                      p.baseUri);
    std::unique_ptr<std::istream> owned = std::move(p.owned);
    p.reset();
    p.owned = std::move(owned);
    p.in = s;
}

void KwXmlParser::closeStream()
{
    Impl& p = *impl_;
    p.freeContext();
    p.queue.clear();
    p.owned.reset();
    p.in = nullptr;
    p.closed = true;
    p.finished = true;
}

void KwXmlParser::setAutoClose(bool on)
{
    impl_->autoClose = on;
}

bool KwXmlParser::getAutoClose() const
{
    return impl_->autoClose;
}

bool KwXmlParser::isClosed() const
{
    return impl_->closed;
}

void KwXmlParser::setEntityPolicy(const KwXmlEntityPolicy& policy)
{
    impl_->policy = policy;
}

KwXmlEntityPolicy KwXmlParser::getEntityPolicy() const
{
    return impl_->policy ? *impl_->policy : KwXmlEntityPolicy::getDefault();
}

void KwXmlParser::setReadStep(size_t bytes)
{
    impl_->readStep = bytes > 0 ? bytes : 1;
}

void KwXmlParser::setCallbackError(KwXmlErrorCallback callback, void* context)
{
    impl_->callback = callback;
    impl_->callbackContext = context;
}

void KwXmlParser::setParserType(KwName type, KwName fallback)
{
    parserType_ = type;
    parserFallback_ = fallback;
}

void KwXmlParser::setFeature(int32_t feature, bool on)
{
    if (feature == FEATURE_RECOVERABLE_TO_CALLBACK)
        impl_->recoverableToCallback = on;
}

bool KwXmlParser::getFeature(int32_t feature) const
{
    return feature == FEATURE_RECOVERABLE_TO_CALLBACK && impl_->recoverableToCallback;
}

} // namespace KwCommonNS
