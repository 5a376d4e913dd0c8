#pragma once

#include <RynCommon/RyExport.h>

#include <KwCommon/KwUri.h>

#include <istream>
#include <memory>

namespace RynCommon {

using icu::UnicodeString;

// The product's URI type: a KwUri with its constructors, stream opening and
// the product's user agent. Adds no data; a RyUri is a value and may be
// passed wherever a KwUri is expected. Relative references are resolved
// only by the constructor that takes a base.
class RYNCOMMON_API RyUri : public KwCommonNS::KwUri {
public:
    // The product's user-agent text.
    static const char16_t USER_AGENT[];

    RyUri() = default;
    RyUri(const RyUri&) = default;
    RyUri(const KwCommonNS::KwUri& uri)
        : KwUri(uri)
    {
    }
    RyUri(const UnicodeString& text, KwUri::URISTRTYPE type)
        : KwUri(text, type)
    {
    }
    RyUri(const KwCommonNS::KwUri& base, const UnicodeString& text, KwUri::URISTRTYPE type)
        : KwUri(base, text, type)
    {
    }
    RyUri& operator=(const RyUri&) = default;
    ~RyUri() override;

    // Opens the resource: a new stream that belongs to the caller, or null
    // when nothing can be opened. The arguments go to KwUri::getIStream
    // unchanged, and what it throws passes through.
    std::unique_ptr<std::istream> getStream(
        KwUri::ContentInfo* info, UnicodeString* text, bool flag) const;
    std::unique_ptr<std::istream> getStream() const { return getStream(nullptr, nullptr, false); }

    // Hands the product's user-agent text to KwUri::setUserAgent. The
    // library does so when it is loaded.
    static void setUserAgent();
};

} // namespace RynCommon
