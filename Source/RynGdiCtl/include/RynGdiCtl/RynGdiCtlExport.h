#pragma once

// Symbols of the screen and printer control that other modules may use are
// exported on purpose; everything else stays hidden.
#define RYNGDICTL_API __attribute__((visibility("default")))
