// Creates a million block areas in an area tree (under one root), sets and
// reads five traits on each, then destroys them; reports the time per
// operation and the bytes per area. Run by hand on a release build:
//   AreaTreeBench [areas=1000000]

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>

#include <ResidentMemory.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace RynEngine;

namespace {

using Clock = std::chrono::steady_clock;

double memoryBytes()
{
    // Converted as a double so that the later division per area keeps its fraction.
    return residentKiB() * 1024.0;
}

double nsPer(Clock::time_point a, Clock::time_point b, long n)
{
    // The duration is turned into fractional nanoseconds whatever the clock's own tick: 250 ms
    // over 1,000,000 operations gives 250.0.
    return std::chrono::duration<double, std::nano>(b - a).count() / static_cast<double>(n);
}

} // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    initPropertyTables();
    // names[k] goes with values[k], so both arrays must keep the same order and length. They are
    // built before the first clock reading, which keeps their cost out of the setTrait figure.
    const FPName names[5] = {FPName(KN_font_size), FPName(KN_color), FPName(KN_start_indent),
                             FPName(KN_space_before), FPName(KN_text_align)};
    const KwValue values[5] = {KwValue(KwLength(12)), KwValue(KwColor(255, 0, 0)),
                               KwValue(KwLength(10)), KwValue(KwLength(6)), KwValue(KN_center)};

    // Read before the tree exists, so the tree and its root count in both memory figures, spread
    // over all areas.
    double before = memoryBytes();
    KwPtr<AreaTree> tree(new AreaTree());
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), nullptr);
    tree->appendChild(root.get());

    Clock::time_point t0 = Clock::now();
    for (long i = 0; i < count; ++i)
        root->appendChild(tree->createArea(KwName(KN_BlockArea), nullptr).get());
    Clock::time_point t1 = Clock::now();
    double bare = memoryBytes();

    // Walking by sibling links avoids any lookup by index; the cost of each step is shared by five
    // traits.
    for (Area* a = root->getFirstChildArea(); a; a = a->getNextSiblingArea())
        for (int k = 0; k < 5; ++k)
            a->setTrait(names[k], values[k]);
    Clock::time_point t2 = Clock::now();
    double withTraits = memoryBytes();

    // Counting the non-null answers gives the reads a used result and feeds the exit code.
    long found = 0;
    for (Area* a = root->getFirstChildArea(); a; a = a->getNextSiblingArea())
        for (int k = 0; k < 5; ++k)
            found += a->getTrait(names[k]).isNull() ? 0 : 1;
    Clock::time_point t3 = Clock::now();

    // Only the children go here; tree and root are still held, so their own destruction is not
    // timed.
    root->removeAllChildNodes();
    Clock::time_point t4 = Clock::now();

    std::printf("areas                %ld (sizeof BlockArea %zu bytes)\n", count,
                sizeof(BlockArea));
    std::printf("create and append    %8.1f ns per area\n", nsPer(t0, t1, count));
    std::printf("setTrait             %8.1f ns per trait\n", nsPer(t1, t2, count * 5));
    std::printf("getTrait             %8.1f ns per trait (%ld found)\n", nsPer(t2, t3, count * 5),
                found);
    std::printf("destroy              %8.1f ns per area\n", nsPer(t3, t4, count));
    // Both figures subtract the same baseline, so the second includes the first: 200 bare and 600
    // with traits would mean 80 bytes a trait.
    std::printf("bytes per area       %8.1f bare, %8.1f with five traits\n",
                (bare - before) / count, (withTraits - before) / count);
    return found == count * 5 ? 0 : 1;
}
