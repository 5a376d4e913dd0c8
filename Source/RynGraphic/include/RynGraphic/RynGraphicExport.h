#pragma once

// Symbols of the graphic library that other modules may use are exported on
// purpose; everything else stays hidden.
#define RYNGRAPHIC_API __attribute__((visibility("default")))
