#pragma once

// Finds floats of a generated float document (RandomFloatDocuments.h:
// every word unique, "pIwK" of paragraph I, "fNwK" of float N) whose anchor
// the area-tree file lost, or that stand on a page before their anchor's.
// A float's anchor stands between the words of its paragraph around it (as
// keep_float_anchors finds them); a float opening its block anchors at the
// block's first word, one closing it at the last (its anchor area need not
// stand in that word's line). Where both words stand in one line, that line
// holds the anchor: a line holding fewer anchor areas than floats anchored
// so inside it lost one. A float never goes ahead of its anchor: it stands
// on the anchor's page or a later one, but for an auto-move float, which
// may stay on the page just before its anchor's.

#include "KeepFloatAnchors.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace float_anchors_in_tree {

// The number of anchor areas in the line of the area-tree file counted
// from 1 (as keep_float_anchors::areaOfWholeWord counts lines).
inline int anchorsInLine(const std::string& tree, int line)
{
    size_t at = std::string::npos;
    for (int i = 0; i < line; ++i) {
        at = tree.find("<LineArea", at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
            return 0;
    }
    const size_t end = tree.find("</LineArea>", at);
    int anchors = 0;
    for (size_t p = tree.find("<InlineAnchorArea", at); p != std::string::npos && p < end;
         p = tree.find("<InlineAnchorArea", p + 1))
        ++anchors;
    return anchors;
}

// One line per fault: "fN on page P, anchor by pIwK and pIwK+1 on page Q"
// for a float ahead of its anchor's page (the earlier page of the words
// around it, where a line's end parts them), and "line of pIwK on page P
// holds A anchors of fN fM" for a line that lost anchors. Floats or words
// missing from the tree are lost words, reported apart.
inline std::vector<std::string> floatsLostOrAheadOfTheirAnchors(const std::string& doc, const std::string& tree)
{
    using namespace keep_float_anchors;
    std::vector<std::string> found;
    struct LineFloats {
        std::string word;
        std::vector<std::string> ids;
    };
    std::map<int, LineFloats> anchoredInLine;
    for (const DocFloat& f : floatsOf(doc)) {
        std::vector<std::string> around;
        for (const std::string* w : { &f.wordBefore, &f.wordAfter })
            if (!w->empty())
                around.push_back(*w);
        if (around.empty())
            continue;
        std::vector<int> pages;
        std::vector<int> lines;
        for (const std::string& w : around) {
            pages.push_back(pageOfWholeWord(tree, w));
            lines.push_back(areaOfWholeWord(tree, w, "<LineArea"));
        }
        if (std::count(pages.begin(), pages.end(), -1) > 0)
            continue;
        const int anchorPage = *std::min_element(pages.begin(), pages.end());
        const int floatPage = pageOfWholeWord(tree, f.id + "w0");
        // An auto-move float whose anchor's line goes on just past the
        // page's end stays on that page, held, rather than follow it: one
        // page ahead of its anchor is where it belongs.
        const bool heldAbove = f.moveKind == "auto-move" && floatPage == anchorPage - 1;
        if (floatPage >= 0 && floatPage < anchorPage && !heldAbove) {
            std::string between;
            for (const std::string& w : around)
                between += (between.empty() ? "" : " and ") + w;
            found.push_back(f.id + " on page " + std::to_string(floatPage) + ", anchor by " + between
                            + " on page " + std::to_string(anchorPage));
        }
        if (lines.size() == 2 && lines.front() >= 0 && lines.front() == lines.back()) {
            LineFloats& l = anchoredInLine[lines.front()];
            if (l.word.empty())
                l.word = around.front();
            l.ids.push_back(f.id);
        }
    }
    for (const auto& [line, floats] : anchoredInLine) {
        const int anchors = anchorsInLine(tree, line);
        if (anchors >= int(floats.ids.size()))
            continue;
        std::string ids;
        for (const std::string& id : floats.ids)
            ids += " " + id;
        found.push_back("line of " + floats.word + " on page " + std::to_string(pageOfWholeWord(tree, floats.word))
                        + " holds " + std::to_string(anchors) + " anchors of" + ids);
    }
    return found;
}

} // namespace float_anchors_in_tree
