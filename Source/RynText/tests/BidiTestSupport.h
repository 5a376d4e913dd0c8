#pragma once

#include <RynText/RyBidiInfo.h>
#include <RynText/RyBidiManager.h>

#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace BidiTestSupport {

// Resolves a paragraph given as text nodes the way the engine does: one
// RyBidiInfo per node, built as continued when the manager says so, with
// the following text appended as context (up to and including its first
// non-neutral code unit after a neutral end, else two code units), and
// answers the levels of every code unit of every node in order.
inline std::vector<int> resolveNodes(RynText::RyBidiManager& manager, const std::vector<icu::UnicodeString>& nodes)
{
    std::vector<int> levels;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const icu::UnicodeString& text = nodes[n];
        bool continued = manager.isContinued() || manager.getLastLevel() != 0;
        RynText::RyBidiInfo info(text, continued);
        if (!info.needResolving()) {
            for (int i = 0; i < text.length(); ++i)
                levels.push_back(manager.getCurrentStatus().level);
            continue;
        }
        icu::UnicodeString context;
        if (info.isNeutral(-1)) {
            for (size_t m = n + 1; m < nodes.size(); ++m) {
                RynText::RyBidiInfo next(nodes[m], false);
                int i = 0;
                while (i < next.length() && next.isNeutral(i))
                    ++i;
                if (i < next.length()) {
                    context.append(nodes[m], 0, i + 1);
                    break;
                }
                context.append(nodes[m]);
            }
        } else {
            for (size_t m = n + 1; m < nodes.size() && context.length() < 2; ++m)
                context.append(nodes[m], 0, 2 - context.length());
        }
        if (!context.isEmpty())
            info.appendText(context);
        manager.resolveExplicit(info);
        manager.resolveWeak(info);
        manager.resolveNeutrals(info);
        manager.resolveImplicit(info, text.length() - 1);
        for (int i = 0; i < text.length(); ++i)
            levels.push_back(info.getLevel(i));
    }
    return levels;
}

} // namespace BidiTestSupport
