#pragma once

#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

// A name of a UTF-8 text, for tables of test cases.
inline KwCommonNS::KwName testName(const char* text)
{
    return KwCommonNS::KwNameTable::getSharedNameEnum(icu::UnicodeString::fromUTF8(text));
}
