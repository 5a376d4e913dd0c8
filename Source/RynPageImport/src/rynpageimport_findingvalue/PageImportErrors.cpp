/*
 * Builds the texts of the module's exceptions, each naming the source file and line that raised
 * it, and keeps them inside the exception.
 */
#include "PageImportErrors.h"

#include <string_view>

namespace RynPageImportNS {

// The copy is needed because the raise macros pass the characters of a temporary string. Null
// becomes an empty message.
BaseException::BaseException(const char* message) : message_(message ? message : "") {}

BaseException::~BaseException() = default;

const char* BaseException::what() const noexcept
{
    return message_.c_str();
}

CFileError::~CFileError() = default;

std::string intToString(int value)
{
    return std::to_string(value);
}

std::string raisingFile(const char* file)
{
    const std::string_view path(file);
    // The last "Source/" counts: "/w/Source/a/Source/x.cpp" gives "Source/x.cpp". A path without
    // it is kept whole.
    const size_t at = path.rfind("Source/");
    return std::string(at == std::string_view::npos ? path : path.substr(at));
}

std::string longMessage(const std::string& text, const std::string& value, const char* file,
                        int line)
{
    return text + " error value: " + value + "\nException in file: " + raisingFile(file)
        + " at line: " + intToString(line);
}

std::string shortMessage(const std::string& text, const char* file, int line)
{
    return text + "\nException in file: " + raisingFile(file) + " at line: " + intToString(line);
}

} // namespace RynPageImportNS
