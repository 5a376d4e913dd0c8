#pragma once

// Runs bytes through an interface object as one request over memory
// streams, the way a caller hands it a document; the output is dropped.

#include <RynInterface/RynIfObject.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>

#include "FuzzInput.h"

#include <istream>
#include <sstream>

inline void runFuzzRequest(RynInterface::RynIfObject& object, const uint8_t* data, size_t size)
{
    FuzzInput buffer(data, size);
    std::istream in(&buffer);
    KwCommonNS::KwMemStream input(&in, 8192, false);
    std::ostringstream out;
    try {
        object.execute(&input, &input, &out, false);
    } catch (const KwCommonNS::KwError&) {
        // Refused or failed input ends the run, as it does for a caller.
    }
}
