#include <KwCommon/KwCStr.h>

#include <unicode/ucnv.h>

#include <memory>

namespace KwCommonNS {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

std::string toUTF8(const UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

// The bytes of text in the named code page; false when ICU has no converter
// of that name.
bool toCodePage(const UnicodeString& text, const char* codePage, std::string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> cnv(ucnv_open(codePage, &status));
    if (U_FAILURE(status))
        return false;
    if (text.isEmpty()) {
        out.clear();
        return true;
    }
    // First call measures, second converts.
    int32_t size = text.extract(nullptr, 0, cnv.get(), status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    status = U_ZERO_ERROR;
    out.assign(static_cast<size_t>(size) + 1, '\0');
    text.extract(out.data(), size + 1, cnv.get(), status);
    if (U_FAILURE(status))
        return false;
    out.resize(static_cast<size_t>(size));
    return true;
}

} // namespace

// The default code page of this platform is UTF-8, which KwUtfStr relies on.
KwCStr::KwCStr(const UnicodeString& text)
    : text_(text)
    , narrow_(toUTF8(text))
{
}

KwCStr::KwCStr(const UnicodeString& text, const char* codePage)
    : text_(text)
{
    if (!codePage || !*codePage || !toCodePage(text, codePage, narrow_))
        narrow_ = toUTF8(text);
}

KwCStr::KwCStr(const char* narrow)
    : KwCStr(std::string(narrow ? narrow : ""))
{
}

KwCStr::KwCStr(const std::string& narrow)
    : text_(UnicodeString::fromUTF8(narrow))
    , narrow_(narrow)
{
}

KwUtfStr::KwUtfStr(const UnicodeString& text)
    : KwCStr(text)
{
}

} // namespace KwCommonNS
