/*
 * Turns an error code and up to three arguments into the English text of a message.
 * generateErrorMessage first shortens the arguments that kValueArguments marks as document values,
 * then finds the code's row in kMessages by binary search and builds the text the way the row's
 * Form says. Some forms go through KwMessage templates, others are joined piece by piece. A code
 * without a row gets a general text with its number. The tables are constant, so calls share no
 * changing state.
 */
#include <RynEngine/Formatter/Formatter.h>

#include "../FOTree/FOLimits.h"

#include <KwCommon/KwLang.h>
#include <KwCommon/KwMessage.h>
#include <KwCommon/KwUtil.h>

#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>

namespace RynEngine {

namespace {

// How a message is built from its arguments.
enum class Form : uint8_t {
    // Rows of this form write a literal apostrophe twice, as in ''{0}'', while the joined rows
    // write it once. Moving a row from one form to the other means changing its apostrophes too.
    Template, // placeholders {0}..{2} filled by KwMessage
    // Example: 0x2A01 with a0 = fo:blok gives "Unknown FO element: 'fo:blok'." The tail is
    // appended without a test, so a row of this form must have one.
    Joined, // prefix + a0 + suffix, apostrophes literal
    // Example: 0x2A04 with fo:flow and fo:block gives "Unexpected FO element: 'fo:flow' as
    // descendant of 'fo:block'." The row's text opens the first quote and the form closes it.
    JoinedDesc, // prefix + a0 + "' as descendant of '" + a1 + "'."
    JoinedP, // prefix + a0 + position part P
    JoinedQ, // prefix + a0 + position part Q
    // Takes the text as a0, an optional preceding element as a1 and the parent as a2.
    UnexpectedText,
    // Brings its own wording, so its row has a null text that must not be read.
    NotSupported,
    // A template for a0, followed by a sentence naming the replacement when a1 is given.
    Deprecated,
};

// Which fields are filled depends on the form: text is null only for NotSupported, and tail is set
// only for Joined.
struct MessageRow {
    uint16_t code;
    Form form;
    // The template, or the text before a0 of a joined message.
    const char16_t* text;
    // The text after a0 of a plain joined message.
    const char16_t* tail;
};

// The engine's message table, sorted by code.
constexpr MessageRow kMessages[] = {
    { 0x2801, Form::Template, u"{0} is not given.", nullptr },
    { 0x2802, Form::Template, u"Next page-master with master-name=\"{0}\" is not found.", nullptr },
    { 0x2803, Form::Template, u"Page-master with master-name=\"{0}\" is not found.", nullptr },
    { 0x2804, Form::Template, u"fo:flow is not assigned on page: master-name=\"{0}\".", nullptr },
    { 0x2805, Form::Template, u"Unassigned flow: flow-name=\"{0}\".", nullptr },
    { 0x2806, Form::Template, u"fo:flow-map with flow-map-name=\"{0}\" is not found.", nullptr },
    { 0x2807, Form::Template,
        u"Incorrect flow-map (mixture of fo:static-content and fo:flow): flow-map-name=\"{0}\".",
        nullptr },
    { 0x2808, Form::Template,
        u"Incorrect flow-map (same flow-name): flow-map-name=\"{0}\", flow-name=\"{1}\".",
        nullptr },
    { 0x2809, Form::Template,
        u"Incorrect flow-map (same region-name): flow-map-name=\"{0}\", region-name=\"{1}\".",
        nullptr },
    { 0x280A, Form::Template, u"Duplicated change-bar-class: ''{0}''.", nullptr },
    { 0x280B, Form::Template, u"Missing region-body flow: master-name=\"{0}\".", nullptr },
    { 0x2A01, Form::Joined, u"Unknown FO element: '", u"'." },
    { 0x2A02, Form::Template, u"Unknown property name: ''{0}''.", nullptr },
    { 0x2A03, Form::JoinedP, u"Unexpected FO element: '", nullptr },
    { 0x2A04, Form::JoinedDesc, u"Unexpected FO element: '", nullptr },
    { 0x2A05, Form::Joined, u"Unknown extension element: '", u"'." },
    { 0x2A06, Form::JoinedP, u"Unexpected element: '", nullptr },
    { 0x2A07, Form::JoinedDesc, u"Unexpected element: '", nullptr },
    { 0x2A08, Form::UnexpectedText, u"Unexpected text: '", nullptr },
    { 0x2A09, Form::Template, u"Invalid property value: {0}=\"{1}\".", nullptr },
    { 0x2A0A, Form::Template, u"Invalid compound property name: ''{0}''.", nullptr },
    { 0x2A0B, Form::Template, u"Unknown extension property name: ''{0}''.", nullptr },
    { 0x2A0C, Form::Template, u"Missing required property value: {0} on {1}.", nullptr },
    { 0x2A0D, Form::Template,
        u"Satisfied conditional-page-master-reference is not found in fo:page-sequence-master "
        u"master-name=\"{0}\".",
        nullptr },
    { 0x2A0F, Form::Template,
        u"Sub-sequence-specifiers in fo:page-sequence-master master-name=\"{0}\" are exhausted.",
        nullptr },
    { 0x2A10, Form::Template, u"Duplicate id value: {0}=\"{1}\".", nullptr },
    { 0x2A11, Form::Template, u"Unresolved id value: \"{0}\".", nullptr },
    { 0x2A13, Form::NotSupported, nullptr, nullptr },
    { 0x2A14, Form::Joined, u"Duplicate color-profile-name: '", u"'." },
    { 0x2A16, Form::JoinedQ, u"Expected FO element: '", nullptr },
    { 0x2A17, Form::Template,
        u"Ambiguous conditional-page-master-references are found in fo:page-sequence-master "
        u"master-name=\"{0}\", master-reference=\"{1}\" and \"{2}\".",
        nullptr },
    { 0x2A18, Form::Template, u"Duplicate master-name: \"{0}\".", nullptr },
    { 0x2A19, Form::Template, u"Unresolved index-key value: \"{0}\".", nullptr },
    { 0x2A1A, Form::Template, u"Empty contents: ''{0}''.", nullptr },
    { 0x2A1B, Form::JoinedQ, u"Expected element: '", nullptr },
    { 0x2A40, Form::Template,
        u"Length out of range: {0}=\"{1}\" on {2} is beyond 1000000pt; the initial value is "
        u"used.",
        nullptr },
    { 0x2A41, Form::Template,
        u"Table value out of range: {0}=\"{1}\" on {2}; a table keeps to 1000 columns and to "
        u"spans of 1000 rows.",
        nullptr },
    { 0x2B01, Form::Template, u"fo:change-bar-begin with change-bar-class=\"{0}\" is not found.",
        nullptr },
    { 0x2B02, Form::Template, u"fo:change-bar-end with change-bar-class=\"{0}\" is not found.",
        nullptr },
    { 0x2B85, Form::Template, u"No color value given in rgb-icc separation: ''{0}''.", nullptr },
    { 0x2B86, Form::Template, u"Unknown PANTONE color name: ''{0}''.", nullptr },
    { 0x2B88, Form::Template, u"Invalid {0} with ref-id=\"{1}\".", nullptr },
    { 0x2B89, Form::Template, u"Unresolved internal-destination: \"{0}\".", nullptr },
    { 0x2B8A, Form::Joined, u"Unknown extension element: '", u"'." },
    { 0x2B8B, Form::Joined, u"Unspecified or ambiguous property: ", u"." },
    { 0x2B8C, Form::Template, u"Overwrapped table cell: row={0} col={1}.", nullptr },
    { 0x2B8E, Form::Template, u"Deprecated FO element: ''{0}''.", nullptr },
    { 0x2B8F, Form::Deprecated, u"Deprecated property name: ''{0}''.", nullptr },
    { 0x2B90, Form::Template, u"Deprecated property value: {0}=\"{1}\".", nullptr },
    { 0x2B92, Form::Template, u"Obsoleted property name: ''{0}''.", nullptr },
    { 0x2B93, Form::Template, u"Obsoleted property value: {0}=\"{1}\".", nullptr },
    { 0x2B94, Form::Template, u"Unknown language: ''{0}''.", nullptr },
    { 0x2B95, Form::Template, u"Unknown script: ''{0}''.", nullptr },
    // Information: an fo:footnote-body outside an fo:footnote has no
    // citation; its content is kept as a note of the page it stands on.
    { 0x2B96, Form::Template,
        u"Unexpected FO element: ''{0}'' in ''{1}''; its content is set as a note at the foot of "
        u"the page.",
        nullptr },
    // Information: a feature the document uses that is not built yet, and
    // what the run does instead.
    { 0x2BF3, Form::Template, u"Not yet supported: {0}; {1}.", nullptr },
    { 0x3202, Form::Template, u"Invalid end of separator: ''{0}''.", nullptr },
    { 0x3203, Form::Template, u"Invalid pseudo element: ''{0}''.", nullptr },
    { 0x3204, Form::Template, u"Unexpected token: ''{0}''.", nullptr },
    { 0x3205, Form::Template, u"Invalid class attribute: ''{0}''.", nullptr },
    { 0x3206, Form::Template, u"Missing attribute name: ''{0}''.", nullptr },
    { 0x3207, Form::Template, u"Missing closing parenthesis ''{1}'': ''{0}''.", nullptr },
    { 0x3208, Form::Template, u"Missing opening parenthesis ''{1}'': ''{0}''.", nullptr },
    { 0x320A, Form::Template, u"Invalid lang value: ''{0}''.", nullptr },
    { 0x320B, Form::Template, u"Invalid positional condition: ''{0}''.", nullptr },
    { 0x320C, Form::Template, u"Unknown property: ''{1}''.", nullptr },
    { 0x320D, Form::Template, u"Invalid property value: {1}: {2};", nullptr },
    { 0x320E, Form::Template, u"Invalid @charset value: ''{0}''.", nullptr },
    { 0x320F, Form::Template, u"Invalid @import url: ''{0}''.", nullptr },
    { 0x3210, Form::Template, u"Invalid @media value. : ''{0}''.", nullptr },
    { 0x3214, Form::Template, u"Invalid @namespace url: ''{0}''.", nullptr },
    { 0x3215, Form::Template, u"Missing style in selector: ''{0}''.", nullptr },
    { 0x3216, Form::Template, u"Invalid declaration: ''{0}''.", nullptr },
    { 0x3217, Form::Template, u"Cannot load stylesheet: ''{1}''.", nullptr },
    { 0x3218, Form::Template, u"Insufficient function parameter: ''{0}''.", nullptr },
    { 0x3219, Form::Template, u"Too many function parameters: ''{0}''.", nullptr },
    { 0x321A, Form::Template,
        u"Invalid function parameter type: function ''{0}'', parameter ''{1}''.", nullptr },
    { 0x321B, Form::Template, u"@import rules must precede all other rules.", nullptr },
    { 0x321C, Form::Template, u"Invalid color value: ''{0}''.", nullptr },
    { 0x3801, Form::Template, u"Invalid option settings file.\n{0}", nullptr },
    { 0x3805, Form::Template, u"Start formatting failure: {0}.\n", nullptr },
    { 0x3A02, Form::Template, u"Area overflow: {0} (Page {1}).", nullptr },
    { 0x3B81, Form::Template, u"Unknown option in option settings section {0}: {1}=\"{2}\" is ignored.",
        nullptr },
    { 0x3B82, Form::Template,
        u"Option value refused in option settings section {0}: {1}=\"{2}\"; the option keeps its value.",
        nullptr },
    { 0x3B83, Form::Template, u"Unknown element in option settings file: {0} is ignored.", nullptr },
    // Information: content laid out beyond the edges of the sheet (a long
    // unbroken line, a box of fixed height taller than its page); the page
    // is written with what it shows.
    { 0x3B84, Form::Template,
        u"Content cut off at the page edge: {0} (Page {1}), {2} beyond the page.", nullptr },
    // Information: how many such reports a run did not list.
    { 0x3B85, Form::Template,
        u"Content cut off at the page edge: {0} more reports not listed.", nullptr },
};

// Runs at compile time. The test is >= and not >, so a code entered twice stops the build just as
// a row out of order does.
constexpr bool isSorted()
{
    for (size_t i = 1; i < std::size(kMessages); ++i) {
        if (kMessages[i - 1].code >= kMessages[i].code)
            return false;
    }
    return true;
}
// A new row therefore goes in at its place by code: 0x2A12, for instance, between 0x2A11 and
// 0x2A13.
static_assert(isSorted(), "the message table is looked up by binary search");

// Answers null for a code without a row. Example: for 0x2A0E the search stops at 0x2A0F, the first
// row not below it, and the comparison of the codes fails.
const MessageRow* findMessage(int32_t code)
{
    const auto* end = std::end(kMessages);
    const auto* it = std::lower_bound(std::begin(kMessages), end, code,
        [](const MessageRow& row, int32_t c) { return row.code < c; });
    // A code above the last row leaves the search at the end, so that is tested before the row is
    // read.
    return (it != end && it->code == code) ? it : nullptr;
}

// The position part of "Unexpected ... element" messages: after a sibling,
// else as the first child.
void appendPositionP(UnicodeString& out, const UnicodeString& a1, const UnicodeString& a2)
{
    // a1 is the preceding sibling and a2 the parent. The leading apostrophe closes the quote that
    // the row's text opened before a0. With fo:block and fo:flow this adds "' after 'fo:block' in
    // 'fo:flow'."
    if (!a1.isEmpty())
        out.append(u"' after '").append(a1).append(u"' in '").append(a2);
    else
        out.append(u"' as first child of '").append(a2);
    out.append(u"'.");
}

// The position part of "Expected ... element" messages: the parent may be
// unknown too.
void appendPositionQ(UnicodeString& out, const UnicodeString& a1, const UnicodeString& a2)
{
    // With both names empty only the last line adds anything, which still closes the quote around
    // a0: "Expected FO element: 'fo:flow'."
    if (!a1.isEmpty())
        out.append(u"' after '").append(a1).append(u"' in '").append(a2);
    else if (!a2.isEmpty())
        out.append(u"' as first child of '").append(a2);
    out.append(u"'.");
}

// A value as a message quotes it: at most TEXT_IN_MESSAGE code units (not
// ending inside a surrogate pair), "..." after one that was cut. Values
// come from documents and may be of any size.
UnicodeString quotedValue(const UnicodeString& value)
{
    if (value.length() <= FOLimits::TEXT_IN_MESSAGE)
        return value;
    int32_t end = FOLimits::TEXT_IN_MESSAGE;
    // If the last unit kept is a lead surrogate, its other half lies beyond the cut, so the lead
    // goes as well. With a limit of 100 and a lead at index 99, end becomes 99 and units 0 to 98
    // stay.
    if (U16_IS_LEAD(value.charAt(end - 1)))
        --end;
    // Copies just the head of the value, so a huge value is not duplicated in full. With the dots
    // the result may be three units longer than the limit.
    UnicodeString cut(value, 0, end);
    return cut.append(u"...");
}

// The arguments of a message that are values from the document (bit n
// for argument n), as opposed to names of elements, properties and files
// and to messages, which are kept whole.
struct ValueArguments {
    uint16_t code;
    // Example: 0x2A09 has mask 2, so the property value in argument 1 is shortened and the
    // property name in argument 0 is not; 0x2A17 has mask 7, which takes in all three arguments.
    uint8_t mask;
};

// A message that quotes a document value needs a row here besides the one in kMessages; without it
// the value goes into the text at full length.
constexpr ValueArguments kValueArguments[] = {
    { 0x2802, 1 }, { 0x2803, 1 }, { 0x2804, 1 }, { 0x2805, 1 }, { 0x2806, 1 }, { 0x2807, 1 },
    { 0x2808, 3 }, { 0x2809, 3 }, { 0x280A, 1 }, { 0x280B, 1 }, { 0x2A08, 1 }, { 0x2A09, 2 },
    { 0x2A0D, 1 }, { 0x2A0F, 1 }, { 0x2A10, 2 }, { 0x2A11, 1 }, { 0x2A13, 2 }, { 0x2A14, 1 },
    { 0x2A17, 7 }, { 0x2A18, 1 }, { 0x2A19, 1 }, { 0x2B01, 1 }, { 0x2B02, 1 }, { 0x2B85, 1 },
    { 0x2B86, 1 }, { 0x2B88, 2 }, { 0x2B89, 1 }, { 0x2B90, 2 }, { 0x2B93, 2 }, { 0x2B94, 1 },
    { 0x2B95, 1 }, { 0x3202, 1 }, { 0x3203, 1 }, { 0x3204, 1 }, { 0x3205, 1 }, { 0x3206, 1 },
    { 0x3207, 1 }, { 0x3208, 1 }, { 0x320A, 1 }, { 0x320B, 1 }, { 0x320D, 4 }, { 0x320E, 1 },
    { 0x320F, 1 }, { 0x3210, 1 }, { 0x3214, 1 }, { 0x3215, 1 }, { 0x3216, 1 }, { 0x321C, 1 },
};

// Scans from the front, so the rows above need no order, unlike kMessages. A code not listed gives
// 0, which leaves its arguments whole.
uint8_t valueArguments(int32_t code)
{
    for (const ValueArguments& row : kValueArguments) {
        if (row.code == code)
            return row.mask;
    }
    return 0;
}

} // namespace

// Unused arguments may be empty, and several forms choose their wording by whether a1 is empty. No
// code is refused: one without a row still yields a text.
UnicodeString Formatter::generateErrorMessage(int32_t code, const UnicodeString& value0,
    const UnicodeString& value1, const UnicodeString& value2)
{
    // The shortening is done once here, ahead of the choice of form, so the branches below can use
    // a0 to a2 without thinking of their size.
    const uint8_t values = valueArguments(code);
    const UnicodeString a0 = (values & 1) ? quotedValue(value0) : value0;
    const UnicodeString a1 = (values & 2) ? quotedValue(value1) : value1;
    const UnicodeString a2 = (values & 4) ? quotedValue(value2) : value2;
    const MessageRow* row = findMessage(code);
    if (!row) {
        const UnicodeString number
            = KwUtil::formatNumber(code, u"1", UnicodeString(), 0, KwLang(), KwName(KN_auto));
        return KwMessage(u"Formatting error {0}.", number).getText();
    }
    UnicodeString out;
    switch (row->form) {
    case Form::Template:
        // Hands over three arguments whatever the template uses. A template may skip some or
        // change their order: 0x320C shows only {1}, and 0x3207 puts {1} before {0}.
        return KwMessage(UnicodeString(row->text), a0, a1, a2).getText();
    case Form::Joined:
        return out.append(row->text).append(a0).append(row->tail);
    case Form::JoinedDesc:
        return out.append(row->text)
            .append(a0)
            .append(u"' as descendant of '")
            .append(a1)
            .append(u"'.");
    // The position part needs a1 and a2 as they are, empty ones included, since an empty a1
    // selects the "first child" wording.
    case Form::JoinedP:
        out.append(row->text).append(a0);
        appendPositionP(out, a1, a2);
        return out;
    case Form::JoinedQ:
        out.append(row->text).append(a0);
        appendPositionQ(out, a1, a2);
        return out;
    case Form::UnexpectedText:
        out.append(row->text).append(a0);
        // Example: 0x2A08 with abc, no a1 and fo:flow gives "Unexpected text: 'abc' in
        // 'fo:flow'."; with a1 = fo:block it reads "'abc' after 'fo:block' in 'fo:flow'."
        if (!a1.isEmpty())
            out.append(u"' after '").append(a1);
        return out.append(u"' in '").append(a2).append(u"'.");
    case Form::NotSupported:
        // The name alone is reported when there is no value; otherwise the "=" would stand with
        // nothing after it.
        if (!a1.isEmpty())
            return KwMessage(u"Not yet supported: {0}={1}.", a0, a1).getText();
        return KwMessage(u"Not yet supported: {0}.", a0).getText();
    case Form::Deprecated:
        out = KwMessage(UnicodeString(row->text), a0).getText();
        // The replacement is appended after the template has been filled, so a1 never passes
        // through KwMessage. Example: names old and new end in "Please use new instead."
        if (!a1.isEmpty())
            out.append(u" Please use ").append(a1).append(u" instead.");
        return out;
    }
    // Every Form listed above returns inside the switch; a form added without a case would end
    // here with an empty text.
    return out;
}

} // namespace RynEngine
