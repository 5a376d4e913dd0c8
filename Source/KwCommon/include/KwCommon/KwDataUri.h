#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace KwCommonNS {

using icu::UnicodeString;

// A view of a "data:" URI text:
//   data:[<media type>][;<name>=<value>]...[;base64],<data>
// The scheme is matched without regard to case and may follow leading
// blanks. Parameter names are compared without regard to ASCII case; their
// values are answered with %XX escapes decoded (as UTF-8). A text that is no
// data URI (another scheme, or no comma) has no data part: getDataPos is -1
// and every other answer is empty.
class KWCOMMON_API KwDataUri {
public:
    KwDataUri() = default;
    explicit KwDataUri(const UnicodeString& text);

    const UnicodeString& getText() const { return text_; }
    // The index in the text of the data part, just after the comma; -1 when
    // the text is no data URI.
    int32_t getDataPos() const { return dataPos_; }
    // The data part as written (still base64 or %XX-escaped).
    UnicodeString getData() const;
    // The media type as written ("image/png"); empty when none is given.
    const UnicodeString& getMediaType() const { return mediaType_; }
    // True when the header ends with ";base64".
    bool isBase64() const { return base64_; }
    // The "page" parameter: the page of a multi-page source; 0 when absent.
    int32_t getPageNumber() const { return getIntegerParam(KwName(KN_page), 0); }

    // The parameter's value; empty when absent.
    UnicodeString getStringParam(KwName name) const;
    // The parameter read as a decimal integer (sign allowed, blanks around
    // ignored); the default when absent or not an integer in 32 bits.
    int32_t getIntegerParam(KwName name, int32_t defaultValue) const;
    // The parameter read as a decimal number; the default when absent or
    // not a finite number.
    double getRealParam(KwName name, double defaultValue) const;

private:
    const UnicodeString* find(KwName name) const;

    UnicodeString text_;
    UnicodeString mediaType_;
    // Names in lower case, values decoded.
    std::vector<std::pair<UnicodeString, UnicodeString>> params_;
    int32_t dataPos_ = -1;
    bool base64_ = false;
};

} // namespace KwCommonNS
