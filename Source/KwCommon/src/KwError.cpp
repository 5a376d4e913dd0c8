/*
 * Pairs an error code with its message and position, reads level and category from separate bits
 * of the code, and builds the text that what() returns.
 */
#include <KwCommon/KwError.h>

namespace KwCommonNS {

int32_t getErrorLevel(int32_t code)
{
    // Bits 7 to 9 hold the level: 0x0480 gives level 0x0080 and category 0x0400.
    return code & 0x0380;
}

int32_t getErrorCategory(int32_t code)
{
    return code & 0xFC00;
}

KwError::KwError(int32_t code, const UnicodeString& message, const UnicodeString& source,
                 int32_t line, int32_t column, const UnicodeString& uri)
    : code_(code & 0xFFFF), message_(message), source_(source), uri_(uri), line_(line),
      column_(column)
{
}

bool KwError::isFatal() const
{
    // A level that matches none of the three named ones counts as fatal.
    int32_t level = getErrorLevel();
    return level != KW_ERRLEVEL_INFO && level != KW_ERRLEVEL_WARNING &&
           level != KW_ERRLEVEL_RECOVERABLE;
}

UnicodeString KwError::getMessage() const
{
    UnicodeString text = message_;
    // A negative line means no position.
    if (uri_.isEmpty() && line_ < 0)
        return text;
    text += u" (";
    bool sep = false;
    if (!uri_.isEmpty()) {
        text += uri_;
        sep = true;
    }
    if (line_ >= 0) {
        if (sep)
            text += u", ";
        text += u"line ";
        text += UnicodeString::fromUTF8(std::to_string(line_));
        if (column_ >= 0) {
            text += u", column ";
            text += UnicodeString::fromUTF8(std::to_string(column_));
        }
    }
    text += u")";
    return text;
}

void KwError::throwFatalError() const
{
    if (isFatal())
        throw *this;
}

const char* KwError::what() const noexcept
{
    try {
        // The text lives in the member, so the returned pointer lasts only until the next what()
        // call.
        what_.clear();
        getMessage().toUTF8String(what_);
    } catch (...) {
        return "KwError";
    }
    return what_.c_str();
}

} // namespace KwCommonNS
