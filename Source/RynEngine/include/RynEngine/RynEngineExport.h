#pragma once

// Symbols of the engine that other modules may use are exported on purpose;
// everything else stays hidden.
#define RYNENGINE_API __attribute__((visibility("default")))
