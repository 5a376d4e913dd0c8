#pragma once

// Symbols of the text control that other modules may use are exported on
// purpose; everything else stays hidden.
#define RYNTEXT_API __attribute__((visibility("default")))
