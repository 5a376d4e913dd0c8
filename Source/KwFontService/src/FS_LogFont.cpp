/*
 * Converts the fixed-size Windows font records into the service's own descriptions and defines the
 * order in which those sort.
 */
#include <KwFontService/FS_LogFont.h>

#include <OylPlatform/WindowsFontRecords.h>

namespace KwFontService_NS {

namespace {

// The text of a fixed-size UTF-16 field up to its first zero unit.
template <size_t N>
UnicodeString fieldText(const char16_t (&field)[N])
{
    // The bound N is needed because a name that fills the whole field has no terminating zero.
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return UnicodeString(field, static_cast<int32_t>(n));
}

} // namespace

FS_LogFont::FS_LogFont(const OylPlatform::LOGFONTW& lf)
    : weight(lf.lfWeight), italic(lf.lfItalic != 0), faceName(fieldText(lf.lfFaceName))
{
}

bool FS_LogFont::operator<(const FS_LogFont& other) const
{
    // The name decides first, then the weight, then upright before italic.
    if (faceName != other.faceName)
        return faceName < other.faceName;
    if (weight != other.weight)
        return weight < other.weight;
    return italic < other.italic;
}

FS_EnumLogFontEx::FS_EnumLogFontEx(const OylPlatform::ENUMLOGFONTEXW& elf)
    : FS_LogFont(elf.elfLogFont), fullName(fieldText(elf.elfFullName))
{
}

} // namespace KwFontService_NS
