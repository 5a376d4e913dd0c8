#pragma once

// Display formats of form-field values: numbers with separators, negative
// styles and currencies, percentages, dates and times rebuilt from the
// digits of the value, zip codes, phone and social security numbers. Each
// rewrites a value in place; parts of dates and times that the value does
// not give come from the clock, which tests may replace.

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace PDFAcroForm {

using icu::UnicodeString;

// The parts of the local date and time that formats fill in.
struct ClockReading {
    uint32_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
using ClockFunction = ClockReading (*)();
// The clock the date and time formats read; null restores the machine's
// local time.
void setClock(ClockFunction clock);
ClockReading now();

// The display text of a currency index (1 to 10; others none), and whether
// it stands after the number.
UnicodeString currencyDisplay(int32_t index);
bool currencyAfter(int32_t index);
// The text the viewer scripts name a currency by.
UnicodeString currencyScript(int32_t index);

class Format {
public:
    virtual ~Format() = default;
    virtual void format(UnicodeString& value) = 0;
};

struct policy_symbol {
    UnicodeString decimal = u".";
    UnicodeString thousands = u",";
    // 0 "1,234.5", 1 "1234.5", 2 "1.234,5", 3 "1234,5"; others keep.
    void setStyle(int32_t style);
};

struct policy_negative {
    UnicodeString prefix = u"-";
    UnicodeString suffix;
    // For a negative value: 1 no minus sign, 2 and 3 parentheses instead.
    void setStyle(int32_t style, bool negative);
};

class NumberFormat : public Format, public policy_symbol, public policy_negative {
public:
    void setCurrency(int32_t index, bool negative);
    void format(UnicodeString& value) override;

    int32_t decimals = 0;
    bool percent = false;
};

// Zip code (0), zip code + 4 (1), phone number (2), social security
// number (3); other types leave the value as it is.
class SpecialFormat : public Format {
public:
    explicit SpecialFormat(int32_t type)
        : type(type)
    {
    }
    void format(UnicodeString& value) override;

    int32_t type = 0;
};

struct judge_num {
    bool operator()(char16_t unit) const { return unit >= u'0' && unit <= u'9'; }
};

// An output iterator of code units that keeps the maximal runs its
// predicate accepts, each appended to a vector; the rest is dropped.
template <class Predicate> class filter_back_insert_iterator {
public:
    explicit filter_back_insert_iterator(std::vector<UnicodeString>& runs)
        : runs_(&runs)
    {
    }
    filter_back_insert_iterator& operator=(char16_t unit)
    {
        if (Predicate()(unit)) {
            if (!inRun_)
                runs_->emplace_back();
            runs_->back().append(unit);
            inRun_ = true;
        } else {
            inRun_ = false;
        }
        return *this;
    }
    // Whether a run is open lives in the iterator: assign through this
    // iterator itself, not through copies.
    filter_back_insert_iterator& operator*() { return *this; }
    filter_back_insert_iterator& operator++() { return *this; }
    filter_back_insert_iterator& operator++(int) { return *this; }

private:
    std::vector<UnicodeString>* runs_;
    bool inRun_ = false;
};

struct policy_parsedatetime {
    std::vector<UnicodeString> tokens; // the digit runs of the value
    void parse(const UnicodeString& value);
};

struct policy_formatdatetime : policy_parsedatetime {
    // Date formats 0 to 19 and 21 to 23, time formats 0 to 3; other
    // numbers answer the value unchanged.
    UnicodeString formatDate(const UnicodeString& value, int32_t number);
    UnicodeString formatTime(const UnicodeString& value, int32_t number);

    int32_t month = -1; // found by name; -1 none
    int32_t dayHalf = -1; // 0 am, 1 pm, -1 none
};

void formatNumberValue(UnicodeString& value, int32_t decimals, int32_t separatorStyle,
    int32_t negativeStyle, int32_t currency);
void formatPercentValue(UnicodeString& value, int32_t decimals, int32_t separatorStyle);
void formatDateValue(UnicodeString& value, int32_t number);
void formatTimeValue(UnicodeString& value, int32_t number);
void formatSpecialValue(UnicodeString& value, int32_t type);

} // namespace PDFAcroForm
