#pragma once

// Symbols of the product common library that other modules may use are
// exported on purpose; everything else stays hidden.
#define RYNCOMMON_API __attribute__((visibility("default")))
