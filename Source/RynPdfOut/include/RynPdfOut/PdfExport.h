#pragma once

// The flat interface of the PDF writer is exported on purpose; everything
// else in the library stays hidden.
#define RYNPDFOUT_API __attribute__((visibility("default")))
