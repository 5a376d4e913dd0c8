// Times property-name look-ups: every row's name in all vocabularies, in
// the XSL-FO namespace and in the CSS property namespace, and the names of
// the rows of kinds 0 and 1 alone (found by their first look-up), on 1, 2
// and 8 threads. Run by hand:
//   PropertyLookupBench [rounds=2000]

#include <RynEngine/Properties/FPName.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace RynEngine;

namespace {

struct Result {
    double nsPerLookup;
    long checksum;
};

Result run(int threads, int rounds, int mode)
{
    std::vector<KwName> names;
    for (int32_t i = 1; i < FPName::getRowCount(); ++i) {
        FPName row = FPName::fromRowIndex(i);
        if (mode != 3 || row.getKind() <= 1)
            names.push_back(row.getLocalName());
    }
    std::vector<long> sums(static_cast<size_t>(threads));
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            long sum = 0;
            for (int r = 0; r < rounds; ++r) {
                for (KwName n : names) {
                    FPName p = mode == 0 || mode == 3 ? FPName(n)
                        : mode == 1      ? FPName(KwName(KN_ns_xslfo), n)
                                         : FPName(KwName(KN_ns_css), n);
                    sum += p.getRowIndex();
                }
            }
            sums[static_cast<size_t>(t)] = sum;
        });
    }
    for (std::thread& th : pool)
        th.join();
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    long total = 0;
    for (long s : sums)
        total += s;
    double lookups = double(rounds) * double(names.size());
    return {ns / lookups, total};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    initPropertyTables();
    const char* modes[] = {"all vocabularies", "XSL-FO namespace", "CSS namespace", "FO rows only"};
    for (int mode = 0; mode < 4; ++mode) {
        for (int threads : {1, 2, 8}) {
            Result r = run(threads, rounds, mode);
            std::printf("%-18s %d thread(s): %.1f ns per look-up on each thread [%ld]\n", modes[mode], threads,
                r.nsPerLookup, r.checksum);
        }
    }
    return 0;
}
