#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <exception>
#include <string>

namespace KwCommonNS {

using icu::UnicodeString;

// Error levels. The level of an error follows from bits 7 to 9 of its
// 16-bit code; any other answer than these three means fatal.
enum KwErrorLevel : int32_t {
    KW_ERRLEVEL_FATAL = 0,
    KW_ERRLEVEL_WARNING = 0x200,
    KW_ERRLEVEL_RECOVERABLE = 0x300,
    KW_ERRLEVEL_INFO = 0x380,
};

// The level of an error code: KW_ERRLEVEL_INFO, _WARNING, _RECOVERABLE, or
// another value (the bits 0x080, 0x100, 0x180 or 0) for a fatal error.
KWCOMMON_API int32_t getErrorLevel(int32_t code);
// The category of an error code: its top six bits.
KWCOMMON_API int32_t getErrorCategory(int32_t code);

// An error record, also thrown by value as the exception of the system's
// modules. Line and column are -1 when absent. Code 0 means no error.
class KWCOMMON_API KwError : public std::exception {
public:
    KwError() = default;
    KwError(int32_t code, const UnicodeString& message,
            const UnicodeString& source = UnicodeString(), int32_t line = -1,
            int32_t column = -1, const UnicodeString& uri = UnicodeString());

    int32_t getErrorCode() const { return code_; }
    int32_t getErrorLevel() const { return KwCommonNS::getErrorLevel(code_); }
    bool isFatal() const;
    bool isError() const { return code_ != 0; }

    // The message with the location the record carries: "message (uri,
    // line L, column C)" where parts are present.
    UnicodeString getMessage() const;
    // The message alone.
    const UnicodeString& getRawMessage() const { return message_; }
    const UnicodeString& getSource() const { return source_; }
    const UnicodeString& getUri() const { return uri_; }
    int32_t getLineNumber() const { return line_; }
    int32_t getColumnNumber() const { return column_; }

    void setErrorCode(int32_t code) { code_ = code; }
    void setMessage(const UnicodeString& m) { message_ = m; }
    void appendMessage(const UnicodeString& m) { message_ += m; }
    void setSource(const UnicodeString& s) { source_ = s; }
    void setUri(const UnicodeString& u) { uri_ = u; }
    void setLocation(int32_t line, int32_t column)
    {
        line_ = line;
        column_ = column;
    }

    // Throws a copy of this record when its level is fatal; otherwise
    // returns.
    void throwFatalError() const;

    const char* what() const noexcept override;

private:
    int32_t code_ = 0;
    UnicodeString message_;
    UnicodeString source_;
    UnicodeString uri_;
    int32_t line_ = -1;
    int32_t column_ = -1;
    mutable std::string what_;
};

// Errors raised by the common library itself (XML not well formed, a URI
// that cannot be opened, ...). They lie in a category of their own.
enum KwCommonErrorCode : int32_t {
    KWERR_XML_SYNTAX = 0x0C01,        // document not well formed
    KWERR_XML_ENTITY_LIMIT = 0x0C02,  // entity expansion beyond its bound
    KWERR_URI_OPEN = 0x0C03,          // a resource cannot be opened
    KWERR_URI_SCHEME = 0x0C04,        // a URI scheme that is not supported
    KWERR_URI_SYNTAX = 0x0C05,        // a text that is no URI
    KWERR_IO = 0x0C06,                // reading or writing failed
    KWERR_TEMPFILE = 0x0C07,          // a temporary file cannot be made
    KWERR_VALUE_SYNTAX = 0x0C08,      // a value text that cannot be read
    KWERR_XML_DEPTH_LIMIT = 0x0C0A,   // elements nested beyond their bound
    KWERR_WARNING_XML = 0x0E09,       // recoverable XML problem (warning)
};

} // namespace KwCommonNS
