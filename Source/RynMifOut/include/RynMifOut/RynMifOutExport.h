#pragma once

// Classes of the MIF writer that the render layer uses are exported on
// purpose; everything else in the library stays hidden.
#define RYNMIFOUT_API __attribute__((visibility("default")))
