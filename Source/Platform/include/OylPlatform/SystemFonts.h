#pragma once

#include <OylPlatform/OylPlatformExport.h>

#include <cstdint>

// The user-interface fonts of the desktop: one fixed table, since there is
// no system query for them here.
namespace OylPlatform {

struct SystemFontRecord {
    const char* name; // icon, caption, small-caption, menu, message-box, status-bar
    const char* faceName;
    int32_t pixelHeight; // the font's height in pixels (96 per inch)
    bool italic;
    int32_t weight; // 100 to 900
    int32_t barHeight; // caption, small-caption and menu: the bar's height in pixels; else 0
};

// The record of a system font name (ASCII, as written above), or null.
OYLPLATFORM_API const SystemFontRecord* findSystemFont(const char* name);

} // namespace OylPlatform
