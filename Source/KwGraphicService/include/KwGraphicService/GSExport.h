#pragma once

// Symbols of the raster image service that other modules may use are
// exported on purpose; everything else stays hidden.
#define KWGRAPHICSERVICE_API __attribute__((visibility("default")))
