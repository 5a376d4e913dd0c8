#pragma once

// The interface of the page import is exported on purpose; everything else
// in the library stays hidden.
#define RYNPAGEIMPORT_API __attribute__((visibility("default")))
