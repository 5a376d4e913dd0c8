// Destinations, the document outline, the viewer preferences and widget
// appearance characteristics, read from small files made here.

#include "NumberedPdf.h"
#include "PdfTestSupport.h"
#include "corpus/PdfCorpus.h"

#include "document/KwPDFImpl.h"
#include "document/KwPDFNameTree.h"
#include "document/KwPDFRendition.h"
#include "document/KwPDFSecurityHandler.h"
#include "document/KwPDFNavigationRecords.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFObjectImpl.h"
#include "object/KwPDFParser.h"

#include <KwPDFLib/KwPDFAction.h>
#include <KwPDFLib/KwPDFAppearanceCharacteristics.h>
#include <KwPDFLib/KwPDFDestination.h>
#include <KwPDFLib/KwPDFDocumentInfo.h>
#include <KwPDFLib/KwPDFError.h>
#include <KwPDFLib/KwPDFFileRecords.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFOutline.h>
#include <KwPDFLib/KwPDFViewerPreferences.h>

#include <KwCommon/KwLang.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace KwPDFNS;
using KwCommonNS::kw_cast;

namespace {

// An opened document of the objects given (1 the catalog, 2 the page tree
// root), with the codes it reported.
struct Document {
    // Declared before document, whose error callback is handed its address, so the vector exists
    // before the first report and outlives the reader.
    std::vector<int> codes;
    // Kept ahead of input because members are initialised in declaration order: input is built
    // from bytes, and the constructor passes its size to openStream.
    std::string bytes;
    std::istringstream input;
    KwPDFImpl document { KwPDFTest::collectCodes<KwPDFError>, &codes };

    // The bodies are numbered from 1 in the order given, so the body at index i is object i + 1
    // and every "n 0 R" in a fixture depends on that order.
    explicit Document(const std::vector<std::string>& bodies)
        : bytes(numberedObjectsPdf(bodies, "/Root 1 0 R"))
        , input(bytes)
    {
        // A fatal ASSERT cannot be used in a constructor, so a failed open is only recorded here
        // and the test goes on. Codes reported while opening stay in codes until a test clears
        // them.
        EXPECT_EQ(document.openStream(input, true, static_cast<int64_t>(bytes.size()), UnicodeString()), 0);
    }
    // Reads one value from text on its own, without adding it to the file. The parser is given the
    // document, so a text such as "[3 0 R /Fit]" can refer to the objects of the opened file.
    KwPDFObjectPtr parse(const std::string& text)
    {
        KwPDFLexer lexer(text);
        KwPDFParser parser(&document, lexer);
        int64_t at = 0;
        return parser.readObject(at);
    }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

std::string utf8(const KwPDFTextString& text)
{
    return KwPDFTest::utf8(text.getConnectedString());
}

} // namespace

TEST(KwPDFNavigation, Destinations)
{
    // /Kids lists object 4 before object 3, so object 4 is page 1 and object 3 is page 2. A reader
    // that confused object order with page order would give the wrong number.
    Document d({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 3 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R >>", "<< /Type /Page /Parent 2 0 R >>" });
    struct Case {
        const char* value;
        int kind; // -1 none, 0 explicit, 1 named
        // Pages count from 1, while an integer in the array counts from 0: "[0 /Fit]" gives 1. The
        // number is not limited to the pages present, so 5 gives 6 in this two-page file, and a
        // null page gives 0.
        int page;
        const char* type;
        std::vector<float> coordinates; // NaN for NaN
        const char* name;
        // The exact number of PDFW_InvalidDictionaryEntry reports expected; other codes are not
        // compared in this test.
        int warnings1068;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Object 2 is the page tree root and not a page, which is the one rejection here that reports
    // the warning. An unknown fit type, a string as page, an empty array and a plain number are
    // rejected without it. A string and a name both give a named destination.
    const std::vector<Case> cases = {
        { "[3 0 R /XYZ 72 720 0]", 0, 2, "XYZ", { 72, 720, 0 }, "", 0 },
        { "[0 /Fit]", 0, 1, "Fit", {}, "", 0 },
        { "[5 /FitH null]", 0, 6, "FitH", { nan }, "", 0 },
        { "[2 0 R /Fit]", -1, 0, "", {}, "", 1 },
        { "[null /FitV 100]", 0, 0, "FitV", { 100 }, "", 0 },
        { "[3 0 R /Zoom]", -1, 0, "", {}, "", 0 },
        { "[(page) /Fit]", -1, 0, "", {}, "", 0 },
        { "[]", -1, 0, "", {}, "", 0 },
        { "(Chapter1)", 1, 0, "", {}, "Chapter1", 0 },
        { "/Chapter1", 1, 0, "", {}, "Chapter1", 0 },
        { "42", -1, 0, "", {}, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Drops the codes of opening and of earlier cases, so the count below belongs to this
        // value alone.
        d.codes.clear();
        KwPtr<KwPDFDestination> destination = d.document.readDestination(d.parse(c.value));
        EXPECT_EQ(d.count(PDFW_InvalidDictionaryEntry), c.warnings1068);
        if (c.kind < 0) {
            EXPECT_FALSE(destination);
            continue;
        }
        ASSERT_TRUE(destination);
        EXPECT_EQ(static_cast<int>(destination->getDestinationType()), c.kind);
        // A named destination carries only its name, so the page, type and coordinates in the
        // table are not looked at for it.
        if (auto* named = kw_cast<KwPDFNamedDestination>(destination.get())) {
            EXPECT_EQ(KwPDFTest::utf8(named->getName()), c.name);
            continue;
        }
        auto* explicitOne = kw_cast<KwPDFExplicitDestination>(destination.get());
        ASSERT_TRUE(explicitOne);
        EXPECT_STREQ(explicitOne->getType().toString(), c.type);
        EXPECT_EQ(explicitOne->getPageNumber(&d.document), c.page);
        // Fatal on purpose: the loop below indexes getCoord() by the expected size and would read
        // past the end if fewer coordinates came back.
        ASSERT_EQ(explicitOne->getCoordCount(), static_cast<int>(c.coordinates.size()));
        for (size_t i = 0; i < c.coordinates.size(); ++i) {
            // NaN is unequal even to itself, so a null coordinate needs its own check; EXPECT_EQ
            // would fail on a correct result.
            if (std::isnan(c.coordinates[i]))
                EXPECT_TRUE(std::isnan(explicitOne->getCoord()[i]));
            else
                EXPECT_EQ(explicitOne->getCoord()[i], c.coordinates[i]);
        }
    }
}

TEST(KwPDFNavigation, OutlineLinksCyclesAndActions)
{
    // Items 5, 6, 7 in a row under 4; the last item's /Next comes back to
    // the first. Item 6 has both /A and /Dest.
    Document d({ "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R >>",
        "<< /Type /Outlines /First 5 0 R /Last 7 0 R /Count 3 >>",
        "<< /Title (One) /Parent 4 0 R /Next 6 0 R /Dest [3 0 R /Fit] /C [1 0 0] /F 3 >>",
        "<< /Title <FEFF00540077006F> /Parent 4 0 R /Prev 5 0 R /Next 7 0 R /A << /S /URI /URI (x) >> "
        "/Dest [0 /XYZ 1 2 3] /Count -2 >>",
        "<< /Title (Three) /Parent 4 0 R /Prev 6 0 R /Next 5 0 R /A << /S /URI /URI (y) >> >>" });
    // The outline is read from the catalog's /Outlines entry. The item pointers taken below are
    // raw, so outline has to be held for as long as they are used.
    const KwPtr<KwPDFDocumentOutline> outline = d.document.readDocumentOutline(d.document.catalog().get());
    ASSERT_TRUE(outline);
    KwPDFOutlineItem* top = outline->getTopItem();
    EXPECT_EQ(top->getChildItemCount(), 3);
    KwPDFOutlineItem* one = top->getFirstChildItem();
    ASSERT_TRUE(one);
    EXPECT_EQ(utf8(one->getTitle()), "One");
    EXPECT_EQ(one->getFlags(), 3u);
    // Links are compared as pointers here and below: parent, previous and last must lead to the
    // very same item objects, not to equal copies.
    EXPECT_EQ(one->getParentItem(), top);
    KwPDFOutlineItem* two = one->getNextItem();
    ASSERT_TRUE(two);
    EXPECT_EQ(utf8(two->getTitle()), "Two");
    // The sign of /Count is kept as written. A negative count marks a closed item, which the qpdf
    // comparison further down relies on.
    EXPECT_EQ(two->getChildItemCount(), -2);
    EXPECT_EQ(two->getPrevItem(), one);
    KwPDFOutlineItem* three = two->getNextItem();
    EXPECT_EQ(three, top->getLastChildItem());
    // The cycle ends at the item already read: the same object.
    EXPECT_EQ(three->getNextItem(), one);
    // Object 4, the outline root, is counted along with items 5, 6 and 7. The link from 7 back to
    // 5 adds no fifth entry.
    EXPECT_EQ(outline->record().items.size(), 4u);
    // /Dest wins over /A; an item with only /A has no action yet.
    auto* goTo = kw_cast<KwPDFActionGoTo>(two->getAction());
    ASSERT_TRUE(goTo);
    auto* target = kw_cast<KwPDFExplicitDestination>(goTo->getDestination());
    ASSERT_TRUE(target);
    // /Dest of item 6 is "[0 /XYZ 1 2 3]": page index 0 is page 1.
    EXPECT_EQ(target->getPageNumber(&d.document), 1);
    EXPECT_EQ(three->getAction(), nullptr);
    // Exactly one report in all, although two of the items carry an /A entry.
    EXPECT_EQ(d.count(PDFN_NotImplemented), 1);
    // Item 5 has no /A at all; its /Dest alone is presented as a go-to action.
    auto* first = kw_cast<KwPDFActionGoTo>(one->getAction());
    ASSERT_TRUE(first && first->getDestination());
    EXPECT_EQ(kw_cast<KwPDFExplicitDestination>(first->getDestination())->getPageNumber(&d.document), 1);
    // The /C components run from 0 to 1 and become bytes with red highest, so [1 0 0] is 0xFF0000.
    EXPECT_EQ(one->getColorValue().getValue(), 0xFF0000u);
    // A null catalog gives an empty pointer and does not throw.
    EXPECT_FALSE(d.document.readDocumentOutline(nullptr));
}

// A chain of 100,000 items is read without recursion.
TEST(KwPDFNavigation, LongOutlineChain)
{
    const int items = 100000;
    // The outline root is object 3, so the items are objects 4 to 100003 and /Last is 3 + 100000.
    std::vector<std::string> bodies { "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Type /Outlines /First 4 0 R /Last " + std::to_string(3 + items) + " 0 R >>" };
    // Item i is object 4 + i and points on to object 5 + i: the first is object 4 with /Next 5.
    // The last, i = 99999, is object 100003 and gets no /Next, which ends the chain.
    for (int i = 0; i < items; ++i)
        bodies.push_back("<< /Title (t) /Parent 3 0 R"
            + (i + 1 < items ? " /Next " + std::to_string(5 + i) + " 0 R" : std::string()) + " >>");
    Document d(bodies);
    const KwPtr<KwPDFDocumentOutline> outline = d.document.readDocumentOutline(d.document.catalog().get());
    ASSERT_TRUE(outline);
    int count = 0;
    // Every item is a sibling on one level, so following getNextItem() to null visits the whole
    // outline.
    for (KwPDFOutlineItem* item = outline->getTopItem()->getFirstChildItem(); item; item = item->getNextItem())
        ++count;
    EXPECT_EQ(count, items);
}

TEST(KwPDFNavigation, ViewerPreferencesAndAppearance)
{
    {
        Document d({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>" });
        // A catalog without /ViewerPreferences gives no object, rather than one filled with
        // defaults.
        EXPECT_FALSE(d.document.readViewerPreferences(d.document.catalog().get()));
    }
    Document d({ "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /HideToolbar 1 /HideMenubar true "
                 "/Direction /R2L /Duplex (Simplex) /PrintScaling /None >> >>",
        "<< /Type /Pages /Kids [] /Count 0 >>" });
    const KwPtr<KwPDFViewerPreferences> preferences = d.document.readViewerPreferences(d.document.catalog().get());
    ASSERT_TRUE(preferences);
    // /HideToolbar is the integer 1, not a boolean, so it is not taken as true; /HideMenubar
    // beside it is a real boolean and is.
    EXPECT_FALSE(preferences->record().hideToolbar);
    EXPECT_TRUE(preferences->record().hideMenubar);
    EXPECT_EQ(preferences->getDirection(), KwPDFName(KPN_R2L));
    // /Duplex is written as a string where a name is expected, so the value stays the empty name.
    EXPECT_EQ(preferences->record().duplex, KwPDFName());
    EXPECT_EQ(preferences->record().printScaling, KwPDFName(KPN_None));

    // The dictionary never enters the file. mk has to stay in scope while it is read, because the
    // reader gets a raw pointer into it.
    KwPDFObjectPtr mk = d.parse("<< /R 90 /BC [1 0 0] /BG [0] /CA (Yes) /AC <FEFF0041> /TP 1 "
                                "/IF << /SW /A /S /P /A [0.25 0.75] /FB true >> /RC 7 >>");
    const KwPtr<KwPDFAppearanceCharacteristics> characteristics
        = d.document.readAppearanceCharacteristics(kw_cast<KwPDFObjectDictionary>(mk.get()));
    // A reference into the record held by characteristics, so it is valid only as long as that
    // pointer is.
    const KwPDFAppearanceRecord& r = characteristics->record();
    EXPECT_EQ(r.rotation, 90);
    EXPECT_EQ(r.borderColor.getValue(), 0xFF0000u);
    EXPECT_EQ(utf8(r.normalCaption), "Yes");
    EXPECT_EQ(utf8(r.downCaption), "A");
    // /RC is the number 7 and not a string, which leaves the caption empty.
    EXPECT_TRUE(r.rolloverCaption.empty());
    EXPECT_EQ(r.textPosition, 1);
    EXPECT_EQ(r.iconFit.getScaleWhen(), KwPDFName(KPN_A));
    EXPECT_EQ(r.iconFit.getScaleType(), KwPDFName(KPN_P));
    // 0.25 and 0.75 have exact float values, so equality is a fair comparison here.
    EXPECT_EQ(r.iconFit.getLeftover(1), 0.75f);
    EXPECT_TRUE(r.iconFit.getFitBounds());
    // A copy of the icon fit must carry the leftover values with it, not just the names.
    KwPDFIconFit copy = r.iconFit;
    EXPECT_EQ(copy.getLeftover(0), 0.25f);
}

// Outlines as qpdf reads them (tests/oracle/outline_items.py): every item's
// depth, object, title, target page and open state, on the fixture files
// and the corpus files with an outline.
TEST(KwPDFNavigation, OutlinesEqualQpdf)
{
    std::string reason;
    std::vector<KwPDFTest::CorpusFile> files = KwPDFTest::fixtureFiles(&reason);
    if (files.empty())
        GTEST_SKIP() << reason;
    if (KwPDFTest::runCommand("command -v qpdf >/dev/null").exitCode != 0)
        GTEST_SKIP() << "qpdf is not available";
    // Corpus files join the fixtures in the same form, with both passwords, so one loop and one
    // password choice serve both sets.
    for (const OylTest::CorpusEntry& e : OylTest::corpusEntries("pdf"))
        files.push_back({ e.path.string(), e.name, e.column("user_password"), e.column("owner_password") });
    const std::string oracle = std::string(OYL_PDF_ORACLE_DIR) + "/outline_items.py";
    int compared = 0;
    for (const KwPDFTest::CorpusFile& file : files) {
        const std::string password = KwPDFTest::openPassword(file);
        // The password and both paths are shell quoted because the command goes through a shell.
        // Errors from the script are discarded; only its exit code and output count.
        const KwPDFTest::CommandRun expected = KwPDFTest::runCommand(KwPDFTest::shellQuoted(KwPDFTest::python3()) + " "
            + KwPDFTest::shellQuoted(oracle) + " --password=" + KwPDFTest::shellQuoted(password) + " "
            + KwPDFTest::shellQuoted(file.path) + " 2>/dev/null");
        // A file the script fails on, or for which it prints nothing, is passed over, so having no
        // outline is not a failure. The check on compared at the end keeps the test from passing
        // when every file was passed over.
        if (expected.exitCode != 0 || expected.output.empty())
            continue;
        SCOPED_TRACE(file.name);
        std::ifstream in(file.path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream input(bytes);
        KwPDFImpl document;
        // An error thrown for one file is recorded as a failure and the loop moves on to the next.
        // A failed ASSERT inside, by contrast, leaves the whole test.
        try {
            ASSERT_EQ(document.openStream(input, true, static_cast<int64_t>(bytes.size()),
                          UnicodeString::fromUTF8(password)), 0);
            const KwPtr<KwPDFDocumentOutline> outline = document.readDocumentOutline(document.catalog().get());
            ASSERT_TRUE(outline);
            // The record maps object numbers to items; the walk starts from items and needs the
            // number, so the map is turned round.
            std::map<const KwPDFOutlineItem*, uint32_t> numbers;
            for (const auto& [key, item] : outline->record().items)
                numbers[item.get()] = key;
            std::string ours;
            // Shared by all levels of the walk. An item met a second time, through a sibling or a
            // child link, ends that row, so cyclic outlines finish.
            std::set<const KwPDFOutlineItem*> seen;
            // A std::function so that the lambda can call itself. It recurses only into children
            // and loops over siblings, so the call depth follows the nesting and not the length of
            // a row.
            std::function<void(KwPDFOutlineItem*, int)> walk = [&](KwPDFOutlineItem* item, int depth) {
                for (; item && seen.insert(item).second; item = item->getNextItem()) {
                    // Stays 0 when the item has no go-to action with an explicit destination; a
                    // named destination is not resolved here.
                    int page = 0;
                    if (auto* goTo = kw_cast<KwPDFActionGoTo>(item->getAction()))
                        if (auto* target = kw_cast<KwPDFExplicitDestination>(goTo->getDestination()))
                            page = target->getPageNumber(&document);
                    // The text has to match the script's output byte for byte: depth, object
                    // number, title, page and open state, separated by tabs. An open top-level
                    // item 5 titled One on page 1 gives 0, 5, One, 1, 1. A count of 0 is written
                    // as open.
                    ours += std::to_string(depth) + "\t" + std::to_string(numbers[item]) + "\t" + utf8(item->getTitle())
                        + "\t" + std::to_string(page) + "\t" + (item->getChildItemCount() >= 0 ? "1" : "0") + "\n";
                    // Children come before the next sibling, so the lines are in the order in
                    // which a fully opened outline is read.
                    walk(item->getFirstChildItem(), depth + 1);
                }
            };
            walk(outline->getTopItem()->getFirstChildItem(), 0);
            EXPECT_EQ(ours, expected.output);
            // Counted even if the texts differ, since EXPECT_EQ does not leave the block.
            ++compared;
        } catch (const KwPDFError& error) {
            ADD_FAILURE() << error.code << " " << KwPDFTest::utf8(error.message);
        }
    }
    EXPECT_GT(compared, 0);
}

// Name trees: lookups of one key, whole trees, named destinations and the
// embedded files' tree.
TEST(KwPDFNavigation, NameTrees)
{
    struct Case {
        const char* what;
        std::string tree; // the /Dests tree, object 5 (6 and 7 free for kids)
        // Appended after the tree, so the first entry is object 6 and the second object 7.
        std::vector<std::string> more;
        const char* name;
        int page; // of the destination found, -1 none
        // Each code listed must occur at least once. An empty list is stricter: no code at all may
        // be reported.
        std::vector<int> warnings;
        uint32_t flags = 0;
    };
    // Here object 3 is page 1 and object 4 is page 2, so the page tells which entry was taken: a
    // duplicate answering 2 kept its first value. In the case without a result both kids claim a
    // to z; the search for q goes into object 6, does not find it and never tries object 7, which
    // has it.
    const std::vector<Case> cases = {
        { "a leaf out of order", "<< /Names [(b) [3 0 R /Fit] (a) [4 0 R /Fit]] >>", {}, "a", 2, {} },
        { "the other key of it", "<< /Names [(b) [3 0 R /Fit] (a) [4 0 R /Fit]] >>", {}, "b", 1, {} },
        { "a UTF-16 key matches its PDFDocEncoding text", "<< /Names [<FEFF00E9> [4 0 R /Fit]] >>", {}, "\xc3\xa9", 2, {} },
        { "a dictionary value gives its /D", "<< /Names [(d) << /D [4 0 R /XYZ 0 0 0] >>] >>", {}, "d", 2, {} },
        { "a kid whose limits exclude the key is passed over",
            "<< /Kids [6 0 R 7 0 R] >>",
            { "<< /Limits [(a) (c)] /Names [(a) [3 0 R /Fit] (c) [3 0 R /Fit]] >>",
                "<< /Limits [(m) (z)] /Names [(x) [4 0 R /Fit]] >>" },
            "x", 2, {} },
        { "a leaf that should hold the key but lacks it ends the search: 1119",
            "<< /Kids [6 0 R 7 0 R] >>",
            { "<< /Limits [(a) (z)] /Names [(a) [3 0 R /Fit]] >>", "<< /Limits [(a) (z)] /Names [(q) [4 0 R /Fit]] >>" },
            "q", -1, { PDFW_DestinationNameNotFound } },
        { "three elements: 1089, the first pair only", "<< /Names [(a) [4 0 R /Fit] (b)] >>", {}, "a", 2,
            { PDFW_ArraySizeIsOdd } },
        { "a key that is not a string: 1043", "<< /Names [/n [3 0 R /Fit] (a) [4 0 R /Fit]] >>", {}, "a", 2,
            { PDFW_ExpectedStringObject } },
        { "a duplicate keeps the first value", "<< /Names [(a) [4 0 R /Fit] (a) [3 0 R /Fit]] >>", {}, "a", 2, {} },
        { "a duplicate with the strict check: 1070", "<< /Names [(a) [4 0 R /Fit] (a) [3 0 R /Fit]] >>", {}, "a", 2,
            { PDFW_DuplicatedDictionaryKey }, KwPDFImpl::FlagStrictCheck },
        { "/Limits of one element: 1090", "<< /Limits [(a)] /Names [(a) [4 0 R /Fit]] >>", {}, "a", 2,
            { PDFW_InsufficientArraySize } },
        { "/Limits of three strings: no report", "<< /Limits [(a) (c) (d)] /Names [(a) [4 0 R /Fit]] >>", {}, "a", 2, {} },
        { "a kid that names its parent: skipped with 1203",
            "<< /Kids [6 0 R] >>", { "<< /Kids [5 0 R 7 0 R] >>", "<< /Names [(k) [4 0 R /Fit]] >>" }, "k", 2,
            { PDFW_TreeNodeSkipped } },
        { "a missing name: 1119", "<< /Names [(a) [4 0 R /Fit]] >>", {}, "zz", -1, { PDFW_DestinationNameNotFound } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree is the fifth body and so becomes object 5, the one /Names points to.
        std::vector<std::string> bodies { "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 5 0 R >> >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", "<< /Type /Page /Parent 2 0 R >>",
            "<< /Type /Page /Parent 2 0 R >>", c.tree };
        for (const std::string& body : c.more)
            bodies.push_back(body);
        Document d(bodies);
        // Flags are added to those already set, after opening and before the tree is first read,
        // so the strict check applies to the lookup below.
        d.document.setFlags(d.document.flags() | c.flags);
        d.codes.clear();
        // The first lookup comes before getNameTreeMap, so it searches the nodes themselves.
        // Asking for the map earlier would leave that search untested.
        KwPtr<KwPDFDestination> found = d.document.resolveNamedDestination(UnicodeString::fromUTF8(c.name));
        if (c.page < 0) {
            EXPECT_FALSE(found);
        } else {
            auto* target = kw_cast<KwPDFExplicitDestination>(found.get());
            ASSERT_TRUE(target);
            EXPECT_EQ(target->getPageNumber(&d.document), c.page);
        }
        for (int code : c.warnings)
            EXPECT_GE(d.count(code), 1) << code << " in " << ::testing::PrintToString(d.codes);
        if (c.warnings.empty()) {
            EXPECT_TRUE(d.codes.empty()) << ::testing::PrintToString(d.codes);
        }
        // Once the whole tree is built, names answer from it: also one that
        // a leaf's limits hid from the walk down.
        KwPtr<KwPDFNameTreeMap> map = d.document.getNameTreeMap(KwPDFName(KPN_Dests));
        // A second request must return the same map object, not build another one.
        EXPECT_EQ(map.get(), d.document.getNameTreeMap(KwPDFName(KPN_Dests)).get());
        KwPtr<KwPDFDestination> again = d.document.resolveNamedDestination(UnicodeString::fromUTF8(c.name));
        EXPECT_EQ(bool(again), map->entries.count(UnicodeString::fromUTF8(c.name)) == 1);
        // Only q changes its answer: the walk missed it, but the complete map contains it. The
        // name zz is in neither and stays unresolved.
        EXPECT_EQ(bool(again), c.page >= 0 || std::string(c.name) == "q");
    }
    {
        // Without /Names, the catalog's /Dests dictionary.
        Document d({ "<< /Type /Catalog /Pages 2 0 R /Dests << /Chap1 [3 0 R /Fit] >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R >>" });
        // readDestination gives only the name; resolveDestination then looks it up and returns the
        // explicit destination behind it.
        auto found = d.document.resolveDestination(d.document.readDestination(d.parse("/Chap1")));
        ASSERT_TRUE(kw_cast<KwPDFExplicitDestination>(found.get()));
        // A name missing from this dictionary gives nothing and, as the next check shows, no
        // report, unlike a name missing from a name tree.
        EXPECT_FALSE(d.document.resolveNamedDestination(u"Chap2"));
        EXPECT_TRUE(d.codes.empty()) << ::testing::PrintToString(d.codes);
    }
    {
        // Embedded files: an absent name gives the empty value silently, a
        // present one the empty value too until file specifications are
        // read (2999 once); files locked by /EFOpen ask for the password.
        Document d({ "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(a.txt) 5 0 R] >> >> >>",
            "<< /Type /Pages /Kids [] /Count 0 >>", "<< >>", "<< >>", "<< /Type /Filespec /F (a.txt) >>" });
        EXPECT_FALSE(d.document.getEmbeddedFile(u"b.txt").content);
        EXPECT_TRUE(d.codes.empty());
        // Called twice so that the count below shows the report is made once and not for each
        // call.
        d.document.getEmbeddedFile(u"a.txt");
        d.document.getEmbeddedFile(u"a.txt");
        EXPECT_EQ(d.count(PDFN_NotImplemented), 1);
        // The lock is set directly on the handler, which spares an encrypted fixture. It must take
        // effect even though the same name was already looked up successfully.
        d.document.securityHandler().embeddedFilesLocked = true;
        // Stays 0 if nothing is thrown, so a missing exception fails the comparison below.
        int thrown = 0;
        try {
            d.document.getEmbeddedFile(u"a.txt");
        } catch (const KwPDFError& error) {
            thrown = error.code;
        }
        EXPECT_EQ(thrown, PDFE_PasswordRequired);
    }
}

// The document-level readers: information, language, open action, page
// layout and mode, optional content and renditions.
TEST(KwPDFNavigation, DocumentReaders)
{
    struct InfoCase {
        const char* info; // the /Info dictionary; empty for none
        // Null means that no information object is expected at all; an empty string means one
        // whose title is empty.
        const char* title;
        const char* trapped;
        int warning; // 0 for none
    };
    // A title of the wrong type is dropped silently, but UTF-16 text ending in half a character is
    // dropped with a report. A missing /Trapped reads as Unknown, while an unrecognised name gives
    // the empty name and a warning. A date of only a year is accepted.
    const std::vector<InfoCase> infos = {
        { "", nullptr, "", 0 },
        { "<< /Title /Name >>", "", "Unknown", 0 },
        { "<< /Title <FEFF0041> /Author (B) >>", "A", "Unknown", 0 },
        { "<< /Title <FEFF004100> >>", "", "Unknown", PDFN_InvalidTextString },
        { "<< /CreationDate (D:2012) /Trapped /True >>", "", "True", 0 },
        { "<< /CreationDate (yesterday) >>", "", "Unknown", PDFN_InvalidDateValue },
        { "<< /Trapped /Maybe >>", "", "", PDFW_InvalidDictionaryEntry },
    };
    for (const InfoCase& c : infos) {
        SCOPED_TRACE(c.info);
        std::vector<std::string> bodies { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>" };
        std::string trailer = "/Root 1 0 R";
        if (*c.info) {
            // The third body, hence the reference to object 3 in the trailer; both are added
            // together or not at all.
            bodies.push_back(c.info);
            trailer += " /Info 3 0 R";
        }
        const std::string bytes = numberedObjectsPdf(bodies, trailer);
        std::istringstream input(bytes);
        std::vector<int> codes;
        KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
        // Passes -1 in place of the byte count, unlike the other tests, and opening must still
        // succeed.
        ASSERT_EQ(document.openStream(input, true, -1, UnicodeString()), 0);
        KwPtr<KwPDFDocumentInfo> info = document.readDocumentInfo();
        if (!c.title) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info);
        EXPECT_EQ(utf8(info->title), c.title);
        EXPECT_STREQ(info->trapped.toString(), c.trapped);
        // codes is not cleared after opening, so this also requires that opening the file reported
        // nothing.
        EXPECT_EQ(codes, c.warning ? std::vector<int> { c.warning } : std::vector<int>());
        if (std::string(c.info).find("D:2012") != std::string::npos) {
            // tm_year counts from 1900, so 2012 is 112.
            EXPECT_EQ(info->creationDate.fields.tm_year, 112);
        }
    }

    Document d({ "<< /Type /Catalog /Pages 2 0 R /Lang (de-CH) /OpenAction [3 0 R /Fit] /PageMode /UseOutlines "
                 "/PageLayout (OneColumn) /OCProperties << /OCGs [] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R >>" });
    EXPECT_EQ(KwPDFTest::utf8(d.document.getLanguage().toString()), "de-CH");
    // open must stay in scope because goTo below is a raw pointer into it. The catalog gives a
    // bare destination array here, which is wrapped in a go-to action.
    const KwPtr<KwPDFAction> open = d.document.getOpenAction();
    auto* goTo = kw_cast<KwPDFActionGoTo>(open.get());
    ASSERT_TRUE(goTo);
    ASSERT_TRUE(kw_cast<KwPDFExplicitDestination>(goTo->getDestination()));
    EXPECT_EQ(d.document.getPageMode(), KwPDFName(KPN_UseOutlines));
    // /PageLayout is a string and not a name, so the result is the empty name, while the proper
    // name in /PageMode is returned.
    EXPECT_EQ(d.document.getPageLayout(), KwPDFName());
    EXPECT_TRUE(d.document.getOCProperties());
    struct RenditionCase {
        const char* dictionary;
        const char* type;
        int warning;
    };
    // A wrong /Type is reported but /S is still used. An unknown /S and a missing one both leave
    // the type empty, with different codes.
    const std::vector<RenditionCase> renditions = {
        { "<< /S /MR >>", "MR", 0 },
        { "<< /Type /Rendition /S /SR >>", "SR", 0 },
        { "<< /Type /Other /S /MR >>", "MR", PDFW_InvalidDictionaryEntry },
        { "<< /S /XX >>", "", PDFW_InvalidDictionaryEntry }, // XX is not in the name table
        { "<< >>", "", PDFW_MissingOrInvalidDictionaryEntry },
    };
    for (const RenditionCase& c : renditions) {
        SCOPED_TRACE(c.dictionary);
        d.codes.clear();
        KwPDFObjectPtr value = d.parse(c.dictionary);
        KwPtr<KwPDFRendition> rendition = d.document.readRendition(kw_cast<KwPDFObjectDictionary>(value.get()));
        // Even the empty dictionary must yield a rendition object, since the pointer is used here
        // without a check.
        EXPECT_STREQ(rendition->type.toString(), c.type);
        EXPECT_EQ(d.codes, c.warning ? std::vector<int> { c.warning } : std::vector<int>());
    }
}
