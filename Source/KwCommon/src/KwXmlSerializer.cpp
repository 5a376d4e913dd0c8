/*
 * Writes XML as a stream of calls, choosing namespace prefixes and declarations as it goes. A
 * start tag is held back with its attributes until the next content or end call, because only then
 * is it known which declarations it needs and whether it is empty. flushTag then builds the tag,
 * and the stacks of open elements and bindings let endElement repeat the name and drop the
 * declarations that went out of scope. An output must be set before startDocument, and endDocument
 * closes what is still open before close reports failed writes.
 */
#include <KwCommon/KwXmlSerializer.h>

#include <KwCommon/KwError.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace KwCommonNS {

namespace {

// An attribute waiting for flushTag. The prefix is only a wish: flushTag may write another one if
// this is empty or stands for a different namespace.
struct PendingAttr {
    KwName ns;
    KwName prefix;
    KwName local;
    UnicodeString value;
};

// Keeps the name as it was written, since flushTag may have replaced the prefix asked for and the
// end tag must match. bindingMark is the size of the bindings stack before this element's
// declarations, so resizing to it ends their scope.
struct OpenElement {
    UnicodeString qname;
    size_t bindingMark;
};

// One namespace declaration in scope. An empty prefix is the default namespace, and an empty uri
// with it records xmlns="", which cancels an outer default.
struct Binding {
    KwName prefix;
    KwName uri;
};

bool isXmlChar(UChar32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text without the characters that XML 1.0 cannot carry.
UnicodeString clean(const UnicodeString& s)
{
    UnicodeString out;
    // Steps by code point, so a character above U+FFFF, which takes two UTF-16 units, is tested
    // and copied whole.
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        if (isXmlChar(c) && !U_IS_SURROGATE(c))
            out.append(c);
    }
    return out;
}

} // namespace

class KwXmlSerializer::Impl {
public:
    ~Impl()
    {
        if (conv)
            ucnv_close(conv);
    }

    std::unique_ptr<std::ofstream> file;
    // Points either into file or at a stream the caller owns; null means there is no output and
    // write throws.
    std::ostream* out = nullptr;
    UnicodeString path;
    UnicodeString generator;
    UConverter* conv = nullptr; // null: UTF-8

    bool tagOpen = false; // a start tag waits for its attributes
    KwName pendingNs, pendingPrefix, pendingLocal;
    std::vector<PendingAttr> pendingAttrs;
    std::vector<OpenElement> open;
    // Used as a stack with the innermost declarations last, so a search from the back finds the
    // binding that hides the outer ones.
    std::vector<Binding> bindings;
    // Counts up for the life of the serializer and is not reset by startDocument.
    int generated = 0;

    void write(const UnicodeString& s)
    {
        if (!out)
            throw KwError(KWERR_IO, u"No output for the XML serializer.");
        if (!conv) {
            std::string bytes;
            s.toUTF8String(bytes);
            out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        // The first call has no buffer and only measures. It reports an overflow, which is
        // expected, so the status is reset before the real conversion; ICU functions do nothing
        // when handed a failed status.
        int32_t need = ucnv_fromUChars(conv, nullptr, 0, s.getBuffer(), s.length(), &status);
        // The extra byte leaves room for the terminator that ICU adds; it is not written out, as n
        // does not count it.
        std::string bytes(static_cast<size_t>(need) + 1, '\0');
        status = U_ZERO_ERROR;
        int32_t n = ucnv_fromUChars(conv, bytes.data(), static_cast<int32_t>(bytes.size()),
                                    s.getBuffer(), s.length(), &status);
        if (U_FAILURE(status))
            throw KwError(KWERR_IO, u"The text cannot be written in the output encoding.");
        out->write(bytes.data(), n);
    }

    // Appends s to the given string with markup characters replaced. The same routine serves text
    // and attribute values, which differ in quotes, line feeds and tabs.
    void escape(const UnicodeString& s, bool inAttribute, UnicodeString& to)
    {
        for (int32_t i = 0; i < s.length();) {
            UChar32 c = s.char32At(i);
            i += U16_LENGTH(c);
            if (!isXmlChar(c) || (U_IS_SURROGATE(c)))
                continue; // not representable in XML 1.0
            switch (c) {
            case '&':
                to += u"&amp;";
                break;
            case '<':
                to += u"&lt;";
                break;
            // Escaping this everywhere also keeps the sequence "]]>" out of text, where XML
            // forbids it.
            case '>':
                to += u"&gt;";
                break;
            case '"':
                to += inAttribute ? u"&quot;" : u"\"";
                break;
            // A parser turns a literal carriage return into a line feed, so it survives reading
            // only as a character reference.
            case '\r':
                to += u"&#13;";
                break;
            // Attribute value normalization would turn a literal line feed or tab into a space; in
            // text both are kept as they are.
            case '\n':
                to += inAttribute ? u"&#10;" : u"\n";
                break;
            case '\t':
                to += inAttribute ? u"&#9;" : u"\t";
                break;
            default:
                to.append(c);
            }
        }
    }

    // Gives the namespace a prefix stands for at this point. The empty name means either that it
    // is unbound or that the default namespace was cancelled.
    KwName lookup(KwName prefix) const
    {
        for (size_t i = bindings.size(); i-- > 0;) {
            if (bindings[i].prefix == prefix)
                return bindings[i].uri;
        }
        if (prefix == KwName(KN_xml))
            return getXmlNamespace();
        return KwName();
    }

    // A non-empty prefix bound to the namespace in scope, or the empty name.
    KwName prefixFor(KwName uri) const
    {
        for (size_t i = bindings.size(); i-- > 0;) {
            // The second lookup rejects hidden bindings. With p bound to A outside and to B
            // inside, a search for A meets the outer p, but lookup gives B, so p is not used.
            // Empty prefixes are passed over because the default namespace does not apply to
            // attributes.
            if (bindings[i].uri == uri && !bindings[i].prefix.isEmpty()
                    && lookup(bindings[i].prefix) == uri)
                return bindings[i].prefix;
        }
        if (uri == getXmlNamespace())
            return KwName(KN_xml);
        return KwName();
    }

    // Tells whether the tag being built already declares the prefix; mark is the stack size before
    // its first declaration. One tag must not declare a prefix twice.
    bool declaredHere(KwName prefix, size_t mark) const
    {
        for (size_t i = mark; i < bindings.size(); ++i) {
            if (bindings[i].prefix == prefix)
                return true;
        }
        return false;
    }

    // Records the binding and writes its declaration together, so that later lookups agree with
    // the text of the tag.
    void declare(KwName prefix, KwName uri, UnicodeString& tag)
    {
        bindings.push_back({prefix, uri});
        tag += prefix.isEmpty() ? UnicodeString(u" xmlns=\"")
                                : UnicodeString(u" xmlns:") + prefix.toString() + u"=\"";
        escape(uri.toString(), true, tag);
        tag += u'"';
    }

    // Takes the next of ns1, ns2 and so on that is not bound in the current scope, so it hides no
    // binding an outer element relies on.
    KwName freshPrefix()
    {
        for (;;) {
            KwName p(("ns" + std::to_string(++generated)).c_str());
            if (lookup(p).isEmpty())
                return p;
        }
    }

    // Writes the waiting start tag, with the declarations its names need.
    void flushTag(bool empty)
    {
        if (!tagOpen)
            return;
        tagOpen = false;
        size_t mark = bindings.size();
        UnicodeString decls;
        const KwName xmlns = getXmlnsNamespace();
        // Explicit declarations go first, so that the element and attribute names below can use
        // them instead of adding their own.
        for (const PendingAttr& a : pendingAttrs) {
            if (a.ns != xmlns)
                continue;
            KwName prefix = a.local == KwName(KN_xmlns) ? KwName() : a.local;
            // The xml prefix is bound by definition and needs no declaration. For a prefix given
            // twice the first declaration stays.
            if (prefix == KwName(KN_xml) || declaredHere(prefix, mark))
                continue;
            declare(prefix, KwName(a.value), decls);
        }

        KwName prefix = pendingPrefix;
        // Without a namespace the name must have no prefix, as a prefix cannot stand for no
        // namespace. An inherited default would still capture the name, so it is cancelled with
        // xmlns="".
        if (pendingNs.isEmpty()) {
            prefix = KwName();
            if (!lookup(KwName()).isEmpty())
                declare(KwName(), KwName(), decls);
        } else if (lookup(prefix) != pendingNs) {
            // The wanted prefix already means something else on this very tag, so it cannot be
            // declared again. Another prefix in scope for the namespace is used, or a generated
            // one.
            if (declaredHere(prefix, mark)) {
                KwName other = prefixFor(pendingNs);
                prefix = other.isEmpty() ? freshPrefix() : other;
                if (other.isEmpty())
                    declare(prefix, pendingNs, decls);
            } else
                declare(prefix, pendingNs, decls);
        }
        UnicodeString qname = prefix.isEmpty() ? pendingLocal.toString()
                                               : prefix.toString() + u":" + pendingLocal.toString();

        // Collected apart from decls because an attribute may still add a declaration while this
        // loop runs.
        UnicodeString attrs;
        for (const PendingAttr& a : pendingAttrs) {
            if (a.ns == xmlns)
                continue;
            KwName ap;
            if (!a.ns.isEmpty()) {
                ap = a.prefix;
                if (ap.isEmpty() || lookup(ap) != a.ns) {
                    if (!ap.isEmpty() && !declaredHere(ap, mark) && ap != KwName(KN_xml))
                        declare(ap, a.ns, decls);
                    else {
                        // Reached when the prefix is empty, taken on this tag, or xml. Given a:x
                        // in namespace A and a:y in B, with neither bound before, the first
                        // declares a; the second finds it taken and becomes ns1:y with its own
                        // declaration.
                        ap = prefixFor(a.ns);
                        if (ap.isEmpty()) {
                            ap = freshPrefix();
                            declare(ap, a.ns, decls);
                        }
                    }
                }
            }
            attrs += u' ';
            if (!ap.isEmpty())
                attrs += ap.toString() + u":";
            attrs += a.local.toString();
            attrs += u"=\"";
            escape(a.value, true, attrs);
            attrs += u'"';
        }
        pendingAttrs.clear();
        write(UnicodeString(u"<") + qname + decls + attrs + (empty ? u"/>" : u">"));
        // An empty element gets no end tag, so its declarations end here; otherwise endElement
        // removes them by the mark.
        if (empty)
            bindings.resize(mark);
        else
            open.push_back({qname, mark});
    }
};

KwXmlSerializer::KwXmlSerializer() : impl_(std::make_unique<Impl>()) {}

KwXmlSerializer::~KwXmlSerializer() = default;

KwName KwXmlSerializer::getXmlnsNamespace()
{
    // Attributes passed with this namespace are treated by flushTag as declarations, not as
    // ordinary attributes.
    static const KwName name("http://www.w3.org/2000/xmlns/");
    return name;
}

KwName KwXmlSerializer::getXmlNamespace()
{
    static const KwName name("http://www.w3.org/XML/1998/namespace");
    return name;
}

void KwXmlSerializer::open(const UnicodeString& path)
{
    std::string p;
    path.toUTF8String(p);
    auto file = std::make_unique<std::ofstream>(p, std::ios::binary | std::ios::trunc);
    if (!file->is_open())
        throw KwError(KWERR_IO, u"Cannot open the file for writing.", UnicodeString(), -1, -1,
                      path);
    // Set only after the file has opened, so a failed open leaves the previous output in place.
    impl_->out = file.get();
    impl_->file = std::move(file);
    impl_->path = path;
}

// The stream stays the caller's and must outlive its use here. A file opened earlier is closed,
// and null detaches the output.
void KwXmlSerializer::setOutput(std::ostream* stream)
{
    impl_->file.reset();
    impl_->out = stream;
    impl_->path.remove();
}

// Does not end open elements or write a waiting start tag, so endDocument has to come first. A
// second call finds no output and returns.
void KwXmlSerializer::close()
{
    Impl& p = *impl_;
    if (!p.out)
        return;
    p.out->flush();
    // Checked before closing and again after it, since closing a file can itself fail on the last
    // buffered bytes. The output is released before the error is thrown.
    bool failed = p.out->fail();
    if (p.file)
        p.file->close();
    failed = failed || (p.file && p.file->fail());
    p.file.reset();
    p.out = nullptr;
    if (failed)
        throw KwError(KWERR_IO, u"Writing the XML output failed.", UnicodeString(), -1, -1, p.path);
}

void KwXmlSerializer::setGenerator(const UnicodeString& text)
{
    impl_->generator = text;
}

const UnicodeString& KwXmlSerializer::getGenerator() const
{
    return impl_->generator;
}

// Chooses the converter, resets the element and binding stacks and writes the declaration. An
// unknown encoding throws before anything is written.
void KwXmlSerializer::startDocument(const UnicodeString& encoding, const UnicodeString& extra)
{
    Impl& p = *impl_;
    if (p.conv) {
        ucnv_close(p.conv);
        p.conv = nullptr;
    }
    UnicodeString name = encoding.isEmpty() ? UnicodeString(u"UTF-8") : encoding;
    std::string n;
    name.toUTF8String(n);
    // The comparison ignores case and hyphens, so "utf8" also takes the direct UTF-8 path without
    // a converter.
    if (ucnv_compareNames(n.c_str(), "UTF-8") != 0) {
        UErrorCode status = U_ZERO_ERROR;
        p.conv = ucnv_open(n.c_str(), &status);
        if (U_FAILURE(status))
            throw KwError(KWERR_IO, UnicodeString(u"Unknown output encoding: ") + name);
        // Characters the encoding lacks become decimal references instead of being lost: the euro
        // sign in ISO-8859-1 is written as &#8364;.
        ucnv_setFromUCallBack(p.conv, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr,
                              nullptr, &status);
    }
    p.open.clear();
    p.bindings.clear();
    p.tagOpen = false;
    p.write(UnicodeString(u"<?xml version=\"1.0\" encoding=\"") + name + u"\"?>\n");
    if (!p.generator.isEmpty()) {
        comment(p.generator);
        p.write(u"\n");
    }
    // Written as it is, without escaping, so the caller must pass finished markup.
    if (!extra.isEmpty()) {
        p.write(extra);
        p.write(u"\n");
    }
}

void KwXmlSerializer::endDocument()
{
    // With a open and b waiting, the first pass writes <b/> and the second </a>.
    while (!impl_->open.empty() || impl_->tagOpen)
        endElement();
    impl_->write(u"\n");
    if (impl_->out)
        impl_->out->flush();
}

void KwXmlSerializer::startElement(KwName ns, KwName prefix, KwName localName)
{
    Impl& p = *impl_;
    // A new child shows that the waiting parent is not empty, so its tag is completed with ">".
    p.flushTag(false);
    p.tagOpen = true;
    p.pendingNs = ns;
    p.pendingPrefix = prefix;
    p.pendingLocal = localName;
}

void KwXmlSerializer::attribute(KwName ns, KwName prefix, KwName localName,
                                const UnicodeString& value)
{
    Impl& p = *impl_;
    if (!p.tagOpen)
        throw KwError(KWERR_IO, u"An attribute must follow the start of its element.");
    // The same namespace and local name replace the earlier value, whatever the prefix, because a
    // tag may not carry an attribute twice. The first position and prefix are kept.
    for (PendingAttr& a : p.pendingAttrs) {
        if (a.ns == ns && a.local == localName) {
            a.value = value;
            return;
        }
    }
    p.pendingAttrs.push_back({ns, prefix, localName, value});
}

void KwXmlSerializer::endElement()
{
    Impl& p = *impl_;
    // Still waiting means that nothing came after the start tag, so the element is written in the
    // short form and was never put on the open stack.
    if (p.tagOpen) {
        p.flushTag(true);
        return;
    }
    if (p.open.empty())
        return;
    OpenElement e = std::move(p.open.back());
    p.open.pop_back();
    p.bindings.resize(e.bindingMark);
    p.write(UnicodeString(u"</") + e.qname + u">");
}

void KwXmlSerializer::characters(const UnicodeString& text)
{
    Impl& p = *impl_;
    // Happens even for empty text, so an element given an empty string is written as <a></a> and
    // not as <a/>.
    p.flushTag(false);
    UnicodeString escaped;
    p.escape(text, false, escaped);
    p.write(escaped);
}

void KwXmlSerializer::comment(const UnicodeString& text)
{
    Impl& p = *impl_;
    p.flushTag(false);
    // A comment holds markup characters literally; only "--" and a final
    // "-", which would end it early, are broken up.
    UnicodeString body = clean(text);
    // One pass is not enough for runs: "---" becomes "- --" and only then "- - -", which next gets
    // a final space.
    while (body.indexOf(u"--") >= 0)
        body.findAndReplace(u"--", u"- -");
    if (body.endsWith(u"-"))
        body += u' ';
    p.write(UnicodeString(u"<!--") + body + u"-->");
}

void KwXmlSerializer::processingInstruction(const UnicodeString& target, const UnicodeString& data)
{
    Impl& p = *impl_;
    p.flushTag(false);
    UnicodeString body = clean(data);
    // The inserted space keeps the data from ending the instruction early.
    while (body.indexOf(u"?>") >= 0)
        body.findAndReplace(u"?>", u"? >");
    UnicodeString text = UnicodeString(u"<?") + clean(target);
    if (!body.isEmpty())
        text += UnicodeString(u" ") + body;
    p.write(text + u"?>");
}

} // namespace KwCommonNS
