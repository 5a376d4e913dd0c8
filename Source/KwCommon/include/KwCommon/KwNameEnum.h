#pragma once

#include <cstdint>

namespace KwCommonNS {

// Ids of the built-in names. Every id is listed, with its text, in
// KwNameTable.def; an id never changes once assigned.
enum KwNameEnum : int32_t {
#define KW_NAME(id, ident, text) KN_##ident = id,
#include <KwCommon/KwNameTable.def>
#undef KW_NAME
    KN__BUILTIN_COUNT = 2446
};

} // namespace KwCommonNS
