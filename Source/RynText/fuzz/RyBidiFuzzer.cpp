// Resolves arbitrary text cut into arbitrary text nodes, with the engine's
// calling order (continued nodes, appended context, overriding elements
// around some nodes), and checks that every level lies within 0 to 62 and
// that the embedding levels never pass 61.

#include <RynText/RyBidiInfo.h>
#include <RynText/RyBidiManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace RynText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const uint8_t cuts = data[1];
    data += 2;
    size -= 2;
    // Code units; a small alphabet of the interesting classes now and then
    // so that embeddings nest deeply.
    static const char16_t kAlphabet[16] = { u'a', 0x05D0, 0x0627, u'1', 0x0661, u',', u' ', u'%', 0x0300,
        0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x00AD, 0x2029 };
    icu::UnicodeString text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        text.append((options & 1) ? kAlphabet[unit & 15] : unit);
    }
    // Nodes of 1 to 16 code units.
    std::vector<icu::UnicodeString> nodes;
    for (int start = 0, k = 0; start < text.length(); ++k) {
        int length = 1 + ((cuts >> (k & 7)) ^ k) % 16;
        nodes.push_back(text.tempSubString(start, length));
        start += length;
    }

    RyBidiManager manager((options & 2) != 0);
    for (size_t n = 0; n < nodes.size(); ++n) {
        const icu::UnicodeString& own = nodes[n];
        // Now and then an element that overrides directions.
        bool element = ((options >> 2) + n) % 5 == 0;
        int saved = manager.getCurrentStatusPos();
        if (element) {
            RyBidiManager::EmbedAndOverride top = manager.getCurrentStatus();
            int level = (n & 1) ? RyBidiManager::greaterOdd(top.level) : RyBidiManager::greaterEven(top.level);
            if (level <= RyBidiManager::MAX_DEPTH) {
                manager.pushCurrentStatusPos();
                manager.pushCurrentStatus({ level, (n & 2) ? RyBidiManager::OVERRIDE_R : RyBidiManager::OVERRIDE_NONE });
                manager.setLastLevel(level);
            } else {
                element = false;
            }
        }
        RyBidiInfo info(own, manager.isContinued() || manager.getLastLevel() != 0);
        if (info.needResolving()) {
            icu::UnicodeString context;
            if (info.isNeutral(-1)) {
                for (size_t m = n + 1; m < nodes.size(); ++m) {
                    RyBidiInfo next(nodes[m], false);
                    int i = 0;
                    while (i < next.length() && next.isNeutral(i))
                        ++i;
                    context.append(nodes[m], 0, i < next.length() ? i + 1 : next.length());
                    if (i < next.length())
                        break;
                }
            } else if (n + 1 < nodes.size()) {
                context = nodes[n + 1].tempSubString(0, 2);
            }
            info.appendText(context);
            manager.resolveExplicit(info);
            manager.resolveWeak(info);
            manager.resolveNeutrals(info);
            manager.resolveImplicit(info, own.length() - 1);
            for (int i = 0; i < info.length(); ++i) {
                int level = info.getLevel(i);
                if (level < 0 || level > RyBidiManager::MAX_DEPTH + 1)
                    std::abort();
            }
        }
        if (manager.getCurrentStatus().level > RyBidiManager::MAX_DEPTH)
            std::abort();
        if (element)
            manager.popCurrentStatusPos(saved);
    }
    return 0;
}
