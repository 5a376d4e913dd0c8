#pragma once

// The subset tag generator that all documents of a process share: six
// capital letters and "+". The first tag starts from random letters; each
// later tag is the one before advanced like an odometer (the last letter
// counts up, "Z" carries to the left, six "Z" wrap to six "A"), so
// documents written one after another, on any threads, get distinct,
// consecutive tags. Guarded by a lock; draws from its own generator,
// seeded once, and leaves the C library's generator alone.

namespace PdfSubsetTag {

// Advances the shared tag and copies it into out: six letters, "+" and a
// NUL.
void next(char out[8]);

// For tests: makes the shared tag the six letters given, so that the next
// call of next() answers the tag after them.
void setForTesting(const char* sixLetters);

} // namespace PdfSubsetTag
