/*
 * Reads layout defaults such as page size, font size, border widths and pixel size straight from
 * the formatter section that fs() returns, with no fallback added here.
 */
#include <RynEngine/Settings/RySettings.h>

#include <RynEngine/Settings/FormatterSettings.h>

namespace RynEngine {

KwLength RySettings::getDefaultPageWidth() const
{
    // The page size is kept as a KwValue, so it is turned into a length here;
    // getDefaultPageWidthValue() returns it unconverted.
    return fs().defaultPageWidth_.getLengthValue();
}
KwLength RySettings::getDefaultPageHeight() const
{
    return fs().defaultPageHeight_.getLengthValue();
}
KwLength RySettings::getDefaultFontSize() const
{
    return fs().defaultFontSize_;
}
KwLength RySettings::getBorderThinWidth() const
{
    return fs().borderThinWidth_;
}
KwLength RySettings::getBorderMediumWidth() const
{
    return fs().borderMediumWidth_;
}
int RySettings::getTableAutoLayoutLimit() const
{
    return fs().tableAutoLayoutLimit_;
}
KwLength RySettings::getBorderThickWidth() const
{
    return fs().borderThickWidth_;
}
RyLang RySettings::getDefaultLang() const
{
    return fs().defaultLang_;
}
KwLength RySettings::getUnitPx() const
{
    return fs().pixel_;
}
float RySettings::getPxpi() const
{
    return fs().getPxpi();
}

} // namespace RynEngine
