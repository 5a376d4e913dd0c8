/*
 * Allocations that a thread makes while its KwProcessLifetime object exists are not reported by
 * LeakSanitizer; in builds without the sanitizer the object does nothing.
 */
#include <KwCommon/KwProcessLifetime.h>

#if defined(__SANITIZE_ADDRESS__)
#define KW_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KW_HAS_LSAN 1
#endif
#endif

#ifdef KW_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace KwCommonNS {

KwProcessLifetime::KwProcessLifetime()
{
#ifdef KW_HAS_LSAN
    __lsan_disable();
#endif
}

KwProcessLifetime::~KwProcessLifetime()
{
#ifdef KW_HAS_LSAN
    __lsan_enable();
#endif
}

} // namespace KwCommonNS
