#pragma once

// Outcomes of JBIG2 decoding. Segment decoders throw a Failure; the frame
// catches it once per segment and ends the run with its result.
namespace jbig2 {

enum Result : int {
    kOk = 0,
    kNoPage = 1,            // the run ended without a page to deliver
    kTooManyReferred = 2,   // a region refers to more segments than it can use
    kWrongReferredType = 3, // a referred-to segment is of a type the region cannot use
    kNotBuilt = 4,          // a segment type that this decoder does not decode yet
    kMemory = 5,            // memory could not be had, or a size cap was crossed for memory
    kMalformed = 6,         // malformed or truncated data, or a size cap was crossed
};

struct Failure {
    Result result;
};

[[noreturn]] inline void fail(Result result)
{
    throw Failure {result};
}

} // namespace jbig2
