#pragma once

#include <RynCommon/RyLang.h>

namespace RynEngine {

// The CJK language for Han characters whose language does not decide: the
// language mapped by its script (Bopomofo or simplified Han: Simplified
// Chinese; Hangul or Korean: Korean; Hiragana, Katakana or Japanese:
// Japanese; traditional Han: Traditional Chinese); for any other script
// the process's default locale the same way; Japanese when neither is CJK.
RynCommon::RyLang defaultCJKLang(const RynCommon::RyLang& lang);

} // namespace RynEngine
