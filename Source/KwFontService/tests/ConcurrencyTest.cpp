#include "FS_FontCatalog.h"
#include "FontFolderFixture.h"
#include "SfntTestSupport.h"

#include <KwFontService/FS_BaseFont.h>
#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace KwFontService_NS;
using FontTest::kLiberation;

namespace {

using ConcurrencyTest = FontTest::FontFolderFixture;

int countFace(FS_FontResourceType, const FS_EnumLogFontEx*, const FS_NewTextMetricEx*, void* data)
{
    ++*static_cast<std::atomic<int>*>(data);
    return 0;
}

} // namespace

// Threads that open the service at once share one catalog; their look-ups
// fill the same families while other threads enumerate them and append
// fonts of their own, and every answer is the one a single thread gets.
TEST_F(ConcurrencyTest, ThreadsOpenLookUpEnumerateAndAppendAtOnce)
{
    write("",
        "<font-alias file=\"LiberationSerif-Regular.ttf\">"
        "<alias family-name=\"Sample Serif\" weight=\"bold\"/></font-alias>");
    constexpr int kThreads = 8;
    std::atomic<int> failures { 0 };
    std::atomic<int> offered { 0 };
    std::vector<FS_FontCatalog*> catalogs(kThreads);
    std::vector<std::thread> threads;
    ASSERT_EQ(FontServiceClose(), FS_NO_ERROR);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            KwError error;
            if (FontServiceOpen(&error) != FS_NO_ERROR)
                ++failures;
            catalogs[size_t(t)] = FS_FontCatalog::current();
            FS_ExtraFontManager extra;
            const KwUri file
                = SfntTest::fileUri((kLiberation / "LiberationMono-Bold.ttf").string());
            if (extra.appendFont(file, u"Thread Mono", FS_FILETYPE_NONE, &error) != 0)
                ++failures;
            for (int round = 0; round < 20; ++round) {
                const int weight = 100 * (1 + (t + round) % 9);
                const bool italic = (t + round) % 2 == 1;
                FS_FontInfo info;
                if (!info.createFont(u"DejaVu Sans", weight, italic, nullptr)
                    || info.getGlyphID('A', false) == 0xFFFF
                    || info.getTextWidth(u"Abc", 1000, false, nullptr) <= 0)
                    ++failures;
                FS_FontInfo alias;
                if (!alias.createFont(u"Sample Serif", weight, italic, nullptr)
                    || alias.getFamilyName(0) != u"Liberation Serif")
                    ++failures;
                FS_FontInfo mono;
                if (!mono.createFont(u"Thread Mono", weight, false, extra.getExtraFonts())
                    || mono.getFamilyName(0) != u"Liberation Mono")
                    ++failures;
                FS_EnumFontFamilies(u"DejaVu Sans", countFace, &offered, &extra);
            }
            // Outlines of different font objects, which share the service's
            // FreeType library, from several threads; the first request
            // makes the library.
            const auto& fonts = FS_FontCatalog::current()->scannedFaces().fonts();
            if (!fonts[size_t(t) % fonts.size()]->getFTFace(0))
                ++failures;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(offered.load(), 0);
    for (FS_FontCatalog* catalog : catalogs)
        EXPECT_EQ(catalog, catalogs[0]);
    // The family is filled once, for every weight and style.
    UnicodeString key;
    FS_FamilyEntry* family = catalogs[0]->scannedFaces().findFamily(u"DejaVu Sans", &key);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->size(), 18u);
    EXPECT_EQ(FontServiceClose(), FS_NO_ERROR);
}
