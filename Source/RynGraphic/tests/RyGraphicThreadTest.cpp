#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwError.h>

#include "GraphicTestImages.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace RynGraphic;
using namespace KwCommonNS;
using namespace GraphicTestImages;

// Two threads share one loader: both load the same files, each also loads
// files of its own and a missing one, and one of them clears the caches
// (part or all) while the other loads. Every load answers a measured graphic
// of the right file or, for the missing file, its error or the substitute.
// Run under ThreadSanitizer (tools/tsan-test) this also checks that the maps
// are only touched under the loader's lock.
TEST(RyGraphicThreadTest, TwoThreadsLoadSameAndOtherFilesWhileClearing)
{
    TempDir dir;
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    // The pixel width tells which file a graphic came from.
    auto fileOfWidth = [&](const std::string& name, int w) {
        return UnicodeString::fromUTF8(dir.file(name, pngOf(w, 1, std::vector<uint8_t>(size_t(w) * 4, 200))));
    };
    std::vector<std::pair<UnicodeString, int>> shared;
    for (int i = 1; i <= 4; ++i)
        shared.emplace_back(fileOfWidth("shared" + std::to_string(i) + ".png", i), i);
    std::vector<std::pair<UnicodeString, int>> own[2];
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) {
            const int w = 10 + 10 * t + i;
            own[t].emplace_back(fileOfWidth("own" + std::to_string(w) + ".png", w), w);
        }
    const UnicodeString missing = UnicodeString::fromUTF8((dir.path() / "missing.png").string());

    std::atomic<int> wrong { 0 }, loaded { 0 }, missingAnswers { 0 };
    auto work = [&](int t) {
        auto check = [&](const std::pair<UnicodeString, int>& f) {
            KwPtr<RyGraphicImage> g = loader->loadFromFile(f.first, nullptr);
            if (!g || g->getGraphicType() != RYGRAPHIC_PNG || g->getPixelX() != f.second || g->hasError())
                ++wrong;
            else
                ++loaded;
        };
        for (int round = 0; round < 30; ++round) {
            for (size_t i = 0; i < shared.size(); ++i) {
                check(shared[(i + size_t(t)) % shared.size()]);
                check(own[t][i % own[t].size()]);
            }
            try {
                KwPtr<RyGraphicImage> g = loader->loadFromFile(missing, nullptr);
                if (loader->isBrokenImage(g.get()))
                    ++missingAnswers;
            } catch (const KwError& e) {
                if (e.getErrorCode() == 0x4A04)
                    ++missingAnswers;
            }
            if (t == 1 && round % 7 == 3)
                loader->clear(round % 2 == 0);
            if (t == 0 && round % 5 == 4)
                loader->abandonImage();
        }
    };
    std::thread t1(work, 0), t2(work, 1);
    t1.join();
    t2.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(loaded.load(), 2 * 30 * 8);
    EXPECT_EQ(missingAnswers.load(), 2 * 30);
    // After the threads, the loader still remembers one object per file.
    KwPtr<RyGraphicImage> a = loader->loadFromFile(shared[0].first, nullptr);
    EXPECT_EQ(loader->loadFromFile(shared[0].first, nullptr).get(), a.get());
}
