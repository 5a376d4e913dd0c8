#pragma once

#include <exception>
#include <string>

namespace RynPageImportNS {

// An error with a message, raised by the value finder and the key tables.
// Other parts of the module catch it as a std::exception.
class BaseException : public std::exception {
public:
    // Keeps a copy of the NUL-terminated message.
    explicit BaseException(const char* message);
    BaseException(const BaseException&) = default;
    BaseException& operator=(const BaseException&) = default;
    ~BaseException() override;
    const char* what() const noexcept override;

private:
    std::string message_;
};

// The source stream ended or failed while a token was sought. Carries no
// message of its own.
class CFileError : public std::exception {
public:
    CFileError() = default;
    CFileError(const CFileError&) = default;
    CFileError& operator=(const CFileError&) = default;
    ~CFileError() override;
};

// The decimal text of value.
std::string intToString(int value);

// The raising source file as a path from the repository's top (the part of
// a __FILE__ text from its last "Source/").
std::string raisingFile(const char* file);

// The two message forms: "<text> error value: <value>\nException in file:
// <file> at line: <line>" and the same without the value part.
std::string longMessage(const std::string& text, const std::string& value, const char* file,
                        int line);
std::string shortMessage(const std::string& text, const char* file, int line);

} // namespace RynPageImportNS

// Raise a BaseException naming the raising file and line.
#define RYNPAGEIMPORT_RAISE_SHORT(text)                                                           \
    throw ::RynPageImportNS::BaseException(                                                       \
        ::RynPageImportNS::shortMessage((text), __FILE__, __LINE__).c_str())
#define RYNPAGEIMPORT_RAISE_LONG(text, value)                                                     \
    throw ::RynPageImportNS::BaseException(                                                       \
        ::RynPageImportNS::longMessage((text), (value), __FILE__, __LINE__).c_str())
