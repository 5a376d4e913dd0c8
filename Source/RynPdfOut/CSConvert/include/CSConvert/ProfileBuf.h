#pragma once

// Where a converter's profile came from: a file path, or a stream with its
// complete contents read at once.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace CSConvertNS {

class ProfileBuf {
public:
    explicit ProfileBuf(std::string path)
        : path_(std::move(path))
    {
    }
    // Reads the whole stream from its start. A stream that is not good, or
    // longer than kMaxProfileBytes, leaves the holder without bytes.
    explicit ProfileBuf(std::istream* stream);

    const std::string& path() const { return path_; }
    std::istream* stream() const { return stream_; }
    // The profile bytes (a spare zero byte follows them).
    const uint8_t* bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    size_t length() const { return length_; }

private:
    std::string path_;
    std::istream* stream_ = nullptr;
    std::vector<uint8_t> bytes_;
    size_t length_ = 0;
};

} // namespace CSConvertNS
