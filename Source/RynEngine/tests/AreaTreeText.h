#pragma once

// An area tree saved to text and loaded back from text, for tests of the
// area-tree file.
#include <RynEngine/AreaTree/AreaTree.h>

#include <sstream>
#include <string>

inline std::string saveText(RynEngine::AreaTree& tree)
{
    std::ostringstream out;
    tree.save(out);
    return out.str();
}

inline KwCommonNS::KwPtr<RynEngine::AreaTree> loadText(const std::string& text)
{
    KwCommonNS::KwPtr<RynEngine::AreaTree> tree(new RynEngine::AreaTree());
    std::istringstream in(text);
    tree->load(&in, u"in.xml");
    return tree;
}
