// The process-wide reference on the platform's drawing library: a run that
// finds the library not yet loaded starts it through one shared initializer,
// which stays until the last run holding a reference ends. The library does
// not exist on this platform: the initializer holds no handle, but keeps its
// count, so the start and stop of runs pair up as they would with it.
#include <RynInterface/RynIfObject.h>

#include <RynGdiCtl/RyGpGraphics.h>

#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>

namespace RynInterface {

using namespace KwCommonNS;

class GdiPlusDllInitializer : public KwRCObject {
    KW_DECLARE_TYPE(GdiPlusDllInitializer, KwRCObject, 0xB6F8484Cu)

public:
    // Binds the library's start and stop; without the library nothing is
    // bound and nothing is started.
    GdiPlusDllInitializer() = default;

protected:
    ~GdiPlusDllInitializer() override
    {
        if (module_)
            RynGdiCtl::RyGpGraphics::terminateGdiplus();
    }

private:
    void* module_ = nullptr;
    void* startup_ = nullptr;
    void* shutdown_ = nullptr;
    uintptr_t token_ = 0;
};

namespace {

KwLock& gdiPlusLock()
{
    static KwLock lock;
    return lock;
}

GdiPlusDllInitializer* gInitializer = nullptr;

} // namespace

void RynIfObject::startupGdiPlus()
{
    KwMutex hold(gdiPlusLock());
    if (RynGdiCtl::RyGpGraphics::isGdiplusAvailable()) {
        if (gInitializer)
            gInitializer->addRef();
        return;
    }
    if (!gInitializer)
        gInitializer = new GdiPlusDllInitializer();
    gInitializer->addRef();
}

void RynIfObject::shutdownGdiPlus()
{
    KwMutex hold(gdiPlusLock());
    if (!gInitializer)
        return;
    if (gInitializer->getRefCount() <= 1) {
        gInitializer->release();
        gInitializer = nullptr;
    } else {
        gInitializer->release();
    }
}

} // namespace RynInterface
