// Saves a generated area tree of a million areas as an area-tree file and
// loads it back; reports areas per second and megabytes per second each
// way. Run by hand on a release build:
//   AreaFileBench [areas=1000000]

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

KwPtr<Area> make(AreaTree& tree, KwNameEnum name, Area* parent)
{
    KwPtr<Area> a = tree.createArea(KwName(name), nullptr);
    parent->appendChild(a.get());
    return a;
}

// Pages of 50 blocks of 4 lines with one inline each: 1 + 1 + 50 * 9 areas
// per page.
KwPtr<AreaTree> generate(long areas)
{
    KwPtr<AreaTree> tree(new AreaTree());
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), nullptr);
    tree->appendChild(root.get());
    long made = 1;
    int pageNumber = 0;
    while (made < areas) {
        KwPtr<Area> page = make(*tree, KN_PageViewportArea, root.get());
        kw_cast<PageViewportArea>(page.get())->setPageNumber(++pageNumber);
        page->setIPDim(KwLength(595));
        page->setBPDim(KwLength(842));
        KwPtr<Area> flow = make(*tree, KN_RegionReferenceArea, page.get());
        flow->setIPDim(KwLength(451));
        made += 2;
        for (int b = 0; b < 50 && made < areas; ++b) {
            KwPtr<Area> block = make(*tree, KN_BlockArea, flow.get());
            block->setIPDim(KwLength(451));
            block->setBPDim(KwLength::fromPoints(14.5f * 4));
            kw_cast<NormalArea>(block.get())->getSpaceBefore()
                = RySpace(KwLength(6), RySpace::SS_PROPERTY);
            ++made;
            for (int l = 0; l < 4 && made < areas; ++l) {
                KwPtr<Area> line = make(*tree, KN_LineArea, block.get());
                line->setIPDim(KwLength(451));
                line->setBPDim(KwLength::fromPoints(14.5f));
                line->setBaselineAfter(KwLength(3));
                KwPtr<Area> inl = make(*tree, KN_InlineArea, line.get());
                inl->setBaselineAfter(KwLength(3));
                made += 2;
            }
        }
    }
    return tree;
}

} // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    initPropertyTables();
    KwPtr<AreaTree> tree = generate(count);

    Clock::time_point t0 = Clock::now();
    std::ostringstream out;
    tree->save(out);
    Clock::time_point t1 = Clock::now();
    const std::string text = out.str();
    tree = nullptr;

    Clock::time_point t2 = Clock::now();
    KwPtr<AreaTree> loaded(new AreaTree());
    std::istringstream in(text);
    loaded->load(&in, u"bench.xml");
    Clock::time_point t3 = Clock::now();

    const double mb = static_cast<double>(text.size()) / 1e6;
    const double save = seconds(t0, t1);
    const double load = seconds(t2, t3);
    std::printf("areas: %ld, file: %.1f MB\n", count, mb);
    std::printf("save: %.2f s, %.0f areas/s, %.1f MB/s\n", save, count / save, mb / save);
    std::printf("load: %.2f s, %.0f areas/s, %.1f MB/s\n", load, count / load, mb / load);
    return 0;
}
