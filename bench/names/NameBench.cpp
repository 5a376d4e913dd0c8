// Measures the name table: text of a name (toString) and name of a text
// (lookup of an existing name) on 1, 2 and 8 threads, and interning of new
// short and long names. Run by hand:
//   NameBench [millions of look-ups per thread=4]

#include <KwCommon/KwName.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using namespace KwCommonNS;

namespace {

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point start, size_t operations)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(operations);
}

// CPU time of the calling thread: unlike wall time it does not grow when
// other work on the machine takes the processors, but it does grow with
// contention between the threads (shared cache lines, spinning).
double threadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs body(thread index) on the given number of threads at once and gives
// the mean thread CPU time of one operation.
template <class Body>
double perOperation(int threads, size_t operationsPerThread, Body body)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<double> times(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            const double start = threadSeconds();
            body(t);
            times[t] = (threadSeconds() - start) * 1e9 / double(operationsPerThread);
        });
    while (ready.load() < threads)
        std::this_thread::yield();
    go.store(true);
    for (std::thread& th : pool)
        th.join();
    double sum = 0;
    for (double v : times)
        sum += v;
    return sum / threads;
}

// A text of the given length that differs from its neighbours only in its
// last characters, as generated element names and ids do.
UnicodeString text(const std::string& prefix, size_t i, size_t length)
{
    std::string tail = std::to_string(i);
    std::string s = prefix;
    while (s.size() + tail.size() < length)
        s += char('a' + s.size() % 26);
    return UnicodeString::fromUTF8(s + tail);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t lookups = size_t(argc > 1 ? std::atof(argv[1]) * 1e6 : 4e6);

    // A mix of built-in and dynamic names to look up.
    std::vector<KwName> names;
    std::vector<UnicodeString> texts;
    for (int i = 0; i < 512; ++i) {
        KwName builtin = KwName::fromRaw(1 + i * 4);
        names.push_back(builtin);
        texts.push_back(builtin.toString());
        UnicodeString t = text("bench-name-", size_t(i), 16);
        names.push_back(KwName(t));
        texts.push_back(t);
    }
    const size_t mask = names.size() - 1;

    std::printf("%-28s %10s %10s %10s\n", "thread CPU ns per operation", "1 thread", "2 threads",
                "8 threads");
    std::atomic<size_t> sink{0};
    const int threadCounts[] = {1, 2, 8};

    std::printf("%-28s", "toString");
    for (int threads : threadCounts) {
        double ns = perOperation(threads, lookups, [&](int t) {
            size_t total = 0;
            for (size_t i = 0; i < lookups; ++i)
                total += size_t(names[(i * 7 + size_t(t)) & mask].toString().length());
            sink += total;
        });
        std::printf(" %10.1f", ns);
    }
    std::printf("\n%-28s", "lookup by text");
    for (int threads : threadCounts) {
        const size_t n = lookups / 4;
        double ns = perOperation(threads, n, [&](int t) {
            size_t total = 0;
            for (size_t i = 0; i < n; ++i)
                total += size_t(KwNameTable::findSharedNameEnum(texts[(i * 7 + size_t(t)) & mask]).getID());
            sink += total;
        });
        std::printf(" %10.1f", ns);
    }
    std::printf("\n");

    // Interning new names: 100,000 short ones and 10,000 of 128 characters.
    for (size_t length : {size_t(12), size_t(128)}) {
        const size_t count = length > 64 ? 10000 : 100000;
        std::vector<UnicodeString> fresh;
        for (size_t i = 0; i < count; ++i)
            fresh.push_back(text("intern-" + std::to_string(length) + "-", i, length));
        auto start = Clock::now();
        size_t total = 0;
        for (const UnicodeString& t : fresh)
            total += size_t(KwName(t).getID());
        double ns = nsSince(start, count);
        sink += total;
        std::printf("intern %6zu new names of %3zu characters: %10.1f ns each\n", count, length, ns);
    }
    std::printf("(table size %d, checksum %zu)\n", KwNameTable::size(), sink.load() & 0xff);
    return 0;
}
