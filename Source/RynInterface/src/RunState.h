#pragma once

// Process-wide state of the runs: the objects whose formatting is active,
// with the error they share when a formatting thread runs out of memory or
// fails with a foreign exception.

#include <RynInterface/RynIfObject.h>

#include <exception>

namespace RynInterface {

// Codes of the records made from exceptions that are not KwErrors. An
// out-of-memory record is never replaced by another; a record of another
// standard exception only by one of its kind.
inline constexpr int32_t ERR_OUT_OF_MEMORY_RECORD = 1;
inline constexpr int32_t ERR_STD_EXCEPTION_RECORD = 2;

// A KwError made from the exception being handled (call in a catch block):
// the record itself, out of memory, another standard exception, or null for
// anything else.
KwError errorFromCurrentException(const UnicodeString& source = UnicodeString());

struct RunState {
    static void enter(RynIfObject* object);
    static void leave(RynIfObject* object);
    // A copy of the object's shared error, read under the registry's lock.
    static KwError sharedError(RynIfObject* object);
    // Stores the error into every running object (see the codes above) and
    // frees their reserves.
    static void broadcast(const KwError& error);
    // Serialises the memory probes of all formatting threads.
    static KwCommonNS::KwLock& memoryProbeLock();
};

} // namespace RynInterface
