#pragma once

// Symbols of the common library that other modules may use are exported on
// purpose; everything else stays hidden.
#define KWCOMMON_API __attribute__((visibility("default")))
