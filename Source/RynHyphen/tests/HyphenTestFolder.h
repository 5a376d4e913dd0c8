#pragma once

// A folder of dictionary files written by a test, removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unicode/unistr.h>

namespace RynHyphenTest {

class DicFolder {
public:
    explicit DicFolder(const std::string& name)
        : path_(std::filesystem::path(testing::TempDir()) / ("hyph-" + name))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~DicFolder() { std::filesystem::remove_all(path_); }
    DicFolder(const DicFolder&) = delete;
    DicFolder& operator=(const DicFolder&) = delete;

    void write(const std::string& file, const std::string& xml) const
    {
        std::ofstream(path_ / file, std::ios::binary) << xml;
    }
    icu::UnicodeString text() const { return icu::UnicodeString::fromUTF8(path_.string()); }

private:
    std::filesystem::path path_;
};

// A dictionary document of the pattern format with the parts given.
inline std::string dicXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hyphenation-info>\n" + body + "\n</hyphenation-info>\n";
}

inline std::string utf8(const icu::UnicodeString& s)
{
    std::string out;
    return s.toUTF8String(out);
}

} // namespace RynHyphenTest
