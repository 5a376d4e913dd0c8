/*
 * Checks a seekable in-memory stream that stores its data in blocks and can draw on a source
 * stream behind them. Bytes of the source are copied only when a read, seek or write needs them;
 * after that they can be read again and overwritten. Small block sizes are used throughout so that
 * operations cross block ends. The last test runs random operations on the stream and on a
 * std::stringstream side by side, with the latter as the reference.
 */
#include <KwCommon/KwMemStream.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using namespace KwCommonNS;

namespace {

// Repeats only after 251 bytes. As 251 is prime and shares no factor with block sizes such as 64,
// a byte taken from the wrong block shows up.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7) % 251);
    return s;
}

// Gives fewer than n bytes at the end of the data, and then leaves the stream's eof and fail bits
// set for the caller to clear.
std::string readN(std::istream& in, size_t n)
{
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// Clears the state first, since a seek on a failed stream does nothing. Afterwards the read
// position is at the end.
std::string readAll(KwMemStream& s)
{
    s.clear();
    s.seekg(0);
    return std::string((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
}

// A source that counts how many bytes have been taken from it.
class CountingSource : public std::istringstream {
public:
    explicit CountingSource(const std::string& s)
        : std::istringstream(s)
    {
    }
    // A seek by zero reports the position without moving it. Going through the buffer works
    // whatever the stream's state bits say.
    std::streamoff taken() { return rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in); }
};

} // namespace

TEST(KwMemStreamTest, CopiesASourceOnDemandAndSeeksBothWays)
{
    const std::string data = pattern(10000);
    CountingSource source(data);
    KwMemStream s(&source, 64);

    EXPECT_EQ(readN(s, 10), data.substr(0, 10));
    // Ten bytes need one block of 64.
    EXPECT_LE(source.taken(), 64) << "reads more of the source than asked for";

    s.seekg(5000); // forward, beyond what has been copied
    EXPECT_EQ(readN(s, 100), data.substr(5000, 100));
    // Bytes up to 5100 are needed, and the block holding the last of them ends at 5120.
    EXPECT_LT(source.taken(), 5200);
    s.seekg(10); // back
    EXPECT_EQ(readN(s, 200), data.substr(10, 200));
    // The end is known only once the source has been read through. From 9997 just three bytes are
    // left, so the read for ten also sets eof.
    s.seekg(-3, std::ios_base::end);
    EXPECT_EQ(readN(s, 10), data.substr(9997));
    EXPECT_TRUE(s.eof());

    s.clear();
    EXPECT_EQ(s.length(), 10000);
    s.seekg(10001);
    EXPECT_TRUE(s.fail()) << "seek beyond the end must fail";
    s.clear();
    EXPECT_EQ(readAll(s), data);
}

TEST(KwMemStreamTest, ReadsBackWhatWasWrittenAcrossBlocks)
{
    const std::string data = pattern(1000);
    // From one byte per block up to a single block for everything. The chunk lengths run from 1 to
    // 13 and start over.
    for (int32_t blockSize : { 1, 3, 4, 64, 8192 }) {
        KwMemStream s(nullptr, blockSize);
        // Chunks of uneven sizes so that writes straddle block ends.
        for (size_t at = 0, n = 1; at < data.size(); at += n, n = n % 13 + 1)
            s.write(data.data() + at, static_cast<std::streamsize>(std::min(n, data.size() - at)));
        EXPECT_EQ(s.length(), 1000) << "block size " << blockSize;
        EXPECT_EQ(readN(s, 1000), data) << "block size " << blockSize;

        // Overwrite across a block end, then append after the data.
        size_t at = std::min<size_t>(static_cast<size_t>(blockSize) * 2 - 1, 500);
        // The position is the last byte of the second block: with blocks of 4 it is 7, and XYZ
        // covers 7 to 9 across the end at 8. For 8192 the cap of 500 keeps it inside the data.
        s.clear();
        s.seekp(static_cast<std::streamoff>(at));
        s.write("XYZ", 3);
        s.seekp(0, std::ios_base::end);
        s << "tail";
        std::string expected = data;
        expected.replace(at, 3, "XYZ");
        EXPECT_EQ(readAll(s), expected + "tail") << "block size " << blockSize;
    }
}

TEST(KwMemStreamTest, WritesOverASourceWithoutLosingItsLaterBytes)
{
    std::istringstream source("abcdefghij");
    KwMemStream s(&source, 4);
    // Nothing has been copied from the source yet, so the write has to fetch the bytes around its
    // target first, or ab and efghij would be lost.
    s.seekp(2);
    s.write("XY", 2);
    EXPECT_EQ(readAll(s), "abXYefghij");

    s.clear();
    s.seekp(0, std::ios_base::end);
    s << "!";
    EXPECT_EQ(readAll(s), "abXYefghij!");

    // Putting back a character crosses back into the previous block.
    s.clear();
    // With blocks of 4, position 3 is the last byte of the first block and e the first of the
    // second.
    s.seekg(3);
    EXPECT_EQ(s.get(), 'Y');
    EXPECT_EQ(s.get(), 'e');
    s.unget();
    s.unget();
    EXPECT_EQ(s.get(), 'Y');
}

TEST(KwMemStreamTest, WriteStrAppendsAndRemoveEmpties)
{
    KwMemStream s(nullptr, 8);
    s << "0123456789";
    s.seekp(0);
    // Goes to the end of the data although the put position was just set to 0.
    s.writeStr(std::string_view("ab"));
    s.writeStr(UnicodeString(u"ü"));
    // Ten digits, two letters and two bytes of UTF-8 for the u with diaeresis.
    EXPECT_EQ(s.length(), 14);
    EXPECT_EQ(readAll(s), "0123456789ab\xC3\xBC");

    s.remove();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.get(), std::char_traits<char>::eof());
    // Reading from the empty stream set its fail bit, and the next write would be ignored.
    s.clear();
    s << "again";
    EXPECT_EQ(readAll(s), "again");
}

TEST(KwMemStreamTest, GivesBackBlocksAlreadyReadWhenNotKeepingMemory)
{
    const std::string data = pattern(1000);
    std::istringstream source(data);
    // The third argument leaves the source with the caller; the fourth turns keeping memory off.
    KwMemStream s(&source, 16, false, false);
    EXPECT_EQ(readN(s, 500), data.substr(0, 500));
    // Position 500 lies in the block that starts at 496; earlier ones are gone.
    s.seekg(496);
    EXPECT_FALSE(s.fail());
    s.seekg(495);
    EXPECT_TRUE(s.fail());
    s.clear();
    s.seekg(496);
    EXPECT_EQ(readN(s, 504), data.substr(496));
    // Still counts the bytes whose blocks were given back.
    EXPECT_EQ(s.length(), 1000);

    // Memory kept after switching it on again.
    std::istringstream source2(data);
    KwMemStream t(&source2, 16, false, false);
    // Has to come before the first read, as blocks already given back cannot be read again.
    t.setKeepMemory(true);
    readN(t, 1000);
    t.clear();
    t.seekg(0);
    EXPECT_EQ(readN(t, 5), data.substr(0, 5));
}

TEST(KwMemStreamTest, BufferCopiesChecksumsAndTakesSources)
{
    KwMemStream s(nullptr, 64);
    std::istringstream in(pattern(300));
    EXPECT_EQ(s.rdbuf()->copyStream(in, 200), 200);
    EXPECT_EQ(s.rdbuf()->copyStream(in, 200), 100) << "only what the input holds";
    std::string copy;
    s.rdbuf()->appendToString(copy);
    EXPECT_EQ(copy, pattern(300));

    // An owned source (freed by the buffer; the sanitizer reports a leak
    // otherwise) is read behind what is there, also by appendToString.
    s.rdbuf()->setSource(new std::istringstream("xyz"), true);
    // The leading sign shows that the text is appended and not replaced.
    copy = "=";
    s.rdbuf()->appendToString(copy);
    EXPECT_EQ(copy, "=" + pattern(300) + "xyz");
    KwMemStream owning(new std::istringstream("owned"), 2, true);
    EXPECT_EQ(readN(owning, 10), "owned");

    // The sum takes the bytes as big-endian 32-bit words and fills up the last one with zeros:
    // 0x12345678 + 0x9ABC0000 = 0xACF05678. Lengths are given because the strings hold zero bytes.
    struct {
        std::string bytes;
        uint32_t sum;
    } cases[] = {
        { "", 0 }, { std::string("\0\0\0\1\0\0\0\2", 8), 3 },
        { std::string("\0\0\0\1\xFF", 5), 0xFF000001u }, // last word padded
        { std::string("\xFF\xFF\xFF\xFF\0\0\0\2", 8), 1 }, // modulo 2^32
        { std::string("\x12\x34\x56\x78\x9A\xBC", 6), 0xACF05678u }, // across a block end
    };
    for (const auto& c : cases) {
        // With blocks of 3 each four-byte word spans a block end.
        KwMemStream t(nullptr, 3);
        t.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(t.rdbuf()->calcOTFTableChecksum(), c.sum) << "bytes: " << c.bytes.size();
    }
}

TEST(KwMemStreamTest, BehavesLikeAStringStreamUnderRandomUse)
{
    // Random writes, reads and seeks on small blocks, with and without a
    // source, must give what a string stream over the same bytes gives.
    std::mt19937 rng(1);
    // The generator has a fixed seed, so a failing round can be repeated.
    for (int round = 0; round < 600; ++round) {
        const int blockSize = 1 + static_cast<int>(rng() % 9);
        std::string initial;
        if (rng() % 2)
            initial = pattern(rng() % 40);
        // Empty initial data means no source at all. Otherwise the stream owns the source and
        // frees it.
        auto* source = initial.empty() ? nullptr : new std::istringstream(initial);
        KwMemStream m(source, blockSize, true);
        std::stringstream ref(initial, std::ios::in | std::ios::out | std::ios::binary);
        std::string ops; // the operations so far, shown on failure
        for (int op = 0; op < 40; ++op) {
            const int n = static_cast<int>(rng() % 50);
            switch (rng() % 5) {
            case 0: {
                std::string w = pattern(n % 12 + 1).substr(0, n % 12);
                m.write(w.data(), static_cast<std::streamsize>(w.size()));
                ref.write(w.data(), static_cast<std::streamsize>(w.size()));
                ops += " w" + std::to_string(w.size());
                break;
            }
            case 1:
                ops += " r" + std::to_string(n % 12);
                ASSERT_EQ(readN(m, n % 12), readN(ref, n % 12)) << ops;
                break;
            case 2:
                // Targets up to 49 often lie beyond the data, and then both streams have to
                // refuse.
                m.seekg(n);
                ref.seekg(n);
                ops += " g" + std::to_string(n);
                break;
            case 3:
                m.seekp(n);
                ref.seekp(n);
                ops += " p" + std::to_string(n);
                break;
            default:
                m.seekg(n % 20 - 10, std::ios::cur);
                ref.seekg(n % 20 - 10, std::ios::cur);
                ops += " c" + std::to_string(n % 20 - 10);
                break;
            }
            // Compared before clearing. Without the clear, one failure would turn the remaining
            // operations of the round into no-ops.
            ASSERT_EQ(m.fail(), ref.fail()) << ops;
            m.clear();
            ref.clear();
            ASSERT_EQ(static_cast<long>(m.tellg()), static_cast<long>(ref.tellg())) << ops;
            ASSERT_EQ(static_cast<long>(m.tellp()), static_cast<long>(ref.tellp())) << ops;
        }
        ASSERT_EQ(m.length(), static_cast<int64_t>(ref.str().size())) << ops;
        ASSERT_EQ(readAll(m), ref.str()) << ops;
    }
}
