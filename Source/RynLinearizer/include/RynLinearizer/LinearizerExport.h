#pragma once

// The linearizer's public surface is exported on purpose; everything else
// in the library stays hidden.
#define RYNLINEARIZER_API __attribute__((visibility("default")))
