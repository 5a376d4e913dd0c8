#pragma once

// Checks of where the notes of a laid-out document stand, read from its area
// tree: each note's body on the page of its citation or the next, no text
// of a column (or of the region's columns) reaching into the notes below
// it, no column's flow area either, and no two areas of notes of one
// column or region over each other.
// Citations are written "[nK]" and note bodies begin with the word
// "nKbw0", as the generated documents write them.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNode.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace footnote_placement_checks {

using namespace KwCommonNS;
using namespace RynEngine;

// Overlaps smaller than this are rounding in the area tree's lengths.
constexpr float kTouch = 0.05f;

inline float lengthOrZero(KwLength l)
{
    return l.isAuto() ? 0.0f : l.getValue();
}

inline float beforeOf(const Area& area)
{
    return lengthOrZero(area.getPosition(RySide(RY_SIDE_BEFORE)));
}

// Where the text of a flow ends, measured from the flow's top: the foot of
// its lowest line, or of a box standing in it. Tables and containers are
// blocks and are passed over, unless viewports is set: then the foot of
// each one's viewport counts (their lines stand in cells or flows of
// their own).
inline float textBottom(const Area& flow, bool viewports = false)
{
    float bottom = 0;
    for (KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
        auto* a = kw_cast<Area>(n);
        if (!a || !a->isNormalArea() || !a->getFirstChildArea())
            continue;
        const bool line = a->isLineArea() && a->getContainingReferenceArea() == &flow;
        const bool box = a->getParentArea() == &flow
            && (!kw_cast<BlockArea>(a) || (viewports && kw_cast<BlockViewportArea>(a)));
        if (line || box)
            bottom = std::max(bottom, beforeOf(*a) + lengthOrZero(a->getBPDim()));
    }
    return bottom;
}

// The areas of notes of a holder that hold something: their tops and feet
// in the holder (a top left unset stands at the holder's foot).
struct NoteBand {
    float top = 0;
    float bottom = 0;
};

inline std::vector<NoteBand> noteBands(const Area& holder)
{
    std::vector<NoteBand> bands;
    for (Area* a = holder.getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        if (!kw_cast<FootnoteReferenceArea>(a))
            continue;
        const float extent = lengthOrZero(a->getBPDim());
        if (extent <= kTouch)
            continue;
        const KwLength before = a->getPosition(RySide(RY_SIDE_BEFORE));
        const float top = before.isAuto() ? lengthOrZero(holder.getBPDim()) - extent : before.getValue();
        bands.push_back({ top, top + extent });
    }
    return bands;
}

inline Area* firstFlowOf(const Area& column)
{
    for (Area* a = column.getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<NormalFlowReferenceArea>(a))
            return a;
    return nullptr;
}

inline int pageNumberOf(const Area& area)
{
    const Area* page = area.getContainingPage();
    return page ? page->getPageNumber() : 0;
}

// One line per fault: text reaching into the notes below it, or two areas
// of notes over each other, with the page and where (viewports: tables and
// containers count as text too).
inline std::vector<std::string> textUnderNotes(AreaTree& tree, bool viewports = false)
{
    std::vector<std::string> found;
    const auto report = [&found](const Area& where, const char* what, float a, float b) {
        char text[160];
        std::snprintf(text, sizeof text, "page %d: %s (%.2f past %.2f)", pageNumberOf(where), what, a, b);
        found.push_back(text);
    };
    const auto overlapping = [&](const Area& holder, const std::vector<NoteBand>& bands) {
        for (size_t i = 0; i + 1 < bands.size(); ++i)
            for (size_t j = i + 1; j < bands.size(); ++j)
                if (std::min(bands[i].bottom, bands[j].bottom) - std::max(bands[i].top, bands[j].top) > kTouch)
                    report(holder, "two areas of notes over each other", bands[i].bottom, bands[j].top);
    };
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* holder = kw_cast<Area>(n);
        const bool column = kw_cast<ColumnReferenceArea>(holder) != nullptr;
        if (!column && !kw_cast<RegionReferenceArea>(holder))
            continue;
        const std::vector<NoteBand> bands = noteBands(*holder);
        if (bands.empty())
            continue;
        overlapping(*holder, bands);
        float top = bands.front().top;
        for (const NoteBand& b : bands)
            top = std::min(top, b.top);
        if (column) {
            if (const Area* flow = firstFlowOf(*holder)) {
                const float bottom = beforeOf(*flow) + textBottom(*flow, viewports);
                if (bottom > top + kTouch)
                    report(*holder, "the text of a column runs into its notes", bottom, top);
                // The flow's own box gives up the notes' room too: content
                // aligned to its foot would otherwise stand in them.
                const float foot = beforeOf(*flow) + lengthOrZero(flow->getBPDim());
                if (foot > top + kTouch)
                    report(*holder, "the flow of a column reaches into its notes", foot, top);
            }
            continue;
        }
        // The notes of a region stand below all the text of its main area.
        for (Area* main = holder->getFirstChildArea(); main; main = main->getNextSiblingArea()) {
            if (!kw_cast<MainReferenceArea>(main))
                continue;
            for (Area* c = main->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                const Area* flow = kw_cast<ColumnReferenceArea>(c) ? firstFlowOf(*c) : nullptr;
                if (!flow)
                    continue;
                const float bottom = beforeOf(*main) + beforeOf(*c) + beforeOf(*flow)
                    + textBottom(*flow, viewports);
                if (bottom > top + kTouch)
                    report(*holder, "the text of a region runs into its notes", bottom, top);
            }
        }
    }
    return found;
}

// The text of each page, in order: the texts of its text areas joined by
// spaces.
inline std::vector<std::string> pageTexts(AreaTree& tree)
{
    std::vector<std::string> pages;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* area = kw_cast<Area>(n);
        if (!area)
            continue;
        if (kw_cast<PageViewportArea>(area))
            pages.emplace_back();
        else if (area->isText() && !pages.empty()) {
            std::string s;
            area->getText().toUTF8String(s);
            pages.back() += s + " ";
        }
    }
    return pages;
}

// The pages (from 1) whose every word is a note's ("n3bw0"): pages that
// hold notes and nothing else.
inline std::vector<int> pagesHoldingOnlyNotes(AreaTree& tree)
{
    const auto noteWord = [](const std::string& w) {
        const size_t body = w.find("bw");
        return w.size() > 1 && w[0] == 'n' && body != std::string::npos && body > 1
            && std::all_of(w.begin() + 1, w.begin() + long(body), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    std::vector<int> found;
    const std::vector<std::string> pages = pageTexts(tree);
    for (size_t p = 0; p < pages.size(); ++p) {
        std::istringstream words(pages[p]);
        std::string w;
        bool any = false;
        bool onlyNotes = true;
        while (words >> w) {
            any = true;
            onlyNotes = onlyNotes && noteWord(w);
        }
        if (any && onlyNotes)
            found.push_back(int(p) + 1);
    }
    return found;
}

// One line per note whose body does not begin on its citation's page or
// the next ("n3: cited on page 2, body on page 4"); a citation or body not
// found at all is named too.
inline std::vector<std::string> notesAwayFromTheirCitations(AreaTree& tree, int notes)
{
    const std::vector<std::string> pages = pageTexts(tree);
    const auto pageHolding = [&pages](const std::string& text) {
        for (size_t p = 0; p < pages.size(); ++p) {
            for (size_t at = pages[p].find(text); at != std::string::npos; at = pages[p].find(text, at + 1)) {
                const size_t end = at + text.size();
                if (end == pages[p].size() || !std::isalnum(static_cast<unsigned char>(pages[p][end])))
                    return int(p) + 1;
            }
        }
        return 0;
    };
    std::vector<std::string> found;
    for (int k = 0; k < notes; ++k) {
        const std::string name = "n" + std::to_string(k);
        const int cited = pageHolding("[" + name + "]");
        const int body = pageHolding(name + "bw0");
        if (cited == 0 || body == 0 || body < cited || body > cited + 1)
            found.push_back(name + ": cited on page " + std::to_string(cited) + ", body on page "
                + std::to_string(body));
    }
    return found;
}

// One line per note whose citation link does not lead to the citation as
// it stands: to an area no longer on a page (left over from a layout made
// again), or to a page after the note's.
inline std::vector<std::string> notesLinkedAwayFromTheirCitations(AreaTree& tree)
{
    std::vector<std::string> found;
    Area* root = tree.getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* note = kw_cast<FootnoteArea>(n);
        const Area* citation = note ? note->getCitation() : nullptr;
        if (!citation)
            continue;
        std::string text;
        note->getActualText().toUTF8String(text);
        text = text.substr(0, text.find(' '));
        const Area* page = note->getContainingPage();
        const Area* cited = citation->getContainingPage();
        if (!cited)
            found.push_back(text + ": linked to a citation on no page");
        else if (page && cited->getAbsPageNumber() > page->getAbsPageNumber())
            found.push_back(text + ": linked to a citation on page " + std::to_string(cited->getAbsPageNumber())
                + ", after its own page " + std::to_string(page->getAbsPageNumber()));
    }
    return found;
}

} // namespace footnote_placement_checks
