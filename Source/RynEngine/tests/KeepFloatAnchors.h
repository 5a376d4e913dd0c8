#pragma once

// Finds floats of move kind keep that stand on another page than their
// anchor, in a generated float document (RandomFloatDocuments.h: every word
// unique, "pIwK" of paragraph I, "fNwK" of float N) and its area-tree
// file. A keep float stands on its anchor's page; where the float and one
// line cannot share a page of the document (the float alone fills the
// region body), or where floats of its edge anchored before it in the
// same line keep it from that page (they keep their order), the float
// going on is what it must do, and is not reported.

#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace keep_float_anchors {

// Where the area-tree file holds the word as a whole word (a text "p1w23"
// does not hold "p1w2"); npos when it does not.
inline size_t wholeWordAt(const std::string& tree, const std::string& word)
{
    const auto wordChar = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    size_t at = tree.find(word);
    while (at != std::string::npos
           && ((at > 0 && wordChar(tree[at - 1]))
               || (at + word.size() < tree.size() && wordChar(tree[at + word.size()]))))
        at = tree.find(word, at + 1);
    return at;
}

// The number of the area opened by `opening` ("<PageViewportArea",
// "<ColumnReferenceArea") of the area-tree file holding the word as a whole
// word, counted from 1; -1 when none does.
inline int areaOfWholeWord(const std::string& tree, const std::string& word, const std::string& opening)
{
    const size_t at = wholeWordAt(tree, word);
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

// A float of the document as the checks read it: its id, its edge
// ("before", "after", or "" for a side float), its move kind ("" when not
// given), its height in points (0 when not given), and the words of its
// paragraph just before and just after it ("" where the paragraph starts
// or ends there).
struct DocFloat {
    std::string id;
    std::string edge;
    std::string moveKind;
    double height = 0;
    std::string wordBefore;
    std::string wordAfter;
};

inline std::vector<DocFloat> floatsOf(const std::string& doc)
{
    std::vector<DocFloat> floats;
    static const std::regex anyFloat(R"re(<fo:float([^>]*)><fo:block-container id="(f\d+)"([^>]*)>)re");
    static const std::regex moveKind(R"re(float-move="([a-z-]+)")re");
    static const std::regex word(R"(p\d+w\d+)");
    // Paragraphs meet (or the flow ends) only at these: a float or a note
    // closes its own block inside it.
    const auto crossesParagraph = [](const std::string& between) {
        return between.find("</fo:block><fo:block") != std::string::npos
            || between.find("</fo:flow>") != std::string::npos;
    };
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), anyFloat); it != std::sregex_iterator(); ++it) {
        DocFloat f;
        f.id = (*it)[2].str();
        const std::string attributes = (*it)[1].str();
        if (attributes.find("float=\"before\"") != std::string::npos)
            f.edge = "before";
        else if (attributes.find("float-y=\"after\"") != std::string::npos)
            f.edge = "after";
        std::smatch kind;
        if (std::regex_search(attributes, kind, moveKind))
            f.moveKind = kind[1].str();
        f.height = pointsOf((*it)[3].str(), "height", 0);
        const size_t start = size_t(it->position());
        const size_t end = doc.find("</fo:float>", start);
        const std::string before = doc.substr(0, start);
        size_t lastAt = 0;
        std::string last;
        for (auto w = std::sregex_iterator(before.begin(), before.end(), word); w != std::sregex_iterator(); ++w) {
            last = w->str();
            lastAt = size_t(w->position());
        }
        if (!last.empty() && !crossesParagraph(before.substr(lastAt)))
            f.wordBefore = last;
        std::smatch next;
        const std::string after = end == std::string::npos ? std::string() : doc.substr(end);
        if (std::regex_search(after, next, word) && !crossesParagraph(after.substr(0, size_t(next.position()))))
            f.wordAfter = next.str();
        floats.push_back(f);
    }
    return floats;
}

// Whether the anchors of `first` and of the later float `second` stand in
// one line of the area tree: the words around both, from the one before
// `first` to the one after `second`, open no line between them.
inline bool anchoredInOneLine(const std::string& tree, const DocFloat& first, const DocFloat& second)
{
    const std::string& from = first.wordBefore.empty() ? first.wordAfter : first.wordBefore;
    const std::string& to = second.wordAfter.empty() ? second.wordBefore : second.wordAfter;
    if (from.empty() || to.empty())
        return false;
    const int line = areaOfWholeWord(tree, from, "<LineArea");
    return line >= 0 && line == areaOfWholeWord(tree, to, "<LineArea");
}

// Whether the document sets its flow in one column.
inline bool oneColumn(const std::string& doc)
{
    std::smatch m;
    return !std::regex_search(doc, m, std::regex(R"re(column-count="(\d+)")re")) || m[1].str() == "1";
}

// Whether the word stands in a flow as wide as its page: in a document of
// one column, or in a span (not a column) of a document of columns.
inline bool inPageWideFlow(const std::string& doc, const std::string& tree, const std::string& word)
{
    if (oneColumn(doc))
        return true;
    const size_t at = wholeWordAt(tree, word);
    if (at == std::string::npos)
        return false;
    const size_t span = tree.rfind("<SpanReferenceArea", at);
    const size_t column = tree.rfind("<ColumnReferenceArea", at);
    return span != std::string::npos && (column == std::string::npos || span > column);
}

// Whether a keep float may not stand with its anchor's line whatever the
// layout: floats of its edge keep their order, and one anchored earlier in
// the same line stands no earlier than that line's page. So it goes on
// behind such a float of move kind next that went on from a page of one
// column (one of a column may go to the next column of the same page, and
// one of a span is placed as a float of the default kind), and, from a
// page-wide flow, behind such floats whose height with its own and a
// line's fills more than the body (in columns, the floats of one line may
// share a page in two columns). A side float, likewise, behind a side
// float of move kind next of its line that went on from a page of one
// column, and below the keep before floats of its line standing on the
// line's page.
inline bool keptFromItsLineByEarlierFloats(const std::string& doc, const std::string& tree,
                                           const std::vector<DocFloat>& floats, size_t keep, double body,
                                           double line)
{
    const DocFloat& k = floats[keep];
    const std::string& lineWord = k.wordAfter.empty() ? k.wordBefore : k.wordAfter;
    const int linePage = pageOfWholeWord(tree, lineWord);
    const bool pageWide = inPageWideFlow(doc, tree, lineWord);
    // A side float stands at its line or below it, so below the before
    // floats of its line's page: below those of its own line that keep
    // with it and stand there (where one went on instead, that one is
    // reported).
    if (k.edge.empty()) {
        double below = k.height;
        for (size_t i = 0; i < keep; ++i) {
            const DocFloat& f = floats[i];
            // Once a side float moves on, every later side float of its
            // flow moves on too, on either side.
            if (f.edge.empty() && f.moveKind == "next" && oneColumn(doc) && anchoredInOneLine(tree, f, k)
                && pageOfWholeWord(tree, f.id + "w0") > linePage)
                return true;
            if (f.edge == "before" && f.moveKind == "keep" && anchoredInOneLine(tree, f, k)
                && pageOfWholeWord(tree, f.id + "w0") == linePage)
                below += f.height;
        }
        return pageWide && body > 0 && below > k.height && below > body;
    }
    double height = k.height + line;
    for (size_t i = 0; i < keep; ++i) {
        const DocFloat& f = floats[i];
        if (f.edge != k.edge || !anchoredInOneLine(tree, f, k))
            continue;
        if (f.moveKind == "next" && oneColumn(doc) && pageOfWholeWord(tree, f.id + "w0") > linePage)
            return true;
        height += f.height;
    }
    return pageWide && body > 0 && height > body;
}

// One line per keep float apart from its anchor: "fN on page P, anchor
// between pIwK and pIwK+1 on page Q" (the anchor stands between the words
// of its paragraph around the float; a page holding either is its page).
// Empty when each keep float stands with its anchor or may not.
inline std::vector<std::string> keepFloatsApartFromTheirAnchors(const std::string& doc, const std::string& tree)
{
    std::vector<std::string> found;
    const double body = pointsOf(doc, "page-height", 0) - 2 * pointsOf(doc, "margin", 0);
    const double line = 1.2 * pointsOf(doc, "font-size", 12);
    const std::vector<DocFloat> floats = floatsOf(doc);
    for (size_t i = 0; i < floats.size(); ++i) {
        const DocFloat& f = floats[i];
        if (f.moveKind != "keep")
            continue;
        if (body > 0 && f.height + line > body)
            continue;
        std::vector<std::string> around;
        for (const std::string* w : { &f.wordBefore, &f.wordAfter })
            if (!w->empty())
                around.push_back(*w);
        const int floatPage = pageOfWholeWord(tree, f.id + "w0");
        std::set<int> anchorPages;
        for (const std::string& w : around)
            if (const int p = pageOfWholeWord(tree, w); p >= 0)
                anchorPages.insert(p);
        // A float or anchor not in the tree is a lost word, reported apart.
        if (floatPage < 0 || anchorPages.empty() || anchorPages.count(floatPage))
            continue;
        if (keptFromItsLineByEarlierFloats(doc, tree, floats, i, body, line))
            continue;
        std::string between;
        for (const std::string& w : around)
            between += (between.empty() ? "" : " and ") + w;
        found.push_back(f.id + " on page " + std::to_string(floatPage) + ", anchor by " + between + " on page "
                        + std::to_string(*anchorPages.begin()));
    }
    return found;
}

} // namespace keep_float_anchors
