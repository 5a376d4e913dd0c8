#pragma once

// Helpers that the XSLT filter's tests share: the fixtures' paths and
// reading files back.
#include <unicode/unistr.h>

#include <fstream>
#include <iterator>
#include <string>

namespace RynTransTestFiles {

// A fixture below the test data folder, by its relative name.
inline icu::UnicodeString fixture(const std::string& name)
{
    return icu::UnicodeString::fromUTF8(std::string(OYL_TEST_DATA_DIR "/") + name);
}

inline std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

// The whole file; empty when it cannot be read.
inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace RynTransTestFiles
