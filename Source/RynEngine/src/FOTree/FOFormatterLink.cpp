#include "FOFormatterLink.h"

namespace RynEngine::FOFormatterLink {

UnicodeString message(int32_t code, const UnicodeString& a0, const UnicodeString& a1,
                      const UnicodeString& a2)
{
    (void)code;
    (void)a0;
    (void)a1;
    (void)a2;
    return UnicodeString();
}

void issue(Formatter* formatter, const KwError& error)
{
    (void)formatter;
    (void)error;
}

bool firstWarning(Formatter* formatter, KwName property)
{
    (void)formatter;
    (void)property;
    return false;
}

bool warnUnspecifiedProperty(Formatter* formatter)
{
    (void)formatter;
    return false;
}

bool verboseXmlOutput(Formatter* formatter)
{
    (void)formatter;
    return false;
}

int32_t normalization(Formatter* formatter)
{
    (void)formatter;
    return 1;
}

float normalLineHeight(Formatter* formatter)
{
    (void)formatter;
    return 1.2f;
}

} // namespace RynEngine::FOFormatterLink
