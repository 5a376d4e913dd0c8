#pragma once

// Finds floats of move kind keep that stand on another page than their
// anchor, in a generated float document (RandomFloatDocuments.h: every word
// unique, "pIwK" of paragraph I, "fNwK" of float N) and its area-tree
// file. A keep float stands on its anchor's page; where the float and one
// line cannot share a page of the document (the float alone fills the
// region body), the float going on alone is what it must do, and is not
// reported.

#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace keep_float_anchors {

// The number of the area opened by `opening` ("<PageViewportArea",
// "<ColumnReferenceArea") of the area-tree file holding the word as a whole
// word (a text "p1w23" does not hold "p1w2"), counted from 1; -1 when none
// does.
inline int areaOfWholeWord(const std::string& tree, const std::string& word, const std::string& opening)
{
    const auto wordChar = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    size_t at = tree.find(word);
    while (at != std::string::npos
           && ((at > 0 && wordChar(tree[at - 1]))
               || (at + word.size() < tree.size() && wordChar(tree[at + word.size()]))))
        at = tree.find(word, at + 1);
    if (at == std::string::npos)
        return -1;
    int area = 0;
    for (size_t p = tree.find(opening); p != std::string::npos && p < at; p = tree.find(opening, p + 1))
        ++area;
    return area;
}

// The number of the page of the area-tree file holding the word as a whole
// word; -1 when none does.
inline int pageOfWholeWord(const std::string& tree, const std::string& word)
{
    return areaOfWholeWord(tree, word, "<PageViewportArea");
}

// A length attribute of the document in points ("name=\"12.5pt\""), or
// the fallback when it has none.
inline double pointsOf(const std::string& text, const std::string& name, double fallback)
{
    std::smatch m;
    if (std::regex_search(text, m, std::regex(" " + name + "=\"([0-9.]+)pt\"")))
        return std::stod(m[1].str());
    return fallback;
}

// One line per keep float apart from its anchor: "fN on page P, anchor
// between pIwK and pIwK+1 on page Q" (the anchor stands between the words
// of its paragraph around the float; a page holding either is its page).
// Empty when each keep float stands with its anchor.
inline std::vector<std::string> keepFloatsApartFromTheirAnchors(const std::string& doc, const std::string& tree)
{
    std::vector<std::string> found;
    const double body = pointsOf(doc, "page-height", 0) - 2 * pointsOf(doc, "margin", 0);
    const double line = 1.2 * pointsOf(doc, "font-size", 12);
    static const std::regex keepFloat(
        R"re(<fo:float[^>]*float-move="keep"[^>]*><fo:block-container id="(f\d+)"([^>]*)>)re");
    static const std::regex word(R"(p\d+w\d+)");
    // Paragraphs meet (or the flow ends) only at these: a float or a note
    // closes its own block inside it.
    const auto crossesParagraph = [](const std::string& between) {
        return between.find("</fo:block><fo:block") != std::string::npos
            || between.find("</fo:flow>") != std::string::npos;
    };
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), keepFloat); it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1].str();
        const double height = pointsOf((*it)[2].str(), "height", 0);
        if (body > 0 && height + line > body)
            continue;
        const size_t start = size_t(it->position());
        const size_t end = doc.find("</fo:float>", start);
        std::vector<std::string> around;
        // The paragraph's last word before the float.
        const std::string before = doc.substr(0, start);
        std::string last;
        size_t lastAt = 0;
        for (auto w = std::sregex_iterator(before.begin(), before.end(), word); w != std::sregex_iterator(); ++w) {
            last = w->str();
            lastAt = size_t(w->position());
        }
        if (!last.empty() && !crossesParagraph(before.substr(lastAt)))
            around.push_back(last);
        // Its first word after the float.
        std::smatch next;
        const std::string after = end == std::string::npos ? std::string() : doc.substr(end);
        if (std::regex_search(after, next, word) && !crossesParagraph(after.substr(0, size_t(next.position()))))
            around.push_back(next.str());
        const int floatPage = pageOfWholeWord(tree, id + "w0");
        std::set<int> anchorPages;
        for (const std::string& w : around)
            if (const int p = pageOfWholeWord(tree, w); p >= 0)
                anchorPages.insert(p);
        // A float or anchor not in the tree is a lost word, reported apart.
        if (floatPage < 0 || anchorPages.empty() || anchorPages.count(floatPage))
            continue;
        std::string between;
        for (const std::string& w : around)
            between += (between.empty() ? "" : " and ") + w;
        found.push_back(id + " on page " + std::to_string(floatPage) + ", anchor by " + between + " on page "
                        + std::to_string(*anchorPages.begin()));
    }
    return found;
}

} // namespace keep_float_anchors
