#pragma once

// The stand-ins' functions are exported from the one OylPlatform library;
// everything else stays hidden.
#define OYLPLATFORM_API __attribute__((visibility("default")))
