// Documents opened on two threads at the same moment, each reading its
// pages and objects: the shared objects are made once and nothing of one
// document is touched by the other. Run under ThreadSanitizer by
// tools/tsan-test.

#include "NumberedPdf.h"
#include "document/KwPDFImpl.h"
#include "document/KwPDFPageTree.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFError.h>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace KwPDFNS;

namespace {

// A document of count pages with a classic table.
std::string document(int count)
{
    // The references count on the order of the bodies: the catalog is object 1, the page tree
    // object 2 and page i object 3 + i, so document(40) lists kids 3 to 42.
    std::vector<std::string> bodies { "<< /Type /Catalog /Pages 2 0 R >>" };
    std::string kids;
    for (int i = 0; i < count; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    for (int i = 0; i < count; ++i)
        bodies.push_back("<< /Type /Page /Parent 2 0 R /Resources << /ProcSet [/PDF] >> >>");
    return numberedObjectsPdf(bodies, "/Root 1 0 R");
}

} // namespace

TEST(KwPDFThreadTest, TwoDocumentsOpenAtTheSameMoment)
{
    const std::string bytes = document(40);
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready { 0 };
        std::atomic<int> pages { 0 };
        auto open = [&] {
            std::istringstream input(bytes);
            // Each thread counts itself in and spins until both have arrived, so the two
            // constructors and openings overlap. With only one thread running, the loop would not
            // end.
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            KwPDFImpl doc;
            // Both threads of a round pass the same flag, and the rounds alternate it. A failed
            // opening returns without counting pages, which shows up in the total after the joins.
            if (doc.openStream(input, round % 2 == 0, static_cast<int64_t>(bytes.size()), UnicodeString()) != 0)
                return;
            KwPDFPageImpl page;
            for (int n = 1; n <= doc.getPageCount(); ++n) {
                KwPDFPageImpl next;
                // Null asks for the first page; later calls continue from the page before.
                if (doc.getNextPage(next, n == 1 ? nullptr : &page))
                    pages.fetch_add(1);
                page = next;
            }
        };
        std::thread a(open), b(open);
        a.join();
        b.join();
        // Two threads times 40 pages.
        EXPECT_EQ(pages.load(), 80);
    }
}

TEST(KwPDFThreadTest, TwoThreadsAskOneDocument)
{
    const std::string bytes = document(60);
    std::istringstream input(bytes);
    KwPDFImpl doc;
    ASSERT_EQ(doc.openStream(input, true, static_cast<int64_t>(bytes.size()), UnicodeString()), 0);
    std::atomic<int> found { 0 };
    // Starting at 1 and 2 with a step of 2, the threads take the odd and the even pages, 30 each,
    // from one document without a lock here.
    auto ask = [&](int from) {
        for (int n = from; n <= 60; n += 2) {
            KwPDFPageImpl page;
            // A round trip: page n gives its object number, n + 2 in this file, which must lead
            // back to n.
            if (doc.getPage(page, n) && doc.getPageNumber(static_cast<int32_t>(page.record.dictionary->getObjectId().getObjectNumber())) == n)
                found.fetch_add(1);
        }
    };
    std::thread a(ask, 1), b(ask, 2);
    a.join();
    b.join();
    EXPECT_EQ(found.load(), 60);
}
