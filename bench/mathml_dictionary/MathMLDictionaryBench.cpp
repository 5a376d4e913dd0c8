// Measures the MathML operator dictionary: building the built-in
// dictionary (once per settings initialisation) and the lookups that one
// "mo" element makes (its form, then lspace, rspace, stretchy and fence),
// over every operator of the built-in rows and some that are absent. Run
// by hand on a release build:
//   MathMLDictionaryBench [builds=200] [millions of lookups=5]

#include <RynGraphic/MathMLOperatorDictionary.h>

#include <KwCommon/KwName.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace RynGraphicMathML;
using namespace KwCommonNS;

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    const int builds = argc > 1 ? std::atoi(argv[1]) : 200;
    const long lookups = (argc > 2 ? std::atol(argv[2]) : 5) * 1000000L;

    double best = 1e9;
    size_t entries = 0;
    for (int i = 0; i < builds; ++i) {
        const double start = cpuSeconds();
        MathMLOperatorDictionary d;
        best = std::min(best, cpuSeconds() - start);
        entries = d.size();
    }
    std::printf("construction: %.3f ms (best of %d), %zu entries\n", best * 1e3, builds, entries);

    const MathMLOperatorDictionary d;
    std::vector<KwName> ops;
    for (UChar32 c : { 0x28, 0x29, 0x2B, 0x2D, 0x3D, 0x7C, 0x2211, 0x222B, 0x2190, 0x2192, 0x2264, 0x41, 0x78,
             0x2A01, 0x21, 0x2C })
        ops.emplace_back(UnicodeString(c));
    const KwName attributes[] = { KwName(u"lspace"), KwName(u"rspace"), KwName(u"stretchy"), KwName(u"fence") };
    long found = 0;
    const double start = cpuSeconds();
    for (long i = 0; i < lookups; i += 5) {
        const KwName op = ops[size_t(i) % ops.size()];
        KwName form = d.getUniqueForm(op);
        if (form.isEmpty())
            form = KwName(u"infix");
        for (const KwName& a : attributes)
            found += d.hasOperatorAttribute(op, form, a) ? 1 : 0;
    }
    const double seconds = cpuSeconds() - start;
    std::printf("lookups: %.1f million per second (%.0f ns per mo element, %ld found)\n",
        double(lookups) / seconds / 1e6, seconds / double(lookups / 5) * 1e9, found);
    return 0;
}
