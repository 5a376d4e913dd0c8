/*
 * Reduces a keep property value to three integer strengths: the whole value fills all three, then
 * each component that is present overwrites its own.
 */
#include "BlockLayout/RyKeep.h"

namespace RynEngine {

namespace {

int32_t strengthOf(const KwValue& v)
{
    // Numbers pass through unclamped, so 5 ranks between the two name results.
    if (v.isInteger() || v.isNumber())
        return v.getIntegerValue();
    // "always" forbids the break; "auto" and anything unreadable keep
    // nothing.
    return v.getNameValue() == KN_always ? INT_MAX : INT_MIN;
}

bool isEmptyName(const KwValue& v)
{
    return v.isName() && v.getNameValue() == KN__empty;
}

} // namespace

RyKeep::RyKeep(const KwValue& value)
{
    if (!value.isCompound()) {
        if (value.isNull() || isEmptyName(value))
            return;
        withinLine = withinColumn = withinPage = strengthOf(value);
        return;
    }
    const KwValue& whole = value.getNamedItem(KwName());
    if (!whole.isNull() && !isEmptyName(whole))
        withinLine = withinColumn = withinPage = strengthOf(whole);
    const KwValue& column = value.getNamedItem(KwName(KN_within_column));
    if (!column.isNull())
        withinColumn = strengthOf(column);
    const KwValue& line = value.getNamedItem(KwName(KN_within_line));
    if (!line.isNull())
        withinLine = strengthOf(line);
    const KwValue& page = value.getNamedItem(KwName(KN_within_page));
    if (!page.isNull())
        withinPage = strengthOf(page);
}

} // namespace RynEngine
