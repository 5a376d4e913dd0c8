// Times what every settings root does once per run: constructing a font
// manager and applying the full built-in generic-family defaults over the
// machine's whole font catalog (the system font folders, or the folders of
// the configuration file KWFS10_FONT_CONFIGFILE names); then the cost of a
// repeated createFont, which the engine pays for every text run.
// Usage: font_manager_bench [repetitions] [family]
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwError.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace RynFont;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::string utf8(const UnicodeString& s)
{
    std::string out;
    return s.toUTF8String(out);
}

} // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const UnicodeString family = UnicodeString::fromUTF8(argc > 2 ? argv[2] : "DejaVu Sans");
    try {
        auto t0 = Clock::now();
        RyFontManager::initFont();
        std::printf("font catalog built in %.1f ms\n", msSince(t0));

        std::vector<double> ms;
        for (int r = 0; r < reps; ++r) {
            t0 = Clock::now();
            KwCommonNS::KwPtr<RyFontManager> manager(new RyFontManager(nullptr));
            manager->setGenericFontFamilyDefaults(false);
            ms.push_back(msSince(t0));
            if (r == 0) {
                std::printf("defaults: serif '%s', sans-serif '%s', monospace '%s'\n",
                    utf8(manager->getGenericFontFamily(KwCommonNS::KwNameTable::getSharedNameEnum(u"serif"))).c_str(),
                    utf8(manager->getGenericFontFamily(KwCommonNS::KwNameTable::getSharedNameEnum(u"sans-serif"))).c_str(),
                    utf8(manager->getGenericFontFamily(KwCommonNS::KwNameTable::getSharedNameEnum(u"monospace"))).c_str());
            }
        }
        std::sort(ms.begin(), ms.end());
        std::printf("manager + full defaults: median %.3f ms, min %.3f ms, max %.3f ms (%d runs)\n",
            ms[ms.size() / 2], ms.front(), ms.back(), reps);

        KwCommonNS::KwPtr<RyFontManager> manager(new RyFontManager(nullptr));
        const KwName name = KwCommonNS::KwNameTable::getSharedNameEnum(family);
        t0 = Clock::now();
        RyFont* first = manager->createFont(name, 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue());
        std::printf("first createFont('%s'): %.3f ms\n", utf8(family).c_str(), msSince(t0));
        const int calls = 1000000;
        RyFont* sink = nullptr;
        t0 = Clock::now();
        for (int i = 0; i < calls; ++i)
            sink = manager->createFont(name, 400 + (i & 1) * 20, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue());
        const double total = msSince(t0);
        std::printf("repeated createFont: %.1f ns per call (%d calls)%s\n", total * 1e6 / calls, calls,
            sink == first ? "" : " (different font!)");
    } catch (const KwCommonNS::KwError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.getErrorCode(), utf8(e.getRawMessage()).c_str());
        return 1;
    }
    return 0;
}
