#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS::NameStore {

// Ids from here up belong to document scopes (KwNameScope); the process
// table hands out ids below.
constexpr int32_t kScopedBase = 0x40000000;

// The process name of a text with the given hash (hashNameText), or 0 when
// the process table lacks it. Never locks.
int32_t findProcessName(const icu::UnicodeString& text, uint64_t hash);

// The text of a scoped id, or null when no live scope owns it.
const icu::UnicodeString* scopedText(int32_t id);

} // namespace KwCommonNS::NameStore
