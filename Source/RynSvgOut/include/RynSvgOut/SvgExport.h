#pragma once

// Classes of the SVG writer that the render layer uses are exported on
// purpose; everything else in the library stays hidden.
#define RYNSVGOUT_API __attribute__((visibility("default")))
