/*
 * Drives the formatting loop of FContext one step at a time and checks what it visits, saves,
 * restores and numbers. The loop tests build a small tree of recording objects, hand its root to
 * initialize() and then call formatNextNode(), comparing the returned object or the shared log
 * with the expected order of hooks. The saver tests nest a pass inside that loop and check which
 * state returns afterwards. The sequence tests mostly load a real document, seed a fresh context
 * with last numbers and read back what startPageSequence() derived. The final test collects the
 * errors that remain when deferred texts are resolved.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include <RynEngine/Formatter/Formatter.h>
#include "Formatter/RyIdAreaMap.h"

#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// A formatting object that records every hook the loop calls on it.
class RecordingFO : public FObject {
public:
    // The name goes both to FObject and to name_, because the overrides below answer from name_.
    // The log is borrowed, so it must outlive the object's hook calls.
    RecordingFO(KwDocument* doc, KwNameEnum name, int tag, std::vector<std::string>* log)
        : FObject(doc, KwName(name))
        , name_(name)
        , tag_(tag)
        , log_(log)
    {
    }
    KwName getFOName() const override { return KwName(name_); }
    bool isInline() const override { return name_ == KN_inline; }
    bool isBlock() const override { return name_ == KN_block; }
    // beginFormat and endFormat record first and then run the FObject version, whereas format and
    // finishFormat replace the base behaviour completely. The object therefore lays out nothing
    // itself, and its log entries come from the loop's calls alone.
    void beginFormat() override
    {
        record("b");
        FObject::beginFormat();
    }
    void format() override
    {
        // Recorded before either throw, so a format() that fails still leaves its "f" entry in the
        // log.
        record("f");
        // The thrown value is an FObject pointer, not an exception class, so only a handler for
        // that pointer type or a catch-all stops it. It takes precedence when throwOther is set as
        // well.
        if (throwFO)
            throw throwFO;
        if (throwOther)
            throw std::runtime_error("layout failed");
    }
    void finishFormat() override { record("F"); }
    void endFormat() override
    {
        record("e");
        FObject::endFormat();
    }

    FObject* throwFO = nullptr;
    bool throwOther = false;

private:
    // An entry is the hook letter followed by the tag, so "f2" means format() on the object with
    // tag 2. Capital F is finishFormat, small f is format.
    void record(const char* hook) { log_->push_back(hook + std::to_string(tag_)); }
    KwNameEnum name_;
    int tag_;
    std::vector<std::string>* log_;
};

// GoogleTest builds a new fixture for each test, so the log starts empty and tags start again at
// 0.
struct LoopFixture : ::testing::Test {
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    KwPtr<FContext> ctx = makeKw<FContext>();
    std::vector<std::string> log;
    std::vector<KwPtr<RecordingFO>> nodes;

    LoopFixture() { formatter->setContext(ctx.get()); }

    RecordingFO* add(KwNameEnum name, RecordingFO* parent)
    {
        KwDocument* doc = formatter->getFOTree();
        // The tag is the size of nodes before the object is pushed, so it equals the object's
        // index there: the third object added logs as 2 and is nodes[2].
        KwPtr<RecordingFO> n(new (doc) RecordingFO(doc, name, int(nodes.size()), &log));
        // With a null parent the object is attached to nothing and serves as the root that a test
        // passes to initialize().
        if (parent)
            parent->appendChild(n.get());
        // This reference keeps the object alive for the whole test, which is what makes the raw
        // pointer returned below valid.
        nodes.push_back(n);
        return n.get();
    }
    std::vector<std::string> runAll()
    {
        // A null answer ends the run. An object is returned on entry and again on exit, so the
        // count of steps is not the count of objects.
        while (ctx->formatNextNode())
            ;
        return log;
    }
};

using Log = std::vector<std::string>;

// One page sequence with an empty flow; the attributes go on the sequence.
std::string sequenceDocument(const std::string& attributes)
{
    // The attributes are pasted unchanged into the start tag, so they must be complete
    // name="value" pairs with spaces between them. An empty string is fine.
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name=\"m\">"
                      "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference=\"m\" "
        + attributes
        + "><fo:flow flow-name=\"xsl-region-body\"><fo:block/></fo:flow>"
          "</fo:page-sequence>");
}

// The tags form the tree 0(1(2), 3). Entry logs b and f, exit logs F and e, so 2 closes before 1
// does, and 3 is entered only after 1 has closed.
TEST_F(LoopFixture, VisitsEveryObjectOnEntryAndExitInDocumentOrder)
{
    RecordingFO* root = add(KN_block, nullptr);
    RecordingFO* a = add(KN_block, root);
    add(KN_block, a);
    add(KN_block, root);
    ctx->initialize(root);
    EXPECT_EQ(runAll(),
        (Log { "b0", "f0", "b1", "f1", "b2", "f2", "F2", "e2", "F1", "e1", "b3", "f3", "F3", "e3",
            "F0", "e0" }));
    for (auto& n : nodes) {
        EXPECT_TRUE(n->getFlag(FOFlag::FORMATTED));
        EXPECT_FALSE(n->getFlag(FOFlag::FORMATTING));
    }
    // A finished loop keeps answering null instead of starting over.
    EXPECT_EQ(ctx->formatNextNode(), nullptr);
}

TEST_F(LoopFixture, InlineWithoutOpenLineSkipsFormatAndSubtree)
{
    RecordingFO* root = add(KN_block, nullptr);
    RecordingFO* in = add(KN_inline, root);
    add(KN_block, in);
    ctx->initialize(root);
    // The inline gets b1 but no f1, and its child leaves no entry at all. The exit hooks F1 and e1
    // still run, so begin and end stay paired.
    EXPECT_EQ(runAll(), (Log { "b0", "f0", "b1", "F1", "e1", "F0", "e0" }));
    EXPECT_FALSE(nodes[2]->getFlag(FOFlag::FORMATTED));
}

TEST_F(LoopFixture, StopNodeAnswersNullAndIsVisitedNext)
{
    RecordingFO* root = add(KN_block, nullptr);
    RecordingFO* a = add(KN_block, root);
    ctx->initialize(root);
    EXPECT_EQ(ctx->formatNextNode(a), root);
    // The stop object is compared before it is entered, so a null answer here does not mean the
    // tree is finished. Asking again with the same stop object does not advance the loop, and the
    // log shows no b1 until the call without one.
    EXPECT_EQ(ctx->formatNextNode(a), nullptr);
    EXPECT_EQ(ctx->formatNextNode(a), nullptr);
    EXPECT_EQ(ctx->formatNextNode(), a);
    EXPECT_EQ(log, (Log { "b0", "f0", "b1", "f1" }));
}

TEST_F(LoopFixture, ThrownObjectComesBackOtherExceptionsPassThrough)
{
    RecordingFO* root = add(KN_block, nullptr);
    RecordingFO* a = add(KN_block, root);
    RecordingFO* b = add(KN_block, root);
    a->throwFO = b;
    b->throwOther = true;
    ctx->initialize(root);
    EXPECT_EQ(ctx->formatNextNode(), root);
    // The step enters a, whose format() throws b, and the loop answers with b in place of a. The
    // position stays at a, so a's exit follows, and only then is b entered, where its
    // runtime_error reaches the caller.
    EXPECT_EQ(ctx->formatNextNode(), b);
    EXPECT_EQ(ctx->formatNextNode(), a); // a's exit
    EXPECT_THROW(ctx->formatNextNode(), std::runtime_error);
}

TEST_F(LoopFixture, EmptyTreeBelowRootEndsAfterRoot)
{
    RecordingFO* root = add(KN_block, nullptr);
    ctx->initialize(root);
    EXPECT_EQ(ctx->formatNextNode(), root);
    // A childless root is answered twice, once on entry and once on exit.
    EXPECT_EQ(ctx->formatNextNode(), root);
    EXPECT_EQ(ctx->formatNextNode(), nullptr);
}

TEST_F(LoopFixture, TrialPassRestoresIdsAndUnresolvedAreas)
{
    RecordingFO* root = add(KN_block, nullptr);
    add(KN_block, root);
    ctx->initialize(root);
    ctx->formatNextNode();
    // Set before the saver exists, so it belongs to the outer state and must survive, unlike the
    // id set inside the block.
    ctx->setAreaId(KwName("kept"), nullptr);
    {
        FContextSaver saver(ctx.get(), true);
        ctx->setTrialPass(true);
        EXPECT_TRUE(ctx->isNoPageBreak());
        ctx->setAreaId(KwName("trial"), nullptr);
        // Enters the child during the trial. Leaving the block undoes this step too, as the last
        // check shows.
        ctx->formatNextNode();
        EXPECT_TRUE(ctx->getIdAreaMap()->contains(KwName("trial")));
    }
    EXPECT_FALSE(ctx->isTrialPass());
    EXPECT_FALSE(ctx->isNoPageBreak());
    EXPECT_FALSE(ctx->getIdAreaMap()->contains(KwName("trial")));
    EXPECT_TRUE(ctx->getIdAreaMap()->contains(KwName("kept")));
    // The position came back too: the next step enters the child again.
    EXPECT_EQ(ctx->formatNextNode(), nodes[1].get());
}

TEST_F(LoopFixture, EnteringAHeldPassAgainKeepsTheOuterState)
{
    // Static content and further flows are laid out this way while a text
    // run of the outer pass still uses its splitter.
    RecordingFO* root = add(KN_block, nullptr);
    add(KN_block, root);
    ctx->initialize(root);
    ctx->formatNextNode();
    // Holding a reference keeps the outer splitter alive for the later comparison and accounts for
    // one of the two references counted below.
    const KwPtr<RynText::RyTextSplitter> outerSplitter(ctx->getTextSplitter());
    RynText::RyBidiManager* outerBidi = ctx->getBidiManager();
    {
        FContextSaver saver(ctx.get(), true);
        // The saver already holds the outer state from its constructor. Entering again must not
        // save the nested state over it, or the end of the block would restore the wrong splitter
        // and position.
        saver.enter(ctx.get(), true);
        EXPECT_NE(ctx->getTextSplitter(), outerSplitter.get());
        EXPECT_TRUE(ctx->isNoPageBreak());
        // The outer splitter is held by the saved state alone besides this
        // test: a second clone would have dropped it.
        EXPECT_EQ(outerSplitter->getRefCount(), 2);
        ctx->formatNextNode();
    }
    EXPECT_EQ(ctx->getTextSplitter(), outerSplitter.get());
    EXPECT_EQ(ctx->getBidiManager(), outerBidi);
    EXPECT_FALSE(ctx->isNoPageBreak());
    EXPECT_EQ(ctx->formatNextNode(), nodes[1].get()); // the child again
}

TEST_F(LoopFixture, KeepPositionContinuesFromTheNestedPass)
{
    RecordingFO* root = add(KN_block, nullptr);
    add(KN_block, root);
    ctx->initialize(root);
    ctx->formatNextNode();
    FContextSaver saver(ctx.get(), false);
    ctx->formatNextNode();
    saver.keepPosition();
    // The nested step entered the child, so continuing from there yields its exit. Going back to
    // the outer position would have entered it a second time.
    EXPECT_EQ(ctx->formatNextNode(), nodes[1].get()); // its exit
    EXPECT_TRUE(ctx->isAtPostVisit());
}

TEST_F(LoopFixture, ReflowCheckNeverRestartsWithoutRollBack)
{
    RecordingFO* root = add(KN_block, nullptr);
    ctx->initialize(root);
    // Outside any object the loop stands in number content: never restarted.
    EXPECT_FALSE(ctx->checkReflow(nullptr));
    ctx->formatNextNode();
    EXPECT_FALSE(ctx->checkReflow(nullptr));
    EXPECT_FALSE(ctx->hasRestartArea());
    EXPECT_FALSE(ctx->breakPage(true, 0));
}

// The automatic values begin at last + 1 and move one further if the parity is wrong. After 7,
// auto-odd tries 8 and takes 9; after 8, 9 already fits. auto-even after 8 tries 9 and takes 10.
// An explicit 12 ignores the last number.
TEST(FContextSequence, InitialPageNumberAutoOddEven)
{
    struct Case {
        const char* value;
        int32_t last;
        int32_t expected;
    } cases[] = {
        { "auto", 7, 8 },
        { "auto-odd", 7, 9 },
        { "auto-odd", 8, 9 },
        { "auto-even", 7, 8 },
        { "auto-even", 8, 10 },
        { "12", 8, 12 },
    };
    for (const Case& c : cases) {
        FOLoaded doc(sequenceDocument(std::string("initial-page-number=\"") + c.value + "\""));
        FObject* seq = findFO(doc.root(), "page-sequence");
        ASSERT_NE(seq, nullptr);
        KwPtr<FContext> ctx = makeKw<FContext>();
        // Must precede startPageSequence(), which works out the initial number from it.
        ctx->setLastPageNumber(c.last);
        ctx->startPageSequence(seq);
        EXPECT_EQ(ctx->getInitialPageNumber(), c.expected) << c.value << " after " << c.last;
    }
}

TEST(FContextSequence, FootnoteNumbersStartAtOne)
{
    KwPtr<FContext> ctx = makeKw<FContext>();
    // Starting values below 1 are raised to 1, as 0 and -4 show. The last number is kept one below
    // the next, so a start at 5 reads back as 4. A new start replaces the previous one on the same
    // context.
    ctx->startFootnoteNumbering(KwValue(0), KwName(KN_auto));
    EXPECT_EQ(ctx->getNextFootnoteNumber(), 1);
    ctx->startFootnoteNumbering(KwValue(-4), KwName(KN_auto));
    EXPECT_EQ(ctx->getNextFootnoteNumber(), 1);
    ctx->startFootnoteNumbering(KwValue(5), KwName(KN_auto));
    EXPECT_EQ(ctx->getNextFootnoteNumber(), 5);
    EXPECT_EQ(ctx->getLastFootnoteNumber(), 4);
}

TEST(FContextSequence, ASequenceStartsOrContinuesItsFootnoteNumbers)
{
    struct Case {
        const char* attributes;
        int32_t last;
        int32_t next;
    };
    const Case cases[] = {
        { "kwr:footnote-number-initial=\"5\"", 12, 5 },
        { "kwr:footnote-number-initial=\"0\"", 12, 1 },
        // No initial value: a counting reset rule goes on from the last
        // number, another keeps the numbers as they stand.
        { "kwr:footnote-number-reset=\"document\"", 12, 13 },
        { "kwr:footnote-number-reset=\"none\"", 12, 0 },
        // Numbers restarting by column or page parity start at 1.
        { "kwr:footnote-number-reset=\"column\"", 0, 1 },
        { "kwr:footnote-number-reset=\"odd-page\"", 0, 1 },
        { "", 12, 0 },
    };
    for (const Case& c : cases) {
        FOLoaded doc(sequenceDocument(c.attributes));
        KwPtr<FContext> ctx = makeKw<FContext>();
        // Seeds the number a counting reset rule continues from: 12 gives 13 for "document", while
        // an explicit initial value of 5 disregards it. An expected 0 means that the sequence
        // started no numbering.
        ctx->setLastFootnoteNumber(c.last);
        ctx->startPageSequence(findFO(doc.root(), "page-sequence"));
        EXPECT_EQ(ctx->getNextFootnoteNumber(), c.next) << c.attributes;
    }
}

TEST(FContextSequence, ASequenceSetsTheLineNumbersOfItsAreaRoot)
{
    struct Case {
        const char* attributes;
        int32_t first; // initial and next line number
        int32_t start;
        int32_t interval;
    };
    const Case cases[] = {
        { "", 1, 1, 1 },
        { "kwr:line-number-initial=\"40\" kwr:line-number-start=\"45\" "
          "kwr:line-number-interval=\"5\"",
            40, 45, 5 },
        // Values that are not positive leave the root as it was.
        { "kwr:line-number-initial=\"0\" kwr:line-number-start=\"-3\"", 1, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        FOLoaded doc(sequenceDocument(c.attributes));
        // Makes sure the line number attributes loaded without an error before their effect is
        // measured.
        ASSERT_TRUE(doc.errors.empty());
        AreaTree* tree = doc.formatter->getAreaTree();
        KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), static_cast<FObject*>(doc.root()));
        // startPageSequence() receives only the sequence object, so the area root has to be in the
        // tree beforehand for the numbers to reach it.
        tree->appendChild(root.get());
        auto* areaRoot = kw_cast<AreaRoot>(root.get());
        ASSERT_NE(areaRoot, nullptr);
        const int32_t before = areaRoot->getInitialLineNumber();
        const int32_t startBefore = areaRoot->getLineNumberStart();
        KwPtr<FContext> ctx = makeKw<FContext>();
        ctx->startPageSequence(findFO(doc.root(), "page-sequence"));
        // An expected 1 stands for "unchanged" and is compared with the value read before the
        // sequence started; other values, such as 40, are compared directly. The start number
        // follows the same scheme, but the interval is checked literally.
        EXPECT_EQ(areaRoot->getInitialLineNumber(), c.first == 1 ? before : c.first);
        EXPECT_EQ(areaRoot->getNextLineNumberValue(), c.first == 1 ? before : c.first);
        EXPECT_EQ(areaRoot->getLineNumberStart(), c.start == 1 ? startBefore : c.start);
        EXPECT_EQ(areaRoot->getLineNumberInterval(), c.interval);
    }
}

TEST(FContextSequence, EndOfDocumentErrorsWithExactTexts)
{
    FOLoaded doc(sequenceDocument(""));
    ASSERT_TRUE(doc.errors.empty());
    KwPtr<FContext> ctx = makeKw<FContext>();
    doc.formatter->setContext(ctx.get());
    KwPtr<Area> none;
    // No area is registered under this id, and the change bar below is opened without an end, so
    // each leaves one error when the texts are resolved.
    ctx->addInternalDestination(KwName("nowhere"));
    ctx->pushOpenChangeBar(KwValue(UnicodeString(u"c1"), KW_UNIT_TEXT));
    // The formatter is found through the current area's object; without
    // one the errors have nowhere to go, so give the run its root.
    ctx->initialize(doc.root());
    auto root = doc.root()->createArea(KwName(KN_BlockArea), nullptr);
    if (!root)
        GTEST_SKIP() << "no area tree before formatting starts";
    ctx->setCurrentArea(root.get());
    ctx->resolveDeferredTexts(nullptr);
    doc.drain();
    std::vector<UnicodeString> messages;
    for (const KwError& e : doc.errors)
        messages.push_back(e.getMessage());
    // Asserted, not expected, because the checks below index both messages. The destination is
    // reported before the change bar.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], UnicodeString(u"Unresolved internal-destination: \"nowhere\"."));
    EXPECT_EQ(messages[1],
        UnicodeString(u"fo:change-bar-end with change-bar-class=\"c1\" is not found."));
    // Reporting an unclosed change bar also removes it from the open ones.
    EXPECT_TRUE(ctx->getOpenChangeBars().isNull());
}

} // namespace
