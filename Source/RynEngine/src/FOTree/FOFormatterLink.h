#pragma once

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>

// The FO tree's calls into its formatter, in one place: error reports,
// message texts and the settings the tree reads.

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class Formatter;

namespace FOFormatterLink {

// The engine's message of an error code.
UnicodeString message(
    int32_t code, const UnicodeString& a0, const UnicodeString& a1, const UnicodeString& a2);
// Issues the error on the formatter; nothing without one.
void issue(Formatter* formatter, const KwError& error);
// True the first time the property is named for this formatter.
bool firstWarning(Formatter* formatter, KwName property);
// Settings in force (defaults without a formatter).
bool warnUnspecifiedProperty(Formatter* formatter);
bool verboseXmlOutput(Formatter* formatter);
// 1 none, 2 NFD, 3 NFKD, 4 NFC, 5 NFKC.
int32_t normalization(Formatter* formatter);
float normalLineHeight(Formatter* formatter);

} // namespace FOFormatterLink

} // namespace RynEngine
