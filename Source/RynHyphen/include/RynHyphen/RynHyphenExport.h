#pragma once

// Symbols of the hyphenation library that other modules may use are
// exported on purpose; everything else stays hidden.
#define RYNHYPHEN_API __attribute__((visibility("default")))
