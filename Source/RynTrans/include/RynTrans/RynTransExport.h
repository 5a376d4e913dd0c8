#pragma once

// Symbols of the XSLT filter that other modules may use are exported on
// purpose; everything else stays hidden.
#define RYNTRANS_API __attribute__((visibility("default")))
