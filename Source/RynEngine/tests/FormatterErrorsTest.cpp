#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwXmlParser.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

// Codes by the level and category the common library gives them.
constexpr int32_t kLayoutWarning = 0x2A02; // category 0x2800, warning
constexpr int32_t kDuplicateId = 0x2A10; // category 0x2800, warning
constexpr int32_t kCssWarning = 0x3204; // category 0x3000, warning
constexpr int32_t kFatal = 0x3805; // fatal
constexpr int32_t kAreaOverflow = 0x3A02; // category 0x3800, warning

// A context whose pass flags the tests set.
class TestContext : public FContext {
};

// Reports an error from the factory for each element named "bad", as the
// FO tree's factory does while the parser reads.
class ReportingTree : public FOTree {
public:
    KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName localName) override
    {
        if (localName.toString() == u"bad")
            getFormatter()->issueError(KwError(kLayoutWarning, u"bad element"));
        if (localName.toString() == u"placed")
            getFormatter()->issueError(KwError(kLayoutWarning, u"placed", u"", 7, 8, u"other.fo"));
        return FOTree::createElementNS(ns, qname, localName);
    }
};

KwPtr<Formatter> makeFormatter()
{
    return Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
}

} // namespace

TEST(FormatterErrorsTest, QueueKeepsOrderAndAnswersEmptyWithNoCode)
{
    auto f = makeFormatter();
    EXPECT_FALSE(f->hasError());
    EXPECT_EQ(f->popError().getErrorCode(), 0);
    EXPECT_EQ(f->getError().getErrorCode(), 0);

    f->issueError(KwError(kLayoutWarning, u"first"));
    f->pushError(KwError(kCssWarning, u"second"));
    f->issueError(KwError(kAreaOverflow, u"third"));
    ASSERT_TRUE(f->hasError());
    EXPECT_EQ(utf8(f->getError().getRawMessage()), "first");
    EXPECT_EQ(utf8(f->popError().getRawMessage()), "first");
    EXPECT_EQ(utf8(f->popError().getRawMessage()), "second");
    EXPECT_EQ(utf8(f->popError().getRawMessage()), "third");
    EXPECT_FALSE(f->hasError());

    f->pushError(KwError(kCssWarning, u"x"));
    f->clearError();
    EXPECT_FALSE(f->hasError());
}

TEST(FormatterErrorsTest, IssueCompletesTheRecord)
{
    auto f = makeFormatter();
    f->getFOTree()->setDocumentUri(u"file:///doc.fo");

    // An empty message gets the generic text; the document's URI fills in.
    f->issueError(KwError(kLayoutWarning, u"", u"fo:block", 3, 4));
    KwError e = f->popError();
    EXPECT_EQ(e.getErrorCode(), kLayoutWarning);
    EXPECT_EQ(utf8(e.getRawMessage()), "Formatting error.");
    EXPECT_EQ(utf8(e.getSource()), "fo:block");
    EXPECT_EQ(e.getLineNumber(), 3);
    EXPECT_EQ(e.getColumnNumber(), 4);
    EXPECT_EQ(utf8(e.getUri()), "file:///doc.fo");

    // A URI of its own stays; a tree that is not loading gives no position.
    f->issueError(KwError(kLayoutWarning, u"m", u"", -1, -1, u"other.fo"));
    e = f->popError();
    EXPECT_EQ(utf8(e.getUri()), "other.fo");
    EXPECT_EQ(e.getLineNumber(), -1);
    f->issueError(KwError(kLayoutWarning, u"m"));
    e = f->popError();
    EXPECT_EQ(utf8(e.getUri()), "file:///doc.fo");
    EXPECT_EQ(e.getLineNumber(), -1);
    EXPECT_EQ(e.getColumnNumber(), -1);
}

TEST(FormatterErrorsTest, ErrorsWhileLoadingTakeTheParserPosition)
{
    auto f = makeFormatter();
    f->setFOTree(KwPtr<FOTree>(new ReportingTree));
    FOTree* tree = f->getFOTree();
    tree->setDocumentUri(u"file:///in.fo");
    const std::string xml = "<root>\n  <a/>\n    <bad/>\n<placed/></root>";
    tree->loadXml(xml);

    // Where a plain parser stands at the start tag of "bad".
    auto oracle = makeKw<KwXmlParser>();
    oracle->setInputText(xml, u"");
    while (oracle->next() != KwXmlParser::START_ELEMENT
        || oracle->getLocalName().toString() != u"bad") { }
    KwError e = f->popError();
    EXPECT_EQ(utf8(e.getRawMessage()), "bad element");
    EXPECT_EQ(utf8(e.getUri()), "file:///in.fo");
    EXPECT_EQ(e.getLineNumber(), 3);
    EXPECT_EQ(e.getColumnNumber(), oracle->getColumnNumber());
    // A record with its own URI and position keeps both.
    e = f->popError();
    EXPECT_EQ(utf8(e.getUri()), "other.fo");
    EXPECT_EQ(e.getLineNumber(), 7);
    EXPECT_EQ(e.getColumnNumber(), 8);
    EXPECT_FALSE(f->hasError());
}

TEST(FormatterErrorsTest, FatalCodesAreThrownAndNotQueued)
{
    auto f = makeFormatter();
    f->getFOTree()->setDocumentUri(u"file:///doc.fo");
    try {
        f->issueError(KwError(kFatal, u""));
        FAIL() << "a fatal code must be thrown";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), kFatal);
        EXPECT_EQ(utf8(e.getRawMessage()), "Formatting error.");
        EXPECT_EQ(utf8(e.getUri()), "file:///doc.fo");
    }
    EXPECT_FALSE(f->hasError());
}

TEST(FormatterErrorsTest, PassStatesSuppressAsTheRulesSay)
{
    struct Case {
        const char* what;
        bool trialPass;
        bool reLayout;
        int32_t code;
        bool queued;
    };
    const Case cases[] = {
        { "normal run", false, false, kLayoutWarning, true },
        { "trial pass, layout message", true, false, kLayoutWarning, false },
        { "trial pass, duplicate id", true, false, kDuplicateId, true },
        { "trial pass, other category", true, false, kCssWarning, true },
        { "re-layout, layout message", false, true, kLayoutWarning, false },
        { "re-layout, duplicate id", false, true, kDuplicateId, false },
        { "re-layout, other category", false, true, kAreaOverflow, true },
    };
    for (const Case& c : cases) {
        auto f = makeFormatter();
        auto ctx = makeKw<TestContext>();
        ctx->setTrialPass(c.trialPass);
        ctx->setReLayout(c.reLayout);
        f->setContext(ctx.get());
        f->issueError(KwError(c.code, u"m"));
        EXPECT_EQ(f->hasError(), c.queued) << c.what;
    }
}

// The second pass of two-pass formatting queues nothing, but still throws
// fatal codes.
class TwoPassFormatter : public Formatter {
public:
    void enterSecondPass() { twoPassState_ = 2; }

protected:
    ~TwoPassFormatter() override = default;
};

TEST(FormatterErrorsTest, SecondPassQueuesNothingButThrowsFatal)
{
    auto f = makeKw<TwoPassFormatter>();
    f->enterSecondPass();
    f->issueError(KwError(kCssWarning, u"m"));
    f->issueError(KwError(kDuplicateId, u"m"));
    EXPECT_FALSE(f->hasError());
    EXPECT_THROW(f->issueError(KwError(kFatal, u"m")), KwError);
    // pushError is not filtered.
    f->pushError(KwError(kCssWarning, u"m"));
    EXPECT_TRUE(f->hasError());
}

TEST(FormatterErrorsTest, ParserCallbackRoutesIntoTheQueue)
{
    auto f = makeFormatter();
    Formatter::issueErrorSt(KwError(kLayoutWarning, u"via callback"), f.get());
    EXPECT_EQ(utf8(f->popError().getRawMessage()), "via callback");
}

// Renderers report from other threads while layout reports and the caller
// drains: no record is lost and each thread's records keep their order.
TEST(FormatterErrorsTest, ConcurrentReportsLoseNoRecord)
{
    auto f = makeFormatter();
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&f, t] {
            for (int i = 0; i < kEach; ++i) {
                KwError e(kCssWarning, u"r", u"", t, i);
                if (t % 2)
                    f->pushError(e);
                else
                    f->issueError(e);
            }
        });
    }
    std::vector<int> next(kThreads, 0);
    int drained = 0;
    auto drain = [&] {
        while (f->hasError()) {
            KwError e = f->popError();
            const int t = e.getLineNumber();
            ASSERT_GE(t, 0);
            ASSERT_LT(t, kThreads);
            EXPECT_EQ(e.getColumnNumber(), next[t]) << "thread " << t;
            next[t] = e.getColumnNumber() + 1;
            ++drained;
        }
    };
    for (int i = 0; i < 50; ++i)
        drain();
    for (auto& th : threads)
        th.join();
    drain();
    EXPECT_EQ(drained, kThreads * kEach);
}

// A run that stops while a footnote body or a float is being laid out in
// its nested pass leaves that pass open. The pass holds the context, whose
// areas hold the formatting objects, so the trees were never freed: the
// leak checker of the sanitizer build reports it. Both ways a formatter
// lets go of its trees are taken.
TEST(FormatterErrorsTest, RunStoppedInsideANestedPassLeavesNothingBehind)
{
    const struct {
        const char* holder;
        const char* content;
    } cases[] = {
        { "footnote-body",
            "<fo:block>Text<fo:footnote><fo:inline>1</fo:inline><fo:footnote-body>"
            "<fo:block>Note one.</fo:block><fo:block>Note two.</fo:block></fo:footnote-body>"
            "</fo:footnote> goes on.</fo:block>" },
        { "float",
            "<fo:block>Text<fo:float float='before'><fo:block>Float one.</fo:block>"
            "<fo:block>Float two.</fo:block></fo:float> goes on.</fo:block>" },
    };
    for (const auto& c : cases) {
        for (const bool clear : { false, true }) {
            SCOPED_TRACE(std::string(c.holder) + (clear ? " cleared" : " dropped"));
            auto f = makeFormatter();
            f->getFOTree()->loadXml(
                "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'><fo:layout-master-set>"
                "<fo:simple-page-master master-name='m' page-width='300pt' page-height='400pt'>"
                "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body' "
                "font-family='DejaVu Sans'>"
                + std::string(c.content) + "</fo:flow></fo:page-sequence></fo:root>");
            while (f->hasError())
                f->popError();
            f->startFormatting();
            FContext* context = f->getFContext();
            ASSERT_NE(context, nullptr);
            // Step until the first block inside the holder has been laid
            // out, with its pass open.
            bool inside = false;
            for (int steps = 0; steps < 200 && !inside; ++steps) {
                FObject* node = context->formatNextNode();
                ASSERT_NE(node, nullptr);
                KwNode* parent = node->getParentNode();
                inside = parent && parent->isFO()
                    && utf8(static_cast<FObject*>(parent)->getFOName().toString()) == c.holder;
            }
            ASSERT_TRUE(inside);
            // The run stops here.
            f->abortFormatting();
            if (clear)
                f->clearTrees();
        }
    }
}
