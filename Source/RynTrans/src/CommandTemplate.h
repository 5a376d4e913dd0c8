#pragma once

#include "XsltRun.h"

#include <unicode/unistr.h>

#include <vector>

namespace RynTrans {

// The command line of an external processor, made from its template:
// "%param" becomes the parameters, each written with the parameter
// template ("%p" its name, "%v" its value) and separated by one space; the
// line is then split into arguments at white space (a double-quoted part
// is one argument, its quotes dropped) and "%1", "%2" and "%3" inside each
// argument become the document, the style sheet and the output. Any other
// "%" is an ordinary character.
struct CommandLine {
    // The arguments, the program first. Never empty.
    std::vector<UnicodeString> arguments;
    // The arguments joined for messages: one space between them, an
    // argument holding white space in double quotes.
    UnicodeString text;
};

// params in ascending order of their names.
CommandLine developCommandParameter(const UnicodeString& document,
    const UnicodeString& styleSheet, const UnicodeString& output,
    const std::vector<XsltParam>& params, const UnicodeString& paramTemplate,
    const UnicodeString& commandTemplate);

} // namespace RynTrans
