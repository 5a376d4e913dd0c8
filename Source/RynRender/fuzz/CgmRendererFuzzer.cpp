// Draws arbitrary bytes as a binary CGM, as a page and as an image: the
// renderer answers a PDF or PNG file, or a reason, and never reads past
// the data. The first byte chooses the page's size.

#include "CgmRenderer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The font caches cairo and fontconfig keep are let go at the end, so
    // that a leak check sees only what a drawing leaked.
    static const bool released = [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)released;
    if (size < 1)
        return 0;
    const double side = 10 + (data[0] % 16) * 20;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const bool image : { false, true }) {
        const RynRender::CgmRendering r = RynRender::renderCgm(bytes, side, side / 2, image, 36, "fuzz");
        if (r.ok == r.bytes.empty() || (!r.ok && r.reason.empty()))
            std::abort();
    }
    return 0;
}
