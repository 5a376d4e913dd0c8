#pragma once

// Symbols of the render layer that other modules may use are exported on
// purpose; everything else stays hidden.
#define RYNRENDER_API __attribute__((visibility("default")))
