#include <OylPlatform/SystemFonts.h>

#include <cstring>

namespace OylPlatform {

namespace {

// Values of a common desktop: DejaVu Sans (installed with the base fonts)
// at 9pt (12px), the window caption bold.
constexpr SystemFontRecord systemFonts[] = {
    { "icon", "DejaVu Sans", 12, false, 400, 0 },
    { "caption", "DejaVu Sans", 12, false, 700, 22 },
    { "small-caption", "DejaVu Sans", 11, false, 400, 18 },
    { "menu", "DejaVu Sans", 12, false, 400, 20 },
    { "message-box", "DejaVu Sans", 12, false, 400, 0 },
    { "status-bar", "DejaVu Sans", 11, false, 400, 0 },
};

} // namespace

const SystemFontRecord* findSystemFont(const char* name)
{
    if (!name)
        return nullptr;
    for (const SystemFontRecord& r : systemFonts) {
        if (std::strcmp(r.name, name) == 0)
            return &r;
    }
    return nullptr;
}

} // namespace OylPlatform
