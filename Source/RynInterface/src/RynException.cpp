// The listeners' defaults and the interface exception.
#include <RynInterface/RynObj.h>

#include "TextBuffers.h"

#include <cstring>
#include <utility>

namespace RynInterface {

// Gives the listeners empty default handlers, so a derived listener overrides just the calls it
// wants, and implements an exception that owns a heap copy of its message. The getters write that
// copy into the caller's buffer through the shared text helpers.
MessageListener::~MessageListener() = default;
void MessageListener::onMessage(RynIfErrorLevel, long, const char*) { }
void MessageListener::onMessageW(RynIfErrorLevel, long, const char16_t*) { }
void MessageListener::onMessageW(RynIfErrorLevel, long, const unsigned short*) { }

FormatPageListener::~FormatPageListener() = default;
void FormatPageListener::onFormatPage(long) { }

namespace {

// The message must be non-null and end in a zero unit, which is copied too: "abc" gives n = 3 and
// a block of 4 units.
char16_t* copyMessage(const char16_t* message)
{
    size_t n = 0;
    while (message[n])
        ++n;
    auto* copy = new char16_t[n + 1];
    std::memcpy(copy, message, (n + 1) * sizeof(char16_t));
    return copy;
}

} // namespace

RynException::RynException(RynIfErrorLevel level, long code, const char16_t* message)
    : level_(level)
    , code_(code)
    , message_(copyMessage(message))
{
}

RynException::RynException(RynIfErrorLevel level, long code, const unsigned short* message)
    : RynException(level, code, reinterpret_cast<const char16_t*>(message))
{
}

// Allocates its own message, because each destructor frees the one it holds.
RynException::RynException(const RynException& other)
    : RynException(other.level_, other.code_, other.message_)
{
}

RynException& RynException::operator=(const RynException& other)
{
    if (this != &other) {
        // Copied before the old message is freed: if the allocation throws, this object still
        // holds its former message, level and code.
        char16_t* copy = copyMessage(other.message_);
        delete[] message_;
        message_ = copy;
        level_ = other.level_;
        code_ = other.code_;
    }
    return *this;
}

RynException::~RynException()
{
    delete[] message_;
}

char16_t* RynException::getErrorMessageW(char16_t* buffer, int size) const
{
    return copyWide(icu::UnicodeString(message_), buffer, size);
}

unsigned short* RynException::getErrorMessageW(unsigned short* buffer, int size) const
{
    return copyWide(icu::UnicodeString(message_), buffer, size);
}

char* RynException::getErrorMessage(char* buffer, int size) const
{
    return copyNarrow(icu::UnicodeString(message_), buffer, size);
}

} // namespace RynInterface
