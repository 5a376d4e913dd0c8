#include <RynEngine/Properties/RyPantone.h>

namespace RynEngine {

bool lookupPantoneRGB(const icu::UnicodeString& key, uint32_t& rgb)
{
    (void)key;
    (void)rgb;
    return false;
}

bool lookupPantoneCMYK(const icu::UnicodeString& key, float cmyk[4])
{
    (void)key;
    (void)cmyk;
    return false;
}

} // namespace RynEngine
