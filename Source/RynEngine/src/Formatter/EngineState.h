#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLock.h>

namespace RynEngine {

// Unit constants in single precision, as table layout, float placement and
// the formatter settings read them.
inline constexpr float kPointsPerMillimetre = 2.8346457f;
inline constexpr float kPointsPerInch = 72.0f;

// Builds the engine-wide state once per process: the property tables and
// the lock that guards pages still being laid out while a renderer reads
// them. Safe to call from several threads; every formatter calls it.
RYNENGINE_API void initEngine();
// Releases what initEngine built. Only when no formatter is left; a later
// initEngine builds it again.
RYNENGINE_API void cleanupEngine();

// The engine-wide lock of pages with deferred texts and of their pending
// content (builds the engine-wide state on first use).
RYNENGINE_API KwCommonNS::KwLock& getAreaResolutionLock();

} // namespace RynEngine
