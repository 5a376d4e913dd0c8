/*
 * Expands a command template in two stages with the split into arguments between them. The
 * parameter list is inserted first, so its white space and quotes take part in the split. The file
 * names are inserted afterwards, so a path with spaces stays within one argument. Both stages use
 * the same single-pass replacement, and the finished arguments are finally joined into a readable
 * text.
 */
#include "CommandTemplate.h"

#include <unicode/uchar.h>

namespace RynTrans {

namespace {

// Copies text, replacing "%" followed by one of the keys by its value; a
// "%" followed by anything else is copied with that character.
UnicodeString substitute(const UnicodeString& text, const char16_t* keys,
    const std::vector<const UnicodeString*>& values)
{
    // Keys end with a zero character and pair with values by position, so values needs an entry
    // for each key. Inserted values are not scanned again. With a = 1, "%p=%v" gives "a=1", while
    // "%%p" stays as it is because the two percent signs are consumed together.
    UnicodeString out;
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text.charAt(i);
        if (c != u'%' || i + 1 >= n) {
            out.append(c);
            continue;
        }
        const char16_t next = text.charAt(i + 1);
        bool replaced = false;
        for (size_t k = 0; keys[k]; ++k) {
            if (next == keys[k]) {
                out.append(*values[k]);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.append(c).append(next);
        ++i;
    }
    return out;
}

UnicodeString parameterList(
    const std::vector<XsltParam>& params, const UnicodeString& paramTemplate)
{
    UnicodeString list;
    bool first = true;
    for (const XsltParam& p : params) {
        if (!first)
            list.append(u' ');
        first = false;
        list.append(substitute(paramTemplate, u"pv", { &p.first, &p.second }));
    }
    return list;
}

bool isSpace(char16_t c)
{
    return u_isspace(c);
}

bool holdsSpace(const UnicodeString& s)
{
    for (int32_t i = 0; i < s.length(); ++i) {
        if (isSpace(s.charAt(i)))
            return true;
    }
    return false;
}

} // namespace

CommandLine developCommandParameter(const UnicodeString& document,
    const UnicodeString& styleSheet, const UnicodeString& output,
    const std::vector<XsltParam>& params, const UnicodeString& paramTemplate,
    const UnicodeString& commandTemplate)
{
    UnicodeString command;
    if (commandTemplate.indexOf(u"%param") >= 0) {
        const UnicodeString list = parameterList(params, paramTemplate);
        int32_t from = 0;
        // The 6 is the length of "%param". The search continues in the template, not in the
        // result, so a "%param" inside a parameter value is not expanded.
        for (int32_t at; (at = commandTemplate.indexOf(u"%param", from)) >= 0; from = at + 6)
            command.append(commandTemplate, from, at - from).append(list);
        command.append(commandTemplate, from, commandTemplate.length() - from);
    } else {
        command = commandTemplate;
    }
    // Without this, leading white space would produce an empty first argument in the program's
    // place.
    command.trim();

    CommandLine line;
    const std::vector<const UnicodeString*> files { &document, &styleSheet, &output };
    const int32_t n = command.length();
    int32_t i = 0;
    // Running the body at least once gives even an empty command one (empty) argument, which keeps
    // the list from being empty.
    do {
        UnicodeString argument;
        // A quote groups text only at the start of an argument, and an unclosed one runs to the
        // end of the command. For "a b" in quotes at 0, close is 4, the argument takes 3
        // characters and i moves to 5.
        if (i < n && command.charAt(i) == u'"') {
            const int32_t close = command.indexOf(u'"', i + 1);
            const int32_t end = close < 0 ? n : close;
            argument.setTo(command, i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
        } else {
            const int32_t start = i;
            while (i < n && !isSpace(command.charAt(i)))
                ++i;
            argument.setTo(command, start, i - start);
        }
        line.arguments.push_back(substitute(argument, u"123", files));
        while (i < n && isSpace(command.charAt(i)))
            ++i;
    } while (i < n);

    // Quotes inside an argument are not escaped and an empty argument leaves no visible mark, so
    // this text cannot be relied on to split back into the same arguments.
    for (size_t k = 0; k < line.arguments.size(); ++k) {
        const UnicodeString& a = line.arguments[k];
        if (k > 0)
            line.text.append(u' ');
        if (holdsSpace(a))
            line.text.append(u'"').append(a).append(u'"');
        else
            line.text.append(a);
    }
    return line;
}

} // namespace RynTrans
