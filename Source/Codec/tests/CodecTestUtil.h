#pragma once

#include <Codec/FtFilter.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace CodecTest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

inline std::string textOf(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// A memory block that owns a copy of some bytes and frees it at the end.
class Block {
public:
    Block() = default;
    explicit Block(const Bytes& bytes)
    {
        FtMemWriteData(block, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    ~Block() { FtMemClear(block); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    Bytes bytes() const
    {
        if (block.buffer == nullptr || block.length <= 0)
            return {};
        return Bytes(block.buffer, block.buffer + block.length);
    }

    FtCMemBlockTD block;
};

// Runs one filter in one direction; answers the result and the output.
inline int decode(int32_t filterType, const Bytes& input, Bytes& output,
                  FilterParaTD para = {})
{
    Block in(input);
    Block out;
    FilterPropTD prop;
    prop.filterType = filterType;
    prop.para = para;
    int result = FtDecodeStream(in.block, out.block, prop);
    output = out.bytes();
    return result;
}

inline int encode(int32_t filterType, const Bytes& input, Bytes& output,
                  int32_t bufType = FT_BUF_COMPLETE)
{
    Block in(input);
    Block out;
    FilterPropWithCSTD prop;
    prop.filterType = filterType;
    int result = FtEncodeStream(in.block, out.block, prop, bufType);
    output = out.bytes();
    return result;
}

// The bytes of a file; empty when it cannot be read.
inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string testData(const std::string& name)
{
    return std::string(OYL_TEST_DATA_DIR) + "/" + name;
}

// Reproducible pseudo-random bytes.
inline Bytes randomBytes(size_t count, uint32_t seed)
{
    Bytes b(count);
    for (auto& x : b) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<uint8_t>(seed >> 24);
    }
    return b;
}

} // namespace CodecTest
