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

// Where the area-tree file holds the word as a whole word; npos when it
// does not.
inline size_t findWholeWord(const std::string& tree, const std::string& word, size_t from = 0)
{
    const auto wordChar = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    size_t at = tree.find(word, from);
    while (at != std::string::npos
           && ((at > 0 && wordChar(tree[at - 1]))
               || (at + word.size() < tree.size() && wordChar(tree[at + word.size()]))))
        at = tree.find(word, at + 1);
    return at;
}

// The number of the area opened by `opening` ("<PageViewportArea",
// "<ColumnReferenceArea") of the area-tree file holding the word as a whole
// word (a text "p1w23" does not hold "p1w2"), counted from 1; -1 when none
// does.
inline int areaOfWholeWord(const std::string& tree, const std::string& word, const std::string& opening)
{
    const size_t at = findWholeWord(tree, word);
    if (at == std::string::npos)
        return -1;
    int area = 0;
    for (size_t p = tree.find(opening); p != std::string::npos && p < at; p = tree.find(opening, p + 1))
        ++area;
    return area;
}

// The line area of the area-tree file holding the word as a whole word;
// empty when none does.
inline std::string lineOfWholeWord(const std::string& tree, const std::string& word)
{
    const size_t at = findWholeWord(tree, word);
    const size_t start = at == std::string::npos ? std::string::npos : tree.rfind("<LineArea", at);
    const size_t end = start == std::string::npos ? std::string::npos : tree.find("</LineArea>", at);
    return end == std::string::npos ? std::string() : tree.substr(start, end - start);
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

// The words of its paragraph around the float that opens at `start` in
// the document: the last one before it and the first one after it, where
// no paragraph ends between them and the float.
inline std::vector<std::string> wordsAroundFloat(const std::string& doc, size_t start)
{
    static const std::regex word(R"(p\d+w\d+)");
    // Paragraphs meet (or the flow ends) only at these: a float or a note
    // closes its own block inside it.
    const auto crossesParagraph = [](const std::string& between) {
        return between.find("</fo:block><fo:block") != std::string::npos
            || between.find("</fo:flow>") != std::string::npos;
    };
    std::vector<std::string> around;
    const size_t end = doc.find("</fo:float>", start);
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
    return around;
}

// The opening tags of the floats of the document that open before `start`
// and are anchored in `line`, a line area of the area tree (each word
// around such a float stands in it).
inline std::vector<std::string> floatsAnchoredInLineBefore(const std::string& doc, size_t start,
                                                          const std::string& line)
{
    static const std::regex anyFloat(R"re(<fo:float[^>]*><fo:block-container id="f\d+"[^>]*>)re");
    std::vector<std::string> floats;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), anyFloat);
         it != std::sregex_iterator() && size_t(it->position()) < start; ++it) {
        const std::vector<std::string> around = wordsAroundFloat(doc, size_t(it->position()));
        bool inLine = !around.empty();
        for (const std::string& w : around)
            inLine = inLine && findWholeWord(line, w) != std::string::npos;
        if (inLine)
            floats.push_back(it->str());
    }
    return floats;
}

// One line per keep float apart from its anchor: "fN on page P, anchor
// between pIwK and pIwK+1 on page Q" (the anchor stands between the words
// of its paragraph around the float; a page holding either is its page).
// Empty when each keep float stands with its anchor. Nor is a keep float
// reported whose anchor's line also anchors floats ahead of it that no
// page holds with it and the line: a float is not placed ahead of one
// anchored before it, so those stand on the line's page too, or further
// on. So are before and after floats that fill the body with the keep
// float and the line, and on pages of one column, a float of move kind
// next (placed in the part after its anchor's, the next page).
inline std::vector<std::string> keepFloatsApartFromTheirAnchors(const std::string& doc, const std::string& tree)
{
    std::vector<std::string> found;
    const double body = pointsOf(doc, "page-height", 0) - 2 * pointsOf(doc, "margin", 0);
    const double line = 1.2 * pointsOf(doc, "font-size", 12);
    static const std::regex keepFloat(
        R"re(<fo:float[^>]*float-move="keep"[^>]*><fo:block-container id="(f\d+)"([^>]*)>)re");
    static const std::regex edgeFloat(R"re(float="before"|float-y="after")re");
    const bool oneColumn = doc.find("column-count") == std::string::npos;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), keepFloat); it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1].str();
        const double height = pointsOf((*it)[2].str(), "height", 0);
        if (body > 0 && height + line > body)
            continue;
        const size_t start = size_t(it->position());
        const std::vector<std::string> around = wordsAroundFloat(doc, start);
        const std::string anchorLine = around.empty() ? std::string() : lineOfWholeWord(tree, around.front());
        double ahead = 0;
        bool aheadMovesOn = false;
        for (const std::string& f : anchorLine.empty() ? std::vector<std::string>()
                                                       : floatsAnchoredInLineBefore(doc, start, anchorLine)) {
            if (std::regex_search(f, edgeFloat))
                ahead += pointsOf(f, "height", 0);
            aheadMovesOn = aheadMovesOn || (oneColumn && f.find("float-move=\"next\"") != std::string::npos);
        }
        if (aheadMovesOn || (body > 0 && std::regex_search(it->str(), edgeFloat) && height + line + ahead > body))
            continue;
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
