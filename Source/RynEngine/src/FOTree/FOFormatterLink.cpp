/*
 * Forwards the tree's errors and setting reads to the formatter, and gives a fixed answer when
 * there is no formatter or no settings, so callers need not test for either.
 */
#include "FOFormatterLink.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

namespace RynEngine::FOFormatterLink {

namespace {

RySettings* settingsOf(Formatter* formatter)
{
    return formatter ? formatter->getSettings() : nullptr;
}

} // namespace

UnicodeString message(
    int32_t code, const UnicodeString& a0, const UnicodeString& a1, const UnicodeString& a2)
{
    // Made by a static call, so the text is available without a formatter.
    return Formatter::generateErrorMessage(code, a0, a1, a2);
}

void issue(Formatter* formatter, const KwError& error)
{
    if (formatter)
        formatter->issueError(error);
}

bool firstWarning(Formatter* formatter, KwName property)
{
    // Asking also records the property, so a second call for it gives false. Without a formatter
    // the answer is always false.
    return formatter && formatter->addWarnedProperty(property);
}

bool warnUnspecifiedProperty(Formatter* formatter)
{
    RySettings* s = settingsOf(formatter);
    return s && s->getWarnUnspecifiedProperty();
}

bool verboseXmlOutput(Formatter* formatter)
{
    RySettings* s = settingsOf(formatter);
    return s && s->getVerboseXmlOutput();
}

int32_t normalization(Formatter* formatter)
{
    RySettings* s = settingsOf(formatter);
    // The fallback 1 means no normalization.
    return s ? static_cast<int32_t>(s->getNormalize()) : 1;
}

float normalLineHeight(Formatter* formatter)
{
    RySettings* s = settingsOf(formatter);
    return s ? s->getNormalLineHeight() : 1.2f;
}

} // namespace RynEngine::FOFormatterLink
