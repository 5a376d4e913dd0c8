// Destinations of placed links: explicit arrays, names of the name tree
// and of the catalog's /Dests dictionary, GoTo actions, and the name
// dictionary handed to the writer.

#include "PageDests.h"
#include "PageImportLimits.h"
#include "AnnotationFixtures.h"
#include "PagePlacer.h"
#include "PdfAssembler.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <sstream>

namespace RynPageImportNS {
namespace {

// Runs the steps that the tests share: open, switch the annotations on, select page 1, number the
// objects from first, and only then read the records. The numbering has to come before the read,
// because a record read earlier carries object number 0. The checks in here are EXPECTs, so a
// failing step is reported and the caller still gets a vector, which is why callers assert its
// size before they index it.
std::vector<DestTD> destinationsOf(Opened& o, int first = 100)
{
    EXPECT_EQ(o.import.init(), 0);
    o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    EXPECT_EQ(o.import.setPageNo(1), 0);
    o.import.setStartObjNo(first);
    return o.import.getDestVector();
}

TEST(DestinationTest, RecordsGiveThePageTheFitAndTheNumbers)
{
    struct Case {
        const char* link;
        // In these documents object 10 is page 2 and object 11 is page 3. Page 0 goes with a
        // destination that leads to no page, such as a null page or an unknown name.
        uint32_t page;
        uint32_t fit;
        // Only the leading numbers are listed; the check takes 0 for the rest, so {33} stands for
        // 33, 0, 0, 0.
        std::vector<float> params;
    };
    // A null among the numbers of /XYZ is expected as this marker, whereas the null of /FitH in
    // the fourth row is expected as 0.
    const float null = kDestNull;
    const std::vector<Case> cases = {
        {"/Dest [11 0 R /XYZ 72 720 null]", 3, 1, {72, 720, null}},
        {"/Dest [null /Fit]", 0, 2, {}},
        {"/Dest [10 0 R /FitR 10 20 30 40]", 2, 5, {10, 20, 30, 40}},
        {"/Dest [10 0 R /FitH null]", 2, 3, {0}},
        {"/Dest 43 0 R", 2, 1, {1, 2, 3}},
        {"/Dest (alpha)", 2, 1, {1, 2, 3}},
        {"/Dest (beta)", 2, 6, {}},
        {"/Dest (zeta)", 3, 7, {33}},
        // A hexadecimal key of the root node is found too.
        {"/Dest (root)", 3, 4, {7}},
        {"/Dest (missing)", 0, 2, {}},
        // The name form of PDF 1.1: the catalog's /Dests dictionary.
        {"/Dest /old", 3, 3, {99}},
        {"/Dest /older", 2, 8, {5}},
        {"/A << /S /GoTo /D [11 0 R /Fit] >>", 3, 2, {}},
        {"/A << /S /GoTo /D (alpha) >>", 2, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Opened o(linkDocument({c.link}).classic());
        const std::vector<DestTD> dests = destinationsOf(o);
        ASSERT_EQ(dests.size(), 1u) << c.link;
        EXPECT_EQ(dests[0].pageNo, c.page) << c.link;
        EXPECT_EQ(dests[0].fitType, c.fit) << c.link;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(dests[0].param[i], i < c.params.size() ? c.params[i] : 0.0f) << c.link << " " << i;
        // One object for the link, the destination after it.
        EXPECT_EQ(dests[0].objNo, 100u + o.import.objectMap.size()) << c.link;
        // The blank in front of the number keeps a longer one from matching: " 101 0 R" is not
        // found in " 1101 0 R".
        bool linkRefersToIt = false;
        for (const auto& [key, text] : o.import.objectMap)
            linkRefersToIt |= text.find(" " + std::to_string(dests[0].objNo) + " 0 R") != std::string::npos;
        EXPECT_TRUE(linkRefersToIt) << c.link;
    }
}

// Four links leave one record: the first two share action object 60, the URI action has no
// destination, and the GoToR action points into another file.
TEST(DestinationTest, ActionsRecordGoToOnlyAndSharedActionsOnce)
{
    PdfAssembler pdf = linkDocument({"/A 60 0 R", "/A 60 0 R", "/A << /S /URI /URI (http://example.org) >>",
                                     "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>"});
    pdf.objects[60] = "<< /S /GoTo /D [11 0 R /FitB] >>";
    Opened o(pdf.classic());
    const std::vector<DestTD> dests = destinationsOf(o);
    ASSERT_EQ(dests.size(), 1u);
    EXPECT_EQ(dests[0].pageNo, 3u);
    EXPECT_EQ(dests[0].fitType, 6u);
    // The action is copied with its /D on the reserved object; the remote
    // action keeps its own destination.
    bool action = false;
    bool remote = false;
    // Both flags are collected over the whole map, since the test does not know which number the
    // copied action or the remote link received.
    for (const auto& [key, text] : o.import.objectMap) {
        action |= text.find("/S /GoTo /D " + std::to_string(dests[0].objNo) + " 0 R") != std::string::npos;
        remote |= text.find("/D [0 /Fit]") != std::string::npos;
    }
    EXPECT_TRUE(action);
    EXPECT_TRUE(remote);
}

TEST(DestinationTest, BeforeNumberingAndBrokenTreesGiveDefaults)
{
    {
        Opened o(linkDocument({"/Dest [10 0 R /Fit]"}).classic());
        ASSERT_EQ(o.import.init(), 0);
        o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        ASSERT_EQ(o.import.setPageNo(1), 0);
        // Read without setStartObjNo on purpose: the record is there already, but its object
        // number is still 0.
        const std::vector<DestTD> dests = o.import.getDestVector();
        ASSERT_EQ(dests.size(), 1u);
        EXPECT_EQ(dests[0].objNo, 0u);
    }
    {
        // Kids that loop back to the root, to themselves, or to nothing.
        PdfAssembler pdf = linkDocument({"/Dest (nowhere)"});
        // The name is in none of these nodes, so the lookup must end by itself and give what an
        // unknown name gives, page 0 with fit 2. A lookup without a stop would hang here instead
        // of failing.
        pdf.objects[40] = "<< /Kids [40 0 R 41 0 R 99 0 R] >>";
        pdf.objects[41] = "<< /Kids [41 0 R 40 0 R] >>";
        Opened o(pdf.classic());
        const std::vector<DestTD> dests = destinationsOf(o);
        ASSERT_EQ(dests.size(), 1u);
        EXPECT_EQ(dests[0].pageNo, 0u);
        EXPECT_EQ(dests[0].fitType, 2u);
    }
}

TEST(DestinationTest, NameTreesDeeperThanTheCapAreNotFollowed)
{
    // A chain of kids with the name in its last node.
    for (const int depth : {10, 80}) {
        PdfAssembler pdf = linkDocument({"/Dest (deep)"});
        // For depth 10, objects 100 to 109 each have one kid and object 110 holds the name.
        for (int level = 0; level < depth; ++level)
            pdf.objects[100 + level] = "<< /Kids [" + std::to_string(101 + level) + " 0 R] >>";
        pdf.objects[100 + depth] = "<< /Names [(deep) [10 0 R /Fit]] >>";
        pdf.objects[40] = "<< /Kids [100 0 R] >>";
        Opened o(pdf.classic());
        // Numbering starts at 1000, clear of the source numbers 100 to 180 that the longer chain
        // uses.
        const std::vector<DestTD> dests = destinationsOf(o, 1000);
        ASSERT_EQ(dests.size(), 1u);
        // The expectation follows the constant. The two depths cover both outcomes only while the
        // cap lies between 11 and 80; outside that range one branch goes untested.
        EXPECT_EQ(dests[0].pageNo, depth < PageImportLimits::kMaxNameTreeDepth ? 2u : 0u) << depth;
    }
}

TEST(DestinationTest, NamesTextHoldsTheEntriesButTheDestinations)
{
    Opened o(linkDocument({"/Dest (alpha)"}).classic());
    // Called for its effect alone: the page must be selected and numbered before the names text is
    // asked for.
    destinationsOf(o);
    const std::string* names = nullptr;
    ASSERT_EQ(o.import.getNames(&names), 0);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->find("/Dests"), std::string::npos) << *names;
    const size_t js = names->find("/JavaScript ");
    ASSERT_NE(js, std::string::npos) << *names;
    // The reference starts 12 characters on, the length of "/JavaScript " with its blank; stoi
    // stops at the blank before the generation.
    const int number = std::stoi(names->substr(js + 12));
    ASSERT_TRUE(o.import.objectMap.count({number, 0})) << *names;
    EXPECT_NE(o.import.objectMap.at({number, 0}).find("/Names"), std::string::npos);

    // Without a name dictionary of its own: empty, and 0.
    PdfAssembler pdf = linkDocument({"/Dest [10 0 R /Fit]"});
    pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    Opened plain(pdf.classic());
    destinationsOf(plain);
    // The pointer still refers to the first document's text, so the comparison below also shows
    // that the call has set it anew.
    ASSERT_EQ(plain.import.getNames(&names), 0);
    EXPECT_EQ(*names, "");
}

} // namespace
} // namespace RynPageImportNS
