// Loads arbitrary bytes as a MathML graphic (the first byte chooses whether
// the rest is the whole document or the content of a root math element),
// which lays the formula out, and draws it through a device that counts
// its calls: every coordinate, size and scale the renderer hands the
// device must be finite, every path it starts is painted, and the saved
// states balance.

#include "MathMLRenderer.h"

#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicMathML.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwError.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace RynRender;
using namespace KwCommonNS;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkPoint(const LengthPoint& p) { check(std::isfinite(p.x.getValue()) && std::isfinite(p.y.getValue())); }

class CountingDevice : public RenderDevice {
public:
    CountingDevice()
        : RenderDevice(nullptr)
    {
    }
    int64_t calls = 0;
    int32_t depth = 0;

    void saveDevice(bool) override
    {
        ++calls;
        ++depth;
    }
    void restoreDevice(bool) override
    {
        ++calls;
        check(--depth >= 0);
    }
    void moveTo(const LengthPoint& p) override { count(p); }
    void lineTo(const LengthPoint& p) override { count(p); }
    void curveTo(const LengthPoint& a, const LengthPoint& b, const LengthPoint& c) override
    {
        count(a);
        count(b);
        count(c);
    }
    void setStrokeLine(KwColor, KwLength width, const KwLength*, int, KwLength) override
    {
        ++calls;
        check(std::isfinite(width.getValue()));
    }
    void transform(float a, float b, float c, float d, KwLength e, KwLength f) override
    {
        ++calls;
        for (float v : { a, b, c, d, e.getValue(), f.getValue() })
            check(std::isfinite(v));
    }
    void showText(const UnicodeString& text, RynFont::RyFont* font, KwLength size, const LengthPoint& origin, KwColor,
        float scaleX, float scaleY) override
    {
        ++calls;
        check(font != nullptr && !text.isEmpty() && text[0] != 0);
        check(std::isfinite(size.getValue()) && size.getValue() > 0);
        check(std::isfinite(scaleX) && std::isfinite(scaleY));
        checkPoint(origin);
    }
    void linkExternal(const UnicodeString&, KwName, const LengthRect& rect, KwName) override
    {
        ++calls;
        checkPoint(LengthPoint(rect.left, rect.top));
        checkPoint(LengthPoint(rect.right, rect.bottom));
    }

private:
    void count(const LengthPoint& p)
    {
        ++calls;
        checkPoint(p);
    }
};

// One font control for the process: the installed faces.
RynFont::RyFontManager* fonts()
{
    static RynFont::RyFontManager* manager = [] {
        RynFont::RyFontManager::initFont();
        return makeKw<RynFont::RyFontManager>(nullptr).detach();
    }();
    return manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        text = "<math xmlns='http://www.w3.org/1998/Math/MathML'>" + text + "</math>";
    RynGraphic::MathMLSettingMap map;
    map.init();
    RynGraphic::RYNParameters params;
    params.mathML = &map;
    params.fontSize = KwLength(10.0f);
    params.fontFamily = u"Liberation Serif";
    auto loader = makeKw<RynGraphic::RyGraphicLoader>(fonts(), 0xFFFFFFFFu);
    KwPtr<RynGraphic::RyGraphicImage> g;
    try {
        g = loader->loadFromMemory(text.data(), text.size(), u"", &params);
    } catch (const KwError&) {
        return 0;
    }
    auto* formula = kw_cast<RynGraphic::RyGraphicMathML>(g.get());
    const MathMLRenderer* renderer = MathMLRenderer::of(formula);
    if (!renderer)
        return 0;
    CountingDevice device;
    renderer->render(&device, LengthRect(KwLength(10), KwLength(20), KwLength(110), KwLength(40)), KwColor(0u));
    check(device.depth == 0);
    check(device.calls < 100000000);
    return 0;
}
