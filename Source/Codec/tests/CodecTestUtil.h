#pragma once

#include <Codec/FtFilter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <iterator>
#include <unistd.h>
#include <stdexcept>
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

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// True when a program of this name is on the search path.
inline bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and answers what it wrote to standard output.
inline Bytes runTool(const std::string& command)
{
    Bytes out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    uint8_t chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.insert(out.end(), chunk, chunk + count);
    pclose(pipe);
    return out;
}

// A folder of its own for one test's files, removed at the end. Its name is
// made unique by mkdtemp: a process number alone is not unique when test
// programs of several builds, in separate process namespaces, share /tmp.
class TempDir {
public:
    explicit TempDir(const std::string& name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The samples of a binary PGM or PPM image (8-bit).
struct Pnm {
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes samples;
};

inline Pnm parsePnm(const Bytes& file)
{
    Pnm image;
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < file.size() && (std::isspace(file[pos]) || file[pos] == '#')) {
            if (file[pos] == '#')
                while (pos < file.size() && file[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
    };
    auto number = [&] {
        skipSpace();
        int value = 0;
        while (pos < file.size() && std::isdigit(file[pos]))
            value = value * 10 + (file[pos++] - '0');
        return value;
    };
    if (file.size() < 2 || file[0] != 'P' || (file[1] != '5' && file[1] != '6'))
        return image;
    image.components = file[1] == '5' ? 1 : 3;
    pos = 2;
    image.width = number();
    image.height = number();
    number(); // maximum value
    ++pos;
    image.samples.assign(file.begin() + static_cast<long>(std::min(pos, file.size())), file.end());
    return image;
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
