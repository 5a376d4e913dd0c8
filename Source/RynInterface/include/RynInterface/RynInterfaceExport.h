#pragma once

// Symbols of the programming interface that other modules and programs may
// use are exported on purpose; everything else stays hidden.
#define RYNINTERFACE_API __attribute__((visibility("default")))
