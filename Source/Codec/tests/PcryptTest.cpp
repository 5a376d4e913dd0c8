#include <Codec/Pcrypt.h>

#include <gtest/gtest.h>

namespace {

std::string hex(const std::string& bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

TEST(PcryptTest, Md5StringGivesTheFirstBytesOfTheDigest)
{
    const struct {
        std::string input;
        int32_t n;
        const char* digest;
    } cases[] = {
        {"", 16, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", 16, "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", 5, "900150983c"},
        {"abc", 20, "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", 0, ""},
        {std::string("a\0b", 3), 16, "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) {
        std::string out = "previous";
        pcrypt::md5String(c.input, out, c.n);
        EXPECT_EQ(hex(out), c.digest) << c.input << " " << c.n;
    }
}

} // namespace
