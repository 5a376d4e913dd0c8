#pragma once

// Symbols of the font control that other modules may use are exported on
// purpose; everything else stays hidden.
#define RYNFONT_API __attribute__((visibility("default")))
