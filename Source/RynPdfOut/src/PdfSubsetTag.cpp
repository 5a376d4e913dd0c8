#include "PdfSubsetTag.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace PdfSubsetTag {

namespace {

struct Shared {
    std::mutex lock;
    char tag[8] = {}; // empty until the first tag is made
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

// Six random letters, each 'A' + r × 26 / 32768 for r from 0 to 32767.
void fillRandom(char tag[8])
{
    std::random_device device;
    const auto clock = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed { static_cast<std::uint32_t>(device()), static_cast<std::uint32_t>(clock),
        static_cast<std::uint32_t>(clock >> 32) };
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> draw(0, 32767);
    for (int i = 0; i < 6; ++i)
        tag[i] = static_cast<char>('A' + draw(generator) * 26 / 32768);
    tag[6] = '+';
    tag[7] = '\0';
}

void advance(char tag[8])
{
    for (int i = 5; i >= 0; --i) {
        if (tag[i] != 'Z') {
            ++tag[i];
            return;
        }
        tag[i] = 'A';
    }
}

} // namespace

void next(char out[8])
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.tag[0] == '\0')
        fillRandom(s.tag);
    advance(s.tag);
    std::memcpy(out, s.tag, 8);
    out[6] = '+';
    out[7] = '\0';
}

void setForTesting(const char* sixLetters)
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    std::memcpy(s.tag, sixLetters, 6);
    s.tag[6] = '+';
    s.tag[7] = '\0';
}

} // namespace PdfSubsetTag
