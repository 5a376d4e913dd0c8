/*
 * Builds and releases the property tables and the area-resolution lock together. The lock pointer
 * doubles as the sign that building is done, so it is published last, and release takes it away
 * under the same mutex.
 */
#include "Formatter/EngineState.h"

#include <RynEngine/Properties/FPName.h>

#include <KwCommon/KwProcessLifetime.h>

#include <atomic>
#include <mutex>

namespace RynEngine {

namespace {

// Guards building and releasing; constant-initialised, so no static
// constructor runs for it.
constinit std::mutex gStateMutex;
std::atomic<KwCommonNS::KwLock*> gAreaResolutionLock { nullptr };

} // namespace

void initEngine()
{
    if (gAreaResolutionLock.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(gStateMutex);
    // Another thread may have finished building while this one waited for the mutex; without this
    // second look the tables would be built again.
    if (gAreaResolutionLock.load(std::memory_order_relaxed))
        return;
    initPropertyTables();
    KwCommonNS::KwProcessLifetime lifetime;
    gAreaResolutionLock.store(new KwCommonNS::KwLock, std::memory_order_release);
}

void cleanupEngine()
{
    std::lock_guard<std::mutex> hold(gStateMutex);
    delete gAreaResolutionLock.exchange(nullptr, std::memory_order_acq_rel);
    FPName::cleanup();
}

KwCommonNS::KwLock& getAreaResolutionLock()
{
    initEngine();
    return *gAreaResolutionLock.load(std::memory_order_acquire);
}

} // namespace RynEngine
