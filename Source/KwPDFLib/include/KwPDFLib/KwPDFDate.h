#pragma once

#include <KwPDFLib/KwPDFExport.h>

#include <unicode/unistr.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace KwPDFNS {

using icu::UnicodeString;

// A PDF date (D:YYYYMMDDHHmmSSOHH'mm') as read: the written fields, the
// written zone and the time it stands for.
class KWPDF_API KwPDFDate {
public:
    // zoneMinutes when the text gave "Z", and when it gave no zone.
    static constexpr int32_t kZoneUTC = INT_MIN;
    static constexpr int32_t kNoZone = INT_MAX;

    // The cleared date: fields 0 except day 1 (1900-01-01 00:00:00),
    // invalid time, no zone.
    KwPDFDate() { clear(); }
    // utcTime is time less the zone (a real zone only); fields are the
    // machine-local broken-down form of time.
    KwPDFDate(int64_t time, int32_t zoneMinutes);

    void clear();
    bool isValidDate() const { return utcTime != -1; }
    // The machine-local broken-down form of utcTime; false for an invalid
    // date.
    bool getLocalTime(std::tm& out) const;
    // The PDF form of fields and zone, such as D:20120206103902+09'.
    UnicodeString toString() const;
    // "YYYY/MM/DD hh:mm:ss" of fields, without the zone.
    UnicodeString toDispString() const;

    // Parses date text (the bytes of a string object). The written fields
    // are taken as UTC and the written zone subtracted, so the time does
    // not depend on the machine's zone or on daylight saving. True when the
    // text is well formed; a text that does not start with a four-digit
    // year leaves the date cleared.
    bool parse(std::string_view bytes);

    // Seconds since 1970-01-01 00:00 UTC; -1 when invalid.
    int64_t utcTime;
    // The date as written, normalised (weekday and day of year filled in).
    std::tm fields;
    // Offset of the written time from UTC in minutes, east positive.
    int32_t zoneMinutes;
};

// The offset of local standard time from UTC in seconds, east positive:
// now less the local-time reading of now's UTC fields (daylight flag
// clear, so daylight saving does not enter it).
KWPDF_API int32_t localTimeOffset();

} // namespace KwPDFNS
