/*
 * Exercises the XML document tree from end to end: text is parsed into nodes, the nodes are
 * walked, queried, moved and cloned, and the result is serialized again for comparison. Elements
 * come from virtual factory methods of the document, which several tests override to supply their
 * own classes or to throw. A load runs either in one go or progressively, in which case navigating
 * to a sibling, a child or the next iterator position makes the parser read further. However a
 * load ends, by success, error, abort or a closed input, nothing may stay marked as loading.
 */
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwNodeList.h>
#include <KwCommon/KwTextNode.h>
#include <KwCommon/KwTreeIterator.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

using namespace KwCommonNS;

namespace {

// With a null start the whole document is written, otherwise the subtree of that node. The XML
// declaration comes first in both cases, so expected texts have to begin with it.
std::string saved(KwDocument* doc, KwNode* start = nullptr)
{
    std::ostringstream out;
    doc->save(out, start);
    return out.str();
}

const char* const kRoundTrip =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?xml-stylesheet href=\"s.xsl\" type=\"text/xsl\"?>\n"
    "<!-- before the root -->\n"
    "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:x=\"urn:x\">"
    "<fo:block x:role=\"a&amp;b\" font-size=\"12pt\">Hello <fo:inline>w&lt;orld</fo:inline>"
    "<!--c--><?pi data?></fo:block><plain xmlns=\"urn:d\" a=\"&quot;q&quot;\">\u00e9</plain>"
    "</fo:root>\n";

} // namespace

TEST(KwDocumentTest, LoadAndSaveRoundTrip)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->loadXml(kRoundTrip);
    EXPECT_FALSE(doc->isLoading());
    EXPECT_EQ(saved(doc), kRoundTrip);

    KwElement* root = doc->getDocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getNodeName(), UnicodeString(u"fo:root"));
    EXPECT_TRUE(root->isLoaded());
    EXPECT_EQ(root->getSourceLineNumber(), 4);
    KwElement* block = kw_cast<KwElement>(root->getFirstChild());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getAttribute(KwName("font-size")).toString(), UnicodeString(u"12pt"));
    // Found by namespace URI and local name, whatever prefix the source used. The value is the
    // parsed one, so &amp; has become a plain ampersand.
    EXPECT_EQ(block->getAttributeNS(KwName("urn:x"), KwName("role")).toString(),
              UnicodeString(u"a&b"));
    // A missing attribute is told by a null value.
    EXPECT_TRUE(block->getAttribute(KwName("absent")).isNull());
    // Joins the text of all levels, "Hello " from the block and "w<orld" from the inline inside
    // it. The comment and the processing instruction add nothing.
    EXPECT_EQ(block->getInnerText(), UnicodeString(u"Hello w<orld"));
    // The prefix x is declared on the root, so the lookup has to climb from the block to its
    // parent.
    EXPECT_EQ(block->lookupNamespaceUri(KwName("x")), KwName("urn:x"));

    // Saving from a start node writes its subtree with the declarations it
    // needs.
    EXPECT_EQ(saved(doc, block->getFirstChild()->getNextSibling()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<fo:inline xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">w&lt;orld</fo:inline>\n");
}

TEST(KwDocumentTest, SaveToPathWithProducerAndFinishAttributes)
{
    struct Finishing : KwElement {
        using KwElement::KwElement;
        // The test sets this attribute nowhere else, so finding it on both elements in the saved
        // text shows that the hook ran for each of them before its start tag was written.
        void finishAttributes() override { setAttribute(KwName("done"), KwValue(int32_t(1))); }
    };
    struct Doc : KwDocument {
        KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName local) override
        {
            // The document goes to the element's operator new as well as to its constructor.
            return KwPtr<KwElement>(new (this) Finishing(this, ns, KwName(), local));
        }
    };
    KwPtr<KwDocument> doc = makeKw<Doc>();
    // createElement has to end up in the overridden createElementNS; a plain KwElement here would
    // be saved without the done attribute.
    KwPtr<KwElement> root = doc->createElement(KwName("area-tree"));
    doc->appendChild(root);
    root->appendChild(doc->createElement(KwName("page")));
    // Comes out as a comment between the XML declaration and the root element.
    doc->getSerializer()->setGenerator(u"Producer 6");
    std::string path = testing::TempDir() + "kwdoc-save.xml";
    doc->save(UnicodeString::fromUTF8(path));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Producer 6-->\n"
                    "<area-tree done=\"1\"><page done=\"1\"/></area-tree>\n");
    // Reached even if the comparison fails, since EXPECT_EQ does not leave the test.
    std::remove(path.c_str());
}

namespace {

class Para;

// A document that makes its own element classes while it loads.
class BookDocument : public KwDocument {
public:
    // Counts each request for an element, whether it comes from the parser or from cloning. Text
    // nodes do not pass through that factory method.
    int created = 0;
    KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName local) override;
    // A null result means that no node is made, so the indentation of the sample leaves no
    // siblings between the para elements. The text is copied first because ICU's trim works in
    // place and the argument is const.
    KwPtr<KwNode> createTextNodeElement(const UnicodeString& text, KwNode* parent) override
    {
        // Whitespace between elements is dropped.
        if (UnicodeString(text).trim().isEmpty())
            return nullptr;
        return KwDocument::createTextNodeElement(text, parent);
    }
};

// Logs the order in which attributes and text are handed to the element and then passes each on to
// the base class, so the tree is still built as usual.
class Para : public KwElement {
    // Gives the class an ID of its own below KwElement; the test finds the first para through
    // TYPE_ID.
    KW_DECLARE_TYPE(Para, KwElement, 0x7E570001u)
public:
    using KwElement::KwElement;
    std::vector<std::string> log;
    void setAttributeEx(KwName ns, KwName prefix, KwName local, const UnicodeString& text) override
    {
        // Asks for the parent at the moment of the call, which shows whether the element already
        // hangs in the tree when its attributes arrive.
        log.push_back("attr " + local.toUTF8() + " parent=" + (getParentNodeFast() ? "yes" : "no"));
        KwElement::setAttributeEx(ns, prefix, local, text);
    }
    KwNode* appendChildText(const UnicodeString& text) override
    {
        log.push_back("text " + utf8(text));
        return KwElement::appendChildText(text);
    }
};

// Defined outside the class because it needs the complete Para, which follows BookDocument. Names
// other than para fall through to the base factory, but are counted as well.
KwPtr<KwElement> BookDocument::createElementNS(KwName ns, KwName qname, KwName local)
{
    ++created;
    if (local == KwName("para"))
        return KwPtr<KwElement>(new (this) Para(this, ns, KwName(), local));
    return KwDocument::createElementNS(ns, qname, local);
}

} // namespace

TEST(KwDocumentTest, FactoryMakesItsOwnClassesWhileLoading)
{
    KwPtr<BookDocument> doc = makeKw<BookDocument>();
    doc->loadXml("<book>\n  <para n='1' m='2'>one</para>\n  <para>two</para>\n</book>");
    // One book and two para elements.
    EXPECT_EQ(doc->created, 3);
    KwElement* book = doc->getDocumentElement();
    Para* p1 = kw_cast<Para>(book->getChildNodeByTypeID(Para::TYPE_ID));
    ASSERT_TRUE(p1);
    // Attributes arrive in source order while the element has no parent yet, and text comes after
    // them. An override of setAttributeEx therefore cannot look at ancestors during a load.
    std::vector<std::string> expected = {"attr n parent=no", "attr m parent=no", "text one"};
    EXPECT_EQ(p1->log, expected);
    EXPECT_TRUE(kw_cast<Para>(p1->getNextSibling()));
    // The line break before the closing book tag made no text node, so the second para is the last
    // child.
    EXPECT_FALSE(p1->getNextSibling()->getNextSibling());
    EXPECT_EQ(p1->getFirstChild()->getSourceLineNumber(), 2);

    // A deep clone goes through the same factory.
    KwPtr<KwNode> copy = book->cloneNode(true);
    // The deep clone makes book and both para elements again, which takes the count from 3 to 6.
    EXPECT_EQ(doc->created, 6);
    EXPECT_TRUE(kw_cast<Para>(copy->getFirstChild()));
    EXPECT_EQ(kw_cast<KwElement>(copy->getFirstChild())->getAttribute(KwName("m")).toString(),
              UnicodeString(u"2"));
    EXPECT_EQ(copy->getInnerText(), UnicodeString(u"onetwo"));
    // A clone starts out detached, even though its original has a parent.
    EXPECT_FALSE(copy->getParentNodeFast());
    KwPtr<KwNode> shallow = book->cloneNode(false);
    EXPECT_FALSE(shallow->hasChildNodes());
}

// Document order in this tree is a, b, c, d, e, f. The second half changes the tree step by step,
// and each check there depends on the changes before it.
TEST(KwDocumentTest, NavigationAndDocumentOrder)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->loadXml("<a><b><c/><d/></b><e><f/></e></a>");
    KwNode* a = doc->getDocumentElement();
    KwNode* b = a->getFirstChild();
    KwNode* c = b->getFirstChild();
    KwNode* d = b->getLastChild();
    KwNode* e = a->getLastChild();
    KwNode* f = e->getFirstChild();
    EXPECT_EQ(f->getAncestorByName(KwName("a")), a);
    // The search begins at the parent, so a node is not found as its own ancestor even when its
    // name matches.
    EXPECT_EQ(f->getAncestorByName(KwName("f")), nullptr);
    EXPECT_EQ(a->getChildNodeByName(KwName("e")), e);
    EXPECT_TRUE(d->isDescendantOf(a));
    // Strict: a node does not count as its own descendant. Likewise it does not precede itself, as
    // checked below.
    EXPECT_FALSE(a->isDescendantOf(a));
    EXPECT_TRUE(c->isPrecedingOf(d));
    EXPECT_TRUE(d->isPrecedingOf(f));
    // An ancestor comes before its descendants, as its start tag does in the text.
    EXPECT_TRUE(a->isPrecedingOf(f));
    EXPECT_FALSE(f->isPrecedingOf(c));
    EXPECT_FALSE(c->isPrecedingOf(c));
    EXPECT_EQ(c->getCommonAncestorOrSelf(f), a);
    // Here b is the parent of c, and the "or self" part lets b itself be the answer.
    EXPECT_EQ(c->getCommonAncestorOrSelf(b), b);

    // Nodes of two documents share no ancestor and have no order between them, so the answers are
    // null and false rather than an error.
    KwPtr<KwDocument> other = makeKw<KwDocument>();
    KwPtr<KwElement> lone = other->createElement(KwName("x"));
    EXPECT_EQ(c->getCommonAncestorOrSelf(lone), nullptr);
    EXPECT_FALSE(c->isPrecedingOf(lone));

    // Changes: moving, inserting, refusing cycles, removing.
    EXPECT_EQ(e->appendChild(c), c); // moves c from b to e
    EXPECT_EQ(b->getFirstChild(), d);
    // The children of e are now f, c.
    EXPECT_EQ(f->getNextSibling(), c);
    // Takes d out of b and puts it before f, which gives d, f, c under e and leaves b empty.
    EXPECT_EQ(e->insertBefore(d, f), d);
    EXPECT_EQ(e->getFirstChild(), d);
    // A refused change is reported by null. Accepting this one would make a its own descendant,
    // and walks over the tree would not end.
    EXPECT_EQ(b->appendChild(a), nullptr); // a is an ancestor of b
    EXPECT_EQ(e->insertBefore(lone, b), nullptr); // b is no child of e
    // The result has to be kept: the tree has let go of the node, so this is the one reference
    // left, as the count of 1 confirms. The raw pointer f is valid only as long as removed holds
    // it.
    KwPtr<KwNode> removed = e->removeChild(f);
    EXPECT_EQ(removed.get(), f);
    EXPECT_EQ(f->getParentNodeFast(), nullptr);
    EXPECT_EQ(removed->getRefCount(), 1);
    // Removing a node that is no longer a child gives null and changes nothing.
    EXPECT_EQ(e->removeChild(f), nullptr);
    e->removeAllChildNodes();
    EXPECT_FALSE(e->hasChildNodes());
    e->setFlag(0x400000, true);
    // True as soon as one bit of the mask is set: 0x400001 shares 0x400000 with the flags although
    // bit 0x1 is clear.
    EXPECT_TRUE(e->getFlag(0x400001));
    EXPECT_FALSE(e->getFlag(0x1));
    e->setFlag(0x400000, false);
    EXPECT_EQ(e->getFlags(), 0u);
}

TEST(KwDocumentTest, ElementsByTagNameInDocumentOrder)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->loadXml("<a xmlns:p='urn:p'><b n='1'><b n='2'/></b><c><b n='3'/><p:b n='4'/></c>"
                 "text<b n='5'/></a>");
    KwElement* a = doc->getDocumentElement();
    // Strings together the n attributes, so a single comparison shows both which elements matched
    // and in what order.
    auto ns = [](KwPtr<KwNodeList> list) {
        std::string out;
        for (int32_t i = 0; i < list->getLength(); ++i)
            out += kw_cast<KwElement>(list->item(i))->getAttribute(KwName("n")).getNameValue().toUTF8();
        return out;
    };
    // A name without a prefix matches in any namespace; a qualified name
    // only with its prefix. The node itself is not part of the list.
    EXPECT_EQ(ns(a->getElementsByTagName(KwName("b"))), "12345");
    EXPECT_EQ(ns(a->getElementsByTagName(KwName("p:b"))), "4");
    EXPECT_EQ(ns(a->getFirstChild()->getElementsByTagName(KwName("b"))), "2");
    EXPECT_EQ(a->getElementsByTagName(KwName("a"))->getLength(), 0);

    // The list holds its nodes after they leave the tree.
    KwPtr<KwNodeList> list = a->getElementsByTagName(KwName("c"));
    // The returned reference is dropped at once, so from here on the list alone keeps the element
    // alive. Its length stays 1, which shows that the list is a snapshot and does not follow the
    // tree.
    a->removeChild(list->item(0));
    ASSERT_EQ(list->getLength(), 1);
    EXPECT_EQ(list->item(0)->getLocalName(), KwName("c"));
    // An index past the end gives null.
    EXPECT_EQ(list->item(1), nullptr);
}

TEST(KwDocumentTest, TreeIteratorVisitsOnEntryAndExit)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->loadXml("<a><b><c/></b><d/></a>");
    KwNode* a = doc->getDocumentElement();
    // Writes a node's name on entry and the name with a slash on exit. An element without children
    // still gets both visits.
    auto walk = [](KwTreeIterator& it, bool forward) {
        std::string out;
        while (KwNode* n = forward ? it.nextNode() : it.previousNode())
            out += (it.atPostVisit() ? "/" : "") + utf8(n->getNodeName()) + " ";
        return out;
    };
    // The arguments are the node that bounds the walk, the node to start from and whether to start
    // at its exit. The starting position itself is not reported, so the forward walk opens with b
    // and not with a.
    KwTreeIterator it(a, a, false);
    EXPECT_EQ(walk(it, true), "b c /c /b d /d /a ");
    EXPECT_EQ(it.getCurrentNode(), a); // stays at the end
    EXPECT_TRUE(it.atPostVisit());
    // The same stops in reverse. It sets out from the exit of a, which is the current position and
    // so is left out, and ends at the entry of a.
    EXPECT_EQ(walk(it, false), "/d d /b /c c b a ");

    // Placing the iterator at a node's exit passes over its children.
    KwNode* b = a->getFirstChild();
    it.setCurrentNode(b, true);
    EXPECT_EQ(it.nextNode(), b->getNextSibling());
    EXPECT_FALSE(it.atPostVisit());
    // At the entry of b, by contrast, the next step leads down to its child.
    it.setCurrentNode(b, false);
    EXPECT_EQ(utf8(it.nextNode()->getNodeName()), "c");

    // Bounded by b: the walk ends at b's exit.
    KwTreeIterator inner(b, b, false);
    EXPECT_EQ(walk(inner, true), "c /c /b ");
    // Unbounded: continues up to the document.
    KwTreeIterator all(nullptr, b, true);
    // Starting at the exit of b skips its child c. With no bound the walk goes on past a and
    // reports the exit of the document itself.
    EXPECT_EQ(walk(all, true), "d /d /a /#document ");
    // Without a current node there is nothing to step from, so the iterator gives null.
    it.setCurrentNode(nullptr, false);
    EXPECT_EQ(it.nextNode(), nullptr);
}

TEST(KwDocumentTest, MalformedDocumentReportsLocation)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    // Set before loading, because text passed to loadXml brings no location of its own for an
    // error to name.
    doc->setBaseUri(u"file:///in.fo");
    try {
        doc->loadXml("<a>\n  <b>\n  </c>\n</a>");
        FAIL() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
        EXPECT_EQ(e.getLineNumber(), 3);
        EXPECT_EQ(e.getUri(), UnicodeString(u"file:///in.fo"));
    }
    // What was read stays, and nothing is left loading.
    EXPECT_FALSE(doc->isLoading());
    KwElement* a = doc->getDocumentElement();
    ASSERT_TRUE(a);
    // Although its end tag was never read, the failed load has to close the element. Otherwise
    // later navigation would try to read on.
    EXPECT_FALSE(a->isLoading());
    EXPECT_TRUE(a->getChildNodeByName(KwName("b")));
}

namespace {

// Produces "<doc>" then numbered items on demand, counting the bytes read.
class ItemSource : public std::streambuf {
public:
    explicit ItemSource(int items) : items_(items) {}
    // Grows by a whole piece whenever the parser's stream runs dry, which tells how far the input
    // has been consumed.
    size_t produced = 0;

protected:
    // State 0 gives the opening tag, states 1 to items_ one item each, items_ + 1 the closing tag,
    // and beyond that comes the end of file. With two items, states 0 to 3 give text and state 4
    // gives eof.
    int_type underflow() override
    {
        if (state_ > items_ + 1)
            return traits_type::eof();
        if (state_ == 0)
            buf_ = "<doc>\n";
        else if (state_ <= items_)
            buf_ = "<item n=\"" + std::to_string(state_) + "\"><p>text " + std::to_string(state_)
                 + "</p></item>\n";
        else
            buf_ = "</doc>\n";
        ++state_;
        produced += buf_.size();
        // The get area points into buf_, so the string may be replaced only when the reader has
        // used it up, which is when the stream calls underflow again.
        setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    int items_;
    int state_ = 0;
    std::string buf_;
};

} // namespace

TEST(KwDocumentTest, ProgressiveLoadGrowsAsTheTreeIsWalked)
{
    // Makes more than 700,000 bytes of input, far above the 64 and 128 KiB limits checked below,
    // so those hold only while most of it is unread.
    const int items = 20000;
    ItemSource source(items);
    std::istream in(&source);
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->setProgressiveLoad(true);
    // The load keeps reading from the stream after this call returns. Both stream and source are
    // declared before doc and therefore outlive it.
    doc->load(&in, false, u"gen.xml");

    // load returned with the document element only.
    EXPECT_TRUE(doc->isLoading());
    KwElement* root = doc->getDocumentElement();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isLoading());
    EXPECT_LT(source.produced, 64u * 1024);

    // Walk the first items the way a formatter does, freeing what it has
    // passed, while the parser has not read the end.
    KwTreeIterator it(nullptr, root, false);
    int seen = 0;
    while (KwNode* n = it.nextNode()) {
        // Counted on entry only, since each item is visited again at its exit.
        if (!it.atPostVisit() && n->getLocalName() == KwName("item")) {
            ++seen;
            EXPECT_EQ(kw_cast<KwElement>(n)->getAttribute(KwName("n")).toString(),
                      UnicodeString::fromUTF8(std::to_string(seen)));
            if (seen == 50)
                break;
        }
    }
    EXPECT_EQ(seen, 50);
    EXPECT_TRUE(root->isLoading());
    EXPECT_LT(source.produced, 128u * 1024);
    KwNode* item50 = it.getCurrentNode();
    // Of two neighbouring items at most one can still be open, because the first must be closed
    // before the second begins.
    EXPECT_FALSE(item50->isLoading() && item50->getPreviousSibling()->isLoading());

    // The rest comes in as the walk goes on.
    while (it.nextNode()) {
    }
    EXPECT_FALSE(doc->isLoading());
    EXPECT_FALSE(root->isLoading());
    int count = 0;
    // Line breaks between items may stand as text nodes, so only elements are counted.
    for (KwNode* c = root->getFirstChild(); c; c = c->getNextSibling())
        count += c->isElementNode();
    EXPECT_EQ(count, items);
}

TEST(KwDocumentTest, ProgressiveLoadErrorsAndAbort)
{
    KwPtr<KwDocument> doc = makeKw<KwDocument>();
    doc->setProgressiveLoad(true);
    std::string text = "<doc>";
    for (int i = 0; i < 5000; ++i)
        text += "<item/>";
    // The end tag of doc meets an open bad element, which puts the error behind all 5000 items.
    text += "<bad></doc>";
    // Must not throw, although the text is malformed: the load stops long before it gets to the
    // error.
    doc->loadXml(text);
    KwNode* root = doc->getDocumentElement();
    KwNode* n = root->getFirstChild();
    ASSERT_TRUE(n);
    // The error surfaces from the navigation that reaches it.
    EXPECT_THROW(
        {
            while (n)
                n = n->getNextSibling();
        },
        KwError);
    EXPECT_FALSE(root->isLoading());
    EXPECT_FALSE(doc->isLoading());

    // The error raised during a later read names the document and the place.
    KwPtr<KwDocument> doc1 = makeKw<KwDocument>();
    doc1->setProgressiveLoad(true);
    doc1->setBaseUri(u"file:///big.fo");
    doc1->loadXml("<doc>\n" + text.substr(5));
    try {
        // Reads the rest without any navigation, and so raises the error itself.
        doc1->loadAll();
        FAIL() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
        EXPECT_EQ(e.getUri(), UnicodeString(u"file:///big.fo"));
        EXPECT_EQ(e.getLineNumber(), 2);
        // The 5000 items of 7 characters put the error some 35000 characters into the line, well
        // past this lower bound.
        EXPECT_GT(e.getColumnNumber(), 5 * 7);
    }

    KwPtr<KwDocument> doc2 = makeKw<KwDocument>();
    doc2->setProgressiveLoad(true);
    doc2->loadXml(text);
    doc2->abortLoading();
    EXPECT_FALSE(doc2->getDocumentElement()->isLoading());
    // Asking for a child after the abort reads nothing more. Only the document element had been
    // built, so it stays empty.
    EXPECT_FALSE(doc2->getDocumentElement()->getFirstChild());

    // Closing the parser's input directly (as a formatter that stops does)
    // ends the load at the next read, without an error, keeping what was
    // read.
    KwPtr<KwDocument> doc3 = makeKw<KwDocument>();
    doc3->setProgressiveLoad(true);
    doc3->loadXml(text);
    KwNode* first = doc3->getDocumentElement()->getFirstChild();
    ASSERT_TRUE(first);
    doc3->getParser()->closeStream();
    int32_t count = 0;
    for (KwNode* c = first; c; c = c->getNextSibling())
        ++count;
    // How many items were built before the input closed depends on how far the parser had read
    // ahead, so only the bounds are checked. Fewer than 5000 shows that the rest was left out.
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 5000);
    EXPECT_FALSE(doc3->isLoading());
    EXPECT_FALSE(doc3->getDocumentElement()->isLoading());
}

TEST(KwDocumentTest, WhatFollowsTheDocumentElementIsReadWithItsEnd)
{
    // A reader that walks the root's children to their end and asks for
    // nothing beyond: the end of the root reads the rest, where only
    // comments, processing instructions and white space may stand.
    const struct {
        const char* after; // what follows "<doc><a/></doc>"
        int32_t line; // of the error; 0 for none
    } cases[] = {
        { "\n<!-- c --><?pi x?>\n", 0 },
        { "\n<doc/>", 2 }, // a second root
        { "\n\n<p>and text</p>", 3 },
        { "\ntext", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        KwPtr<KwDocument> doc = makeKw<KwDocument>();
        doc->setProgressiveLoad(true);
        doc->setBaseUri(u"file:///two.fo");
        doc->loadXml(std::string("<doc><a/></doc>") + c.after);
        KwNode* n = doc->getDocumentElement()->getFirstChild();
        try {
            // Stepping on from the only child reaches the end of the root, which is what makes the
            // parser read the tail.
            while (n)
                n = n->getNextSibling();
            // Gets here only if nothing was thrown, which is right for the first case alone.
            EXPECT_EQ(c.line, 0) << "no error";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
            EXPECT_EQ(utf8(e.getRawMessage()), "Extra content at the end of the document");
            EXPECT_EQ(e.getUri(), UnicodeString(u"file:///two.fo"));
            EXPECT_EQ(e.getLineNumber(), c.line);
        }
        EXPECT_FALSE(doc->isLoading());
    }
}

TEST(KwDocumentTest, FactoryErrorEndsLoadingWithATreeInStep)
{
    // A factory hook that throws ends loading like a malformed input: later
    // navigation must not go on reading into a tree whose open elements no
    // longer match the input.
    struct Refusing : KwDocument {
        KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName local) override
        {
            // Elements doc and a are already open when the refusal comes, so the load ends in the
            // middle of a nested tree.
            if (local == KwName("bad"))
                throw KwError(KWERR_XML_SYNTAX, u"refused");
            return KwDocument::createElementNS(ns, qname, local);
        }
    };
    const std::string text = "<doc><a><bad><x/></bad><b/></a><c/></doc>";
    // The whole load throws from loadXml, the progressive one at the latest from the navigation
    // below. Both must leave the same tree behind.
    for (bool progressive : { false, true }) {
        KwPtr<KwDocument> doc = makeKw<Refusing>();
        doc->setProgressiveLoad(progressive);
        try {
            doc->loadXml(text);
            KwNode* a = doc->getDocumentElement()->getFirstChild();
            ASSERT_TRUE(a);
            // The first child of a would be the refused element.
            a->getFirstChild();
            FAIL() << "no error";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getRawMessage(), UnicodeString(u"refused"));
        }
        EXPECT_FALSE(doc->isLoading());
        KwElement* root = doc->getDocumentElement();
        ASSERT_TRUE(root);
        EXPECT_FALSE(root->isLoading());
        // Both open elements are kept and closed, while b and c, which follow the refused element
        // in the input, must not turn up anywhere.
        EXPECT_EQ(saved(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc><a/></doc>\n")
            << progressive;
        // Asking past the root must not start the parser again.
        EXPECT_EQ(root->getNextSibling(), nullptr);
    }
}
