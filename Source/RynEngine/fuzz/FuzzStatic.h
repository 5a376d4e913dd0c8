#pragma once

// Objects a fuzz entry point makes once and keeps for the whole run (a
// formatter and its settings). Values hold their objects' addresses in two
// 32-bit halves, which the leak checker cannot follow, so what such an
// object holds through values would be reported as leaked after the first
// input; it is made with leak checking off instead.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define OYL_FUZZ_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OYL_FUZZ_LSAN 1
#endif

#ifdef OYL_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

template <typename Make>
auto makeForTheRun(Make make)
{
#ifdef OYL_FUZZ_LSAN
    __lsan::ScopedDisabler noLeakChecks;
#endif
    return make();
}
