#pragma once

// Symbols of the PDF reader library that other modules may use are exported
// on purpose; everything else stays hidden.
#define KWPDF_API __attribute__((visibility("default")))
