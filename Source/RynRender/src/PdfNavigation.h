#pragma once

// The navigation of a PDF: named destinations at the areas that carry an
// id, the outline from the document's bookmark tree and the areas' outline
// items, page labels and the viewer settings of the document information.
// Fed by the PDF device while it draws; written into the document at its
// end. Keeps small records only (a place per id), never areas.

#include <RynEngine/AreaTree/Area.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class C_Pdf;

namespace RynEngine {
class Formatter;
}

namespace RynRender {

using RynEngine::Area;
using icu::UnicodeString;

class PdfNavigation {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfNavigation(std::function<void(int32_t)> check);

    // A page begins: its number and label.
    void startPage(C_Pdf* doc, const Area* page, bool labels);
    // An area that is a link target (the first area of an id) or an
    // outline item is drawn, with its border rectangle on the page.
    void noteArea(C_Pdf* doc, const Area* area, float left, float top, float right, float bottom);
    // The outline and the viewer settings, before the document is closed.
    void finish(C_Pdf* doc, RynEngine::Formatter* formatter);

private:
    struct Place {
        int32_t page = 0;
        float left = 0, top = 0;
    };
    // An outline entry of the areas' outline items.
    struct Entry {
        UnicodeString title;
        bool open = true;
        int32_t style = 0; // 1 italic, 2 bold
        KwCommonNS::KwColor color;
        UnicodeString id; // internal destination
        UnicodeString external;
        KwCommonNS::KwName action;
        KwCommonNS::KwName newWindow;
        Place place; // page 0: none
        std::vector<size_t> children;
    };

    void defineName(C_Pdf* doc, const UnicodeString& id, const Place& place,
        const UnicodeString& view, float right, float bottom);
    void noteOutlineItem(const Area* area, const Place& place);
    void writeBookmarks(C_Pdf* doc, const KwCommonNS::KwValue& first, bool& top);
    void writeEntries(C_Pdf* doc, const std::vector<size_t>& chain, bool& top);
    // Adds one item at the current level, or below it when first.
    void addItem(C_Pdf* doc, bool first, const UnicodeString& title, bool open, int32_t style,
        KwCommonNS::KwColor color, const UnicodeString& id, const UnicodeString& external,
        KwCommonNS::KwName action, KwCommonNS::KwName newWindow, const Place* place);
    void viewerSettings(C_Pdf* doc, const Area* root, bool outline);

    std::function<void(int32_t)> check_;
    RynEngine::Formatter* formatter_ = nullptr;
    int32_t page_ = 0; // 1-based number of the page being drawn
    // The first place of every id drawn, and the ids given a named
    // destination.
    std::map<UnicodeString, Place> places_;
    std::set<UnicodeString> named_;
    std::set<UnicodeString> reported_;
    // Page labels: the style and prefix of the last label entry and the
    // number the next page has when it continues it.
    bool labelStarted_ = false;
    int32_t labelStyle_ = 0;
    UnicodeString labelPrefix_;
    int32_t labelNext_ = 0;
    // Outline items of areas: entries, the top-level chain and the groups.
    std::vector<Entry> entries_;
    std::vector<size_t> roots_;
    std::vector<size_t> groups_;
    std::map<UnicodeString, size_t> groupIndex_;
};

} // namespace RynRender
