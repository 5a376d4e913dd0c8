#pragma once

// The folder where a test program leaves files for a reader (the actual
// area tree of a failed comparison, the PDFs it checked): its folder in the
// build tree, whatever folder the program was started from, so that a run
// from the top of the source tree leaves nothing there. The build writes
// the name into each test program (TestOutputDir.cpp).

#include <filesystem>

extern const char* const oylTestOutputDir;

inline std::filesystem::path testOutputDir()
{
    return oylTestOutputDir;
}
