/*
 * Converts between PDF date strings, broken-down time and seconds since the epoch. Parsing resets
 * the object, fills the calendar fields and the zone from the text, then derives utcTime from
 * both. Both string forms print the calendar fields as they stand, while getLocalTime starts from
 * utcTime, so the two can show different clock times for one date. A failed parse can still leave
 * the fields read so far in the object.
 */
#include <KwPDFLib/KwPDFDate.h>

#include <KwPDFLib/KwPDFTextString.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace KwPDFNS {

void KwPDFDate::clear()
{
    fields = std::tm {};
    // A zeroed tm has day 0, which timegm would turn into the last day of the previous month; with
    // day 1, "D:2020" means 1 January.
    fields.tm_mday = 1;
    utcTime = -1;
    zoneMinutes = kNoZone;
}

KwPDFDate::KwPDFDate(int64_t time, int32_t zone)
{
    clear();
    zoneMinutes = zone;
    utcTime = zone != kZoneUTC && zone != kNoZone ? time - int64_t(zone) * 60 : time;
    time_t t = static_cast<time_t>(time);
    localtime_r(&t, &fields);
}

bool KwPDFDate::getLocalTime(std::tm& out) const
{
    if (!isValidDate())
        return false;
    time_t t = static_cast<time_t>(utcTime);
    return localtime_r(&t, &out) != nullptr;
}

namespace {

// Two-digit fields print with %02u of the field as unsigned, so a negative
// field shows as the C library would print it.
unsigned asUnsigned(int v)
{
    return static_cast<unsigned>(v);
}

} // namespace

UnicodeString KwPDFDate::toString() const
{
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "D:%04u%02u%02u%02u%02u%02u", asUnsigned(fields.tm_year + 1900),
        asUnsigned(fields.tm_mon + 1), asUnsigned(fields.tm_mday), asUnsigned(fields.tm_hour),
        asUnsigned(fields.tm_min), asUnsigned(fields.tm_sec));
    std::string text(buffer, static_cast<size_t>(n > 0 && n < int(sizeof buffer) ? n : 0));
    if (zoneMinutes == kZoneUTC) {
        text += 'Z';
    } else if (zoneMinutes != kNoZone) {
        // Widened before negating, so the smallest int32_t doesn't overflow. 330 prints as +05'30'
        // and -60 as -01', with no minutes part when it is zero.
        int64_t magnitude = zoneMinutes < 0 ? -int64_t(zoneMinutes) : zoneMinutes;
        text += zoneMinutes < 0 ? '-' : '+';
        std::snprintf(buffer, sizeof buffer, "%02u'", unsigned((magnitude / 60) % 24));
        text += buffer;
        if (magnitude % 60) {
            std::snprintf(buffer, sizeof buffer, "%02u'", unsigned(magnitude % 60));
            text += buffer;
        }
    }
    return UnicodeString::fromUTF8(text);
}

UnicodeString KwPDFDate::toDispString() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u/%02u/%02u %02u:%02u:%02u", asUnsigned(fields.tm_year + 1900),
        asUnsigned(fields.tm_mon + 1), asUnsigned(fields.tm_mday), asUnsigned(fields.tm_hour),
        asUnsigned(fields.tm_min), asUnsigned(fields.tm_sec));
    return UnicodeString::fromUTF8(buffer);
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a two-digit field at pos. 1: well formed; 0: the text ends at pos;
// -1: malformed, value holds the one or two digits that are there (0 when
// none).
int readPair(std::string_view text, size_t pos, int& value)
{
    if (pos >= text.size())
        return 0;
    value = 0;
    if (!isDigit(text[pos]))
        return -1;
    value = text[pos] - '0';
    if (pos + 1 >= text.size() || !isDigit(text[pos + 1]))
        return -1;
    value = value * 10 + (text[pos + 1] - '0');
    return 1;
}

// A zone part: two digits and an apostrophe. Answers whether it is well
// formed; value holds the digits that are there.
bool readZonePart(std::string_view text, size_t pos, int& value)
{
    int r = readPair(text, pos, value);
    if (r <= 0) {
        if (r == 0)
            value = 0;
        return false;
    }
    return pos + 2 < text.size() && text[pos + 2] == '\'';
}

} // namespace

bool KwPDFDate::parse(std::string_view bytes)
{
    clear();
    // Declared outside the if because bytes, and later text, point into it for the rest of the
    // parse.
    std::string decoded;
    KwPDFTextString textString;
    if (textString.setData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()))) {
        textString.getConnectedString().toUTF8String(decoded);
        bytes = decoded;
    }
    std::string_view text = bytes;
    if (text.size() >= 2 && text[0] == 'D' && text[1] == ':')
        text.remove_prefix(2);
    if (text.size() < 4 || !isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[2]) || !isDigit(text[3]))
        return false;

    size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    size_t pos = 0;
    int yearBase = 1900;
    // "19" followed by the years since 1900, as old producers wrote 2000.
    if (text.substr(0, 3) == "191" && digits % 2 == 1 && digits >= 5) {
        // A well-formed date has an even number of digits, so an odd count after "191" marks a
        // five-digit year. For "19100" the four digits from position 1 are 9100, and less 9000
        // that gives tm_year 100, the year 2000.
        pos = 1;
        yearBase = 9000;
    }
    int year = std::atoi(std::string(text.substr(pos, 4)).c_str());
    fields.tm_year = year - yearBase;
    pos += 4;

    bool ok = true;
    int* slots[] = { &fields.tm_mon, &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec };
    bool ended = false;
    // Text that ends between fields is accepted and leaves the later ones at their defaults; a
    // malformed field stops the loop and fails the parse. The zone is looked at only when all five
    // fields were read.
    for (int f = 0; f < 5 && !ended; ++f, pos += 2) {
        int value = 0;
        int r = readPair(text, pos, value);
        if (r == 0) {
            ended = true;
            break;
        }
        if (r < 0) {
            ok = false;
            ended = true;
            if (f == 0)
                fields.tm_mon = isDigit(text[pos]) ? value - 1 : 0;
            else
                *slots[f] = value;
            break;
        }
        *slots[f] = f == 0 ? value - 1 : value;
    }
    if (!ended) {
        if (pos >= text.size()) {
            zoneMinutes = kNoZone;
        } else if (text[pos] == 'Z') {
            zoneMinutes = kZoneUTC;
        } else if (text[pos] == '+' || text[pos] == '-') {
            bool negative = text[pos] == '-';
            int hours = 0, minutes = 0;
            if (!readZonePart(text, pos + 1, hours))
                ok = false;
            int zone = hours * 60;
            // Hours, with sign and apostrophe, take four characters, so minutes start at pos + 4
            // and may be absent. "-05'30'" gives 300 + 30, negated to -330.
            if (ok && pos + 4 < text.size()) {
                if (!readZonePart(text, pos + 4, minutes))
                    ok = false;
                zone += minutes;
            }
            zoneMinutes = negative ? -zone : zone;
        } else {
            ok = false;
        }
    }

    fields.tm_isdst = 0;
    // timegm reads the fields as UTC and also normalizes them in place, so month 13 rolls into the
    // next year. Its error value -1 is also the true result for the last second of 1969, hence the
    // field check; on a real error utcTime keeps the -1 set by clear.
    time_t t = timegm(&fields);
    if (t == time_t(-1) && !(fields.tm_year == 69 && fields.tm_mon == 11 && fields.tm_mday == 31
            && fields.tm_hour == 23 && fields.tm_min == 59 && fields.tm_sec == 59))
        return ok;
    utcTime = static_cast<int64_t>(t);
    // The fields are clock time in the written zone, so the offset is subtracted: 12:00 at +01'00'
    // is 11:00 UTC.
    if (zoneMinutes != kNoZone && zoneMinutes != kZoneUTC)
        utcTime -= int64_t(zoneMinutes) * 60;
    return ok;
}

int32_t localTimeOffset()
{
    time_t now = time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    // mktime takes the UTC clock reading as local standard time, so the difference is the zone's
    // offset in seconds, positive east of Greenwich and without daylight saving. One hour east
    // gives 3600, whereas zoneMinutes would hold 60.
    utc.tm_isdst = 0;
    time_t local = mktime(&utc);
    return static_cast<int32_t>(static_cast<int64_t>(now) - static_cast<int64_t>(local));
}

} // namespace KwPDFNS
