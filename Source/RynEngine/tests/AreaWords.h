#pragma once

// The words that the text areas below an area show, in the order of the
// areas (a multi-column page's columns one after another).
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <sstream>
#include <string>
#include <vector>

inline void appendAreaWords(RynEngine::Area* root, std::vector<std::string>& words)
{
    using namespace KwCommonNS;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* text = kw_cast<RynEngine::TextArea>(n);
        if (!text)
            continue;
        std::string s;
        text->getText().toUTF8String(s);
        std::istringstream in(s);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
}
