/*
 * Finds the style sheets a document names, in xml-stylesheet instructions and, for HTML, in link
 * elements, and ranks them. getAllStyleSheetPI scans the document into a list of records,
 * sortStyleSheetPIs picks those that apply and orders them by less, and getPriorStyleSheetPIs
 * joins the two and returns the last, which has the highest priority. The records borrow a pointer
 * to the sort parameter only while sorting runs. Streams passed in must be seekable, as the scan
 * reads the document more than once.
 */
#include <RynEngine/Formatter/StyleSheetPI.h>

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

#include <unicode/locid.h>

#include <istream>
#include <set>

namespace RynEngine {

namespace {

UnicodeString lowered(const UnicodeString& text)
{
    UnicodeString s(text);
    s.toLower(icu::Locale::getRoot());
    return s;
}

void rewind(std::istream& s)
{
    s.clear();
    s.seekg(0);
}

// The text of a pseudo-attribute's value token: a quoted string gives its
// content, anything else the text it was read as.
UnicodeString tokenText(const KwValue& value)
{
    return value.isNull() ? UnicodeString() : value.getStringValue();
}

} // namespace

StyleSheetPI::StyleSheetPI() = default;

StyleSheetPI::StyleSheetPI(SortParam* param)
    : sortParam_(param)
{
}

StyleSheetPI::~StyleSheetPI() = default;

void StyleSheetPI::init()
{
    sortParam_ = nullptr;
    alternate_ = false;
    styleSheetLink_ = false;
    styleSheetStyle_ = false;
    lineNumberOffset_ = -1;
}

KwName StyleSheetPI::cssTypeName()
{
    static const KwName name(u"text/css");
    return name;
}

KwName StyleSheetPI::xslTypeName()
{
    static const KwName name(u"text/xsl");
    return name;
}

void StyleSheetPI::setType(const UnicodeString& type)
{
    // Make sure the two type names the selection compares with are known.
    cssTypeName();
    xslTypeName();
    type_ = KwNameTable::findSharedNameEnum(lowered(type));
}

void StyleSheetPI::setMedia(const UnicodeString& media)
{
    media_ = lowered(media);
}

void StyleSheetPI::setCharset(const UnicodeString& charset)
{
    charset_ = lowered(charset);
}

void StyleSheetPI::setAlternate(const UnicodeString& alternate)
{
    alternate_ = lowered(alternate) == u"yes";
}

bool StyleSheetPI::isCSS() const
{
    // A link counts as CSS whatever its type says. An instruction counts only by its type, so one
    // without a type is not CSS.
    return styleSheetLink_ || styleSheetStyle_ || type_ == cssTypeName();
}

bool StyleSheetPI::isMediaApplicable() const
{
    // An absent media value means all media. The text was lowered when it was set, so "Print"
    // matches as well.
    return media_.isEmpty() || media_ == u"all" || media_ == u"print";
}

// Orders records from lowest to highest priority, so true means this one is the weaker. The tests
// run from strongest to weakest: the requested title, then not being an alternate, then having no
// title, then applicable media between two CSS records, and last the place in the document.
bool StyleSheetPI::less(const StyleSheetPI& other) const
{
    const SortParam::ValidStyleSheetType sortType
        = sortParam_ ? sortParam_->type : SortParam::ANY;
    if (sortParam_ && !sortParam_->title.isEmpty()) {
        const bool mine = title_ == sortParam_->title;
        const bool theirs = other.title_ == sortParam_->title;
        // The record without the requested title is the lesser one, so this one is lesser when the
        // other has it.
        if (mine != theirs)
            return theirs;
    }
    if (alternate_ != other.alternate_)
        return alternate_;
    if (title_.isEmpty() != other.title_.isEmpty())
        return !title_.isEmpty();
    // The media of both records is compared, so that the order stays strict
    // when a CSS record meets one of another type.
    if (isCSS() && other.isCSS() && isMediaApplicable() != other.isMediaApplicable())
        return !isMediaApplicable();
    // For CSS the later sheet wins, as in the cascade; otherwise the first one does. Two equal
    // sheets with orders 0 and 1 are sorted 0, 1 for CSS, making 1 the prior one, and 1, 0 for the
    // other kinds, making 0 the prior one.
    if (sortType == SortParam::CSS)
        return order_ < other.order_;
    return order_ > other.order_;
}

void StyleSheetPI::setSortParamAll(SortParam* param, List& list)
{
    for (const KwPtr<StyleSheetPI>& pi : list)
        pi->setSortParam(param);
}

// Reads text such as href="a.css" type="text/css" as triples of name, equals sign and value.
// Unknown names are skipped by themselves, and their remaining tokens pass through the loop until
// the next name. Null is returned when no href is left, because such an instruction names no
// sheet.
KwPtr<StyleSheetPI> StyleSheetPI::parseStyleSheetPI(const UnicodeString& text)
{
    if (text.isEmpty())
        return nullptr;
    KwPtr<StyleSheetPI> pi(new StyleSheetPI());
    KwTokenizer tokens(text, KwTokenizer::TYPE_XSLFO);
    while (tokens.nextToken() != KwTokenizer::TOKEN_END) {
        if (tokens.getTokenType() != KwTokenizer::TOKEN_NAME)
            continue;
        const UnicodeString name = tokens.getTokenValue().getStringValue();
        const bool known = name == u"href" || name == u"type" || name == u"title"
            || name == u"media" || name == u"charset" || name == u"alternate";
        if (!known)
            continue;
        tokens.nextToken(); // the equals sign
        const UnicodeString value = tokenText(tokens.nextTokenValue());
        if (name == u"href")
            pi->setHref(value);
        else if (name == u"type")
            pi->setType(value);
        else if (name == u"title")
            pi->setTitle(value);
        else if (name == u"media")
            pi->setMedia(value);
        else if (name == u"charset")
            pi->setCharset(value);
        else
            pi->setAlternate(value);
    }
    if (pi->getHref().isEmpty())
        return nullptr;
    return pi;
}

KwPtr<StyleSheetPI> StyleSheetPI::getNextStyleSheetPI(KwXmlParser& parser)
{
    try {
        for (;;) {
            const int32_t event = parser.next();
            // Stopping at the first start tag limits the scan to what precedes the root element.
            // The parser stays there, so a following scan for links goes on from inside the root.
            if (event == KwXmlParser::END_DOCUMENT || event == KwXmlParser::START_ELEMENT)
                return nullptr;
            if (event != KwXmlParser::PROCESSING_INSTRUCTION
                || parser.getPITarget() != u"xml-stylesheet")
                continue;
            // An instruction without a usable href gives null and the loop goes on to the next
            // one.
            if (KwPtr<StyleSheetPI> pi = parseStyleSheetPI(parser.getText()))
                return pi;
        }
    } catch (const KwError&) {
        // A malformed document ends the scan; what was found stays.
    }
    return nullptr;
}

KwPtr<StyleSheetPI> StyleSheetPI::getNextStyleSheetLink(KwXmlParser& parser)
{
    try {
        for (;;) {
            const int32_t event = parser.next();
            // The end of the head closes the scan, so links in the body are not collected.
            if (event == KwXmlParser::END_DOCUMENT
                || (event == KwXmlParser::END_ELEMENT && parser.getLocalName() == KN_head))
                return nullptr;
            if (event != KwXmlParser::START_ELEMENT || parser.getLocalName() != KN_link)
                continue;
            KwPtr<StyleSheetPI> pi(new StyleSheetPI());
            pi->setStyleSheetLink(true);
            bool styleSheetRelation = false;
            for (int32_t i = 0; i < parser.getAttributeCount(); ++i) {
                const KwName name = parser.getAttributeLocalName(i);
                const UnicodeString& value = parser.getAttributeValue(i);
                if (name == KN_href)
                    pi->setHref(value);
                else if (name == KN_title)
                    pi->setTitle(value);
                else if (name == KN_type)
                    pi->setType(value);
                else if (name == KN_media)
                    pi->setMedia(value);
                else if (name == KN_charset)
                    pi->setCharset(value);
                else if (name == KN_rel
                    && (value == u"stylesheet" || value == u"alternate stylesheet")) {
                    // Only these two exact rel values make the link a style sheet; a link with
                    // another rel, such as "icon", is passed over below even if it has an href.
                    styleSheetRelation = true;
                    pi->setAlternate(value != u"stylesheet");
                }
            }
            if (styleSheetRelation && !pi->getHref().isEmpty())
                return pi;
        }
    } catch (const KwError&) {
        // As for instructions.
    }
    return nullptr;
}

bool StyleSheetPI::checkXSL(const RyUri& uri, bool* isXml)
{
    if (isXml)
        *isXml = false;
    // Only local files are probed; nothing is fetched over the network.
    if (!uri.isFile())
        return false;
    try {
        KwName localName;
        const KwName ns = KwXmlUtil::getRootName(uri.getLocalPath(), localName);
        // Any readable root makes the file XML, even when it is not XSLT. The caller uses this to
        // keep an XML file from being taken for CSS by its extension.
        if (isXml)
            *isXml = !localName.isEmpty() || !ns.isEmpty();
        return ns == KN_ns_xslt;
    } catch (const KwError&) {
        return false;
    }
}

bool StyleSheetPI::checkCSS(const RyUri& uri)
{
    // Whether a file parses as CSS with rules is asked of the CSS style
    // sheets, which are not built yet: the extension decides alone.
    return lowered(uri.getExtension()) == u".css";
}

bool StyleSheetPI::getAllStyleSheetPI(std::istream* document, const KwUri::ContentInfo* info,
    const UnicodeString& extension, List& out, SortParam::ValidStyleSheetType type,
    const UnicodeString& baseUri, Formatter* formatter)
{
    // Returns here and just below leave the caller's list as it was; it is emptied only once the
    // scan is about to begin.
    if (!document)
        return false;
    KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
    if (!parser)
        return false;
    rewind(*document);
    bool html = false;
    // A formatter with a settled type spares reading the root. Otherwise the root decides, and one
    // that cannot be read means that links are not looked for.
    if (formatter && formatter->getFormatterType() != Formatter::FORMATTER_AUTO) {
        html = formatter->getFormatterType() == Formatter::FORMATTER_HTML;
    } else {
        try {
            html = Formatter::readFormatterType(document, info, extension)
                == Formatter::FORMATTER_HTML;
        } catch (const KwError&) {
            html = false;
        }
    }
    // Reading the root moved the stream, and the parser has to start at the beginning.
    rewind(*document);
    const RyUri base = baseUri.isEmpty() ? RyUri() : RyUri(baseUri, KwUri::URISTR_URI);
    out.clear();
    try {
        parser->setInput(document, false, baseUri);
    } catch (const KwError&) {
        rewind(*document);
        return false;
    }
    int32_t counter = 0;
    auto take = [&](const KwPtr<StyleSheetPI>& pi) {
        // The number is given before any record is dropped, so it is the record's place among all
        // those found and unique within the scan. Sorting relies on that uniqueness.
        pi->setOrder(counter++);
        // An alternate without a title is dropped, since alternates are chosen by title alone.
        if (pi->getHref().isEmpty() || (pi->getAlternate() && pi->getTitle().isEmpty()))
            return;
        if (!baseUri.isEmpty()) {
            pi->setBase(base);
            // A missing type is worked out only when a base URI is known, because the target must
            // be located first. If no test below matches, the type stays empty.
            if (pi->getType().isEmpty()) {
                const RyUri target(base, pi->getHref(), KwUri::URISTR_URI);
                bool isXml = false;
                if (pi->isCSS())
                    pi->setType(cssTypeName());
                else if (type == SortParam::CSS) {
                    // When CSS is wanted, the extension is tried first, which needs no file
                    // access, and the content is probed only if that fails.
                    if (checkCSS(target))
                        pi->setType(cssTypeName());
                    else if (checkXSL(target, &isXml))
                        pi->setType(xslTypeName());
                } else if (checkXSL(target, &isXml)) {
                    pi->setType(xslTypeName());
                } else if (!isXml && checkCSS(target)) {
                    pi->setType(cssTypeName());
                }
            }
        }
        out.push_back(pi);
    };
    // Instructions must be read before links: this loop leaves the parser at the root element,
    // where the link scan takes over.
    while (KwPtr<StyleSheetPI> pi = getNextStyleSheetPI(*parser))
        take(pi);
    if (html) {
        while (KwPtr<StyleSheetPI> pi = getNextStyleSheetLink(*parser))
            take(pi);
    }
    parser->closeStream();
    rewind(*document);
    return !out.empty();
}

namespace {

// The document at the URI, resolved against the base, read through a
// seekable copy in memory (which reads its source as it goes).
struct OpenDocument {
    // Members are destroyed in reverse order, so the copy goes before the source it reads from.
    std::unique_ptr<std::istream> source;
    std::unique_ptr<KwMemStream> copy;
};

OpenDocument openDocument(const UnicodeString& documentUri, const UnicodeString& baseUri,
    KwUri::ContentInfo& info, RyUri& uri)
{
    // The resolved URI is set even when opening fails. Callers detect failure by the missing copy.
    uri = baseUri.isEmpty() ? RyUri(documentUri, KwUri::URISTR_URI)
                            : RyUri(RyUri(baseUri, KwUri::URISTR_URI), documentUri,
                                KwUri::URISTR_URI);
    OpenDocument doc;
    try {
        doc.source = uri.getStream(&info, nullptr, false);
    } catch (const KwError&) {
        return doc;
    }
    if (doc.source)
        doc.copy = std::make_unique<KwMemStream>(doc.source.get(), KwMemStreamBuf::DEFAULT_BLOCK_SIZE);
    return doc;
}

} // namespace

bool StyleSheetPI::getAllStyleSheetPI(const UnicodeString& documentUri,
    const UnicodeString& baseUri, List& out, SortParam::ValidStyleSheetType type)
{
    KwUri::ContentInfo info;
    RyUri uri;
    OpenDocument doc = openDocument(documentUri, baseUri, info, uri);
    if (!doc.copy)
        return false;
    // The empty base turns off the guessing of missing types, and the null formatter makes the
    // scan read the root to tell whether the document is HTML. The document's own URI becomes each
    // record's base afterwards.
    const bool found
        = getAllStyleSheetPI(doc.copy.get(), &info, uri.getExtension(), out, type, UnicodeString(), nullptr);
    for (const KwPtr<StyleSheetPI>& pi : out)
        pi->setBase(uri);
    return found;
}

void StyleSheetPI::sortStyleSheetPIs(const List* in, List* out,
    SortParam::ValidStyleSheetType type, const UnicodeString& title,
    const UnicodeString& styleSheetUri)
{
    if (!in || !out)
        return;
    // A style sheet URI can stand in for a title: if it is the same file as a titled alternate in
    // the list, that alternate's title is the one selected.
    UnicodeString selected = title;
    if (!styleSheetUri.isEmpty() && title.isEmpty()) {
        const RyUri wanted(styleSheetUri, KwUri::URISTR_URI);
        for (const KwPtr<StyleSheetPI>& pi : *in) {
            if (!pi->getAlternate() || pi->getTitle().isEmpty())
                continue;
            if (RyUri(pi->getBase(), pi->getHref(), KwUri::URISTR_URI).isSameFile(wanted)) {
                selected = pi->getTitle();
                break;
            }
        }
    }
    SortParam param;
    param.type = type;
    param.title = title;
    auto before = [](const KwPtr<StyleSheetPI>& a, const KwPtr<StyleSheetPI>& b) {
        return a->less(*b);
    };
    // The set drops records that compare as equal. Within one scan none do, because their order
    // numbers differ.
    std::set<KwPtr<StyleSheetPI>, decltype(before)> chosen(before);
    UnicodeString preferred;
    for (const KwPtr<StyleSheetPI>& pi : *in) {
        // less reads the parameter from the record it is called on, so it must be set before the
        // record is inserted.
        pi->setSortParam(&param);
        bool qualifies = false;
        if (!selected.isEmpty()) {
            // With a title selected, the persistent sheets, which are neither titled nor
            // alternate, still apply beside the sheets of that title.
            qualifies = (pi->getTitle().isEmpty() && !pi->getAlternate())
                || pi->getTitle() == selected;
        } else if (!pi->getAlternate()) {
            if (pi->getTitle().isEmpty()) {
                qualifies = true;
            } else if (preferred.isEmpty()) {
                // With nothing selected, the first titled sheet that is no alternate fixes the
                // preferred title. Of sheets untitled, A, B and A, the untitled one and both A
                // sheets qualify and B does not.
                preferred = pi->getTitle();
                qualifies = true;
            } else {
                qualifies = preferred == pi->getTitle();
            }
        }
        if (type == SortParam::CSS)
            qualifies = qualifies && pi->isCSS();
        else if (type == SortParam::NOT_CSS)
            qualifies = qualifies && !pi->isCSS();
        if (qualifies)
            chosen.insert(pi);
    }
    if (!chosen.empty())
        out->assign(chosen.begin(), chosen.end());
    // The parameter dies with this call.
    for (const KwPtr<StyleSheetPI>& pi : *in)
        pi->setSortParam(nullptr);
}

KwPtr<StyleSheetPI> StyleSheetPI::getPriorStyleSheetPIs(std::istream* document,
    const KwUri::ContentInfo* info, const UnicodeString& extension,
    SortParam::ValidStyleSheetType type, const UnicodeString& title, List* out,
    const UnicodeString& baseUri, Formatter* formatter)
{
    List found;
    if (!getAllStyleSheetPI(document, info, extension, found, type, baseUri, formatter))
        return nullptr;
    List local;
    List* sorted = out ? out : &local;
    sortStyleSheetPIs(&found, sorted, type, title, UnicodeString());
    // The list runs from lowest to highest priority, so the prior sheet is the last.
    return sorted->empty() ? nullptr : sorted->back();
}

KwPtr<StyleSheetPI> StyleSheetPI::getPriorStyleSheetPIs(const UnicodeString& documentUri,
    const UnicodeString& baseUri, SortParam::ValidStyleSheetType type,
    const UnicodeString& title, List* out, Formatter* formatter)
{
    KwUri::ContentInfo info;
    RyUri uri;
    OpenDocument doc = openDocument(documentUri, baseUri, info, uri);
    if (!doc.copy)
        return nullptr;
    // Without a base URI the document's own resolved URI serves as one, so that relative
    // references in it can still be located and typed.
    return getPriorStyleSheetPIs(doc.copy.get(), &info, uri.getExtension(), type, title, out,
        baseUri.isEmpty() ? uri.toString() : baseUri, formatter);
}

void StyleSheetPI::applyCSSStyleSheetPI(Formatter* formatter, const UnicodeString& documentUri,
    const UnicodeString& baseUri, const UnicodeString& title)
{
    if (!formatter)
        return;
    // The title is set even if no sheet is found afterwards.
    formatter->setStyleSheetTitle(title);
    // No redirection is followed: network resources are not opened.
    const RyUri base(baseUri, KwUri::URISTR_URI);
    const UnicodeString baseText = base.toString();
    List sheets;
    getPriorStyleSheetPIs(documentUri, baseText, SortParam::CSS, title, &sheets, formatter);
    // Sheets are attached from lowest to highest priority, so among otherwise equal ones the later
    // in the document comes last. Records made from link elements are left out here.
    for (const KwPtr<StyleSheetPI>& pi : sheets) {
        if (!pi->isCSS() || pi->isStyleSheetLink())
            continue;
        formatter->attachAuthorCSS(RyUri(base, pi->getHref(), KwUri::URISTR_URI),
            pi->getLineNumberOffset(), pi->getCharset());
    }
}

} // namespace RynEngine
