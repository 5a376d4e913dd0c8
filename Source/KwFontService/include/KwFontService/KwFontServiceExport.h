#pragma once

// Symbols of the font service that other modules may use are exported on
// purpose; everything else stays hidden.
#define KWFONTSERVICE_API __attribute__((visibility("default")))
