#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLElement.h>
#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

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

// Two threads load formulas through one loader and one font control while
// a third draws a formula loaded before: it reads every run's font, text,
// glyph ids and advances as a device does. Under ThreadSanitizer
// (tools/tsan-test) this checks that the fonts the formulas share are only
// touched under the font control's locks.
TEST(RyGraphicThreadTest, TwoThreadsLoadFormulasWhileAThirdDrawsOne)
{
    RynFont::RyFontManager::initFont();
    auto fonts = makeKw<RynFont::RyFontManager>(nullptr);
    auto loader = makeKw<RyGraphicLoader>(fonts.get(), 0xFFFFFFFFu);
    MathMLSettingMap map;
    map.init();
    RYNParameters params;
    params.mathML = &map;
    params.fontSize = KwLength(10.0f);
    params.fontFamily = u"Liberation Serif";
    const std::string formulas[] = {
        "<math xmlns='http://www.w3.org/1998/Math/MathML'><mi>x</mi><mo>+</mo><mn>2.5</mn></math>",
        "<math xmlns='http://www.w3.org/1998/Math/MathML'><mtext>a b</mtext><mi>&#x211D;</mi><mi>sin</mi></math>",
        "<math xmlns='http://www.w3.org/1998/Math/MathML'><mi>&#x3B1;</mi><mi>&#x2211;</mi><mn>42</mn></math>",
    };
    auto load = [&](const std::string& text) {
        return loader->loadFromMemory(text.data(), text.size(), u"", &params);
    };
    KwPtr<RyGraphicImage> drawn = load(formulas[1]);
    auto* formula = kw_cast<RyGraphicMathML>(drawn.get());
    ASSERT_TRUE(formula && formula->getDocument() && formula->getDocument()->getMathRoot());

    std::atomic<int> wrong { 0 }, loads { 0 }, glyphs { 0 };
    auto loading = [&](int t) {
        for (int round = 0; round < 20; ++round) {
            KwPtr<RyGraphicImage> g = load(formulas[size_t(round + t) % 3]);
            auto* f = kw_cast<RyGraphicMathML>(g.get());
            if (!f || !(f->getWidth(0.0f, KwLength(10.0f), KwLength(100.0f)).getValue() > 0))
                ++wrong;
            else
                ++loads;
        }
    };
    auto drawing = [&] {
        RynGraphicMathML::MathMLElement* root = formula->getDocument()->getMathRoot();
        for (int round = 0; round < 20; ++round)
            for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
                auto* e = kw_cast<RynGraphicMathML::MathMLElement>(n);
                for (int32_t i = 0; e && i < e->getLayoutTextCount(); ++i) {
                    RynFont::RyFont* font = e->getLayoutTextFont(i);
                    const UnicodeString text = e->getLayoutText(i);
                    if (!font) {
                        ++wrong;
                        continue;
                    }
                    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
                        (void)font->getGlyphIDCash(text.char32At(at));
                        (void)font->getGlyphWidthCash(text.char32At(at));
                        ++glyphs;
                    }
                }
            }
    };
    std::thread a(loading, 0), b(loading, 1), c(drawing);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(loads.load(), 40);
    EXPECT_GT(glyphs.load(), 0);
}
