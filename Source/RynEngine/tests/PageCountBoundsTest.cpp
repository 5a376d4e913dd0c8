// Page counts and page numbers taken from outside input stay bounded: a
// sequence may not demand an endless run of blank pages, nor number its
// pages beyond the counters' range.
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

struct Pulled {
    std::vector<int32_t> pageNumbers;
    std::vector<std::string> messages;
    bool ended = false;
};

// Formats one sequence with an empty flow and the given attributes,
// followed by a plain sequence, pulling at most the given pages.
Pulled format(const std::string& attributes, int maxPages)
{
    FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
        "page-height='300pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='p' " + attributes
        + "><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>"
          "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'/>"
          "</fo:page-sequence>"));
    Formatter* f = doc.formatter.get();
    Pulled run;
    try {
        f->startFormatting();
        while (static_cast<int>(run.pageNumbers.size()) < maxPages) {
            Area* page = f->nextPage();
            if (page) {
                run.pageNumbers.push_back(page->getPageNumber());
                f->setDoneOutput(page);
                continue;
            }
            if (!f->hasError()) {
                run.ended = true;
                break;
            }
            doc.errors.push_back(f->popError());
        }
    } catch (const KwError& e) {
        doc.errors.push_back(e);
    }
    doc.drain();
    for (const KwError& e : doc.errors) {
        std::string s;
        e.getRawMessage().toUTF8String(s);
        run.messages.push_back(s);
    }
    return run;
}

} // namespace

TEST(PageCountBoundsTest, AHugePageCountModulusIsRefusedAndForcesNothing)
{
    struct Case {
        const char* value;
    };
    for (const Case& c : std::initializer_list<Case>{
             { "end-on 1000000000" },
             { "end-on 999999999" },
             { "document 10001" },
             { "10001 3" },
             { "4294967296" },
         }) {
        const Pulled run = format(std::string("force-page-count='") + c.value + "'", 50);
        EXPECT_TRUE(run.ended) << c.value;
        // The sequence keeps its own page; the next one follows it.
        EXPECT_EQ(run.pageNumbers, (std::vector<int32_t>{ 1, 2 })) << c.value;
        EXPECT_EQ(run.messages,
            (std::vector<std::string>{ std::string("Invalid property value: force-page-count=\"")
                + c.value + "\"." }))
            << c.value;
    }
}

TEST(PageCountBoundsTest, ALargePageCountWithinTheLimitIsMetWithoutComplaint)
{
    // Far more blank pages than a flow may go without a region, all of them
    // showing the flow's region.
    const Pulled run = format("force-page-count='document 300'", 400);
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    ASSERT_EQ(run.pageNumbers.size(), 301u);
    EXPECT_EQ(run.pageNumbers[299], 300);
    EXPECT_EQ(run.pageNumbers[300], 301);
}

TEST(PageCountBoundsTest, AnInitialPageNumberBeyondTheLimitNumbersOnAsAuto)
{
    struct Case {
        const char* value;
        std::vector<int32_t> pages;
        bool refused;
    };
    for (const Case& c : std::initializer_list<Case>{
             { "1000000000", { 1000000000, 1000000001 }, false },
             { "1000000001", { 1, 2 }, true },
             { "2147483647", { 1, 2 }, true },
             { "99999999999", { 1, 2 }, true },
         }) {
        const Pulled run = format(std::string("initial-page-number='") + c.value + "'", 10);
        EXPECT_TRUE(run.ended) << c.value;
        EXPECT_EQ(run.pageNumbers, c.pages) << c.value;
        ASSERT_EQ(run.messages.size(), c.refused ? 1u : 0u) << c.value;
        if (c.refused) {
            EXPECT_EQ(run.messages[0].rfind("Invalid property value: initial-page-number=\"", 0), 0u)
                << run.messages[0];
        }
    }
}
